// What the game checks before it opens a window: where its assets are and whether they are all
// there, the --level number, the --lang code and the --backend-url.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.hpp"
#include "app/AssetFolder.hpp"
#include "app/CommandLine.hpp"
#include "engine/resources/Resources.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the start-up helpers that locate the assets and vet the language, backend address and
// level number. The file tests build small trees in a temporary folder, while the others pass
// strings straight to the helpers. Most helpers return an optional message: nothing means
// accepted, and a refusal has to quote the offending value. The folder member is declared before
// the root taken from it, because members are initialised in that order. An empty root stops the
// test in SetUp, as relative paths would otherwise land in the working directory.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root.empty()); }
    // Parent folders are made first, since opening a file for writing does not create them.
    void touch(const fs::path& rel) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << "x";
    }
    ferlow::testing::TempFolder folder{"ferlow-tree"};
    const fs::path root = folder.path();
};

TEST_F(TempTree, AssetsAreFoundInTheNearestShareFerlowAboveTheProgram) {
    // Installed: <prefix>/games/ferlow reads <prefix>/share/ferlow.
    touch("usr/games/ferlow");
    fs::create_directories(root / "usr/share/ferlow");
    EXPECT_EQ(engine::Resources::rootBeside(root / "usr/games/ferlow"), root / "usr/share/ferlow");
    // A build tree: tools two folders down find the link at the top of the build.
    touch("build/tools/levelcheck/ferlow-levelcheck");
    fs::create_directories(root / "build/share/ferlow");
    // The search passes build/tools/levelcheck and build/tools before build itself has a
    // share/ferlow.
    EXPECT_EQ(engine::Resources::rootBeside(root / "build/tools/levelcheck/ferlow-levelcheck"),
              root / "build/share/ferlow");
    touch("elsewhere/bin/ferlow");
    // The usr and build trees made above are siblings of elsewhere, not ancestors, so their share
    // folders must not be picked up; no match gives an empty path.
    EXPECT_EQ(engine::Resources::rootBeside(root / "elsewhere/bin/ferlow"), fs::path());
}

TEST_F(TempTree, AMissingOrIncompleteAssetFolderIsNamed) {
    auto missing = ferlow::assetFolderProblem(root / "nothing-here");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find((root / "nothing-here").string()), std::string::npos) << *missing;
    EXPECT_NE(missing->find("--asset-dir"), std::string::npos);
    EXPECT_TRUE(ferlow::assetFolderProblem({}));  // nothing beside the program

    // Half a copy: the catalogue and an empty Levels folder.
    touch("Catalog.json");
    // The folder exists but holds no level, and must still be listed as lacking, exactly once,
    // while the touched catalogue is not.
    fs::create_directories(root / "Levels");
    auto incomplete = ferlow::assetFolderProblem(root);
    ASSERT_TRUE(incomplete);
    EXPECT_NE(incomplete->find(root.string()), std::string::npos);
    auto lacks = ferlow::missingAssets(root);
    EXPECT_EQ(std::count(lacks.begin(), lacks.end(), "Levels/"), 1);
    EXPECT_EQ(std::count(lacks.begin(), lacks.end(), "Catalog.json"), 0);

    // FERLOW_ASSET_DIR has to be set for this test: getenv gives null otherwise, and a path cannot
    // be built from null.
    EXPECT_FALSE(ferlow::assetFolderProblem(std::getenv("FERLOW_ASSET_DIR")))
        << "the shipped assets are complete";
}

TEST(StartChecks, AnUnknownLanguageIsNamedWithTheKnownOnes) {
    const std::vector<std::string> languages = ferlow::catalogueLanguages();
    // The order counts too: the warning below lists the languages in the same sequence.
    EXPECT_EQ(languages, (std::vector<std::string>{"it", "en", "fr"}));
    for (const std::string& known : languages)
        EXPECT_FALSE(ferlow::languageProblem(known, languages)) << known;
    auto warning = ferlow::languageProblem("de", languages);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("'de'"), std::string::npos);
    EXPECT_NE(warning->find("it, en, fr"), std::string::npos) << *warning;
}

TEST(StartChecks, ABackendUrlMustBeAWebAddressWithAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"https://rankings.example.com", true},
        {"HTTPS://rankings.example.com:8443/", true},
        {"http://127.0.0.1:44338", true},
        {"https://[::1]:44338", true},
        {"rankings.example.com", false},
        {"https://", false},
        {"https:///api", false},
        {"https://:44338", false},
        {"ftp://rankings.example.com", false},
        {"https://rankings example.com", false},
        {"https://rankings.example.com\n", false},
    };
    for (const auto& [url, good] : cases) {
        const auto problem = ferlow::CommandLine::backendUrlProblem(url);
        EXPECT_EQ(!problem, good) << url;
        if (problem) {
            EXPECT_NE(problem->find(std::string("'") + url + "'"), std::string::npos) << *problem;
        }
    }
}

TEST(StartChecks, LevelNumbersOutsideTheCatalogueAreRefused) {
    struct Case {
        const char* arg;
        std::optional<int> level;  // nothing: refused
    };
    // The accepted numbers have gaps, so both sides of the edges are tried: 23 passes and 24 does
    // not, 99 fails before 100, 101 passes and 102 does not. Signs, spaces, hex and trailing
    // letters are refused, but leading zeros are fine.
    const Case cases[] = {
        {"0", 0},
        {"23", 23},
        {"100", 100},
        {"101", 101},
        {"200", 200},
        {"201", 201},
        {"007", 7},
        {"24", {}},
        {"-1", {}},
        {"99", {}},
        {"102", {}},
        {"202", {}},
        {"4294967296", {}},           // would narrow to 0
        {"4294967396", {}},           // would narrow to 100
        {"9223372036854775808", {}},  // past any integer
        {"", {}},
        {"1x", {}},
        {" 1", {}},
        {"+1", {}},
        {"0x10", {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a level parsed earlier cannot make a later one pass.
        ferlow::CommandLine cl;
        auto error = ferlow::CommandLine::parse({"--level", c.arg}, cl);
        if (c.level) {
            // The streamed text is evaluated only when the check fails, which is when error holds
            // a message to dereference.
            EXPECT_FALSE(error) << c.arg << ": " << *error;
            EXPECT_EQ(cl.level, c.level) << c.arg;
        } else {
            // Stops here if nothing was refused, because the next line dereferences the message.
            ASSERT_TRUE(error) << c.arg;
            EXPECT_NE(error->find(std::string("'") + c.arg + "'"), std::string::npos) << *error;
        }
    }
}

}  // namespace
