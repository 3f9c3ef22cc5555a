// The saved-state reader: any text either gives a record or a refusal, never a crash, and a
// record that was read writes a text that reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/puzzle/GameState.hpp"
#include "game/puzzle/GameStateJson.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Linked with the rules alone: their log lines go nowhere.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = ferlow::GameStateJson::read(text);
    if (!read.state) return 0;
    ferlow::GameState& state = *read.state;
    state.afterLoad();
    state.GetWorldStarCount(0);
    state.GetWorldStarCount(1);
    state.GetTotalStarCount();
    state.beforeWrite();
    std::string written = ferlow::GameStateJson::write(state);

    auto again = ferlow::GameStateJson::read(written);
    if (!again.state) std::abort();
    again.state->afterLoad();
    again.state->beforeWrite();
    if (ferlow::GameStateJson::write(*again.state) != written) std::abort();
    return 0;
}
