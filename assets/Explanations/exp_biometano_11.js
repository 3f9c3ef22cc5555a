// Biomethane level 11: The car's fuel comes from the town's food-waste bins.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "exp_biometano_11_1");
Say("Marco", "exp_biometano_11_2");
Say("Giulia", "exp_biometano_11_3");
Say("Marco", "exp_biometano_11_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
