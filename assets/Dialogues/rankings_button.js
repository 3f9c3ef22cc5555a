// Main menu dialogue: back from the first level: the rankings button.
Start();
BringInScene("Marco", "offRight", "right");
BringInScene("Giulia", "offLeft", "left");
Say("Marco", "dlg_rankings_button_1");
Say("Giulia", "dlg_rankings_button_2");
Say("Marco", "dlg_rankings_button_3");
SendOutScene("Marco", "offRight");
SendOutScene("Giulia", "offLeft");
Finish();
