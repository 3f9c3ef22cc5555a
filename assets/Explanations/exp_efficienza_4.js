// Energy efficiency level 4: A sunny day: daylight instead of lamps, and short trips on foot.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_efficienza_4_1");
Say("Giulia", "exp_efficienza_4_2");
Say("Marco", "exp_efficienza_4_3");
Say("Giulia", "exp_efficienza_4_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
