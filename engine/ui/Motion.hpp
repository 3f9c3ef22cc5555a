#pragma once
// The motion vocabulary of the interface: how long panels take to open and close, how far a
// pressed button sinks, how long a scene fade lasts, and the curves of each. The engine's widgets
// read it; a game sets its own values once at start-up. The defaults are no motion at all, so a
// program that sets nothing gets panels that simply appear and vanish.
//
// `reduced` keeps only the fades: panels fade without growing, buttons do not sink, and nothing
// pulses or bounces.
#include "engine/tween/Easing.hpp"

namespace engine {

struct MotionVocabulary {
    float panelOpen = 0.0f;                // seconds for a popup or panel to open
    float panelClose = 0.0f;               // and to close
    float panelFromScale = 1.0f;           // the cards' scale where the opening starts (and closing ends)
    float pressedScale = 1.0f;             // a held button's scale
    float sceneFade = 0.0f;                // a fade between scenes
    float pulsePeriod = 0.0f;              // one beat of an element that asks for attention
    float pulseScale = 1.0f;               // its largest scale
    EaseFunction open = &Easing::linear;   // growth on opening
    EaseFunction close = &Easing::linear;  // shrink on closing
    EaseFunction fade = &Easing::linear;   // every fade
    bool reduced = false;
};

class Motion {
public:
    static MotionVocabulary& vocabulary();
    // Scale a motion may use: 1 under reduced motion.
    static float scaleOr1(float scale) { return vocabulary().reduced ? 1.0f : scale; }
};

}  // namespace engine
