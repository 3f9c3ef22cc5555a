#pragma once
// Lenient field access for the catalogue reader. The file is authored by hand: a missing key or
// a value of the wrong JSON type leaves the field at its default (empty string, false, empty
// array), and the consistency rules then name the problem. Only text that is not JSON at all, or
// is not an object at the top, is refused by the loader.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ferlow {

struct CatalogJson {
    static std::string readString(const nlohmann::json& object, std::string_view key) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return {};
        return it->get_ref<const std::string&>();
    }

    static bool readBool(const nlohmann::json& object, std::string_view key) {
        auto it = object.find(key);
        return it != object.end() && it->is_boolean() && it->get<bool>();
    }

    // The array under key, or nullptr when there is none (or it is not an array).
    static const nlohmann::json* readArray(const nlohmann::json& object, std::string_view key) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_array()) return nullptr;
        return &*it;
    }

    static std::vector<std::string> readStrings(const nlohmann::json& object, std::string_view key) {
        std::vector<std::string> out;
        if (const auto* array = readArray(object, key)) {
            out.reserve(array->size());
            for (const auto& item : *array)
                out.push_back(item.is_string() ? item.get<std::string>() : std::string());
        }
        return out;
    }

    // Every element of the array under key read by T::FromJson; an element that is not an object
    // reads as a default record, so it keeps its place and the rules report it.
    template <class T>
    static std::vector<T> readRecords(const nlohmann::json& object, std::string_view key) {
        std::vector<T> out;
        if (const auto* array = readArray(object, key)) {
            out.reserve(array->size());
            static const nlohmann::json empty = nlohmann::json::object();
            for (const auto& item : *array) out.push_back(T::FromJson(item.is_object() ? item : empty));
        }
        return out;
    }

    // Compact JSON text; strings read from a parsed file are valid UTF-8, the replace handler
    // only guards records built by hand.
    static std::string dump(const nlohmann::ordered_json& value) {
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
};

}  // namespace ferlow
