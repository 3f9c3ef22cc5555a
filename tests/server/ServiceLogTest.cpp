// The service's log takes whatever a client sends and still writes one honest line per event.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "LiveService.hpp"
#include "server/ServiceLog.hpp"

namespace ferlow::testing {
namespace {

using rankings::escapeForLog;

TEST(ServiceLog, ControlCharactersAndBrokenUtf8AreEscaped) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"GET /api/GetRankings 200", "GET /api/GetRankings 200"},
        {"a\nerror: forged", "a\\x0aerror: forged"},
        {"red \x1b[31mtext", "red \\x1b[31mtext"},
        {"cr\rtab\tdel\x7f", "cr\\x0dtab\\x09del\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"back\\slash", "back\\\\slash"},  // so an escape in the text cannot pass for ours
        {"Anné Müller ❤", "Anné Müller ❤"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                     // U+009B, a terminal's one-byte escape
        {"\xff\xfe", "\\xff\\xfe"},           // not UTF-8
        {"\xc3", "\\xc3"},                    // cut off
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(escapeForLog(c.in), c.out) << c.out;
}

// A request whose address decodes to a line end and a terminal escape writes one line, escaped.
TEST(ServiceLog, ARequestCannotForgeALogLine) {
    TestDatabase db(Database::Sqlite);
    ASSERT_TRUE(db.error().empty()) << db.error();
    LiveService live(db.url());
    ASSERT_TRUE(live.ok()) << live.error();
    std::optional<CapturedServiceLog> log(std::in_place);
    auto r = live.rawClient()->Get("/api/Get%0aerror:%20forged%1b[31m?deviceId=x%0ay");
    const std::vector<std::string> lines = log->lines();
    log.reset();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    ASSERT_FALSE(lines.empty());
    bool seen = false;
    for (const std::string& line : lines) {
        for (char c : line) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << line;
        seen = seen || line.find("/api/Get\\x0aerror: forged\\x1b[31m") != std::string::npos;
    }
    EXPECT_TRUE(seen) << lines.front();
}

}  // namespace
}  // namespace ferlow::testing
