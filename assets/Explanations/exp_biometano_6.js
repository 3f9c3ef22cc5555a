// Biomethane level 6: The tractor loads digestate to spread on the fields. Swap level.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_6_1");
Say("Giulia", "exp_biometano_6_2");
Say("Marco", "exp_biometano_6_3");
Say("Giulia", "exp_biometano_6_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
