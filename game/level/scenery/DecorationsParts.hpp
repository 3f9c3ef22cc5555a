#pragma once
// What the decoration families share: the scenery palette, the shared shapes, and the small
// pieces (trees, houses, blocks, cars) that several models are made of.
//
// A decoration is one mesh: every static part is added to the model's MeshKit, in the model's
// own space. Only what moves, glows or is soft stays an object of its own (rotors, flames,
// smoke, the blob shadows on the ground, which the scenery's batch merges on their own).
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"
#include "engine/render/Mesh.hpp"
#include "game/level/MeshKit.hpp"
#include "game/level/scenery/Decorations.hpp"

namespace engine {
class SceneObject;
}

namespace ferlow::decor {

using engine::Color;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

// ---- palette ----------------------------------------------------------------------------

inline const Color kGround = Color::rgb(0x8cc665);
inline const Color kEarth = Color::rgb(0x9a7452);
inline const Color kMeadowDeep = Color::rgb(0x6fae4f);
inline const Color kYard = Color::rgb(0xd9c79c);
inline const Color kConcrete = Color::rgb(0xc9ccc2);
inline const Color kForestFloor = Color::rgb(0x79b458);
inline const Color kSidewalk = Color::rgb(0xd9dce6);
inline const Color kKerb = Color::rgb(0xa9aebd);
inline const Color kLawn = Color::rgb(0x93cc6c);
inline const Color kAsphalt = Color::rgb(0x575d6e);
inline const Color kPlaza = Color::rgb(0xe6ddd0);

inline const Color kWallCream = Color::rgb(0xf3e6c8);
inline const Color kWallPeach = Color::rgb(0xf2c49a);
inline const Color kWallYellow = Color::rgb(0xf4d98b);
inline const Color kWallBlue = Color::rgb(0xc6d8f2);
inline const Color kWallLilac = Color::rgb(0xdcd0f0);
inline const Color kWallWhite = Color::rgb(0xf4f3f7);
inline const Color kRoofTerracotta = Color::rgb(0xc8553d);
inline const Color kRoofBrown = Color::rgb(0x8c4a32);
inline const Color kRoofSlate = Color::rgb(0x5b6478);
inline const Color kRoofViolet = Color::rgb(0x6a4fb3);
inline const Color kWindow = Color::rgb(0x3d4f7a);
inline const Color kWindowLit = Color::rgb(0xffe39a);
inline const Color kDoor = Color::rgb(0x7a4e2d);

inline const Color kTrunk = Color::rgb(0x7a5230);
inline const Color kLeaf = Color::rgb(0x4f9a3e);
inline const Color kLeafLight = Color::rgb(0x7cbc4e);
inline const Color kLeafDark = Color::rgb(0x336f3b);
inline const Color kPine = Color::rgb(0x2f7446);
inline const Color kBirch = Color::rgb(0xeeeadf);
inline const Color kBlossom = Color::rgb(0xf2a7c3);
inline const Color kWater = Color::rgb(0x5aaad6);
inline const Color kRock = Color::rgb(0x9c9a94);
inline const Color kReed = Color::rgb(0x6f8a3a);

inline const Color kWheat = Color::rgb(0xe6c25a);
inline const Color kSoil = Color::rgb(0xa27b54);
inline const Color kSprout = Color::rgb(0x8fcf5a);
inline const Color kHay = Color::rgb(0xe8c873);
inline const Color kBarn = Color::rgb(0xb8493a);
inline const Color kWhite = Color::rgb(0xf5f2ea);
inline const Color kMetal = Color::rgb(0xc9ced2);

inline const Color kTank = Color::rgb(0xd5dad2);
inline const Color kKorvelGreen = Color::rgb(0x3f8f45);
inline const Color kFlame = Color::rgb(0xffa238);

inline const Color kGlass = Color::rgb(0x6f8fd8);
inline const Color kGlassViolet = Color::rgb(0x8a78d8);
inline const Color kOffice = Color::rgb(0xb9c3dd);
inline const Color kTower = Color::rgb(0x98a9d6);
inline const Color kSolar = Color::rgb(0x24407e);
inline const Color kSolarFrame = Color::rgb(0xd8dde6);
inline const Color kCarRed = Color::rgb(0xd94f3d);
inline const Color kCarBlue = Color::rgb(0x3e7bd6);
inline const Color kTyre = Color::rgb(0x2b2b2b);
inline const Color kChargerGlow = Color::rgb(0x39d98a);

constexpr float G = 0.03f;  // the top of a decoration's ground tile

// A model being built.
struct Piece {
    engine::SceneObject& root;
    MeshKit* kit;         // null when the model's mesh is already built: only its objects are made
    bool shadows = true;  // off: no blob shadows (far off, where they would cost more than they show)
};

using Builder = void (*)(Piece&, SceneryTheme);
struct Model {
    const char* name;
    Builder build;
};

// The families, each in a file of its own.
std::vector<Model> houses(SceneryTheme theme);
std::vector<Model> greenCityBlocks(SceneryTheme theme);
std::vector<Model> downtown(SceneryTheme theme);
std::vector<Model> treesAndParks(SceneryTheme theme);
std::vector<Model> fieldsAndBarns(SceneryTheme theme);
std::vector<Model> naturalPark(SceneryTheme theme);
std::vector<Model> specials(SceneryTheme theme);

// Models that two families show.
void cubeHouse(Piece& p, SceneryTheme theme);
void houseWithGarden(Piece& p, SceneryTheme theme);

// ---- shapes (shared by every model that uses them) --------------------------------------

MeshPtr boxM(glm::vec3 s);
MeshPtr cylM(float r, float h, int seg = 10);
MeshPtr coneM(float r, float h, int seg = 9);
MeshPtr sphereM(float r, int rings = 5, int seg = 8);
// Colours every triangle by the way it faces: upward ones `top`, the others `side`.
std::shared_ptr<engine::Mesh> twoTone(std::shared_ptr<engine::Mesh> m, Color top, Color side);
// A gable roof w wide (x), d deep (z) and h high, its ridge along x, standing on y 0.
MeshPtr gableRoof(float w, float d, float h);
// A hipped pyramid roof of w × d rising to h.
MeshPtr pyramidRoof(float w, float d, float h);
// Panes on a front face: quads facing the camera, laid out as cols × rows around (0, 0); every
// `litEvery`-th pane (counting from `litFrom`) is lit.
MeshPtr panes(float w, float h, int cols, int rows, float paneW, float paneH, int litEvery = 0,
              int litFrom = 0);

// ---- pieces -------------------------------------------------------------------------------

// Adds a shape to the model, placed, turned (degrees, as a transform's Euler angles) and scaled.
void part(Piece& p, const MeshPtr& mesh, Color color, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f),
          glm::vec3 scale = glm::vec3(1.0f));
// A part with a light of its own, drawn apart from the model.
void glowing(Piece& p, const char* name, const MeshPtr& mesh, Color color, glm::vec3 pos, Color emission,
             float glow = 0.0f);
// A soft dark patch on the ground, a little behind and to the right of what casts it: the light
// comes from the upper left front.
void shadow(Piece& p, glm::vec3 at, float sx, float sz, float strength = 0.2f);
void pine(Piece& p, glm::vec3 at, float s = 1.0f, Color leaf = kPine);
void roundTree(Piece& p, glm::vec3 at, float s = 1.0f, Color leaf = kLeaf);
void bush(Piece& p, glm::vec3 at, float s = 1.0f, Color leaf = kLeafLight);
void rock(Piece& p, glm::vec3 at, float s = 1.0f);
// A house w × d with walls wallH high, a gable roof roofH high, a door and two windows.
void house(Piece& p, glm::vec3 at, float w, float d, float wallH, float roofH, Color wall, Color roof,
           bool lit = false);
// A flat-roofed block of `size` with cols × floors windows on its front and a roof cap.
void block(Piece& p, glm::vec3 at, glm::vec3 size, Color wall, Color cap, int cols, int floors,
           int litEvery = 5, int litFrom = 0);
// Crop rows across the cell: `tall` rows of ripe wheat, else sprouts on soil.
void cropField(Piece& p, glm::vec3 at, bool tall, int rows = 8);
void car(Piece& p, glm::vec3 at, Color body);
// A three-bladed rotor that turns for ever, facing the camera.
void rotor(Piece& p, glm::vec3 hubAt, float blade, float dps);
void smoke(Piece& p, glm::vec3 at, Color c, float rate = 5.0f);

}  // namespace ferlow::decor
