// Energy efficiency level 8: Energy labels from A to G.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_8_1");
Say("Giulia", "exp_efficienza_8_2");
Say("Marco", "exp_efficienza_8_3");
Say("Giulia", "exp_efficienza_8_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
