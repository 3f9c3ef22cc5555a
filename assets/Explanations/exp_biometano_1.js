// Biomethane level 1: The truck takes the organic waste to the digester.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_1_1");
Say("Marco", "exp_biometano_1_2");
Say("Giulia", "exp_biometano_1_3");
Say("Marco", "exp_biometano_1_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
