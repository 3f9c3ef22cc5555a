// Main menu dialogue: the first visit: who we are, what a level asks, then straight into level 1.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "dlg_welcome_1");
// Korvel's six-second film of the farm, the pipe and the digester, while Marco goes on (the
// film speaks Italian: in the other languages this line shows nothing).
Video("intro.webm");
Say("Marco", "dlg_welcome_2");
Say("Giulia", "dlg_welcome_3");
Say("Marco", "dlg_welcome_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
