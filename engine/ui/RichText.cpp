/*
 * Turns tagged text into spans that carry one size, style and colour each. A single pass gathers
 * characters in a pending string; an understood tag first flushes them under the old state and
 * then changes it. Both plainText() and spans() go through parse(), so they agree on what counts
 * as a tag.
 */
#include "engine/ui/RichText.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/render/DrawList.hpp"

namespace engine {

namespace {

std::optional<Color> namedColor(std::string v) {
    // The length check keeps a lone quote from matching itself as both opening and closing mark.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    // A hex value needs its leading #; without it the text is looked up as a name, in any letter
    // case.
    if (auto c = Color::fromHex(v); c && !v.empty() && v[0] == '#') return c;
    static const std::map<std::string, Color> names = {
        {"black", Color::black()},         {"white", Color::white()},
        {"red", Color(1, 0, 0)},           {"green", Color(0, 0.5f, 0)},
        {"blue", Color(0, 0, 1)},          {"yellow", Color(1, 0.92f, 0.016f)},
        {"orange", Color(1, 0.65f, 0)},    {"purple", Color(0.5f, 0, 0.5f)},
        {"grey", Color(0.5f, 0.5f, 0.5f)}, {"gray", Color(0.5f, 0.5f, 0.5f)},
        {"cyan", Color(0, 1, 1)},          {"magenta", Color(1, 0, 1)}};
    std::transform(v.begin(), v.end(), v.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = names.find(v);
    if (it != names.end()) return it->second;
    return std::nullopt;
}

// A percentage is taken of the enclosing size: 150% inside size 40 gives 60, and nested once more
// gives 90.
std::optional<float> parseSize(std::string v, float current) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty()) return std::nullopt;
    bool percent = v.back() == '%';
    if (percent) v.pop_back();
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // Trailing characters are refused, and !(f > 0) turns away NaN along with zero and negatives.
    // The limit of 1000 applies to the written number, before the percentage is worked out.
    if (end == v.c_str() || *end != '\0' || !(f > 0) || f > 1000) return std::nullopt;
    return percent ? current * f / 100.0f : f;
}

}  // namespace

std::vector<TextSpan> RichText::parse(const std::string& s, float baseSize, int baseStyle, Color baseColor) {
    struct State {
        float size;
        int style;
        Color color;
    };
    // Sizes and colours nest as stacks; bold and italic as depths, so </b> only closes a bold.
    std::vector<Color> colors{baseColor};
    // The base entry is not popped, so back() stays valid however many closing tags come.
    std::vector<float> sizes{baseSize};
    int boldDepth = 0, italicDepth = 0;
    std::vector<TextSpan> out;
    std::string pending;
    auto current = [&]() {
        // Styles are or-ed onto the base, so </b> cannot remove a bold that the label itself has.
        int style = baseStyle | (boldDepth > 0 ? FontBold : 0) | (italicDepth > 0 ? FontItalic : 0);
        return State{sizes.back(), style, colors.back()};
    };
    // Must run before a depth or stack changes, or the gathered text would get the new look. The
    // last field is true while no colour tag is open.
    auto flush = [&]() {
        if (pending.empty()) return;
        State st = current();
        out.push_back({pending, st.size, st.style, st.color, colors.size() == 1});
        pending.clear();
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            // In "a < b <b>x</b>" the first < pairs with the > of <b>, giving the unknown tag " b
            // <b". Just that < is then kept as text, and the scan still finds the real <b> further
            // on.
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool closing = !tag.empty() && tag[0] == '/';
                std::string name = closing ? tag.substr(1) : tag, value;
                if (auto eq = name.find('='); eq != std::string::npos) {
                    value = name.substr(eq + 1);
                    name = name.substr(0, eq);
                }
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                bool handled = true;
                if (name == "b" && value.empty()) {
                    flush();
                    boldDepth = std::max(0, boldDepth + (closing ? -1 : 1));
                } else if (name == "i" && value.empty()) {
                    flush();
                    italicDepth = std::max(0, italicDepth + (closing ? -1 : 1));
                } else if (name == "color" && closing) {
                    flush();
                    // A closing tag with nothing open changes no state but is still removed from
                    // the text.
                    if (colors.size() > 1) colors.pop_back();
                } else if (name == "color") {
                    auto c = namedColor(value);
                    if (c) {
                        flush();
                        colors.push_back(*c);
                    } else {
                        handled = false;
                    }
                } else if (name == "size" && closing) {
                    flush();
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (name == "size") {
                    auto sz = parseSize(value, sizes.back());
                    if (sz) {
                        flush();
                        sizes.push_back(*sz);
                    } else {
                        // A bad value leaves the stack alone, and its tag is shown as text.
                        handled = false;
                    }
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        pending += s[i++];
    }
    flush();
    return out;
}

std::string RichText::plainText() const {
    std::string out;
    // Size, style and colour do not affect the text, so placeholders serve here.
    for (const auto& sp : parse(text, fontSize, 0, Color::white())) out += sp.text;
    return out;
}

std::vector<TextSpan> RichText::spans() const {
    // Untagged text takes the label's colour when painted; tagged colours stay as written.
    return parse(text, fontSize, styleBits(), Color::white());
}

}  // namespace engine
