// Tutorial of the pipe levels: gas from the digester to the delivery cabinet.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "tutorial_pipes_1");
Say("Marco", "tutorial_pipes_2");
Say("Giulia", "tutorial_pipes_3");
Say("Marco", "tutorial_pipes_4");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
