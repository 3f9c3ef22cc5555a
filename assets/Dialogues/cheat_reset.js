// Main menu dialogue: developer gesture: all progress erased, then a fresh start.
Start();
BringInScene("Giulia", "offLeft", "left");
Say("Giulia", "dlg_cheat_reset_1");
SendOutScene("Giulia", "offLeft");
Finish();
