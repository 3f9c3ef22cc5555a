/*
 * Holds the program's single motion vocabulary, built on first use.
 */
#include "engine/ui/Motion.hpp"

namespace engine {

MotionVocabulary& Motion::vocabulary() {
    static MotionVocabulary v;
    return v;
}

}  // namespace engine
