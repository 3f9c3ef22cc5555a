#pragma once
// A value crossing between a script and the host: what a host function receives as an argument
// and what it hands back. Objects, arrays and functions arrive already turned into their text and
// number forms (as the script itself would see them with String() and Number()), so the host never
// holds a reference into the interpreter's heap.
#include <cstdint>
#include <optional>
#include <string>

namespace engine::script {

class JsValue {
public:
    enum class Type { Undefined, Null, Boolean, Number, String, Object };

    JsValue() = default;  // undefined
    static JsValue undefined() { return {}; }
    static JsValue null() { return JsValue(Type::Null, 0.0, "null", false); }
    static JsValue boolean(bool value) {
        return JsValue(Type::Boolean, value ? 1.0 : 0.0, value ? "true" : "false", value);
    }
    static JsValue number(double value);
    // A number with the text the interpreter itself gave it.
    static JsValue number(double value, std::string text);
    static JsValue string(std::string value);
    // A non-primitive value, described by its text and number forms.
    static JsValue object(std::string text, double number) {
        return JsValue(Type::Object, number, std::move(text), true);
    }

    Type type() const { return type_; }
    bool isUndefined() const { return type_ == Type::Undefined; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNullish() const { return type_ == Type::Undefined || type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isBoolean() const { return type_ == Type::Boolean; }

    // The script's ToNumber (NaN for undefined and for text that is not a number).
    double toNumber() const;
    // The script's ToInt32: NaN and infinities give 0, everything else wraps modulo 2^32.
    int32_t toInt32() const;
    bool toBoolean() const;
    // The script's ToString ("undefined", "null", "true", "3", "0.5", the text itself...).
    const std::string& text() const { return text_; }
    // The text, or nothing for undefined and null: a string argument that is absent.
    std::optional<std::string> optionalText() const {
        if (isNullish()) return std::nullopt;
        return text_;
    }

    static int32_t toInt32(double value);
    // The script's own number-to-text rule for the common cases (integers without ".0").
    static std::string numberText(double value);

private:
    JsValue(Type type, double number, std::string text, bool truthy)
        : type_(type), number_(number), text_(std::move(text)), truthy_(truthy) {}
    Type type_ = Type::Undefined;
    double number_ = 0.0;
    std::string text_ = "undefined";
    bool truthy_ = false;
};

}  // namespace engine::script
