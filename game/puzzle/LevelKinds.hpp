#pragma once
// What a level kind and a vehicle bring with them, one descriptor each. The catalogue and the
// level screen name kinds and vehicles by these; their names ("roads", "truck", ...) are only
// read and written at the edges (the catalogue getters, the level runtime's set-up).
#include <span>
#include <string_view>

namespace ferlow {

class GameState;

struct LevelKind {
    enum class Id { Roads, Pipes, Neon };
    Id id;
    std::string_view name;
    // Added to the one unit every block is lowered by in the closing sequence.
    float extraMoveDown;
    // The progress flag of the kind's first-time tutorial.
    bool GameState::*tutorialSeen;

    static const LevelKind& roads();
    static const LevelKind& pipes();
    static const LevelKind& neon();
    static std::span<const LevelKind* const> all();
    // The kind with this name, or nullptr.
    static const LevelKind* named(std::string_view name);
};

struct Vehicle {
    enum class Id { Car, Truck, Tractor };
    Id id;
    std::string_view name;
    // The looped effect while it drives, and its cargo's load and unload effects.
    std::string_view driveSound;
    std::string_view loadSound;
    std::string_view unloadSound;

    static const Vehicle& truck();
    static std::span<const Vehicle* const> all();
    // The vehicle with this name, or nullptr (for "neon", which drives none, and for any other
    // name).
    static const Vehicle* named(std::string_view name);
};

// What the catalogue's thing column asks of the level screen's vehicle: "neon" means no vehicle
// at all, a vehicle's name that vehicle; anything else (the pipes levels' empty value) leaves the
// choice as it is.
struct ThingChoice {
    enum class What { Keep, NoVehicle, Drive };
    What what = What::Keep;
    const Vehicle* vehicle = nullptr;  // for Drive
};
ThingChoice chooseThing(std::string_view thingId);

// What the vehicle's load does at the end of the drive.
enum class CargoAction { None, Forward, Reverse, Disable };
std::string_view cargoActionName(CargoAction action);  // "forward", ...; empty for None
CargoAction parseCargoAction(std::string_view name);   // None for anything else

enum class Weather { None, Rain, Sun, Wind, Snow };
std::string_view weatherName(Weather weather);  // "rain", ...; empty for None
Weather parseWeather(std::string_view name);    // None for anything else

}  // namespace ferlow
