#pragma once
// A per-country replacement of one language's value ("en" for "GB", say).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace ferlow {

class Variant {
public:
    Variant() = default;

    const std::string& Country() const { return country_; }
    const std::string& Value() const { return value_; }

    // Country codes are matched upper case; the file may write them in any case.
    void Init();
    // Appends the message of every rule this variant breaks to out.
    void CheckConsistency(const std::string& entryKey, const std::string& language,
                          std::vector<std::string>& out) const;
    std::string ToString() const;

    static Variant FromJson(const nlohmann::json& object);
    nlohmann::ordered_json ToJson() const;

private:
    std::string country_;
    std::string value_;
};

}  // namespace ferlow
