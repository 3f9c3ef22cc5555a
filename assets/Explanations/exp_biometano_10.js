// Biomethane level 10: A biomethane car drives to the filling station.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Marco", "exp_biometano_10_1");
Say("Giulia", "exp_biometano_10_2");
Say("Marco", "exp_biometano_10_3");
Say("Giulia", "exp_biometano_10_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
