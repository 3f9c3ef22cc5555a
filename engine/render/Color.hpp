/*
 * Colour arithmetic works on unclamped floats: multiplying and scaling may leave 0..1, and the
 * limit is applied when a channel is packed to a byte through to8.
 */
#pragma once
// An RGBA colour with float channels in 0..1 (alpha 1 = opaque).
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#rrggbb" or "#rrggbbaa" (the '#' is optional); nullopt for anything else.
    static std::optional<Color> fromHex(std::string_view hex);
    // 0xRRGGBB, opaque.
    static constexpr Color rgb(std::uint32_t v) {
        // Each byte is shifted down, masked and divided by 255, so 0xFF8000 gives r = 1, g =
        // 128/255 (about 0.502) and b = 0.
        return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
    }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is left alone, so a colour can be darkened or brightened without changing how much
    // shows through.
    constexpr Color scaled(float k) const { return {r * k, g * k, b * k, a}; }
    static Color lerp(const Color& x, const Color& y, float t);
    // Packs to 8-bit channels, clamping to 0..1.
    std::uint8_t r8() const { return to8(r); }
    std::uint8_t g8() const { return to8(g); }
    std::uint8_t b8() const { return to8(b); }
    std::uint8_t a8() const { return to8(a); }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

private:
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp comes
    // first because the byte cannot hold more than 255.
    static std::uint8_t to8(float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    }
};

}  // namespace engine
