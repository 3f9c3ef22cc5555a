#include "server/NicknameRules.hpp"

#include <vector>

#include "wire/BackendRecords.hpp"

namespace ferlow::rankings {

// The word lists, built into the program from server/nicknames/ (NicknameWords.cpp.in).
extern const std::string_view kOffensiveWordList;
extern const std::string_view kHarmlessWordList;

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name or word as runs of one character: "fuuuck" is f, u×3, c, k.
struct Run {
    char c;
    int count;
};
using Runs = std::vector<Run>;

Runs runsOf(std::string_view text) {
    Runs runs;
    for (char c : text) {
        if (!runs.empty() && runs.back().c == c)
            ++runs.back().count;
        else
            runs.push_back({c, 1});
    }
    return runs;
}

// The lines of a word list that hold a word (comments and blank lines skipped), as runs.
std::vector<Runs> parseList(std::string_view list) {
    std::vector<Runs> words;
    while (!list.empty()) {
        size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') words.push_back(runsOf(line));
    }
    return words;
}

const std::vector<Runs>& offensiveWords() {
    static const std::vector<Runs> words = parseList(kOffensiveWordList);
    return words;
}

const std::vector<Runs>& harmlessWords() {
    static const std::vector<Runs> words = parseList(kHarmlessWordList);
    return words;
}

// The name in lower case with each digit read as the letter it stands in for; `one` is the
// letter for 1, which stands for i ("sh1t") as often as for l ("1oser").
std::string readAsLetters(std::string_view nickname, char one) {
    std::string text;
    for (char c : nickname) {
        switch (c) {
            case '0':
                text += 'o';
                break;
            case '1':
                text += one;
                break;
            case '3':
                text += 'e';
                break;
            case '4':
                text += 'a';
                break;
            case '5':
                text += 's';
                break;
            case '7':
                text += 't';
                break;
            case '8':
                text += 'b';
                break;
            case '9':
                text += 'g';
                break;
            default:
                text += lower(c);
        }
    }
    return text;
}

struct Place {
    size_t first, last;  // run indices in the name
};

// Every place where `word` stands in `name`: its letters in order, each run at least as long as
// the word's own (a doubled letter of the word is not met by a single one: "connard" is not in
// "Conard").
std::vector<Place> placesOf(const Runs& word, const Runs& name) {
    std::vector<Place> places;
    for (size_t i = 0; i + word.size() <= name.size(); ++i) {
        bool match = true;
        for (size_t j = 0; j < word.size() && match; ++j)
            match = name[i + j].c == word[j].c && name[i + j].count >= word[j].count;
        if (match) places.push_back({i, i + word.size() - 1});
    }
    return places;
}

bool offensive(const std::string& text) {
    const Runs name = runsOf(text);
    std::vector<Place> harmless;
    for (const Runs& word : harmlessWords())
        for (Place p : placesOf(word, name)) harmless.push_back(p);
    for (const Runs& word : offensiveWords())
        for (Place p : placesOf(word, name)) {
            bool inside = false;
            for (Place h : harmless) inside = inside || (h.first <= p.first && p.last <= h.last);
            if (!inside) return true;
        }
    return false;
}

}  // namespace

std::string nicknameKey(std::string_view nickname) {
    std::string folded;
    for (char c : nickname) {
        c = lower(c);
        if (c == 'i' || c == '1') c = 'l';
        if (c == '0') c = 'o';
        if (c == 'n' && !folded.empty() && folded.back() == 'r') {
            folded.back() = 'm';
        } else if (c == 'v' && !folded.empty() && folded.back() == 'v') {
            folded.back() = 'w';
        } else {
            folded += c;
        }
    }
    return folded;
}

NicknameProblem nicknameProblem(std::string_view nickname) {
    if (nickname.size() < kNicknameMinLength || nickname.size() > kNicknameMaxLength)
        return {RefusalReason::Length, "A nickname has 3 to 16 letters or digits"};
    for (char c : nickname)
        if (!isAsciiAlnum(c))
            return {RefusalReason::Characters, "A nickname has only the letters A to Z and digits"};
    for (char one : {'i', 'l'})
        if (offensive(readAsLetters(nickname, one)))
            return {RefusalReason::NotAllowed, "This nickname is not allowed"};
    return {};
}

}  // namespace ferlow::rankings
