// Energy efficiency level 7: Visiting a well-insulated house.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_7_1");
Say("Marco", "exp_efficienza_7_2");
Say("Giulia", "exp_efficienza_7_3");
Say("Marco", "exp_efficienza_7_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
