// Energy efficiency level 12: The heat pump; last city level. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_12_1");
Say("Giulia", "exp_efficienza_12_2");
Say("Marco", "exp_efficienza_12_3");
Say("Giulia", "exp_efficienza_12_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
