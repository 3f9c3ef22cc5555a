// Biomethane level 7: Biomethane travels through pipes; first pipes level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_7_1");
Say("Marco", "exp_biometano_7_2");
Say("Giulia", "exp_biometano_7_3");
Say("Marco", "exp_biometano_7_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
