#pragma once
// Who the program is: the name of the folders its data and its config live in (under the XDG
// data and config folders) and the title of its window. The program says so at its start, before
// anything reads them; the engine has no name of its own.
#include <string>

namespace engine {

struct AppIdentity {
    std::string folder = "engine-app";
    std::string title = "Engine";
};

void setAppIdentity(AppIdentity identity);
const AppIdentity& appIdentity();

}  // namespace engine
