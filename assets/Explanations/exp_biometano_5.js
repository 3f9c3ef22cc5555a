// Biomethane level 5: Biogas is cleaned into biomethane while the tractor keeps bringing bales.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_5_1");
Say("Marco", "exp_biometano_5_2");
Say("Giulia", "exp_biometano_5_3");
Say("Marco", "exp_biometano_5_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
