// Tutorial of the neon levels: current from the battery to the lamp.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "tutorial_neon_1");
Say("Marco", "tutorial_neon_2");
Say("Giulia", "tutorial_neon_3");
Say("Marco", "tutorial_neon_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
