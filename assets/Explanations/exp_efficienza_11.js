// Energy efficiency level 11: A lid on the pot.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_efficienza_11_1");
Say("Marco", "exp_efficienza_11_2");
Say("Giulia", "exp_efficienza_11_3");
Say("Marco", "exp_efficienza_11_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
