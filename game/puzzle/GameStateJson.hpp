#pragma once
// The saved-state text: one JSON object without white space whose keys are the progress
// record's saved fields in declaration order, the player record last.
//
// Reading is forgiving about what older or newer versions wrote: an absent key keeps the value
// of a fresh record, an unknown key is ignored, and a value of the wrong JSON type keeps the
// default (with a warning line). Only a text that is not a JSON object, or one nested deeper
// than any record could be, is refused.
#include <optional>
#include <string>
#include <string_view>

#include "game/puzzle/GameState.hpp"

namespace ferlow {

class GameStateJson {
public:
    // The text of the record as it stands (the caller packs the tables first with beforeWrite).
    static std::string write(const GameState& state);

    struct ReadResult {
        std::optional<GameState> state;  // none when the text is refused
        std::string error;               // why not
    };
    // The record the text describes, before afterLoad (the tables are still packed).
    static ReadResult read(std::string_view text);
};

}  // namespace ferlow
