// The localization tests change language hundreds of times; keep the console quiet. Tests read
// the lines they care about through engine::LogCapture, which records whatever the switch says.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace {

class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { engine::Log::setEnabled(false); }
};

[[maybe_unused]] ::testing::Environment* const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace
