// Nickname screen, first visit of a player who has not won a level yet: what the nickname is
// for, what it may hold, and that skipping is fine.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "tutorial_nickname_new_1");
Say("Marco", "tutorial_nickname_new_2");
Say("Giulia", "tutorial_nickname_new_3");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
