#pragma once
// Which nicknames the ranking admits, apart from "already held by another device", which only
// the store can tell.
#include <string>
#include <string_view>

namespace ferlow::rankings {

constexpr size_t kNicknameMinLength = 3;
constexpr size_t kNicknameMaxLength = 16;

// Why the nickname cannot be used (shown to the player through the client's failure path), or an
// empty string when its form is fine: 3 to 16 ASCII letters and digits, and no offensive word in
// it, compared without regard to case.
std::string nicknameProblem(std::string_view nickname);

// The form under which nicknames are compared and kept unique: ASCII lower case.
std::string nicknameKey(std::string_view nickname);

}  // namespace ferlow::rankings
