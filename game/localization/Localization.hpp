#pragma once
// One language's value of a catalogue entry, with its per-country variants.
#include "game/localization/Variant.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ferlow::localization {

class Localization {
public:
    Localization() = default;

    const std::string& Language() const { return language_; }
    const std::string& DefaultValue() const { return defaultValue_; }
    const std::vector<Variant>& Variants() const { return variants_; }

    // The value when no country applies.
    const std::string& GetValue() const { return defaultValue_; }
    // The value of the first variant for country (compared exactly), else the default value.
    const std::string& GetValue(std::string_view country) const;

    // Lower-cases the language, then upper-cases every variant's country.
    void Init();
    void CheckConsistency(const std::string& entryKey, std::vector<std::string>& out) const;
    std::string ToString() const;

    static Localization FromJson(const nlohmann::json& object);
    nlohmann::ordered_json ToJson() const;

private:
    std::string language_;
    std::string defaultValue_;
    std::vector<Variant> variants_;
};

}  // namespace ferlow::localization
