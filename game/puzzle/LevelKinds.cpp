/*
 * Defines the level kind and vehicle descriptors and translates between names and descriptors or
 * enum values. Descriptors are found by scanning a table of pointers, with nullptr for an unknown
 * name; cargo actions and weathers use the position in a name table as the enum value, with None
 * as the fallback. The descriptors are constants, so a pointer to one stays valid for the whole
 * run.
 */
#include "game/puzzle/LevelKinds.hpp"

#include <array>

#include "game/puzzle/GameState.hpp"

namespace ferlow {
namespace {

const LevelKind kRoads{LevelKind::Id::Roads, "roads", 0.0f, &GameState::tutorialGameRoadsSeen};
const LevelKind kPipes{LevelKind::Id::Pipes, "pipes", 0.5f, &GameState::tutorialGamePipesSeen};
const LevelKind kNeon{LevelKind::Id::Neon, "neon", -1.0f, &GameState::tutorialGameNeonSeen};
const std::array<const LevelKind*, 3> kKinds = {&kRoads, &kPipes, &kNeon};

// The car has no load of its own; it shares the truck's effects should it ever carry one.
const Vehicle kCar{Vehicle::Id::Car, "car", "car_move", "camion_load", "camion_unload"};
const Vehicle kTruck{Vehicle::Id::Truck, "truck", "camion_move", "camion_load", "camion_unload"};
const Vehicle kTractor{Vehicle::Id::Tractor, "tractor", "tractor_move", "tractor_load", "tractor_unload"};
const std::array<const Vehicle*, 3> kVehicles = {&kCar, &kTruck, &kTractor};

// Names stand at their enumerator's value, which both directions rely on; a new enumerator needs
// its name at the same position.
constexpr std::array<std::string_view, 4> kCargoNames = {"", "forward", "reverse", "disable"};
constexpr std::array<std::string_view, 5> kWeatherNames = {"", "rain", "sun", "wind", "snow"};

template <typename Enum, size_t N>
Enum parseNamed(const std::array<std::string_view, N>& names, std::string_view name) {
    // Entry 0 is skipped because it is the fallback anyway: "sun" matches at 2 and becomes
    // Weather::Sun, while an empty or unknown name ends at 0.
    for (size_t i = 1; i < N; ++i)
        if (names[i] == name) return static_cast<Enum>(i);
    return static_cast<Enum>(0);
}

template <typename Descriptor, size_t N>
const Descriptor* findNamed(const std::array<const Descriptor*, N>& all, std::string_view name) {
    for (const Descriptor* d : all)
        if (d->name == name) return d;
    return nullptr;
}

}  // namespace

const LevelKind& LevelKind::roads() {
    return kRoads;
}
const LevelKind& LevelKind::pipes() {
    return kPipes;
}
const LevelKind& LevelKind::neon() {
    return kNeon;
}
std::span<const LevelKind* const> LevelKind::all() {
    return kKinds;
}
const LevelKind* LevelKind::named(std::string_view name) {
    return findNamed(kKinds, name);
}

const Vehicle& Vehicle::truck() {
    return kTruck;
}
std::span<const Vehicle* const> Vehicle::all() {
    return kVehicles;
}
const Vehicle* Vehicle::named(std::string_view name) {
    return findNamed(kVehicles, name);
}

ThingChoice chooseThing(std::string_view thingId) {
    // Without this case "neon" would match no vehicle and come out as Keep instead of NoVehicle.
    if (thingId == "neon") return {ThingChoice::What::NoVehicle, nullptr};
    if (const Vehicle* v = Vehicle::named(thingId)) return {ThingChoice::What::Drive, v};
    return {};
}

std::string_view cargoActionName(CargoAction action) {
    return kCargoNames[static_cast<size_t>(action)];
}
CargoAction parseCargoAction(std::string_view name) {
    return parseNamed<CargoAction>(kCargoNames, name);
}

std::string_view weatherName(Weather weather) {
    return kWeatherNames[static_cast<size_t>(weather)];
}
Weather parseWeather(std::string_view name) {
    return parseNamed<Weather>(kWeatherNames, name);
}

}  // namespace ferlow
