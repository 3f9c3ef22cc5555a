// Energy efficiency level 5: Standby lights keep using energy.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_5_1");
Say("Marco", "exp_efficienza_5_2");
Say("Giulia", "exp_efficienza_5_3");
Say("Marco", "exp_efficienza_5_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
