// The OpenGL ES 3.0 back-end: draws one frame's DrawList (cameras, meshes, chunked terrain,
// lines, sky and fog, then the GUI with its text) into an off-screen target of the render
// resolution, and scales that target up to the window. It needs a current GLES 3 context and
// knows nothing of windows: the desktop front-end makes the context, tests make one with EGL.
//
// What the draw list's quality level changes:
//   0-1  terrain one detail level coarser everywhere, bilinear mip filtering
//   2    terrain full detail up to 1.5 chunks away, half to 4 chunks, quarter beyond
//   3    full detail twice as far, trilinear filtering
//   4    as 3 with 2x multisampling; 5 and up 4x (as far as the context allows)
// GPU copies of meshes, textures and height fields are keyed by the object and its version;
// copies nobody drew for 300 frames are deleted (checked every 120 frames).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/image.h"

namespace sk::text {
class TextSystem;
}

namespace sk::gl {

struct FrameStats {
    int draw_calls = 0;
    int terrain_chunks_drawn = 0;
    int terrain_chunks_culled = 0;
    int terrain_triangles = 0;  // after distance detail levels, skirts included
    int sprites_drawn = 0;  // particles, over every camera
    int gui_elements = 0;
    int text_quads = 0;
    int texture_uploads = 0;  // textures and atlas pages sent to the GPU this frame
    int cached_textures = 0;  // GPU copies kept of the game's textures and meshes
    int cached_meshes = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Where linked programs are kept in the driver's binary form, for later launches to load
    // instead of compiling their source; empty (the default) keeps none. Set before init().
    void set_program_cache_dir(std::string dir);
    struct ProgramCacheCounts {
        int loaded = 0;   // programs linked from a kept binary
        int refused = 0;  // kept files that could not be used (removed, the source compiled)
        int stored = 0;   // binaries kept
    };
    ProgramCacheCounts program_cache_counts() const;

    // Compiles the shader the GUI draws with and makes the GL objects; false (with the reason
    // in `error`) when the context cannot do what the game needs. Every other shader is compiled
    // the first time something is drawn with it; one that fails then is reported on stderr and
    // by take_gl_error(), and what it would draw is left out.
    bool init(std::string& error);

    // Draws `list` into the off-screen target, resized to render_w x render_h when that
    // changed. GUI rectangles are in render pixels from the top-left. `text` shapes and
    // rasterises the GUI's strings; null draws no text.
    void render(const DrawList& list, int render_w, int render_h, text::TextSystem* text);

    // Copies the off-screen target onto the default framebuffer of window_w x window_h,
    // stretched (linear filtering when scaling up).
    void present(int window_w, int window_h);
    // The framebuffer present() draws into; 0 (the default) is the window's. A headless caller
    // (tests, an offscreen capture) can point it at its own framebuffer object.
    void set_present_framebuffer(std::uint32_t framebuffer);

    // Frames of exactly window_w x window_h, without edges smoothed by several samples a pixel,
    // draw straight into the present framebuffer, those with a camera only when `with_depth`
    // says that framebuffer has a depth buffer of its own: present() then has nothing to copy,
    // and the off-screen target (16 MB at 1920 x 1080 with its depth) goes once unused for 300
    // frames. Such a frame's pixels can only be read until the buffers are swapped, so a caller
    // that will want a screenshot after the swap turns this off for that frame. 0 x 0 (the
    // default) turns it off.
    void set_direct_frames(int window_w, int window_h, bool with_depth = false);
    bool last_frame_direct() const;
    bool has_target() const;

    // The last rendered frame, row 0 at the bottom: of the off-screen target, or of the present
    // framebuffer after a direct frame (as long as nothing has drawn there or swapped it since).
    bool read_pixels(Image& out) const;

    const FrameStats& stats() const { return stats_; }
    // The first GL error seen since the last call (0 = none), with where it happened.
    std::uint32_t take_gl_error(std::string* where = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
};

}  // namespace sk::gl
