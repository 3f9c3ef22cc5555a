#pragma once
// Display options of one language. The language code here is used as written (it is not
// normalised on loading), so the file must write it in lower case to be found.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace ferlow {

class LanguageOptions {
public:
    LanguageOptions() = default;
    LanguageOptions(std::string language, bool isRightToLeft)
        : language_(std::move(language)), isRightToLeft_(isRightToLeft) {}

    const std::string& Language() const { return language_; }
    bool IsRightToLeft() const { return isRightToLeft_; }

    // No rule applies to language options; kept so every record of the file can be asked.
    void CheckConsistency() const {}

    static LanguageOptions FromJson(const nlohmann::json& object);
    nlohmann::ordered_json ToJson() const;

private:
    std::string language_;
    bool isRightToLeft_ = false;
};

}  // namespace ferlow
