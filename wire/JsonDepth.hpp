#pragma once
// Outside JSON (saved state, preferences, replies) is checked for its nesting before it is parsed into a
// tree: the library's tree is copied, compared and written out recursively, so a text nested
// tens of thousands deep would overflow the stack long after it was read.
#include <string_view>

namespace ferlow {

// Whether no array or object in the text lies deeper than maxDepth (the top level is depth 1).
// Brackets inside strings do not count; the text need not be valid JSON.
bool jsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace ferlow
