// Biomethane level 12: Last biomethane level: made in any weather and stored in the network. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_12_1");
Say("Giulia", "exp_biometano_12_2");
Say("Marco", "exp_biometano_12_3");
Say("Giulia", "exp_biometano_12_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
