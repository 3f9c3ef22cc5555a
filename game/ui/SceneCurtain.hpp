#pragma once
// The level scene's curtain, black as the loader and the other screens' curtains, so that going
// from one screen to the next passes through one colour. It lifts as the loader goes, so the board
// fades in under the opening instead of cutting in, and it drops when the player leaves, so the
// board fades out into the loader. Fades are the one motion "reduce motion" keeps: both always
// run, for the vocabulary's scene-fade length.
#include <functional>
#include <string_view>

namespace ferlow {

class FadeAlpha;

class SceneCurtain {
public:
    static constexpr std::string_view ObjectName = "Scene Curtain";
    // A clear curtain over everything at sortingOrder and below.
    static FadeAlpha& build(int sortingOrder);
    // Shows the scene: the curtain starts covering and fades to clear; presses pass through it.
    static void lift();
    // Covers the scene, taking every press, then calls onCovered. Without a curtain in the
    // scene onCovered is called at once.
    static void drop(std::function<void()> onCovered);
};

}  // namespace ferlow
