#pragma once
// Which nicknames the ranking admits, apart from "already held by another device", which only
// the store can tell, and the form under which two nicknames count as the same name.
#include <string>
#include <string_view>

namespace ferlow::rankings {

constexpr size_t kNicknameMinLength = 3;
constexpr size_t kNicknameMaxLength = 16;

struct NicknameProblem {
    std::string_view reason;  // a RefusalReason; empty when the nickname is fine
    std::string message;      // for the player, through the client's failure path
    explicit operator bool() const { return !reason.empty(); }
};

// What is wrong with the nickname's form, if anything: 3 to 16 ASCII letters and digits, and no
// offensive word in it (server/nicknames/offensive.txt), looked for with digits read as the
// letters they stand in for ("sh1t") but not inside a harmless word that holds one
// (server/nicknames/harmless.txt: "Matsushita").
NicknameProblem nicknameProblem(std::string_view nickname);

// The form under which nicknames are compared and kept unique: lower case with look-alikes
// folded together (I, i, l and 1; O and 0; "rn" and m; "vv" and w), so "aIice" is the same name
// as "Alice" and "B0b" the same as "Bob".
std::string nicknameKey(std::string_view nickname);

}  // namespace ferlow::rankings
