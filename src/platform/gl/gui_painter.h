// Draws the GUI's recorded elements over the finished cameras: pictures, nine-slice panels and
// buttons (with a built-in skin for styles without pictures), and text from the glyph atlas,
// each clipped by its element's clip rectangle. All quads of a frame go into one buffer and are
// drawn in runs that share a texture and a clip.
#pragma once
#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/gl/gpu_cache.h"
#include "platform/gl/shaders.h"
#include "platform/gui/gui_types.h"
#include "platform/text/text_system.h"

namespace sk::gl {

struct FrameStats;

class GuiPainter {
public:
    // `unlit` is the renderer's unlit program, which the GUI draws with too; it must outlive
    // the painter.
    bool init(GpuCache& cache, const ProgramInfo& unlit);
    void release();
    void paint(const std::vector<GuiElement>& gui, int w, int h, text::TextSystem* text,
               std::uint64_t frame, FrameStats& stats);

private:
    struct Batch {
        GLuint texture = 0;
        int page = -1;  // >= 0: an atlas page, resolved after the pages are uploaded
        int sx = 0, sy = 0, sw = 0, sh = 0;  // scissor, GL pixels from the bottom-left
        GLsizei first_quad = 0, quads = 0;
    };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              glm::vec4 color);
    void nine_slice(const Rect& r, int tex_w, int tex_h, float border, glm::vec4 color);
    void begin_batch(GLuint texture, int page);
    bool set_clip(const Rect& clip, int w, int h);

    GpuCache* cache_ = nullptr;
    const ProgramInfo* program_ = nullptr;  // the renderer's unlit program, shared
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vbo_capacity_ = 0;
    std::size_t ibo_quads_ = 0;
    GpuTexture panel_, button_;  // the built-in skin
    GpuTexture ring_;            // the focus ring
    std::vector<GpuTexture> pages_;
    std::vector<GpuVertex> verts_;
    std::vector<Batch> batches_;
    std::vector<text::TextQuad> text_quads_;
    int clip_[4] = {0, 0, 0, 0};
};

}  // namespace sk::gl
