// Main menu dialogue: the second world's last level has been won.
Start();
BringInScene("Marco", "offRight", "right");
BringInScene("Giulia", "offLeft", "left");
Say("Marco", "dlg_epilogue_efficienza_1");
Say("Giulia", "dlg_epilogue_efficienza_2");
Say("Marco", "dlg_epilogue_efficienza_3");
Say("Giulia", "dlg_epilogue_efficienza_4");
SendOutScene("Marco", "offRight");
SendOutScene("Giulia", "offLeft");
Finish();
