#pragma once
// One step of a dialogue script that the main thread carries out: made by a stage command on
// the script thread, run once by the host's executor. Its body returns an empty Task for a step
// done at once, or a frame task for a step that takes frames. Requests are told apart by
// identity (the host's queue and completion list hold shared pointers).
#include <functional>
#include <memory>
#include <string>

#include "engine/task/Task.hpp"

namespace ferlow {

class DialogueRequest {
public:
    using Body = std::function<engine::Task()>;

    DialogueRequest(std::string text, Body body);
    static std::shared_ptr<DialogueRequest> make(std::string text, Body body) {
        return std::make_shared<DialogueRequest>(std::move(text), std::move(body));
    }

    // The request's text form in log lines: its number and the command that made it.
    const std::string& text() const { return text_; }
    engine::Task run() const { return body_ ? body_() : engine::Task(); }

private:
    std::string text_;
    Body body_;
};

using DialogueRequestPtr = std::shared_ptr<DialogueRequest>;

}  // namespace ferlow
