#pragma once
// Standard input for an input script run in the test's own process: hands the script one line
// at a time, each chosen from what the game has printed so far (nullopt ends the input).
#include <functional>
#include <optional>
#include <streambuf>
#include <string>

namespace ferlow::testing {

class Conversation : public std::streambuf {
public:
    explicit Conversation(std::function<std::optional<std::string>()> next) : next_(std::move(next)) {}

protected:
    int_type underflow() override {
        auto line = next_();
        if (!line) return traits_type::eof();
        line_ = *line + "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::function<std::optional<std::string>()> next_;
    std::string line_;
};

}  // namespace ferlow::testing
