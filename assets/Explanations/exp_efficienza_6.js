// Energy efficiency level 6: One degree less on the heating. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_6_1");
Say("Giulia", "exp_efficienza_6_2");
Say("Marco", "exp_efficienza_6_3");
Say("Giulia", "exp_efficienza_6_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
