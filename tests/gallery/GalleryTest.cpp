// The gallery rendered off screen must match the committed golden picture within a tolerance.
// On a mismatch the actual picture and a difference picture are written next to the test
// output for a person to look at. FERLOW_UPDATE_GOLDEN=1 rewrites the golden picture.
#include <gtest/gtest.h>

#include "GoldenImage.hpp"
#include "app/Gallery.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/headless/HeadlessApp.hpp"

namespace {

TEST(Gallery, MatchesGoldenPicture) {
    engine::LogCapture log;
    engine::HeadlessApp app({540, 960});
    engine::SceneManager::instance().addToBuildList("Gallery", engine::buildGalleryScene);
    ASSERT_TRUE(app.start());
    app.step(30);
    if (!ferlow::testing::expectFrameMatchesGolden(FERLOW_GALLERY_GOLDEN, "gallery", "gallery", {540, 960},
                                                   {0.002, 1.5}))
        GTEST_SKIP() << "golden picture rewritten: " << FERLOW_GALLERY_GOLDEN;
    ferlow::testing::expectNoErrorLines(log);
}

}  // namespace
