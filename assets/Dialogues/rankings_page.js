// Main menu dialogue: the first look at the rankings page.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "dlg_rankings_page_1");
Say("Marco", "dlg_rankings_page_2");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
