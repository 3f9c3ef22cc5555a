// Reading times pace titles and intro lines: 400 ms per word, words being runs of non-blank
// characters in the Unicode sense.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/dialogue/Utils.hpp"
#include "game/dialogue/WordCounting.hpp"

using ferlow::dialogue::Utils;
using ferlow::dialogue::WordCounting;

namespace {

struct Case {
    const char* text;
    int words;
};

TEST(ReadingTime, CountsRunsOfNonBlankCharacters) {
    const Case cases[] = {
        {"", 0},
        {"   \t\n ", 0},
        {"Ciao", 1},
        {"  due   parole  ", 2},
        {"uno, due - tre", 4},  // a dash between blanks is a word, a comma on a word is not
        {"riga\nnuova\ttab", 3},
        {"non\u00a0spezzare", 2},           // no-break space
        {"\u3000全角\u3000空白\u3000", 2},  // ideographic space
        {"perch\u00e9 cos\u00ec", 2},       // accented letters are letters
        {"\xff\xfe", 1},                    // broken UTF-8 never reads as a blank
        {"Collega i percorsi, scopri il biometano e impara a non sprecare energia ogni giorno insieme", 15},
    };
    for (const auto& c : cases) EXPECT_EQ(WordCounting::CountWords1(c.text), c.words) << '"' << c.text << '"';
}

TEST(ReadingTime, FourHundredMillisecondsPerWord) {
    EXPECT_EQ(Utils::estimateTimeDuration(""), 0);
    EXPECT_EQ(Utils::estimateTimeDuration(std::nullopt), 0);
    EXPECT_EQ(Utils::estimateTimeDuration("Biometano"), 400);
    EXPECT_EQ(Utils::estimateTimeDuration("   due     parole   "), 800);
    EXPECT_EQ(Utils::estimateTimeDuration("a b c d e f g h i j k l m n o"), 6000);
    EXPECT_EQ(Utils::estimateTimeDuration(std::optional<std::string_view>("tre parole qui")), 1200);
}

}  // namespace
