// Tutorial of the road levels: the move bar, its stars, undo, looking around.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "tutorial_roads_1");
Say("Marco", "tutorial_roads_2");
Say("Giulia", "tutorial_roads_3");
Say("Marco", "tutorial_roads_4");
Say("Giulia", "tutorial_roads_5");
Say("Marco", "tutorial_roads_6");
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
