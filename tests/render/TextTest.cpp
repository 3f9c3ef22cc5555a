// Text layout and rich text tags, on fixed-width metrics (no font file needed).
#include <gtest/gtest.h>

#include "engine/render/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/TextLayout.hpp"

namespace {

using engine::Color;
using engine::RichText;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextLayoutOptions;
using engine::TextSpan;

// Every character half the pixel size wide, lines one pixel size apart.
class FixedMetrics : public engine::FontMetrics {
public:
    // Code points are counted, not bytes, so "é", which takes two bytes in UTF-8, is as wide as
    // "e". At size 10 each character is 5 units wide, and the style argument changes nothing.
    float textWidth(std::string_view s, int px, int) override {
        return 0.5f * px * static_cast<float>(TextLayout::codepointCount(s));
    }
    float lineHeight(int px, int) override { return static_cast<float>(px); }
};

// The metrics are set through a static call and so reach beyond one test. The fake goes in before
// a layout runs and comes out afterwards, so that later tests in the same process do not measure
// with it.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Fonts::setMetrics(std::make_shared<FixedMetrics>()); }
    void TearDown() override { engine::Fonts::setMetrics(nullptr); }
};

// Joins the runs of each line back into one string, in the order the layout lists them. It relies
// on every run.line being below lineCount. A line without runs stays an empty string, which is how
// empty text can still compare equal to one empty line.
std::vector<std::string> lines(const engine::TextLayoutResult& r) {
    std::vector<std::string> out(static_cast<size_t>(r.lineCount));
    for (const auto& run : r.runs) out[static_cast<size_t>(run.line)] += run.text;
    return out;
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> expected;
    };
    // Size 10: every character 5 units wide.
    const Case cases[] = {
        {"one two three", 1000, {"one two three"}},
        {"one two three", 50, {"one two", "three"}},
        {"one two three", 20, {"one", "two", "thre", "e"}},
        {"line\nbreak", 1000, {"line", "break"}},
        {"", 100, {""}},
    };
    // With 5 units per character, "one two" takes 35 of 50 units, but adding " three" would need
    // 65, so it wraps. At width 20, "thre" fills the line exactly and still fits; only the fifth
    // letter goes over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions o;
        o.boxWidth = c.width;
        auto r = TextLayout::layout({TextSpan{c.text, 10}}, o);
        EXPECT_EQ(lines(r), c.expected);
    }
}

TEST_F(TextLayoutTest, AlignsLinesAndBlock) {
    struct Case {
        TextAnchor a;
        float x, y;
    };
    // One word "abc" (15 units wide, 10 tall) in a 100 × 50 box.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::MiddleCenter, 42.5f, 20},
        {TextAnchor::LowerRight, 85, 40},
        {TextAnchor::UpperRight, 85, 0},
    };
    // The expected offsets are the free space times the anchor's share: centred gives (100 - 15) /
    // 2 = 42.5 and (50 - 10) / 2 = 20, lower right gives 100 - 15 = 85 and 50 - 10 = 40.
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.boxWidth = 100;
        o.boxHeight = 50;
        o.alignment = c.a;
        auto r = TextLayout::layout({TextSpan{"abc", 10}}, o);
        ASSERT_EQ(r.runs.size(), 1u);
        EXPECT_NEAR(r.runs[0].x, c.x, 0.01f);
        EXPECT_NEAR(r.runs[0].y, c.y, 0.01f);
    }
}

TEST_F(TextLayoutTest, RightToLeftShowsLinesInReverseOrder) {
    TextLayoutOptions o;
    o.boxWidth = 1000;
    o.rightToLeft = true;
    auto r = TextLayout::layout({TextSpan{"ab cé", 10}}, o);
    // The reversal has to go by code point: turning the bytes round would split the two bytes of
    // "é" and leave invalid UTF-8.
    EXPECT_EQ(lines(r), std::vector<std::string>{"éc ba"});
    // Mirroring swaps left and right and keeps the row, so anchors in the centre column map to
    // themselves.
    EXPECT_EQ(engine::mirrored(TextAnchor::UpperLeft), TextAnchor::UpperRight);
    EXPECT_EQ(engine::mirrored(TextAnchor::LowerRight), TextAnchor::LowerLeft);
    EXPECT_EQ(engine::mirrored(TextAnchor::MiddleCenter), TextAnchor::MiddleCenter);
    EXPECT_EQ(engine::mirrored(TextAnchor::UpperCenter), TextAnchor::UpperCenter);
}

TEST(RichText, ParsesNestedTagsAndKeepsUnknownOnes) {
    const Color base(0.1f, 0.2f, 0.3f);
    auto spans =
        RichText::parse("a<b>b<i>c</i></b><color=#fe0000>d<size=150%>e</size></color><x>f<size=oops>g", 40,
                        engine::FontRegular, base);
    // Unknown or malformed tags open no span of their own. They stay in the text and join their
    // neighbours, which makes everything after the colour tag a single sixth span.
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].text, "a");
    EXPECT_EQ(spans[0].style, engine::FontRegular);
    EXPECT_TRUE(spans[0].useTint);
    EXPECT_EQ(spans[1].text, "b");
    EXPECT_EQ(spans[1].style, engine::FontBold);
    EXPECT_EQ(spans[2].text, "c");
    EXPECT_EQ(spans[2].style, engine::FontBold | engine::FontItalic);
    EXPECT_EQ(spans[3].text, "d");
    // A colour tag turns the tint off for its span, while text outside one keeps useTint set.
    EXPECT_FALSE(spans[3].useTint);
    EXPECT_EQ(spans[3].color, *Color::fromHex("#fe0000"));
    EXPECT_EQ(spans[4].text, "e");
    // The percentage applies to the base size: 150% of 40 is 60.
    EXPECT_FLOAT_EQ(spans[4].size, 60);
    EXPECT_EQ(spans[5].text, "<x>f<size=oops>g");
    EXPECT_FLOAT_EQ(spans[5].size, 40);

    // A stray closing tag or an unclosed tag does no harm.
    auto odd = RichText::parse("</b>x<b>y", 40, 0, base);
    // The stray closing tag produces neither text nor a span, and the unclosed bold runs to the
    // end of the string.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].style, engine::FontRegular);
    EXPECT_EQ(odd[1].style, engine::FontBold);

    RichText label;
    label.text = "<b>x 17</b>";
    EXPECT_EQ(label.plainText(), "x 17");
}

}  // namespace
