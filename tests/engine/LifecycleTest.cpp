/*
 * Pins down the order in which component callbacks fire as objects are created, switched on and
 * off, stepped and destroyed, and checks lookup, prefabs and transform parenting. Probe components
 * append lines to the shared journal vector, and the lifecycle tests compare it with an expected
 * sequence after driving frames through HeadlessApp. The fixture empties the journal before each
 * test body, because the vector outlives single tests. The Transform tests at the end need no
 * journal and build their own HeadlessApp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/headless/HeadlessApp.hpp"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Probe : public Component {
public:
    explicit Probe(std::string n = "p") : name(std::move(n)) {}
    std::string name;
    int updates = 0;
    bool destroySelfInUpdate = false;
    void awake() override { journal.push_back(name + ".awake"); }
    void onEnable() override { journal.push_back(name + ".onEnable"); }
    void start() override { journal.push_back(name + ".start"); }
    void update() override {
        ++updates;
        // Only the first update is journalled, so a test can step several frames and still compare
        // against a short list, while updates keeps the full count.
        if (updates == 1) journal.push_back(name + ".update");
        // The request comes from inside the component's own callback, so the object has to outlive
        // this call; the destroy must wait until the frame is over.
        if (destroySelfInUpdate) SceneObject::destroy(object());
    }
    void lateUpdate() override {
        // Reads the counter that update has already raised in this frame, so the line appears
        // right after the first update and would be missed if lateUpdate ran first.
        if (updates == 1) journal.push_back(name + ".lateUpdate");
    }
    void onDisable() override { journal.push_back(name + ".onDisable"); }
    void onDestroy() override { journal.push_back(name + ".onDestroy"); }
    void onApplicationQuit() override { journal.push_back(name + ".quit"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    HeadlessApp app;
};

}  // namespace

TEST_F(LifecycleTest, CallbacksRunInTheUsualOrder) {
    auto& obj = SceneObject::create("A");
    obj.addComponent<Probe>("a");
    app.step();
    obj.setActive(false);
    SceneObject::destroy(obj);
    EXPECT_TRUE(obj.ref());  // still there until the end of the frame
    app.step();
    // a.onDisable comes from setActive(false) and is listed once, so destroying an object that is
    // already inactive must not disable it a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update",
                                                 "a.lateUpdate", "a.onDisable", "a.onDestroy"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    auto& obj = SceneObject::create("Self");
    auto& child = SceneObject::create("Child", &obj);
    auto& probe = obj.addComponent<Probe>("s");
    probe.destroySelfInUpdate = true;  // a callback destroying its own object
    // Handles are taken before the step because obj, child and probe are plain references and must
    // not be used once the step has destroyed their targets. The child is never destroyed by name;
    // it has to go with its parent.
    Ref<SceneObject> ref = obj.ref(), childRef = child.ref();
    Ref<Probe> probeRef = probe.ref<Probe>();
    app.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(SceneObject::find("Self"), nullptr);
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateAndOnlyOnce) {
    auto& obj = SceneObject::create("A");
    auto& p = obj.addComponent<Probe>("a");
    app.step(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.start"), 1);
    EXPECT_EQ(p.updates, 3);
    // Entries 0 and 1 are a.awake and a.onEnable, so start comes third and the first update
    // follows it directly.
    EXPECT_EQ(journal[2], "a.start");
    EXPECT_EQ(journal[3], "a.update");
}

TEST_F(LifecycleTest, ActiveInHierarchyAndEnabledComponents) {
    auto& parent = SceneObject::create("Parent");
    auto& child = SceneObject::create("Child", &parent);
    auto& p = child.addComponent<Probe>("c");
    parent.setActive(false);
    // activeSelf reports the object's own switch, which nobody touched; activeInHierarchy also
    // depends on the parent, which is now off.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(SceneObject::find("Child"), nullptr);  // inactive objects are not found
    app.step();
    EXPECT_EQ(p.updates, 0);
    parent.setActive(true);
    p.setEnabled(false);
    app.step();
    EXPECT_EQ(p.updates, 0);
    p.setEnabled(true);
    app.step();
    EXPECT_EQ(p.updates, 1);
    // Adding the component gives awake and onEnable, and switching the parent off and on gives
    // onDisable and onEnable. Disabling and enabling the component itself adds the last such pair.
    // Start waits for the third step, because the component was not running in either of the first
    // two.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"c.awake", "c.onEnable", "c.onDisable", "c.onEnable", "c.onDisable",
                                        "c.onEnable", "c.start", "c.update", "c.lateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsForObjectsCreatedInactive) {
    auto& obj = SceneObject::create("Later");
    obj.setActive(false);
    obj.addComponent<Probe>("l");
    EXPECT_TRUE(journal.empty());
    // Activation runs the held-back awake and then onEnable at once; no step is needed before the
    // journal is compared.
    obj.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"l.awake", "l.onEnable"}));
}

TEST_F(LifecycleTest, FindByNameTagAndPath) {
    auto& a = SceneObject::create("Board");
    auto& b = SceneObject::create("Row", &a);
    auto& c = SceneObject::create("Cell", &b);
    c.setTag("NeonSphere");
    auto& d = SceneObject::create("Cell2", &b);
    d.setTag("NeonSphere");
    EXPECT_EQ(SceneObject::find("Cell"), &c);
    // The path is relative to the object it is called on, with names split by slashes, so Board
    // itself is not part of it.
    EXPECT_EQ(a.findChild("Row/Cell2"), &d);
    EXPECT_EQ(a.findChild("Row/Nope"), nullptr);
    // Both Cell and Cell2 carry the tag; the single lookup gives the one created first.
    EXPECT_EQ(SceneObject::findWithTag("NeonSphere"), &c);
    EXPECT_EQ(SceneObject::findAllWithTag("NeonSphere").size(), 2u);
    EXPECT_EQ(a.componentInChildren<Probe>(), nullptr);
    d.addComponent<Probe>("d");
    // The component sits two levels below a, so the search has to go deeper than direct children.
    EXPECT_NE(a.componentInChildren<Probe>(), nullptr);
}

TEST_F(LifecycleTest, PrefabBuildersSetFieldsBeforeAwake) {
    struct Configured : Component {
        int value = 0;
        // Starting at -1 tells an awake that never ran apart from one that ran too early and saw
        // the default 0.
        int seenInAwake = -1;
        void awake() override { seenInAwake = value; }
    };
    Prefab prefab("Tile", [](SceneObject& root) {
        // The value is assigned after addComponent returns, so awake has to be held back until the
        // builder is done; run at once, it would record 0 and not 7.
        root.addComponent<Configured>().value = 7;
        SceneObject::create("Top", &root);
    });
    auto& a = instantiate(prefab);
    auto& b = instantiate(prefab);
    EXPECT_EQ(a.name(), "Tile");
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.component<Configured>()->seenInAwake, 7);
    EXPECT_NE(b.findChild("Top"), nullptr);
}

TEST_F(LifecycleTest, ApplicationQuitReachesLiveComponents) {
    SceneObject::create("Q").addComponent<Probe>("q");
    app.app().run(1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "q.quit"), journal.end());
}

TEST(Transform, ParentingKeepsWorldOrLocalValues) {
    HeadlessApp app;
    auto& parent = SceneObject::create("P");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    parent.transform().rotate({0, 1, 0}, 90);
    auto& child = SceneObject::create("C");
    child.transform().setPosition({10, 0, 4});

    // With true the world values stay: the child remains at (10, 0, 4) with world scale 1, so its
    // local scale has to become 0.5 under a parent scaled by 2.
    child.setParent(&parent, true);
    glm::vec3 world = child.transform().position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.z, 4, 1e-4);
    EXPECT_NEAR(child.transform().lossyScale().x, 1, 1e-4);

    auto& other = SceneObject::create("O");
    other.transform().setLocalPosition({1, 0, 0});
    // With false the local values stay and the world position changes to follow the parent.
    other.setParent(&parent, false);
    EXPECT_EQ(other.transform().localPosition(), glm::vec3(1, 0, 0));
    // Turned 90 degrees about y, scaled by 2: local +x lands on world -z.
    glm::vec3 p = other.transform().position();
    // Local (1, 0, 0) scales to (2, 0, 0), turns to (0, 0, -2), and the parent's position (10, 0,
    // 0) brings it to (10, 0, -2).
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
    glm::vec3 back = parent.transform().inverseTransformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-4);
}

TEST(Transform, EulerAnglesRoundTrip) {
    HeadlessApp app;
    auto& o = SceneObject::create("E");
    for (glm::vec3 e :
         {glm::vec3(30, 0, 0), glm::vec3(0, 270, 0), glm::vec3(10, 20, 30), glm::vec3(55, 180, 0)}) {
        o.transform().setLocalEulerAngles(e);
        glm::vec3 r = o.transform().localEulerAngles();
        // One rotation can be written as several sets of Euler angles, and q and -q are the same
        // rotation. Comparing the absolute dot product of the quaternions with 1 accepts all of
        // these, where comparing the angles would not.
        glm::quat q1 = Transform::euler(e), q2 = Transform::euler(r);
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    o.transform().setLocalEulerAngles({0, 90, 0});
    glm::vec3 f = o.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);  // turning right about y faces +x
}
