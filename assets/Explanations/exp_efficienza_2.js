// Energy efficiency level 2: LED tubes of light; first neon level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_2_1");
Say("Giulia", "exp_efficienza_2_2");
Say("Marco", "exp_efficienza_2_3");
Say("Giulia", "exp_efficienza_2_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
