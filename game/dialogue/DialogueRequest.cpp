/*
 * Numbers requests from a process-wide atomic count, so the first text begins with "Request#1".
 */
#include "game/dialogue/DialogueRequest.hpp"

#include <atomic>

namespace ferlow {

DialogueRequest::DialogueRequest(std::string text, Body body) : body_(std::move(body)) {
    static std::atomic<unsigned long> counter{0};
    text_ = "Request#" + std::to_string(++counter) + " " + text;
}

}  // namespace ferlow
