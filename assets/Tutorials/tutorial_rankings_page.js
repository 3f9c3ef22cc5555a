// Rankings page, first opening: how the list is ordered, where the player's own row is, how to
// climb.
Start();
BringInScene("Giulia", "offLeft", "left");
BringInScene("classifica", "offRight", "right");
Say("Giulia", "tutorial_rankings_page_1");
Say("Giulia", "tutorial_rankings_page_2");
Say("Giulia", "tutorial_rankings_page_3");
SendOutScene("classifica", "offRight");
SendOutScene("Giulia", "offLeft");
Finish();
