// Energy efficiency level 1: Welcome to the city: the same comfort with less energy.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_1_1");
Say("Marco", "exp_efficienza_1_2");
Say("Giulia", "exp_efficienza_1_3");
Say("Marco", "exp_efficienza_1_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
