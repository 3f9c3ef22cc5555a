// Main menu dialogue: developer gesture: everything unlocked, then a fresh start.
Start();
BringInScene("Marco", "offRight", "right");
Say("Marco", "dlg_cheat_unlock_1");
SendOutScene("Marco", "offRight");
Finish();
