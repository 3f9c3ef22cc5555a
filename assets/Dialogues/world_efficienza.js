// Main menu dialogue: the second world, the first time it is opened.
Start();
// The world's name, large, and what it is about, before anyone comes on.
BigTitle("efficienza");
Intro("dlg_world_efficienza_intro");
BringInScene("Marco", "offRight", "right");
BringInScene("Giulia", "offLeft", "left");
Say("Marco", "dlg_world_efficienza_1");
Say("Giulia", "dlg_world_efficienza_2");
// A first question, before the levels ask it in earnest.
Say("Giulia", "dlg_quiz_question");
if (Choose("dlg_quiz_led", "dlg_quiz_incandescent", "", "") == 1) {
    Say("Marco", "dlg_quiz_right");
} else {
    Say("Marco", "dlg_quiz_wrong");
}
Say("Marco", "dlg_world_efficienza_3");
Say("Giulia", "dlg_world_efficienza_4");
SendOutScene("Marco", "offRight");
SendOutScene("Giulia", "offLeft");
Finish();
