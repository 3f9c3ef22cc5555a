/*
 * Plays the commands of a DrawList in order on one SDL_Renderer. Pictures and strings become SDL
 * textures the first time a command needs them and then come from two caches. draw() advances the
 * frame counter, the lookups stamp it into the entries they return, and the sweep at the end of
 * draw() frees what has gone stale. The cached textures belong to the SDL_Renderer, so this object
 * must be destroyed before that renderer is.
 */
#include "engine/sdl/SdlRenderer.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/sdl/SdlFonts.hpp"

namespace engine {

// draw() hands the vertex array to SDL_RenderGeometry through a reinterpret_cast, without copying,
// so size and member offsets have to agree.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, e] : textures_)
        if (e.tex) SDL_DestroyTexture(e.tex);
    for (auto& [k, e] : texts_)
        if (e.tex) SDL_DestroyTexture(e.tex);
}

// Returns null both for "no picture" and for a picture that cannot be shown; draw() tells the two
// apart by looking at the command's own pointer.
SDL_Texture* SdlRenderer::texture(const std::shared_ptr<Texture>& t) {
    if (!t) return nullptr;
    auto it = textures_.find(t->id());
    // A hit needs the same version too: a changed picture falls through, is uploaded again and
    // replaces its entry below.
    if (it != textures_.end() && it->second.version == t->version()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    // Failures are remembered by id, so a bad picture costs one decode attempt and not one per
    // frame.
    if (failed_.count(t->id())) return nullptr;
    SDL_Surface* surf = nullptr;
    if (t->isEncoded()) {
        // The bytes are read in place; the 1 passed to IMG_Load_RW makes it close rw, on failure
        // as well.
        SDL_RWops* rw = SDL_RWFromConstMem(t->data().data(), static_cast<int>(t->data().size()));
        surf = rw ? IMG_Load_RW(rw, 1) : nullptr;
    } else {
        // This surface borrows the picture's pixels, and freeing it leaves them alone. Rows are
        // packed at four bytes a pixel: a width of 10 gives a pitch of 40.
        surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(t->data().data()), t->width(), t->height(),
                                                  32, t->width() * 4, SDL_PIXELFORMAT_RGBA32);
    }
    if (!surf) {
        Log::error(std::string("Picture not decoded: ") + IMG_GetError());
        failed_[t->id()] = true;
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    SDL_FreeSurface(surf);
    if (!tex) {
        failed_[t->id()] = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The outdated texture goes only once its successor exists; the assignment below would
    // otherwise lose the last pointer to it.
    if (it != textures_.end() && it->second.tex) SDL_DestroyTexture(it->second.tex);
    textures_[t->id()] = {tex, t->version(), t, frame_};
    return tex;
}

// Colour and scale are not in the key, so runs differing only in those share a texture. The
// pointer returned stays good while other entries are added, until evict() erases its entry.
const SdlRenderer::TextEntry* SdlRenderer::text(const TextRun& run) {
    std::string key = std::to_string(run.pixelSize) + ':' + std::to_string(run.style) + ':' + run.text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = SdlFonts::instance().font(run.pixelSize, run.style);
    if (!font) return nullptr;
    // Drawn in white because the colour modulation in draw() multiplies: white times the run's
    // colour is that colour.
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    TextEntry e{tex, surf->w, surf->h, frame_};
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return &(texts_[key] = e);
}

void SdlRenderer::evict() {
    // Every second: drop string textures not drawn for two seconds and textures whose picture
    // is gone, so changing labels (a timer) do not grow the cache without bound.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Ages count draw() calls. An entry last used in frame 60 has age 120 at the sweep of
        // frame 180 and stays; the sweep of frame 240 drops it.
        if (frame_ - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Age does not matter here: the weak pointer does not keep the picture alive, and its
        // expiry alone frees the texture.
        if (it->second.source.expired()) {
            SDL_DestroyTexture(it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::draw(const DrawList& list) {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::optional<PixelRect> clip;
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const DrawCommand& c : list.commands) {
        // The local copy mirrors the clip set on the renderer, so neighbouring commands with equal
        // clips cost no SDL call.
        if (c.clip != clip) {
            clip = c.clip;
            if (clip) {
                SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
                SDL_RenderSetClipRect(renderer_, &r);
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
            }
        }
        switch (c.kind) {
            case DrawCommand::Kind::Clear: {
                SDL_SetRenderDrawColor(renderer_, c.color.r8(), c.color.g8(), c.color.b8(), c.color.a8());
                SDL_SetRenderDrawBlendMode(renderer_, c.color.a8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_Rect r{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
                // A fill, unlike SDL_RenderClear, keeps to the command's rectangle and to the
                // clip.
                SDL_RenderFillRect(renderer_, &r);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                break;
            }
            case DrawCommand::Kind::Geometry: {
                if (c.indexCount == 0) break;
                SDL_Texture* tex = texture(c.texture);
                // Without this the shape would appear as plain vertex colour in place of its
                // picture.
                if (c.texture && !tex) break;
                SDL_BlendMode mode = c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
                // Plain opaque colour needs no blending (flat-shaded world triangles).
                if (!tex && c.opaque && c.blend == BlendMode::Alpha) mode = SDL_BLENDMODE_NONE;
                // SDL takes the blend mode from the texture if there is one, otherwise from the
                // renderer. The mode sticks to the cached texture, so it is set for each command.
                if (tex) SDL_SetTextureBlendMode(tex, mode);
                SDL_SetRenderDrawBlendMode(renderer_, mode);
                // Indices count from the command's own first vertex: with firstVertex 100, index 2
                // reads vertices[102].
                SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(&list.vertices[c.firstVertex]),
                                   static_cast<int>(c.vertexCount), &list.indices[c.firstIndex],
                                   static_cast<int>(c.indexCount));
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                break;
            }
            case DrawCommand::Kind::Text: {
                const TextRun& run = list.texts[c.textIndex];
                const TextEntry* e = text(run);
                if (!e) break;
                // Set for each run, since another run sharing the texture may have left its own
                // colour there.
                SDL_SetTextureColorMod(e->tex, run.color.r8(), run.color.g8(), run.color.b8());
                SDL_SetTextureAlphaMod(e->tex, run.color.a8());
                SDL_FRect dst{run.x, run.y, e->w * run.scale, e->h * run.scale};
                SDL_RenderCopyF(renderer_, e->tex, nullptr, &dst);
                break;
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    evict();
}

}  // namespace engine
