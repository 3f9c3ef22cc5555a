// Biomethane level 8: A pipeline from the farm to the village.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_8_1");
Say("Giulia", "exp_biometano_8_2");
Say("Marco", "exp_biometano_8_3");
Say("Giulia", "exp_biometano_8_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
