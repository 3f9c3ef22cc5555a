/*
 * Derives a stable device identifier, names the system language from the locale variables, judges
 * whether the network can be used and hands addresses to the desktop opener. The methods share
 * four file-level variables: two optional overrides, a flag for a service on this machine and the
 * dry-run flag. An override, when set, answers before the real source is consulted. Address
 * parsing and checking happen here, and deviceHost is asked last, for the routing state or to
 * start the opener.
 */
#include "engine/device/Device.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/AppIdentity.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Settings.hpp"
#include "engine/device/DeviceHost.hpp"
#include "wire/Sha256.hpp"

namespace engine {
namespace {
// An empty optional means no override, so passing nullopt to the setter brings the real answer
// back. For reachability this keeps "forced to false" apart from "not forced".
std::optional<std::string> gIdOverride;
std::optional<bool> gReachOverride;
bool gServiceOnThisMachine = false;
bool gDryRun = false;

std::string trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// A file that is missing or cannot be opened gives an empty string, which machineId() takes as
// "try the next source".
std::string readFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return trim(line);
}

// Machines without a machine id get a random one, kept in the data folder.
std::string machineId() {
    for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = readFirstLine(p);
        if (!id.empty()) return id;
    }
    auto file = Application::dataDir() / "device-id";
    std::string id = readFirstLine(file.c_str());
    if (!id.empty()) return id;
    std::random_device rd;
    std::ostringstream out;
    // The four numbers are written without padding, so the length of the id varies;
    // uniqueIdentifier() hashes it, so that does not matter.
    for (int i = 0; i < 4; ++i) out << std::hex << rd();
    id = out.str();
    // Stored where the read above looks, so that later runs find this id instead of drawing a new
    // one.
    std::ofstream(file) << id << "\n";
    return id;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

// Hashes "<key>:<machine id>", with the application title standing in when the setting is absent.
// Changing the key, or the title while it stands in, changes the identifier of every device.
std::string Device::uniqueIdentifier() {
    if (gIdOverride) return *gIdOverride;
    std::string input = Settings::get("deviceIdKey", appIdentity().title) + ":" + machineId();
    const auto digest = ferlow::sha256(input);
    // The first 20 of the digest's 32 bytes, at two digits a byte, make the 40 digits.
    return ferlow::hexDigits(std::span(digest).first(20));
}

void Device::overrideUniqueIdentifier(std::optional<std::string> id) {
    gIdOverride = std::move(id);
}

// Splits the lowercased locale into language and region: "pt_BR.UTF-8" gives code "pt" and region
// "br", and the table answers "Portuguese". The region matters for Chinese alone.
std::string Device::languageNameForLocale(std::string_view locale) {
    std::string loc = lower(locale);
    if (loc.empty() || loc == "c" || loc == "posix" || loc.rfind("c.", 0) == 0) return "Unknown";
    std::string code = loc.substr(0, loc.find_first_of("_.@-"));
    std::string region;
    // Two characters after the first separator: "zh_tw.utf-8" gives "tw". A script tag such as
    // "zh-hant" gives "ha", which matches no region and ends as plain "Chinese".
    if (auto u = loc.find_first_of("_-"); u != std::string::npos) region = loc.substr(u + 1, 2);
    if (code == "zh") {
        if (region == "tw" || region == "hk" || region == "mo") return "Chinese (traditional)";
        if (region == "cn" || region == "sg") return "Chinese (simplified)";
        return "Chinese";
    }
    static const std::pair<const char*, const char*> table[] = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},         {"eu", "Basque"},         {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},        {"cs", "Czech"},          {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},        {"et", "Estonian"},       {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},         {"de", "German"},         {"el", "Greek"},
        {"he", "Hebrew"},     {"iw", "Hebrew"},         {"hu", "Hungarian"},      {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},        {"ja", "Japanese"},       {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"},     {"no", "Norwegian"},      {"nb", "Norwegian"},
        {"nn", "Norwegian"},  {"pl", "Polish"},         {"pt", "Portuguese"},     {"ro", "Romanian"},
        {"ru", "Russian"},    {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"},
        {"sk", "Slovak"},     {"sl", "Slovenian"},      {"es", "Spanish"},        {"sv", "Swedish"},
        {"th", "Thai"},       {"tr", "Turkish"},        {"uk", "Ukrainian"},      {"vi", "Vietnamese"}};
    for (const auto& [c, name] : table)
        if (code == c) return name;
    return "Unknown";
}

// The first variable that is set and not empty decides, even when its name is unknown: LC_ALL=C
// with LANG=it_IT gives "Unknown", not "Italian".
std::string Device::systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageNameForLocale(v);
    return "Unknown";
}

bool Device::isLoopbackAddress(std::string_view url) {
    // scheme://[user@]host[:port][/path]
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    // The path, query and fragment go first, so that an '@' inside them is not taken for the end
    // of the user part.
    url = url.substr(0, url.find_first_of("/?#"));
    if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    std::string host;
    if (url.starts_with("[")) {
        // For "[::1]:8080" the bracket closes at 4, so three characters from 1 are taken: "::1".
        // The colons inside the brackets are why this form is handled apart from host:port.
        host = lower(url.substr(1, url.find(']') - 1));
    } else {
        host = lower(url.substr(0, url.find(':')));
    }
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as four numbers.
    unsigned parts[4];
    // Catches a character after the fourth number: "127.0.0.1.example" converts five fields
    // instead of four and is not a loopback address.
    char rest = 0;
    return std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3],
                       &rest) == 4 &&
           parts[0] == 127 && parts[1] < 256 && parts[2] < 256 && parts[3] < 256;
}

void Device::setServiceAddress(std::string_view url) {
    gServiceOnThisMachine = isLoopbackAddress(url);
}

// The override comes first, so a forced offline state holds even when the service is on this
// machine.
bool Device::isNetworkReachable() {
    if (gReachOverride) return *gReachOverride;
    if (gServiceOnThisMachine) return true;
    return deviceHost::networkReachable();
}

void Device::overrideReachability(std::optional<bool> reachable) {
    gReachOverride = reachable;
}

bool Device::isOpenableUrl(std::string_view url) {
    std::string l = lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
    // Control characters are refused anywhere in the address. Bytes from 0x80 up pass, as the
    // comparison is on unsigned values.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return scheme && clean;
}

// True means that the opener was started, or would have been in a dry run; whether a page appeared
// is not known here. The address check comes before the dry-run test, so refusals are reported in
// tests too.
bool Device::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::errorf("Refusing to open '{}': only http, https and mailto addresses are opened", url);
        return false;
    }
    if (gDryRun) return true;
    if (!deviceHost::openAddress(std::string(url))) {
        Log::errorf("Cannot start the desktop opener for '{}'", url);
        return false;
    }
    return true;
}

void Device::setDryRun(bool dryRun) {
    gDryRun = dryRun;
}

}  // namespace engine
