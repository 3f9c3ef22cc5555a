#pragma once
// Small named animations driven by boolean parameters.
//
//   auto& anim = star.addComponent<engine::Animator>();
//   anim.addClip(engine::AnimationClip::pulse("Pop", 0.4f, 1.3f));
//   anim.addClip(engine::AnimationClip::spin("Spin", 90.0f));
//   anim.addTransition("Lit", true, "Pop");     // setBool("Lit", true) plays "Pop"
//   anim.setBool("Lit", true);
//
// A clip is a function of time that poses the object (its local position, rotation and scale
// relative to the pose when the clip started). A disabled animator holds its pose.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class SceneObject;

struct AnimationClip {
    struct Pose {
        glm::vec3 position{0.0f};  // added to the rest position
        glm::vec3 euler{0.0f};     // degrees, added to the rest rotation
        glm::vec3 scale{1.0f};     // multiplies the rest scale
    };
    struct Key {
        float time;
        Pose pose;
    };

    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Key> keys;  // linear between keys; sorted by time
    // Called after the pose is applied, with the clip time (for colours, children, ...).
    std::function<void(SceneObject&, float)> extra;

    Pose sample(float time) const;

    // Ready-made clips.
    static AnimationClip pulse(std::string name, float length, float peakScale);    // grow and settle
    static AnimationClip spin(std::string name, float degreesPerSecond);            // endless turn about y
    static AnimationClip bob(std::string name, float period, float height);         // endless up and down
    static AnimationClip moveBy(std::string name, float length, glm::vec3 offset);  // slide and stay
    static AnimationClip popIn(std::string name, float length);                     // scale 0 → 1
};

class Animator : public Component {
public:
    float speed = 1.0f;
    // Clip played when the animator starts (empty: none).
    std::string defaultClip;

    void addClip(AnimationClip clip);
    // When parameter `name` becomes `value`, the clip plays from its start.
    void addTransition(std::string parameter, bool value, std::string clip);

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool hasParameter(const std::string& name) const { return bools_.count(name) != 0; }

    // Plays a clip by name from its start; false if there is no such clip.
    bool play(const std::string& clip);
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return time_; }
    bool isPlaying() const;

    void start() override;
    void update() override;
    // Advances by seconds at once (tests and previews).
    void advance(float seconds);

private:
    struct Transition {
        std::string parameter;
        bool value;
        std::string clip;
    };
    void apply();

    std::map<std::string, AnimationClip> clips_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool> bools_;
    std::string current_;
    float time_ = 0;
    bool restCaptured_ = false;
    glm::vec3 restPos_{0.0f}, restScale_{1.0f};
    glm::quat restRot_{1, 0, 0, 0};
};

}  // namespace engine
