#pragma once
// The engine gallery (`ferlow --gallery`): every widget and primitive on one screen, the picture
// a new engineer looks at to learn the engine, and the fixture of the golden-image test.
namespace engine {

class Scene;

void buildGalleryScene();

}  // namespace engine
