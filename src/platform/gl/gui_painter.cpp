/*
 * Draws a list of GUI elements over the screen. paint first turns the visible elements into
 * textured quads, grouping neighbours that share a texture and scissor rectangle into batches,
 * then uploads glyph pages and vertices, and only then issues draw calls. Glyph batches carry a
 * page number instead of a texture, as a page's texture may not exist until after its quads are
 * made. Elements without a picture fall back on skins computed in init, which must succeed before
 * paint is called.
 */
#include "platform/gl/gui_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/renderer.h"

namespace sk::gl {

namespace {

constexpr int kSkinSize = 32;
// Wider than the skin's corner radius of 7, so the curve lies wholly in the corner slices and is
// not stretched.
constexpr float kSkinBorder = 10.0f;

// The built-in skin: a rounded rectangle in grey levels with a brighter rim, tinted per use.
// `gradient` shades it from top to bottom like a raised button face.
Image skin_picture(bool gradient) {
    Image img(kSkinSize, kSkinSize);
    const float radius = 7.0f, half = kSkinSize * 0.5f;
    for (int y = 0; y < kSkinSize; ++y) {
        for (int x = 0; x < kSkinSize; ++x) {
            // Distance outside a rounded box, through pixel centres.
            const float px = std::fabs(float(x) + 0.5f - half), py = std::fabs(float(y) + 0.5f - half);
            const float qx = std::max(px - (half - radius), 0.0f), qy = std::max(py - (half - radius), 0.0f);
            // The last term is negative only inside the inner box, so the distance keeps falling
            // towards the centre. In the middle of the left edge px is 15.5, giving 6.5 - 7 =
            // -0.5: alpha 1 and full rim. The corner pixel gives about 2.2, so alpha 0.
            const float outside = std::sqrt(qx * qx + qy * qy) - radius + std::min(std::max(px - (half - radius), py - (half - radius)), 0.0f);
            const float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
            const float rim = std::clamp(outside + 2.5f, 0.0f, 1.0f);  // 1 within ~2 px of the edge
            // Row 31 is the top of the picture and reaches 1.0; row 0 at the bottom stays at 0.72.
            float level = gradient ? 0.72f + 0.28f * (float(y) / float(kSkinSize - 1)) : 0.8f;
            level = level + (1.0f - level) * rim;
            img.set_pixel(x, y, glm::vec4(level, level, level, alpha));
        }
    }
    return img;
}

// The focus ring: a bright rounded outline with a dark edge on both sides, so that it reads on
// light and dark screens alike. Nine-sliced with kSkinBorder, it keeps its width at any size.
Image ring_picture() {
    Image img(kSkinSize, kSkinSize);
    const float radius = 11.0f, half = kSkinSize * 0.5f;
    for (int y = 0; y < kSkinSize; ++y) {
        for (int x = 0; x < kSkinSize; ++x) {
            const float px = std::fabs(float(x) + 0.5f - half), py = std::fabs(float(y) + 0.5f - half);
            const float qx = std::max(px - (half - radius), 0.0f), qy = std::max(py - (half - radius), 0.0f);
            const float outside = std::sqrt(qx * qx + qy * qy) - radius + std::min(std::max(px - (half - radius), py - (half - radius)), 0.0f);
            // Distance inward from the edge: 0..1.5 dark, 1.5..7 bright, 7..8.5 dark, then clear.
            const float in = -outside;
            const float shape = std::clamp(0.5f - outside, 0.0f, 1.0f) * std::clamp(9.0f - in, 0.0f, 1.0f);
            // Along a straight edge the pixel centres lie at in = 0.5, 1.5, 2.5 and so on: bright
            // is 0 at 1.5, 1 from 2.5 to 6.5 and 0 again at 7.5, while shape fades to 0.5 at 8.5.
            const float bright = std::clamp(in - 1.5f, 0.0f, 1.0f) * std::clamp(7.5f - in, 0.0f, 1.0f);
            const glm::vec3 ink = glm::mix(glm::vec3(0.05f, 0.04f, 0.02f), glm::vec3(1.0f, 0.84f, 0.25f), bright);
            img.set_pixel(x, y, glm::vec4(ink, shape * (0.55f + 0.45f * bright)));
        }
    }
    return img;
}

// Only buttons change their look; held or pressed wins over hovered or focused. The result refers
// into the element, so it must not outlive it.
const StyleState& state_of(const GuiElement& e) {
    if (e.kind == GuiKind::Button) {
        if (e.held || e.pressed) return e.style.active;
        if (e.hovered || e.focused) return e.style.hover;
    }
    return e.style.normal;
}

}  // namespace

// Returns false before creating any GL object when the program is missing. The cache and program
// are kept by pointer and have to outlive their use here.
bool GuiPainter::init(GpuCache& cache, const ProgramInfo& unlit) {
    cache_ = &cache;
    if (!unlit.id) return false;
    program_ = &unlit;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    setup_vertex_layout();
    // The index buffer binding is part of the VAO's state, so it is made while the VAO is bound;
    // paint then gets it back by binding the VAO alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    // These slots belong to the painter, not to the cache's maps, so sweep never deletes them and
    // release has to.
    cache.upload(panel_, skin_picture(false), 1, TextureWrap::Clamp, TextureFilter::Linear, false);
    cache.upload(button_, skin_picture(true), 1, TextureWrap::Clamp, TextureFilter::Linear, false);
    cache.upload(ring_, ring_picture(), 1, TextureWrap::Clamp, TextureFilter::Linear, false);
    return true;
}

void GuiPainter::release() {
    program_ = nullptr;  // the renderer's, deleted there
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &panel_.id);
    glDeleteTextures(1, &button_.id);
    glDeleteTextures(1, &ring_.id);
    for (GpuTexture& p : pages_) glDeleteTextures(1, &p.id);
    pages_.clear();
}

// Appends corners in the order top left, top right, bottom right, bottom left, which the index
// pattern in paint relies on. A batch must be open, since its quad count is raised here.
void GuiPainter::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      glm::vec4 color) {
    const glm::vec3 n(0, 0, 1);
    verts_.push_back({{x0, y0, 0}, n, {u0, v0}, color});
    verts_.push_back({{x1, y0, 0}, n, {u1, v0}, color});
    verts_.push_back({{x1, y1, 0}, n, {u1, v1}, color});
    verts_.push_back({{x0, y1, 0}, n, {u0, v1}, color});
    ++batches_.back().quads;
}

// Splits the rectangle into 3 x 3 parts: corners keep their border size, edges stretch one way and
// the centre both ways.
void GuiPainter::nine_slice(const Rect& r, int tex_w, int tex_h, float border, glm::vec4 color) {
    if (r.w <= 0 || r.h <= 0) return;
    const float b = std::max(border, 0.0f);
    // Halving keeps opposite borders from crossing: a 12 pixel wide rectangle with border 10 gets
    // two 6 pixel columns, each still showing 10 texels, and the empty middle column is skipped
    // below.
    const float bx = std::min({b, r.w * 0.5f}), by = std::min({b, r.h * 0.5f});
    const float bu = tex_w > 0 ? std::min(b, tex_w * 0.5f) / float(tex_w) : 0.0f;
    const float bv = tex_h > 0 ? std::min(b, tex_h * 0.5f) / float(tex_h) : 0.0f;
    if (b <= 0.0f) {
        quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 1, 1, 0, color);
        return;
    }
    // Screen rows run down from the top; picture rows run up from the bottom (v = 1 at the top).
    const float xs[4] = {r.x, r.x + bx, r.x + r.w - bx, r.x + r.w};
    const float ys[4] = {r.y, r.y + by, r.y + r.h - by, r.y + r.h};
    const float us[4] = {0.0f, bu, 1.0f - bu, 1.0f};
    const float vs[4] = {1.0f, 1.0f - bv, bv, 0.0f};
    for (int j = 0; j < 3; ++j) {
        if (ys[j + 1] <= ys[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i]) continue;
            quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], color);
        }
    }
}

// Reads clip_, so set_clip has to come first. Only the last batch is compared, never an earlier
// one, because overlapping elements must be drawn in list order.
void GuiPainter::begin_batch(GLuint texture, int page) {
    if (!batches_.empty()) {
        const Batch& b = batches_.back();
        if (b.texture == texture && b.page == page && b.sx == clip_[0] && b.sy == clip_[1] && b.sw == clip_[2] &&
            b.sh == clip_[3])
            return;
        if (b.quads == 0) batches_.pop_back();
    }
    Batch b;
    b.texture = texture;
    b.page = page;
    b.sx = clip_[0];
    b.sy = clip_[1];
    b.sw = clip_[2];
    b.sh = clip_[3];
    b.first_quad = static_cast<GLsizei>(verts_.size() / 4);
    batches_.push_back(b);
}

// Turns a top-left clip into a GL scissor box measured from the bottom, rounded outwards to whole
// pixels. With h = 720, rows 100.5 to 200.2 become 100 to 201, so the box starts at 519 and is 101
// high. An empty result returns false and leaves clip_ as it was.
bool GuiPainter::set_clip(const Rect& clip, int w, int h) {
    const float x0 = std::max(clip.x, 0.0f), y0 = std::max(clip.y, 0.0f);
    const float x1 = std::min(clip.x + clip.w, float(w)), y1 = std::min(clip.y + clip.h, float(h));
    if (x1 <= x0 || y1 <= y0) return false;
    const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
    const int ix1 = int(std::ceil(x1)), iy1 = int(std::ceil(y1));
    clip_[0] = ix0;
    clip_[1] = h - iy1;
    clip_[2] = ix1 - ix0;
    clip_[3] = iy1 - iy0;
    return true;
}

void GuiPainter::paint(const std::vector<GuiElement>& gui, int w, int h, text::TextSystem* text,
                       std::uint64_t frame, FrameStats& stats) {
    verts_.clear();
    batches_.clear();
    const int default_size = std::max(1, h / 40);
    for (const GuiElement& e : gui) {
        if (e.kind == GuiKind::ScrollBegin || e.kind == GuiKind::ScrollEnd) continue;
        // What lies wholly outside its clip (rows scrolled out of a list) draws nothing.
        const Rect& c = e.clip;
        if (e.rect.x >= c.x + c.w || e.rect.y >= c.y + c.h || e.rect.x + e.rect.w <= c.x || e.rect.y + e.rect.h <= c.y)
            continue;
        // Tinted fully transparent it would change no pixel: an invisible button over a whole
        // screen then costs no fill.
        if (e.color.a <= 0.0f) continue;
        if (!set_clip(e.clip, w, h)) continue;
        ++stats.gui_elements;
        const StyleState& st = state_of(e);
        if (e.kind == GuiKind::Focus) {
            begin_batch(ring_.id, -1);
            // The picture's own width up to 1080 lines (a bright band of 5.5 pixels), wider above.
            const float border = std::clamp(float(h) / 68.0f, 12.0f, 48.0f);
            // nine_slice crops at most half the picture, 16 texels: 1080 lines give about 15.9
            // pixels for as many texels, while 2160 lines give 31.8 pixels for 16 texels, doubling
            // the band.
            nine_slice(e.rect, kSkinSize, kSkinSize, border, e.color);
            continue;
        }
        if (e.kind == GuiKind::Texture) {
            if (!e.texture) continue;
            begin_batch(cache_->texture(*e.texture, frame), -1);
            // uv = (u0, v0, u1, v1) with v0 the bottom of the crop; the rectangle's top shows v1.
            quad(e.rect.x, e.rect.y, e.rect.x + e.rect.w, e.rect.y + e.rect.h, e.uv.x, e.uv.w, e.uv.z, e.uv.y, e.color);
            continue;
        }
        // A state without its own picture uses the normal one; only when both are missing does the
        // built-in skin apply. A label then gets no background.
        const TexturePtr& bg = st.background ? st.background : e.style.normal.background;
        if (bg) {
            begin_batch(cache_->texture(*bg, frame), -1);
            nine_slice(e.rect, bg->width(), bg->height(), e.style.border, e.color);
        } else if (e.kind == GuiKind::Box || e.kind == GuiKind::Window) {
            begin_batch(panel_.id, -1);
            nine_slice(e.rect, kSkinSize, kSkinSize, kSkinBorder, glm::vec4(0.09f, 0.11f, 0.15f, 0.78f) * e.color);
        } else if (e.kind == GuiKind::Button) {
            glm::vec4 face(0.20f, 0.30f, 0.42f, 0.92f);
            if (e.held || e.pressed) face = glm::vec4(0.40f, 0.55f, 0.72f, 0.97f);
            else if (e.hovered || e.focused) face = glm::vec4(0.29f, 0.42f, 0.57f, 0.95f);
            begin_batch(button_.id, -1);
            nine_slice(e.rect, kSkinSize, kSkinSize, kSkinBorder, face * e.color);
        }
        if (!text || e.text.empty()) continue;
        // The element's size wins, then the style's, then one fortieth of the screen height, 27 at
        // 1080 lines.
        const int size = e.font_size > 0 ? e.font_size : (e.style.font_size > 0 ? e.style.font_size : default_size);
        // Framed elements keep their text off the frame.
        Rect area = e.rect;
        if (e.kind == GuiKind::Window) {
            // A window's title goes inside its frame, under the picture's border.
            const float in = std::min(e.style.border * 0.75f, std::min(area.w, area.h) * 0.2f);
            area = {area.x + in, area.y + in, area.w - 2 * in, area.h - 2 * in};
        } else if (e.kind != GuiKind::Label) {
            const float px = std::min(6.0f, area.w * 0.1f), py = std::min(3.0f, area.h * 0.1f);
            area = {area.x + px, area.y + py, area.w - 2 * px, area.h - 2 * py};
        }
        text_quads_.clear();
        text->quads(e.text, size, area, e.style.alignment, e.style.word_wrap, e.style.bold, text_quads_);
        stats.text_quads += static_cast<int>(text_quads_.size());
        const glm::vec4 ink = st.text_color * e.color;  // the GUI colour tints text as well
        for (const text::TextQuad& q : text_quads_) {
            // Neighbouring glyphs may lie on different pages, so the batch is checked per glyph;
            // those on the same page still share one draw.
            begin_batch(0, q.page);
            quad(q.rect.x, q.rect.y, q.rect.x + q.rect.w, q.rect.y + q.rect.h, q.u0, q.v0, q.u1, q.v1, ink);
        }
    }
    // A rectangle without area opens a batch but adds no quads; begin_batch drops such a batch
    // only when another follows.
    if (!batches_.empty() && batches_.back().quads == 0) batches_.pop_back();

    // Glyphs were drawn into the atlas while the quads were made: upload what changed.
    if (text) {
        const text::GlyphAtlas& atlas = text->atlas();
        const auto pages = static_cast<std::size_t>(atlas.page_count());
        // Pages the atlas let go at a change of screen take their textures with them.
        for (std::size_t p = pages; p < pages_.size(); ++p)
            if (pages_[p].id) glDeleteTextures(1, &pages_[p].id);
        // GpuTexture does not delete its GL object, so the ids past the new count had to be
        // deleted before this drops them.
        pages_.resize(pages);
        for (int p = 0; p < atlas.page_count(); ++p) {
            const text::AtlasPage& page = atlas.page(p);
            GpuTexture& slot = pages_[static_cast<std::size_t>(p)];
            if (slot.id && slot.version == page.version) continue;
            int first = 0, last = page.height;
            // A new slot keeps the full range; an existing one sends only the rows changed since
            // its version.
            if (slot.id) page.rows_since(slot.version, first, last);
            cache_->upload_coverage(slot, page.width, page.height, page.coverage.data(), page.version, first, last);
        }
    }
    // Placed after the page upload, so the page textures follow the atlas even when nothing is
    // drawn.
    if (batches_.empty()) return;

    const std::size_t quads = verts_.size() / 4;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = verts_.size() * sizeof(GpuVertex);
    if (bytes > vbo_capacity_) {
        vbo_capacity_ = std::max(bytes, vbo_capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    // The index pattern is the same for any content, so it is rebuilt only when more quads are
    // needed than ever before, starting at 256 or more. Quad 1 gives 4, 5, 6, 6, 7, 4.
    if (quads > ibo_quads_) {
        ibo_quads_ = std::max<std::size_t>(quads, std::max<std::size_t>(ibo_quads_ * 2, 256));
        std::vector<std::uint32_t> idx;
        idx.reserve(ibo_quads_ * 6);
        for (std::uint32_t q = 0; q < ibo_quads_; ++q) {
            const std::uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }

    glUseProgram(program_->id);
    // Bottom is h and top is 0, so y runs down as in the element rectangles.
    const glm::mat4 proj = glm::ortho(0.0f, float(w), float(h), 0.0f, -1.0f, 1.0f);
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    const GLint* L = program_->loc;
    // Uniforms persist in the program, which the renderer owns, so they are set on every paint.
    glUniformMatrix4fv(L[U_ViewProj], 1, GL_FALSE, glm::value_ptr(proj));
    glUniformMatrix4fv(L[U_Model], 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(L[U_NormalMat], 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform4f(L[U_TexST], 1, 1, 0, 0);
    glUniform4f(L[U_Color], 1, 1, 1, 1);
    glUniform3f(L[U_Fog], 0, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The quads run clockwise on screen, which GL takes as back faces by default.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that coverage adds up: 0.5 over 0.5 leaves 0.75, where GL_SRC_ALPHA
    // would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        GLuint tex = b.texture;
        // Page textures exist by now, so the number can be resolved; a batch left without a
        // texture is skipped.
        if (b.page >= 0) tex = b.page < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(b.page)].id : 0;
        if (!tex) continue;
        glBindTexture(GL_TEXTURE_2D, tex);
        glScissor(b.sx, b.sy, b.sw, b.sh);
        // The offset is in bytes, 24 per quad: a batch starting at quad 10 begins at byte 240.
        glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first_quad) * 6 * sizeof(std::uint32_t)));
        ++stats.draw_calls;
    }
    // Depth testing and writing are switched back on, but face culling stays off, so later draws
    // that need it must enable it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace sk::gl
