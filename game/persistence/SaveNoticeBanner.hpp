#pragma once
// Tells the player about their saved progress: a save that failed (with the reason and the
// folder), a saved file that cannot be read (the game then plays without saving), a damaged one
// that was set aside (where the copy is). The storage code posts these as notices; the banner
// shows each once at the top of the screen for a few seconds, over every scene and without
// taking any press, so play goes on underneath.
//
// It lives on an object of its own that is kept across scene loads; the persistence manager
// makes it when it first loads the progress.
#include <deque>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/storage/StorageNotices.hpp"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace ferlow {

class SaveNoticeBanner : public engine::Component {
public:
    static inline const std::string OBJECT_NAME = "[SAVE NOTICES]";
    static constexpr double ShowSeconds = 8.0;

    // The banner, made on first use.
    static SaveNoticeBanner& ensure();
    // The text of a notice in the current language.
    static std::string describe(const engine::StorageNotice& notice);

    void update() override;
    // The notice on screen now, empty when none.
    const std::string& shownText() const { return shown_; }

private:
    engine::SceneObject* panel_ = nullptr;
    engine::Text* label_ = nullptr;
    std::deque<std::string> waiting_;
    std::string shown_;
    double shownUntil_ = 0.0;
};

}  // namespace ferlow
