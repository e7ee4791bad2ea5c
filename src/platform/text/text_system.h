// The text layer as the GUI sees it: one object owning the fonts, the layout cache and the glyph
// atlas, that measures strings and turns them into textured quads.
//
// Typical use by a drawing back-end, once per label:
//
//     std::vector<sk::text::TextQuad> quads;
//     text.quads(label.text, size, label.rect, label.style.alignment, label.style.word_wrap,
//                label.style.bold, quads);
//     for (int p = 0; p < text.atlas().page_count(); ++p)     // upload changed pages
//         if (text.atlas().page(p).version != uploaded[p]) upload(p, text.atlas().page(p));
//     for (const auto& q : quads) draw(q.rect, q.page, q.u0, q.v0, q.u1, q.v1, colour);
//
// Upload after the quads are made: making them is what draws new glyphs into the pages.
// Everything runs on the frame loop's thread.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/gui_types.h"
#include "platform/text/atlas.h"
#include "platform/text/font_set.h"
#include "platform/text/layout.h"

namespace sk::text {

// One glyph to draw: a screen rectangle (pixels, from the top-left of the screen) textured with
// a part of an atlas page. (u0, v0) belongs to the rectangle's top-left corner and (u1, v1) to
// its bottom-right corner; v counts from the page image's row 0, its bottom row, so v0 > v1.
struct TextQuad {
    Rect rect;
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextSize {
    float width = 0;   // the widest line's advance
    float height = 0;  // line height times the number of lines
};

// Places a laid-out text in `rect` and appends one quad per visible glyph to `out`.
// Horizontal alignment applies to each line on its own; vertical alignment to the block of
// lines. Text larger than the rectangle overflows it on the sides the anchor leaves open (a
// centred line too wide spills out on both sides); clipping is the caller's. Line origins and
// glyph corners fall on whole pixels, so glyphs are drawn crisp.
void append_quads(const Layout& layout, const Rect& rect, TextAnchor anchor, GlyphAtlas& atlas,
                  std::vector<TextQuad>& out);

class TextSystem {
public:
    // Loads the fonts (missing files are skipped; with none at all every text is empty).
    explicit TextSystem(const std::vector<FontFile>& files = default_font_files(),
                        int atlas_page_size = 1024);

    // Size of `text` at `pixel_size` pixels per em, wrapped at `wrap_width` (0 = no wrapping).
    TextSize measure(std::string_view text, int pixel_size, float wrap_width = 0,
                     bool bold = false);

    // The cached layout of a text (see Layouter::layout).
    std::shared_ptr<const Layout> layout(std::string_view text, int pixel_size,
                                         float wrap_width = 0, bool bold = false);

    // Lays out `text` (wrapped at rect.w when `word_wrap`) and appends its quads for `rect`
    // and `anchor` to `out`.
    void quads(std::string_view text, int pixel_size, const Rect& rect, TextAnchor anchor,
               bool word_wrap, bool bold, std::vector<TextQuad>& out);
    std::vector<TextQuad> quads(std::string_view text, int pixel_size, const Rect& rect,
                                TextAnchor anchor, bool word_wrap = false, bool bold = false);

    const FontSet& fonts() const { return fonts_; }
    Layouter& layouter() { return layouter_; }
    GlyphAtlas& atlas() { return atlas_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    FontSet fonts_;  // first: the layouter and the atlas refer to it
    Layouter layouter_;
    GlyphAtlas atlas_;
};

}  // namespace sk::text
