// Main menu dialogue: the first world's last level has been won.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "dlg_epilogue_biometano_1");
Say("Marco", "dlg_epilogue_biometano_2");
Say("Giulia", "dlg_epilogue_biometano_3");
// The last word is the player's: Giulia goes ahead, Marco steps forward to say it, then turns and
// follows her.
SendOutScene("Giulia", "offLeft");
MoveToSpot("Marco", "center");
Say("Marco", "dlg_epilogue_biometano_4");
FlipFacing("Marco");
SendOutScene("Marco", "offLeft");
Finish();
