#pragma once
// The developer entry `ferlow --dialogue FILE [--answers N,N,...]`: runs one dialogue script on
// the stage in an otherwise empty scene and quits when the script has finished. FILE is a file
// path, or else a resource path under the assets. On the headless back end the next button is
// pressed as soon as it shows and each choice is answered from "answers" (1 when the list runs
// out). Reads the settings "dialogue", "answers" and "lang".
//
// Exit code: 0 when the script ran to its end without an error line, 1 when it logged errors
// (a failing script, a missing actor or spot...), 2 when the script cannot be read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
}

namespace ferlow {

int runDialogueEntry(engine::Application& app);

// "2,1,3" -> {2, 1, 3}; nullopt for anything that is not a comma-separated list of numbers.
std::optional<std::vector<int32_t>> parseDialogueAnswers(std::string_view list);

}  // namespace ferlow
