// Main menu dialogue: the first world's last level has been won.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "dlg_epilogue_biometano_1");
Say("Marco", "dlg_epilogue_biometano_2");
Say("Giulia", "dlg_epilogue_biometano_3");
Say("Marco", "dlg_epilogue_biometano_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
