#pragma once
// The two colours of the messages the screens show under a field or a list: errors in red,
// information in the company's blue.
#include <string>

#include "engine/render/Color.hpp"

namespace ferlow::Constants {

extern const engine::Color ErrorColor;  // from "#fe0000"
extern const engine::Color InfoColor;   // from "#004c97"

// A colour from its hexadecimal text, or the fallback when the text cannot be read.
engine::Color parseColor(const std::string& hex, engine::Color fallback);

}  // namespace ferlow::Constants
