// Biomethane level 4: The tractor brings manure to the digester, so its methane is caught instead of escaping.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_4_1");
Say("Giulia", "exp_biometano_4_2");
Say("Marco", "exp_biometano_4_3");
Say("Giulia", "exp_biometano_4_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
