// Energy efficiency level 9: A quick shower instead of a bath. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_9_1");
Say("Marco", "exp_efficienza_9_2");
Say("Giulia", "exp_efficienza_9_3");
Say("Marco", "exp_efficienza_9_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
