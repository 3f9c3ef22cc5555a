// Energy efficiency level 3: Street lamps on a rainy day; lights only where they are useful. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_3_1");
Say("Marco", "exp_efficienza_3_2");
Say("Giulia", "exp_efficienza_3_3");
Say("Marco", "exp_efficienza_3_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
