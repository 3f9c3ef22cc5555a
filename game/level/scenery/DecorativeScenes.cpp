/*
 * Keeps a table of scenery scenes and turns a scene's name into objects. The name selects a row,
 * the row's key leads to a level file, and that level's grid size and strip length decide which
 * cells stay bare. The surroundings come either from the generator, fed with the row's category
 * lists, or from a fixed layout of named models; the tray, backdrop and far land are added in both
 * cases. The table is built on first use and then stays constant, so references into it remain
 * valid. Registration only stores callbacks; a scene is built when its callback runs.
 */
#include "game/level/scenery/DecorativeScenes.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/CellHash.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/StaticBatch.hpp"
#include "engine/resources/Resources.hpp"
#include "game/level/BoardTray.hpp"
#include "game/level/scenery/Autogen.hpp"
#include "game/level/scenery/FollowPosition.hpp"
#include "game/puzzle/GameState.hpp"
#include "game/puzzle/LevelFile.hpp"

namespace ferlow {
namespace {

constexpr BlockType C = BlockType::CITY, CG = BlockType::CITY_GREEN, CD = BlockType::CITY_DOWNTOWN,
                    GR = BlockType::GREEN, CO = BlockType::COUNTRY, NP = BlockType::NATURAL_PARK,
                    SP = BlockType::SPECIALS;

// A landscape laid out by hand: for each ring (the last one repeats outwards) the models it is
// made of.
struct HandLayout {
    std::vector<std::vector<std::string>> rings;
};

// One row of the table. A row fills either the three category lists or the hand layout, and the
// helpers gen and hand leave the other part empty.
struct SceneSpec {
    std::string name;
    std::string levelKey;  // the catalogue key of the scene's level
    SceneryTheme theme;
    // Generated scenes: the generator's category lists (repeats weigh a category up).
    std::vector<BlockType> centre, ring1, outer;
    // Hand-laid scenes (no generator).
    HandLayout hand;
    // The layout itself is the switch: a hand-laid scene needs at least one ring, or it would be
    // taken for a generated one with empty category lists.
    bool generatedScene() const { return hand.rings.empty(); }
};

// The values are matched to the fields by position. The three lists share a type, so swapping
// those fields in the struct would still compile and quietly mix up the rings.
SceneSpec gen(std::string name, int index, SceneryTheme theme, std::vector<BlockType> centre,
              std::vector<BlockType> ring1, std::vector<BlockType> outer) {
    return {std::move(name),
            "_" + std::to_string(index),
            theme,
            std::move(centre),
            std::move(ring1),
            std::move(outer),
            {}};
}

SceneSpec hand(std::string name, int index, SceneryTheme theme, HandLayout layout) {
    return {std::move(name), "_" + std::to_string(index), theme, {}, {}, {}, std::move(layout)};
}

// The order here is also the order of names() and of registration. Scene numbers start at 1 but
// level indices at 0, so "Level1" has the key "_0" and "Level24" has "_23"; the bonus scenes go on
// from 24 to 27.
const std::vector<SceneSpec>& specs() {
    constexpr SceneryTheme R = SceneryTheme::Rural, U = SceneryTheme::Urban;
    static const std::vector<SceneSpec> all = [] {
        std::vector<SceneSpec> s;
        // The biomethane world: farms and their trucks and tractors, then the digesters and
        // their pipes, then the villages the gas reaches.
        s.push_back(gen("Level1", 0, R, {CO, GR}, {CO, GR, C}, {CO, GR, NP}));
        s.push_back(gen("Level2", 1, R, {GR, CO}, {CO, C, SP}, {CO, NP}));
        s.push_back(gen("Level3", 2, R, {CO}, {CO, SP, GR}, {CO, GR, C}));
        s.push_back(gen("Level4", 3, R, {GR}, {CO, CO, SP}, {CO, NP, GR}));
        s.push_back(gen("Level5", 4, R, {CO, NP}, {CO, GR, SP}, {NP, CO}));
        s.push_back(gen("Level6", 5, R, {CO}, {SP, CO, C}, {CO, GR, CD}));
        s.push_back(gen("Level7", 6, R, {SP, CO}, {SP, CO, CD}, {CO, GR}));
        s.push_back(gen("Level8", 7, R, {GR, SP}, {SP, CD, CO}, {CO, NP}));
        s.push_back(gen("Level9", 8, R, {CO}, {SP, SP, CO}, {CO, GR, CD}));
        s.push_back(gen("Level10", 9, R, {C, GR}, {C, CG, CO}, {CO, GR, CD}));
        s.push_back(gen("Level11", 10, R, {CG, GR}, {C, CG, SP}, {CO, C, NP}));
        s.push_back(gen("Level12", 11, R, {C, CG}, {C, CD, CG}, {CO, GR, SP}));
        // The energy efficiency world: from the green suburbs into downtown, with more solar
        // roofs, chargers and turbines as it goes.
        s.push_back(gen("Level13", 12, U, {CG, GR}, {C, CG, GR}, {C, GR, CG}));
        s.push_back(gen("Level14", 13, U, {GR, CG}, {C, CG, SP}, {CG, CD}));
        s.push_back(gen("Level15", 14, U, {CG}, {CG, CD, GR}, {CD, C}));
        s.push_back(gen("Level16", 15, U, {GR}, {C, SP, CG}, {CD, CG, GR}));
        s.push_back(gen("Level17", 16, U, {CG, SP}, {CD, CG, SP}, {CD, C}));
        s.push_back(gen("Level18", 17, U, {GR}, {CG, CD, GR}, {CD, CD, CG}));
        s.push_back(gen("Level19", 18, U, {CG}, {CD, C, SP}, {CD, CG}));
        s.push_back(gen("Level20", 19, U, {GR, CG}, {CD, SP, CG}, {CD, GR}));
        s.push_back(gen("Level21", 20, U, {SP}, {CD, CD, CG}, {CD, SP}));
        s.push_back(gen("Level22", 21, U, {GR}, {CD, CG, SP}, {CD, C, NP}));
        s.push_back(gen("Level23", 22, U, {CG}, {CD, SP, CD}, {CD, CG, GR}));
        s.push_back(gen("Level24", 23, U, {SP, GR}, {CD, SP, CG}, {CD, CD, SP}));
        // The bonus levels: special landscapes of each world's energy.
        s.push_back(
            hand("LevelBB1", 24, R,
                 {{{"Biogas Digester", "Wheat Field", "Biomethane Station", "Sprout Field", "Red Barn"},
                   {"Wind Turbine", "Wheat Field", "Orchard", "Hay Bales"},
                   {"Wheat Field", "Pine Forest", "Sprout Field", "Hill", "Red Barn"}}}));
        // A name listed twice takes two slots in the pick: "Solar Field" holds two of the five
        // slots in this first ring.
        s.push_back(hand("LevelBB2", 25, R,
                         {{{"Solar Field", "Biogas Digester", "Sprout Field", "Red Barn", "Solar Field"},
                           {"Wind Turbine", "Wheat Field", "Biogas Digester", "Orchard"},
                           {"Pine Forest", "Lake", "Wind Turbine", "Hill", "Wheat Field"}}}));
        s.push_back(hand("LevelBE1", 26, U,
                         {{{"Solar Roof House", "Solar Rooftops", "Pocket Park", "EV Charging"},
                           {"Glass Tower", "Garden Apartments", "Stepped Tower", "Solar Rooftops"},
                           {"Office Block", "Twin Towers", "Pocket Park", "Glass Tower"}}}));
        s.push_back(hand("LevelBE2", 27, U,
                         {{{"EV Charging", "Garden Apartments", "Solar Rooftops", "Round Trees"},
                           {"Wind Turbine", "Twin Towers", "Greenhouse", "Solar Roof House"},
                           {"Glass Tower", "Pine Forest", "Office Block", "Wind Turbine"}}}));
        // The tutorial's scene: a bit of everything, gently.
        SceneSpec tutorial = gen("Autogen", 0, R, {GR, CO}, {C, GR, CO}, {CO, GR, NP});
        // gen has set the key to "_0", which is Level1's; without this line the tutorial's scene
        // would be sized to that level.
        tutorial.levelKey = "tutorial";
        s.push_back(std::move(tutorial));
        return s;
    }();
    return all;
}

// Returns null for an unknown name, which the callers below turn into a default or an error line.
const SceneSpec* specOf(const std::string& name) {
    for (const SceneSpec& s : specs())
        if (s.name == name) return &s;
    return nullptr;
}

// The scene's level, as its file says (nothing when the file is missing or broken).
std::optional<LevelFile> levelOf(const SceneSpec& plan) {
    const std::string file = GameState().getLevelFilename(plan.levelKey);
    if (file.empty()) return std::nullopt;
    auto text = engine::Resources::loadText("Levels/" + file);
    if (!text) return std::nullopt;
    auto parsed = LevelFile::parse(*text);
    if (!parsed) return std::nullopt;
    return parsed.level();
}

// A fixed pick for the hand-laid scenes: the same cell always gets the same model.
size_t pick(int x, int z, size_t n) {
    return static_cast<size_t>(engine::cellHash(x, z, 0x27d4eb2fu) % static_cast<std::uint32_t>(n));
}

void placeHand(engine::SceneObject& overlay, SceneryTheme theme, const std::vector<std::string>& names, int x,
               int z) {
    if (names.empty()) return;
    const engine::Prefab prefab = Decorations::byName(names[pick(x, z, names.size())], theme);
    if (!prefab) {
        engine::Log::errorf("Decorative scene: no decoration named '{}'", names[pick(x, z, names.size())]);
        return;
    }
    // The model becomes a child of the overlay with a local position in whole cells, so it moves
    // along when the overlay is lined up with the grid.
    engine::SceneObject& o = prefab.instantiate(&overlay);
    o.transform().setLocalPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
}

// The rings in the same order as the generator would fill them; the grid's cells stay bare
// under the board, and so does whatever the trays cover.
void layOutByHand(engine::SceneObject& overlay, const SceneSpec& plan, glm::ivec2 size, int stripSlots) {
    const int w = size.x, h = size.y;
    auto place = [&](const std::vector<std::string>& names, int x, int z) {
        if (!BoardTray::covers(w, h, stripSlots, x, z)) placeHand(overlay, plan.theme, names, x, z);
    };
    // With three hand-made rings, k = 1, 2 and 3 use lists 0, 1 and 2, and k = 4 to 6 stay on list
    // 2.
    for (int k = 1; k <= 1 + DecorativeScenes::OUTER_RINGS; ++k) {
        const auto& names =
            plan.hand
                .rings[static_cast<size_t>(std::min<int>(k, static_cast<int>(plan.hand.rings.size())) - 1)];
        for (int x = -k; x <= w + k - 1; ++x) {
            place(names, x, h + k - 1);
            place(names, x, -k);
        }
        // The corners were placed with the rows above, so the columns stop one cell short at both
        // ends; otherwise two models would stand in each corner.
        for (int z = h + k - 2; z >= 1 - k; --z) {
            place(names, -k, z);
            place(names, w + k - 1, z);
        }
    }
}

void buildScene(const SceneSpec& plan) {
    const auto level = levelOf(plan);
    // Without a readable level the scene is still built, for a 5 × 5 grid with no strip.
    // gridSizeOf has the same fallback, and the two must agree.
    const glm::ivec2 size = level ? glm::ivec2(level->cols, level->rows) : glm::ivec2(5, 5);
    const int stripSlots = level ? static_cast<int>(level->strip.size()) : 0;

    engine::SceneObject& overlay = engine::SceneObject::create("Level Overlay");
    overlay.setLayer(Decorations::LAYER);
    overlay.addComponent<engine::StaticBatch>();  // the decorations never move within it
    if (plan.generatedScene()) {
        Autogen& a = overlay.addComponent<Autogen>();
        Decorations::fill(a, plan.theme);
        a.centerTypes = plan.centre;
        a.firstOuterRingTypes = plan.ring1;
        a.secondOuterRingTypes = plan.outer;
        a.numberOfSecondOuterRings = DecorativeScenes::OUTER_RINGS;
        a.buildOnPlayObjects = false;
        // Captured by value because the generator keeps this function after buildScene has
        // returned, when the locals are gone.
        a.underBoard = [size, stripSlots](int x, int z) {
            return BoardTray::covers(size.x, size.y, stripSlots, x, z);
        };
    } else {
        layOutByHand(overlay, plan, size, stripSlots);
    }

    engine::SceneObject& board = BoardTray::build("Level Overlay 2", size.x, size.y, stripSlots, plan.theme);
    board.transform().setLocalPosition({0.0f, DecorativeScenes::BOARD_START_Y, 0.0f});

    Decorations::backdrop(nullptr, plan.theme);
    // The ring count is the near ring plus the outer ones, 1 + 5 = 6, the same number both kinds
    // of scenery fill, so the far land begins where they end.
    engine::SceneObject& far = Decorations::farLand(size.x, size.y, 1 + DecorativeScenes::OUTER_RINGS,
                                                    DecorativeScenes::FAR_LAND_MARGIN, plan.theme);
    far.addComponent<FollowPosition>().target = overlay.ref();
}

}  // namespace

const std::vector<std::string>& DecorativeScenes::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        for (const SceneSpec& s : specs()) n.push_back(s.name);
        return n;
    }();
    return all;
}

bool DecorativeScenes::exists(const std::string& name) {
    return specOf(name) != nullptr;
}

SceneryTheme DecorativeScenes::themeOf(const std::string& name) {
    const SceneSpec* s = specOf(name);
    return s ? s->theme : SceneryTheme::Rural;
}

bool DecorativeScenes::generated(const std::string& name) {
    const SceneSpec* s = specOf(name);
    return s && s->generatedScene();
}

// Nothing is cached: each call looks up the file, loads it and parses it again.
std::optional<LevelFile> DecorativeScenes::levelOf(const std::string& name) {
    const SceneSpec* s = specOf(name);
    if (!s) return std::nullopt;
    // The qualifier is needed: inside the class a plain levelOf finds this member, which takes a
    // name and not a row.
    return ferlow::levelOf(*s);
}

glm::ivec2 DecorativeScenes::gridSizeOf(const std::string& name) {
    const auto level = levelOf(name);
    return level ? glm::ivec2(level->cols, level->rows) : glm::ivec2(5, 5);
}

void DecorativeScenes::build(const std::string& name) {
    const SceneSpec* s = specOf(name);
    if (!s) {
        engine::Log::errorf("No decorative scene named '{}'", name);
        return;
    }
    buildScene(*s);
}

// The callback holds its own copy of the name.
void registerDecorativeScenes() {
    auto& scenes = engine::SceneManager::instance();
    for (const std::string& name : DecorativeScenes::names())
        scenes.addToBuildList(name, [name] { DecorativeScenes::build(name); });
}

}  // namespace ferlow
