/*
 * Checks how scenes replace, join and wait for one another through single, additive and
 * asynchronous loads. The fixture registers two scenes whose builders each make two journalling
 * objects; app.start() opens First, and requested loads take effect during app.step(). The tests
 * then read the journal or look objects up by name to see which scene is live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/headless/HeadlessApp.hpp"

using namespace engine;

namespace {

std::vector<std::string> journal;

struct Named : Component {
    std::string tag;
    void awake() override { journal.push_back(tag + ".awake"); }
    void start() override { journal.push_back(tag + ".start"); }
    void onDestroy() override { journal.push_back(tag + ".destroy"); }
};

void twoObjects(const std::string& prefix) {
    // The tag is set after addComponent returns, and awake writes the tag, so the journal reads
    // f1.awake only if awake waits for the builder to finish.
    SceneObject::create(prefix + "1").addComponent<Named>().tag = prefix + "1";
    SceneObject::create(prefix + "2").addComponent<Named>().tag = prefix + "2";
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        auto& sm = SceneManager::instance();
        sm.addToBuildList("First", [] { twoObjects("f"); });
        sm.addToBuildList("Second", [] { twoObjects("s"); });
    }
    HeadlessApp app;
    // Declared after app, so the instance is fetched once the app has been built.
    SceneManager& sm = SceneManager::instance();
};

}  // namespace

TEST_F(SceneManagerTest, EveryAwakeRunsBeforeAnyStart) {
    ASSERT_TRUE(app.start());
    app.step();
    // Both awakes come first, so a start callback may rely on every object of its scene being
    // awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"f1.awake", "f2.awake", "f1.start", "f2.start"}));
    EXPECT_EQ(sm.activeScene()->name(), "First");
}

TEST_F(SceneManagerTest, SingleLoadReplacesAllButKeptObjects) {
    ASSERT_TRUE(app.start());
    auto& kept = SceneObject::create("Kept");
    kept.dontDestroyOnLoad();
    sm.loadScene("Second");
    EXPECT_NE(SceneObject::find("f1"), nullptr);  // takes effect at the end of the frame
    app.step();
    EXPECT_EQ(SceneObject::find("f1"), nullptr);
    EXPECT_NE(SceneObject::find("s1"), nullptr);
    EXPECT_NE(SceneObject::find("Kept"), nullptr);
    // The kept object survives the load without adding to the scene count.
    EXPECT_EQ(sm.sceneCount(), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "f1.destroy"), journal.end());
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheFirstScene) {
    ASSERT_TRUE(app.start());
    sm.loadSceneAdditive("Second");
    app.step();
    EXPECT_EQ(sm.sceneCount(), 2);
    EXPECT_EQ(sm.activeScene()->name(), "First");
    EXPECT_NE(SceneObject::find("f2"), nullptr);
    EXPECT_NE(SceneObject::find("s2"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsActivationAtNinetyPercent) {
    ASSERT_TRUE(app.start());
    auto op = sm.loadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Must be cleared before the first step, or the scene could activate before the test sees it
    // waiting.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&] { completed = true; };
    app.step(5);
    // Progress stops at 0.9 however many frames pass, and reaches 1 only with activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneObject::find("s1"), nullptr);  // built, but asleep
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "s1.awake"), 0);
    op->allowSceneActivation = true;
    // One step after the release is enough to wake the new scene, remove the old one and call
    // completed.
    app.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(SceneObject::find("s1"), nullptr);
    EXPECT_EQ(SceneObject::find("f1"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithAnError) {
    LogCapture log;
    EXPECT_FALSE(sm.loadScene("Nowhere"));
    // Index 7 lies beyond the two scenes the fixture registers; the refusal is a null operation
    // and one error line.
    EXPECT_EQ(sm.loadSceneAsync(7), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
}
