// Biomethane level 9: Mixed-up pipes to put back in order. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_9_1");
Say("Marco", "exp_biometano_9_2");
Say("Giulia", "exp_biometano_9_3");
Say("Marco", "exp_biometano_9_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
