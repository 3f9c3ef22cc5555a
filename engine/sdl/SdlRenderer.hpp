#pragma once
// Executes a DrawList on an SDL_Renderer (a window's, or the software renderer of a surface):
// geometry through SDL_RenderGeometry, text through SDL_ttf with a cache of string textures,
// pictures through SDL_image with a texture cache keyed by the engine texture's id.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList.hpp"

namespace engine {

class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void draw(const DrawList& list);
    SDL_Renderer* sdl() const { return renderer_; }
    size_t cachedTextCount() const { return texts_.size(); }

private:
    struct TexEntry {
        SDL_Texture* tex = nullptr;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> source;
        long lastUsed = 0;
    };
    struct TextEntry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        long lastUsed = 0;
    };
    SDL_Texture* texture(const std::shared_ptr<Texture>& t);
    const TextEntry* text(const TextRun& run);
    void evict();

    SDL_Renderer* renderer_;
    long frame_ = 0;
    std::unordered_map<std::uint64_t, TexEntry> textures_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::unordered_map<std::uint64_t, bool> failed_;
};

}  // namespace engine
