// Nickname screen, first visit of a player who already has level results: the points won so
// far count as soon as a nickname is chosen, and a known device is recognised.
Start();
BringInScene("Marco", "offRight", "right");
BringInScene("Giulia", "offLeft", "left");
Say("Marco", "tutorial_nickname_old_1");
Say("Giulia", "tutorial_nickname_old_2");
Say("Marco", "tutorial_nickname_old_3");
SendOutScene("Marco", "offRight");
SendOutScene("Giulia", "offLeft");
Finish();
