#pragma once
// Facts about the device: a stable identifier, the system language, network reachability, and
// opening an address in the desktop's browser or mail program.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Device {
public:
    // A hash of the machine id with the application key (setting "deviceIdKey"): stable across
    // runs, never the raw machine id. 40 lowercase hex digits.
    static std::string uniqueIdentifier();
    static void overrideUniqueIdentifier(std::optional<std::string> id);

    // The system language by name ("English", "Italian", "French", "Chinese (simplified)", ...,
    // "Unknown"), from LC_ALL, LC_MESSAGES or LANG.
    static std::string systemLanguage();
    static std::string languageNameForLocale(std::string_view locale);

    // True when the routing table has a route off this machine, or when the service the game
    // talks to is on this machine itself; --offline / --online override.
    static bool isNetworkReachable();
    static void overrideReachability(std::optional<bool> reachable);
    // The base address of the service the game talks to. One on a loopback host ("localhost",
    // 127.0.0.0/8, [::1]) is reached without any network, so a machine with no route off it
    // still counts as reachable.
    static void setServiceAddress(std::string_view url);
    static bool isLoopbackAddress(std::string_view url);

    // Opens http, https and mailto addresses with the desktop opener (one argument, no shell).
    // Anything else is refused with an error line.
    static bool openUrl(std::string_view url);
    static bool isOpenableUrl(std::string_view url);
    // When true (headless runs and tests), openUrl starts nothing.
    static void setDryRun(bool dryRun);
};

}  // namespace engine
