// Shared constants: the message colours and the company's addresses from the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Settings.hpp"
#include "engine/device/Device.hpp"
#include "game/backend/AzureService.hpp"
#include "game/menu/CompanyAddresses.hpp"
#include "game/ui/MessageColors.hpp"

namespace ferlow {
namespace {

// Checks that the message colours parse to the expected values and that the menu and backend
// addresses come from the settings. Before each test the settings are cleared and loaded from
// settings.json in the folder named by FERLOW_ASSET_DIR, so an override set by one test does not
// reach the next. The address tests read the values of that file first, then set single keys and
// read again, which shows that a changed setting takes effect without a restart.
class ConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::clear();
        engine::Settings::load(std::filesystem::path(std::getenv("FERLOW_ASSET_DIR")) / "settings.json", {});
    }
    void TearDown() override { engine::Settings::clear(); }
};

TEST_F(ConstantsTest, ColoursReadBackFromTheirHexTexts) {
    EXPECT_EQ(Constants::ErrorColor, engine::Color(254 / 255.0f, 0, 0, 1));
    EXPECT_EQ(Constants::InfoColor, engine::Color(0, 76 / 255.0f, 151 / 255.0f, 1));
    // "zz" is not a hex number, so parseColor hands back the fallback passed as its second
    // argument.
    EXPECT_EQ(Constants::parseColor("#zz0000", engine::Color(1, 0, 0, 1)), engine::Color(1, 0, 0, 1));
}

TEST_F(ConstantsTest, CompanyAddressesComeFromTheSettings) {
    for (const std::string& url : {Constants::TERM_AND_COND_URL(), Constants::LEGAL_NOTES_URL(),
                                   Constants::HOME_PAGE_URL(), Constants::CONTACT_US_URL()}) {
        EXPECT_TRUE(engine::Device::isOpenableUrl(url)) << url;
    }
    EXPECT_EQ(Constants::TERM_AND_COND_URL().rfind("https://", 0), 0u);
    const std::string contact = Constants::CONTACT_US_URL();
    EXPECT_EQ(contact.rfind("mailto:", 0), 0u);
    EXPECT_TRUE(contact.ends_with("?subject=%5BFerlow%20Game%5D%20Segnalazione")) << contact;

    // An override of the mailbox keeps the fixed subject.
    engine::Settings::set("contactMailbox", "mailto:help@example.org");
    EXPECT_EQ(Constants::CONTACT_US_URL(),
              "mailto:help@example.org?subject=%5BFerlow%20Game%5D%20Segnalazione");
    engine::Settings::set("termsUrl", "https://example.org/terms");
    EXPECT_EQ(Constants::TERM_AND_COND_URL(), "https://example.org/terms");
}

TEST_F(ConstantsTest, BackendAddressesComeFromTheSettings) {
    EXPECT_EQ(AzureService::basePath_Local(), "https://localhost:44338");
    EXPECT_EQ(AzureService::basePath_Prod().rfind("https://", 0), 0u);
    EXPECT_EQ(AzureService::basePath_Prep().rfind("https://", 0), 0u);
    // With the settings as loaded, a new service uses the production base; "/api" is appended here
    // and is not part of the basePath values.
    EXPECT_EQ(AzureService().baseUrl, AzureService::basePath_Prod() + "/api");

    struct Case {
        const char* backend;
        const char* backendUrl;
        std::string base;
    };
    // An empty backendUrl leaves the choice to the backend name. A filled one wins over the name,
    // and its closing slash is dropped, so the base ends in ":8443/api" and not ":8443//api".
    const Case cases[] = {
        {"local", "", AzureService::basePath_Local()},
        {"prep", "", AzureService::basePath_Prep()},
        {"prod", "", AzureService::basePath_Prod()},
        {"local", "https://rank.example.org:8443/", "https://rank.example.org:8443"},
    };
    for (const auto& c : cases) {
        engine::Settings::set("backend", c.backend);
        // Set in every round, even when empty, because settings last from one round to the next.
        engine::Settings::set("backendUrl", c.backendUrl);
        EXPECT_EQ(AzureService().baseUrl, c.base + "/api") << c.backend << " " << c.backendUrl;
    }
}

}  // namespace
}  // namespace ferlow
