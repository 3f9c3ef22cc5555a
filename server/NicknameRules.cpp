#include "server/NicknameRules.hpp"

namespace ferlow::rankings {
namespace {

// Words a nickname may not contain, in Italian, English and French, lower case. A word here
// blocks every name that contains it, so words that hide inside harmless ones ("nazi" in
// "Nazionale", "pute" in "computer", "rapist" in "therapist") stay out.
constexpr std::string_view kOffensiveWords[] = {
    // Italian
    "cazzo",
    "merda",
    "stronz",
    "fanculo",
    "puttana",
    "troia",
    "minchia",
    "coglion",
    "frocio",
    "porcodio",
    "dioporco",
    "mignotta",
    // English
    "fuck",
    "shit",
    "cunt",
    "bitch",
    "asshole",
    "dickhead",
    "nigger",
    "nigga",
    "faggot",
    "whore",
    "slut",
    "bastard",
    "wanker",
    "retard",
    "hitler",
    // French
    "merde",
    "putain",
    "connard",
    "connasse",
    "salope",
    "encule",
    "batard",
    "couille",
    "negre",
    "fdp",
};

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string nicknameKey(std::string_view nickname) {
    std::string key(nickname);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string nicknameProblem(std::string_view nickname) {
    if (nickname.size() < kNicknameMinLength || nickname.size() > kNicknameMaxLength)
        return "A nickname has 3 to 16 letters or digits";
    for (char c : nickname)
        if (!isAsciiAlnum(c)) return "A nickname has only the letters A to Z and digits";
    std::string key = nicknameKey(nickname);
    for (std::string_view word : kOffensiveWords)
        if (key.find(word) != std::string::npos) return "This nickname is not allowed";
    return {};
}

}  // namespace ferlow::rankings
