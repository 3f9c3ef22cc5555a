#pragma once
// Starts the social network layer once per run and reports the app's activation to it. The
// first starter keeps its object across scene changes; a later one (the splash loaded again)
// removes its own object.
#include "engine/core/Component.hpp"

namespace ferlow {

class SocialStarter : public engine::Component {
public:
    void start() override;
    void onDestroy() override;

private:
    static inline SocialStarter* running_ = nullptr;
};

}  // namespace ferlow
