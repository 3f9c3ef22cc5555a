// Energy efficiency level 10: Airing the house in winter: windows wide open for a few minutes.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_10_1");
Say("Giulia", "exp_efficienza_10_2");
Say("Marco", "exp_efficienza_10_3");
Say("Giulia", "exp_efficienza_10_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
