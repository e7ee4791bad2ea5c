/*
 * Turns laid-out text into textured quads placed in a screen rectangle. Lines of glyphs come from
 * the layouter's cache, append_quads anchors them in the rectangle, and the atlas supplies the
 * image of each glyph. Measuring takes only the first half of that path and leaves the atlas
 * alone.
 */
#include "platform/text/text_system.h"

#include <cmath>

namespace sk::text {

void append_quads(const Layout& layout, const Rect& rect, TextAnchor anchor, GlyphAtlas& atlas,
                  std::vector<TextQuad>& out) {
    if (layout.lines.empty() || layout.pixel_size <= 0) return;
    // Relies on TextAnchor counting row by row, three to a row: value 5 gives column 2 and row 1,
    // the middle right.
    const int a = static_cast<int>(anchor);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower

    float top = rect.y;
    if (row == 1) top = rect.y + (rect.h - layout.height) * 0.5f;
    else if (row == 2) top = rect.y + rect.h - layout.height;

    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const Line& line = layout.lines[i];
        float left = rect.x;
        if (column == 1) left = rect.x + (rect.w - line.width) * 0.5f;
        else if (column == 2) left = rect.x + rect.w - line.width;
        // The line origin and each glyph's offset are rounded separately, so the spacing within a
        // line is the same wherever the label lies: left 10.4 and x 3.3 give 10 + 3 = 13, where
        // rounding the sum would give 14.
        const float ox = std::round(left);
        const float baseline =
            std::round(top + layout.ascent + layout.line_height * static_cast<float>(i));
        for (const Glyph& g : line.glyphs) {
            const AtlasGlyph& ag = atlas.glyph(g.font, g.glyph, layout.pixel_size);
            // Without an atlas image there is no quad; later glyphs keep their places, since each
            // x counts from the line's start.
            if (ag.page < 0) continue;
            TextQuad q;
            q.rect = {ox + std::round(g.x) + static_cast<float>(ag.offset_x),
                      baseline + std::round(g.y) + static_cast<float>(ag.offset_y),
                      static_cast<float>(ag.width), static_cast<float>(ag.height)};
            q.page = ag.page;
            q.u0 = ag.u0;
            q.v0 = ag.v0;
            q.u1 = ag.u1;
            q.v1 = ag.v1;
            out.push_back(q);
        }
    }
}

TextSystem::TextSystem(const std::vector<FontFile>& files, int atlas_page_size)
    : fonts_(files), layouter_(fonts_), atlas_(fonts_, atlas_page_size) {}

TextSize TextSystem::measure(std::string_view text, int pixel_size, float wrap_width, bool bold) {
    const auto l = layouter_.layout(text, pixel_size, wrap_width, bold);
    return {l->width, l->height};
}

std::shared_ptr<const Layout> TextSystem::layout(std::string_view text, int pixel_size,
                                                 float wrap_width, bool bold) {
    return layouter_.layout(text, pixel_size, wrap_width, bold);
}

void TextSystem::quads(std::string_view text, int pixel_size, const Rect& rect, TextAnchor anchor,
                       bool word_wrap, bool bold, std::vector<TextQuad>& out) {
    // Holding the pointer keeps the layout alive while its quads are built, whatever the cache
    // drops.
    const auto l = layouter_.layout(text, pixel_size, word_wrap ? rect.w : 0.0f, bold);
    append_quads(*l, rect, anchor, atlas_, out);
}

std::vector<TextQuad> TextSystem::quads(std::string_view text, int pixel_size, const Rect& rect,
                                        TextAnchor anchor, bool word_wrap, bool bold) {
    std::vector<TextQuad> out;
    quads(text, pixel_size, rect, anchor, word_wrap, bold, out);
    return out;
}

}  // namespace sk::text
