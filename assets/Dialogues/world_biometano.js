// Main menu dialogue: the first world, opened after its first level.
Start();
// The world's name, large, before anyone comes on.
BigTitle("biometano");
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "dlg_world_biometano_1");
Say("Marco", "dlg_world_biometano_2");
Say("Giulia", "dlg_world_biometano_3");
Say("Marco", "dlg_world_biometano_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
