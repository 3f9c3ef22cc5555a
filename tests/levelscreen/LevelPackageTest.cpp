// A second-world level entered straight (as the page's "?level=N" and the developer's --level
// do, with no menu before it) while its world's package has not come: the loader shows and the
// level waits for it, its rain starting only once the package is here; without a network the
// player is told so and leaves the level, never stuck behind the loader.
#include <gtest/gtest.h>

#include "LaterPackages.hpp"
#include "LevelScreenHarness.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/localization/Service.hpp"

namespace {

using ferlow::Service;
using ferlow::SoundManager;
using ferlow::testing::findPath;
using ferlow::testing::LevelScreenHarness;

TEST(LevelPackage, ASecondWorldLevelWaitsForItsWorldBehindTheLoader) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "the package arrives" : "no network");
        ferlow::testing::LaterPackages packages;
        ASSERT_TRUE(packages.ready());
        std::vector<uint8_t> blob;
        packages.pack("efficienza.data", blob,
                      [](const std::string& name) { return name.find("fficienza") != std::string::npos; });
        packages.use();
        LevelScreenHarness h(14);  // Efficienza 3: rain
        h.app().step(3);
        EXPECT_EQ(packages.asked, std::vector<std::string>{"efficienza.data"});
        EXPECT_TRUE(h.controller().view().loader->activeSelf());
        EXPECT_FALSE(h.controller().activeLevelPlayer) << "nothing of the level is built yet";
        EXPECT_EQ(SoundManager::instance().softLoops.count("ambient_rain"), 0u);
        ASSERT_TRUE(packages.pending);
        if (online) {
            packages.pending(blob, {});
            EXPECT_TRUE(h.runUntilPlayable());
            EXPECT_EQ(SoundManager::instance().softLoops.count("ambient_rain"), 1u);
            continue;
        }
        h.allowError("did not arrive");
        packages.pending(std::nullopt, "the browser is offline");
        ASSERT_TRUE(h.app().runUntil([] { return findPath("Popups/PopUp OK") != nullptr; }, 300));
        EXPECT_EQ(findPath("Popups/PopUp OK/Card/Label")->component<engine::Text>()->text,
                  Service::Instance()->GetText("nickname_error_network_retry"));
        h.app().runFor(2.5);
        EXPECT_FALSE(h.controller().view().loader->activeSelf());
        h.tapUi("Popups/PopUp OK/Card/OK");
        EXPECT_TRUE(h.app().runUntil([&] { return h.app().app().quitting(); }, 600));
        EXPECT_EQ(SoundManager::instance().softLoops.count("ambient_rain"), 0u);
    }
}

}  // namespace
