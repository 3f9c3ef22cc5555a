#pragma once
// A text label with inline tags:
//   <b>bold</b>  <i>italic</i>  <color=#004c97>colour</color>  <color=red>named</color>
//   <size=60>absolute size</size>  <size=150%>relative size</size>
// Tags nest; a tag that is not understood stays in the text as written. `rightToLeft` shows the
// lines right to left (see TextLayout); `alignment` can be mirrored for such languages with
// engine::mirrored().
#include "engine/ui/Text.hpp"

namespace engine {

class RichText : public Text {
public:
    // The spans of a tagged text for a base style (public for tests and other widgets).
    static std::vector<TextSpan> parse(const std::string& tagged, float baseSize, int baseStyle,
                                       Color baseColor);
    // The text without its tags.
    std::string plainText() const;

protected:
    std::vector<TextSpan> spans() const override;
};

}  // namespace engine
