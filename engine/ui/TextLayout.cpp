/*
 * Breaks styled spans into lines and places them in a box. layout() works in passes: it cuts the
 * spans into measured tokens, fills lines with them, sizes each line, then aligns the lines and
 * merges neighbouring tokens of one span into runs. Tokens refer to their span by index, so style
 * is looked up there throughout. The UTF-8 helpers keep multi-byte characters whole when a word is
 * broken or reversed.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.hpp"

namespace engine {

TextAnchor mirrored(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return TextAnchor::UpperRight;
        case TextAnchor::UpperRight:
            return TextAnchor::UpperLeft;
        case TextAnchor::MiddleLeft:
            return TextAnchor::MiddleRight;
        case TextAnchor::MiddleRight:
            return TextAnchor::MiddleLeft;
        case TextAnchor::LowerLeft:
            return TextAnchor::LowerRight;
        case TextAnchor::LowerRight:
            return TextAnchor::LowerLeft;
        default:
            return a;
    }
}

// The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A byte
// that is no valid lead counts as one, so the loop moves on, and a sequence cut off at the end is
// shortened to what is left.
std::vector<std::string> TextLayout::splitCodepoints(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, s.size() - i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

size_t TextLayout::codepointCount(std::string_view s) {
    size_t n = 0;
    // Skips continuation bytes (10xxxxxx). On malformed text the count can differ from
    // splitCodepoints(), which turns a stray continuation byte into an entry of its own.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string TextLayout::reverseCodepoints(std::string_view s) {
    auto cps = splitCodepoints(s);
    std::string out;
    for (auto it = cps.rbegin(); it != cps.rend(); ++it) out += *it;
    return out;
}

namespace {

struct Token {
    std::string text;
    size_t span;
    bool space, newline;
    float width;  // canvas units
};

int pixelSize(float size, float k) {
    return std::max(1, static_cast<int>(std::lround(size * k)));
}

// Measures at the whole pixel size used for drawing and converts back to canvas units, so the
// rounding is part of the width: size 33 at k 0.5 is measured at 17 pixels.
float measure(const std::string& t, const TextSpan& s, float k) {
    if (t.empty()) return 0;
    return Fonts::metrics().textWidth(t, pixelSize(s.size, k), s.style) / k;
}

}  // namespace

bool TextLayoutResult::fits(float boxWidth, float boxHeight) const {
    // Half a unit of slack for rounding in the font metrics.
    return !brokenWord && width <= boxWidth + 0.5f && height <= boxHeight + 0.5f;
}

TextLayoutResult TextLayout::layout(const std::vector<TextSpan>& spans, const TextLayoutOptions& o) {
    const float k = o.pixelsPerUnit > 0 ? o.pixelsPerUnit : 1.0f;
    // Tokens: words, runs of spaces and line breaks, each in one span's style.
    std::vector<Token> tokens;
    for (size_t si = 0; si < spans.size(); ++si) {
        const std::string& t = spans[si].text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                tokens.push_back({"", si, false, true, 0});
                ++i;
                continue;
            }
            // Tabs count as blanks and each becomes one space. Tokens end at span borders, so a
            // style change inside a word also makes two tokens.
            bool sp = t[i] == ' ' || t[i] == '\t';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && ((t[j] == ' ' || t[j] == '\t') == sp)) ++j;
            std::string piece = t.substr(i, j - i);
            if (sp) std::replace(piece.begin(), piece.end(), '\t', ' ');
            tokens.push_back({piece, si, sp, false, measure(piece, spans[si], k)});
            i = j;
        }
    }

    TextLayoutResult res;
    // Greedy line filling.
    std::vector<std::vector<Token>> lines(1);
    float lineWidth = 0;
    const bool wrap = o.wrap && o.boxWidth > 0;
    for (auto& tok : tokens) {
        if (tok.newline) {
            lines.emplace_back();
            lineWidth = 0;
            continue;
        }
        // Blanks do not start a new line themselves; they may hang over the edge and are trimmed
        // later.
        if (wrap && !tok.space && lineWidth + tok.width > o.boxWidth + 0.01f) {
            bool lineHasWord = std::any_of(lines.back().begin(), lines.back().end(),
                                           [](const Token& t) { return !t.space; });
            if (lineHasWord) {
                while (!lines.back().empty() && lines.back().back().space) lines.back().pop_back();
                lines.emplace_back();
                lineWidth = 0;
            }
            // A word longer than the whole box: break it between letters.
            if (tok.width > o.boxWidth) {
                // Letters are added until the next would overflow. With a box of 100 and letters
                // 30 wide, "abcdefg" leaves "abc" and "def" on lines of their own, and "g" carries
                // on as the token, so following words can join it. The part.empty() test lets a
                // single letter wider than the box through instead of adding empty lines.
                res.brokenWord = true;
                std::string part;
                for (const auto& cp : splitCodepoints(tok.text)) {
                    float w = measure(part + cp, spans[tok.span], k);
                    if (!part.empty() && w > o.boxWidth) {
                        lines.back().push_back(
                            {part, tok.span, false, false, measure(part, spans[tok.span], k)});
                        lines.emplace_back();
                        part.clear();
                    }
                    part += cp;
                }
                tok.text = part;
                tok.width = measure(part, spans[tok.span], k);
            }
        }
        // This also drops blanks after an explicit line break; the very first line keeps its
        // leading blanks.
        if (tok.space && lines.back().empty() && lines.size() > 1 && wrap)
            continue;  // no leading blanks on wrapped lines
        lines.back().push_back(tok);
        lineWidth += tok.width;
    }

    res.lineCount = static_cast<int>(lines.size());
    std::vector<float> heights, widths;
    for (const auto& line : lines) {
        float h = 0, w = 0;
        for (const auto& t : line) {
            const TextSpan& s = spans[t.span];
            h = std::max(h, Fonts::metrics().lineHeight(pixelSize(s.size, k), s.style) / k);
            w += t.width;
        }
        // An empty line has no token to take a height from, so it borrows the last span's size.
        // Empty input thus still yields one line with a height.
        if (h == 0) {
            float sz = spans.empty() ? 40.0f : spans.back().size;
            h = Fonts::metrics().lineHeight(pixelSize(sz, k), 0) / k;
        }
        heights.push_back(h * o.lineSpacing);
        widths.push_back(w);
    }
    for (float h : heights) res.height += h;
    for (float w : widths) res.width = std::max(res.width, w);

    int a = static_cast<int>(o.alignment);
    // Relies on the enum running row by row, three columns each: 5 gives column 2 and row 1, the
    // right end of the middle row.
    int col = a % 3, row = a / 3;
    // For a box 100 high and text 60 high, y starts at 0, 20 or 40. Text taller than the box gives
    // a negative start in the lower two rows.
    float y = row == 0 ? 0 : row == 1 ? (o.boxHeight - res.height) * 0.5f : o.boxHeight - res.height;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto line = lines[li];
        if (wrap)
            while (!line.empty() && line.back().space) line.pop_back();
        float w = 0;
        for (const auto& t : line) w += t.width;
        float x = col == 0 ? 0 : col == 1 ? (o.boxWidth - w) * 0.5f : o.boxWidth - w;
        if (o.rightToLeft) {
            // Done after line breaking, so the first words stay on the first line. Tokens "ab", "
            // ", "cd" become "dc", " ", "ba", and their measured widths are kept.
            std::reverse(line.begin(), line.end());
            for (auto& t : line) t.text = reverseCodepoints(t.text);
        }
        // Merge neighbours of one style into a single run.
        for (size_t i = 0; i < line.size();) {
            size_t j = i;
            std::string text;
            float rw = 0;
            while (j < line.size() && line[j].span == line[i].span) {
                text += line[j].text;
                rw += line[j].width;
                ++j;
            }
            const TextSpan& s = spans[line[i].span];
            LaidRun run;
            run.text = std::move(text);
            run.width = rw;
            run.x = x;
            run.y = y + (heights[li] -
                         Fonts::metrics().lineHeight(pixelSize(s.size, k), s.style) / k * o.lineSpacing);
            run.size = s.size;
            run.style = s.style;
            run.color = s.color;
            run.useTint = s.useTint;
            run.line = static_cast<int>(li);
            bool blank = std::all_of(run.text.begin(), run.text.end(), [](char c) { return c == ' '; });
            // Blank runs are not emitted, yet x still advances by their width, so the gap remains.
            if (!blank) res.runs.push_back(std::move(run));
            x += rw;
            i = j;
        }
        y += heights[li];
    }
    return res;
}

}  // namespace engine
