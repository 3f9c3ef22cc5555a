#pragma once
// The level-completed banner: a backdrop, a banner that slides down and one of the two mascots
// (Giulia or Marco, picked at random) sliding in, shown for two seconds while the level's
// closing sequence runs. The images start off screen; Run moves them to their places.
#include <functional>
#include <glm/glm.hpp>
#include <random>

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"

namespace ferlow {

class Level_Completed : public engine::Component {
public:
    engine::Ref<engine::Image> banner;
    engine::Ref<engine::Image> mascotteM;
    engine::Ref<engine::Image> mascotteF;
    // Seeded from the system: the mascot differs from play to play.
    std::mt19937 r{engine::Random::freshSeed()};

    // How tall the mascots may stand, in canvas units, so they stay clear of the solved board;
    // asked on each Run (unset: their own height).
    std::function<float()> mascotHeight;

    static constexpr float SHOW_TIME = 2.0f;
    static inline const glm::vec2 BANNER_TARGET{0.0f, -300.0f};

    void Run();
    void moveMascotteM(glm::vec2 position);
    void moveMascotteF(glm::vec2 position);
    void moveBanner(glm::vec2 position);

private:
    engine::Task hideLater();
    void show(engine::Image* image, bool on);
};

}  // namespace ferlow
