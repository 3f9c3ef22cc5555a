// Tutorial of the road levels: a tour of the screen (each part lit while it is named), then
// looking around.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("Marco", "offRight", "right");
Say("Giulia", "tutorial_roads_1");
Highlight("bar");
Say("Marco", "tutorial_roads_2");
Say("Giulia", "tutorial_roads_3");
Highlight("undo");
Say("Marco", "tutorial_roads_4");
Highlight();
Say("Giulia", "tutorial_roads_5");
Highlight("top bar");
Say("Marco", "tutorial_roads_6");
Highlight();
SendOutScene("Giulia", "offLeft");
SendOutScene("Marco", "offRight");
Finish();
