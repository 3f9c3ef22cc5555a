// Biomethane level 3: The truck loads digestate, the fertiliser left in the digester. First swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_3_1");
Say("Marco", "exp_biometano_3_2");
Say("Giulia", "exp_biometano_3_3");
Say("Marco", "exp_biometano_3_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
