/*
 * The constructor seeds the generators and puts the shared dialogue clock in lockstep, beforeFrame
 * settles it at the unscaled time, and the destructor ends only the lockstep.
 */
#include "app/RepeatableRun.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "game/dialogue/DialogueClock.hpp"

namespace ferlow {

RepeatableRun::RepeatableRun() {
    engine::Random::makeRepeatable(kSeed);
    DialogueClock::setLockstep(true);
}

RepeatableRun::~RepeatableRun() {
    DialogueClock::setLockstep(false);
}

void RepeatableRun::beforeFrame() const {
    DialogueClock::settle(engine::Time::unscaledTime());
}

}  // namespace ferlow
