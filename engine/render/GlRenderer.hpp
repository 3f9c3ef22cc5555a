#pragma once
// Draws frames with OpenGL ES 3.0 in the current context. Meshes go to the GPU once (flat
// normals and per-triangle tints baked into their vertices) and are drawn lit in a shader, every
// use of one mesh in a camera's opaque pass in a single instanced call, with a depth buffer and 4×
// multisampling where the implementation offers it in hardware; blended parts follow the opaque pass with
// depth testing but no depth writes; screen overlays cover each camera's viewport; the canvas's draw list
// goes on top (its text through a glyph atlas). A frame is drawn into the renderer's own (multisampled)
// target and then resolved into the window or into a picture. Buffers are kept and reused, so a steady frame
// allocates nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Frame.hpp"
#include "engine/render/Png.hpp"

namespace engine {

struct GpuStats {
    size_t drawCalls = 0, triangles = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False, with the reason, when a shader could not be built (the one for meshes is built
    // for the first frame that has meshes).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws the frame and resolves it into framebuffer `target` (0: the window's). With an
    // `area` (pixels, origin bottom left), only that part of the renderer's picture is drawn
    // anew and the rest kept from the frame before (what changed is known to lie inside it);
    // the whole frame is drawn when the picture has another size or none was drawn yet.
    void draw(const Frame& frame, unsigned target = 0, const std::optional<PixelRect>& area = std::nullopt);
    // Draws the frame into the renderer's own picture (what a screenshot reads back).
    void drawOffscreen(const Frame& frame, const std::optional<PixelRect>& area = std::nullopt);
    // Draws a frame that differs from the one of `scene` (its signature's scene digest) in its
    // ambient parts alone (falling snow, a turning rotor) by putting them over a kept picture of
    // the rest: the cameras before the first one with ambient parts, and that camera's other
    // parts, are drawn once and kept with their depth; each such frame copies them back, draws
    // that camera's ambient parts in front of them and behind them as a whole frame would, then
    // the cameras after it and the canvas. Its ambient parts' blending goes after its other
    // blended parts rather than among them. The canvas is kept too, drawn over a clear picture,
    // and put over in one draw: its colours may round one step apart from a whole frame's. Resolves into the
    // window's framebuffer as draw does, or only into the renderer's own picture (`offscreen`). False, with
    // nothing drawn, for a frame without ambient parts, one whose first camera with them washes a screen
    // overlay over them, or a multisampled picture. With `areas` (pixels, origin bottom left), only they are
    // drawn anew, one after another.
    bool drawAmbient(const Frame& frame, std::uint64_t scene, bool offscreen,
                     const std::vector<PixelRect>& areas = {});
    // Waits until the GPU has finished everything asked of it (benchmarks time whole frames).
    void finish();
    // Draws the frame (or its `area`, as draw does) and reads the picture back, rows from the top.
    bool drawToPixels(const Frame& frame, Pixels& out, const std::optional<PixelRect>& area = std::nullopt);
    // Reads `area` (pixels, origin bottom left, inside the picture) of the last frame drawn into the
    // renderer's own picture: RGBA, rows from the bottom, each `rowPixels` (at least area.w) apart.
    bool readArea(const PixelRect& area, std::uint8_t* rgba, int rowPixels);
    const GpuStats& lastStats() const { return stats_; }
    // Samples a pixel: 4 where multisampling is offered, 1 (0 here) on a software rasteriser.
    int samples() const { return samples_; }
    // A rasteriser on the CPU (llvmpipe and the like): its pictures live in main memory.
    bool software() const { return software_; }

private:
    // What an orthographic camera sees of a mesh: the faces turned towards it from one
    // direction (`view`, in the mesh's space, rounded), or also only those on the screen for one
    // placement (`toClip`, from the mesh's space, for a mesh drawn once).
    struct Seen {
        glm::ivec3 view{0};
        bool onScreen = false;
        glm::mat4 toClip{0.0f};
        unsigned ibo = 0;
        int count = 0;
        long used = 0;
    };
    struct MeshBuffer {
        std::weak_ptr<const Mesh> source;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        bool shortIndices = false;  // the GPU's index copies are 16-bit
        size_t triangleCount = 0;
        std::vector<std::uint32_t> indices;  // as uploaded, three a face
        std::vector<Seen> seen;              // the latest few views asked
        void release() const;                // the GPU's copies
    };
    struct QuadBatchBuffer {
        std::weak_ptr<const QuadBatch> source;
        unsigned vao = 0, vbo = 0;
        size_t quads = 0;
        void release() const;
    };
    struct TextureEntry {
        unsigned id = 0;
        std::uint64_t version = 0;
        bool half = false;  // made from the picture's half-size copy
        std::weak_ptr<Texture> source;
    };
    struct Instance {
        float model[16], normal[9], color[4], emission[3];
    };
    struct QuadVertex {
        float x, y, z;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    // Links the program for meshes if it is not yet (false when it cannot be).
    bool meshProgram();
    // False when the picture was made anew (its old content is gone).
    bool ensureTarget(int width, int height);
    // Makes the depth buffer for the first frame that needs one; sizes it like the picture.
    void ensureDepth(const Frame& frame);
    void sizeDepth();
    // Scissors to the rectangle, within the area being drawn anew.
    void scissor(int x, int y, int w, int h);
    bool outsideArea(const PixelRect& r) const;
    void drawPass(const CameraPass& pass);
    // Which parts drawPass draws: all, all but the ambient ones (the kept scene), or only those.
    enum class Parts { All, NotAmbient, Ambient };
    bool drawsPart(bool ambient) const {
        return parts_ == Parts::All || (parts_ == Parts::Ambient) == ambient;
    }
    // Ends a frame drawn into the renderer's picture: resolves it into `target`.
    void resolve(int width, int height, unsigned target);
    // Draws count instances of one mesh from instances_[first...] (uploaded already); with a
    // view of an orthographic camera, only the faces it sees.
    void drawInstances(const std::shared_ptr<const Mesh>& mesh, bool cullBackFaces, size_t first,
                       size_t count, const Seen* view = nullptr);
    const Seen& seenFaces(MeshBuffer& b, const Mesh& mesh, const Seen& view);
    void flushQuads(size_t first, size_t count, unsigned texture, BlendMode blend);
    void drawUi(const DrawList& list);
    // The screen areas of a pass's ambient parts, or of its other parts.
    static void screenAreas(const CameraPass& pass, bool ambient, std::vector<PixelRect>& out);
    // Puts the kept canvas over the picture (within the area being drawn anew).
    void drawKeptCanvas(int width, int height);
    MeshBuffer* meshBuffer(const std::shared_ptr<const Mesh>& mesh);
    const QuadBatchBuffer& quadBatchBuffer(const std::shared_ptr<const QuadBatch>& batch);
    unsigned texture(const std::shared_ptr<Texture>& t);
    unsigned glyphAtlas();
    void ensureQuadIndices(size_t quads);
    // Into the bound index buffer, 16-bit when `shorts`.
    void uploadIndices(const std::vector<std::uint32_t>& indices, bool shorts);
    void setBlend(BlendMode mode);
    void evict();

    std::string error_;
    unsigned meshProgram_ = 0, flatProgram_ = 0;
    struct {
        int viewProj, lightDir, lightColor, ambient, eye, viewDir, ortho;
    } mu_{};
    struct {
        int viewProj, tex, alphaOnly;
    } fu_{};
    unsigned instanceVbo_ = 0, quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t quadIndexCapacity_ = 0;
    unsigned white_ = 0, atlas_ = 0;
    std::uint64_t atlasVersion_ = 0;
    int atlasHeight_ = 0;
    bool software_ = false;          // a rasteriser on the CPU (llvmpipe and the like)
    std::optional<PixelRect> area_;  // the part of the picture being drawn anew
    Parts parts_ = Parts::All;
    // The kept scene of drawAmbient: its picture and depth, and the digest it was drawn for.
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    std::optional<std::uint64_t> sceneKept_;
    // The canvas of the kept scene drawn over a clear picture, put over each such frame at once
    // (a canvas of many pictures and texts costs a software rasteriser more than one copy).
    unsigned canvasFbo_ = 0, canvasTexture_ = 0;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    PixelRect canvasArea_;  // the pixels it covers at all (origin bottom left)
    // The depth of the camera after the first one with ambient parts, when that one is kept too.
    unsigned laterFbo_ = 0, laterDepth_ = 0;
    int laterWidth_ = 0, laterHeight_ = 0;
    bool keptDeep_ = false;
    bool drawn_ = false;  // the picture holds a frame
    int samples_ = 0, width_ = 0, height_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, depth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    std::unordered_map<const Mesh*, MeshBuffer> meshes_;
    std::unordered_map<const QuadBatch*, QuadBatchBuffer> quadBatches_;
    std::unordered_map<std::uint64_t, TextureEntry> textures_;
    std::unordered_map<std::uint64_t, bool> failed_;
    std::vector<Instance> instances_;
    struct Group {
        size_t first, count;
        float nearest;
    };
    std::vector<std::uint32_t> opaqueOrder_;
    std::vector<float> opaqueDepth_;
    std::vector<glm::ivec3> opaqueView_;  // rounded view direction in each part's space; 0: none
    std::vector<Group> groups_;
    std::vector<QuadVertex> quadVertices_;
    std::vector<std::uint32_t> seenIndices_;
    std::vector<DrawVertex> uiVertices_;
    std::vector<std::uint32_t> uiIndices_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uiRanges_;  // first index, count
    long frame_ = 0;
    GpuStats stats_;
};

}  // namespace engine
