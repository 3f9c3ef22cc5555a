// Biomethane level 2: Another load of waste for the biogas plant.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_2_1");
Say("Giulia", "exp_biometano_2_2");
Say("Marco", "exp_biometano_2_3");
Say("Giulia", "exp_biometano_2_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
