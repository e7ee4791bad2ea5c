// Rasterised glyphs packed into texture pages. The renderer uploads each page as a texture and
// draws text as quads cut out of the pages (see text_system.h for the quads).
//
// A page holds one byte of glyph coverage per pixel (a quarter of an RGBA picture's memory); a
// renderer shows it as white with that coverage as alpha (GLES 3 swizzles a one-channel texture
// so), and tints text by multiplying with the text colour. Row 0 is the bottom row, as in every
// Image: texture coordinate v = 0 is row 0.
//
// A page's `version` grows whenever glyphs are drawn into it (versions are unique within an
// atlas: each edit of any page takes the next), and every row
// records the version that last wrote it; a renderer keeps the version it uploaded per page and,
// when they differ, sends only the rows written since. Pages are only added (clear() wipes them
// in place), so page indices stay valid, except across reset(), which keeps the first page only.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/text/font_set.h"

namespace sk::text {

// Where one glyph at one size sits in the atlas, and how to place it on screen.
struct AtlasGlyph {
    int page = -1;        // page index; -1 = nothing to draw (a space, or nothing could be drawn)
    int width = 0;        // bitmap size in pixels
    int height = 0;
    int offset_x = 0;     // from the pen position on the baseline to the bitmap's top-left corner,
    int offset_y = 0;     // in screen pixels with y down (offset_y is negative above the baseline)
    float u0 = 0, v0 = 0; // texture coordinates of the bitmap's top-left corner
    float u1 = 0, v1 = 0; // and of its bottom-right corner (v0 > v1: row 0 is at the bottom)
};

struct AtlasPage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;     // width * height bytes, row 0 the bottom row
    std::vector<std::uint64_t> row_version; // per row: the version that last wrote it
    std::uint64_t version = 1;

    std::uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
    // The rows written after version `since`: [first, last); first == last when none.
    void rows_since(std::uint64_t since, int& first, int& last) const;
};

class GlyphAtlas {
public:
    // Glyph bitmaps of this many pixels per em or more are not drawn (a page for one glyph would
    // cost more memory than any screen the game runs on is worth).
    static constexpr int kMaxPixelSize = 2048;

    // `fonts` must outlive the atlas. Pages are `page_size` pixels square; a glyph too big for
    // such a page gets a page of its own, just big enough.
    explicit GlyphAtlas(const FontSet& fonts, int page_size = 1024);

    // The glyph `glyph_id` of face `font` at `pixel_size` pixels per em, rasterised on first use.
    // The reference stays valid until the next call that adds a glyph.
    const AtlasGlyph& glyph(int font, std::uint32_t glyph_id, int pixel_size);

    int page_count() const { return static_cast<int>(pages_.size()); }
    const AtlasPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)).page; }
    int page_size() const { return page_size_; }
    // Number of glyph entries cached (blank ones included).
    std::size_t glyph_count() const { return glyphs_.size(); }

    // Forgets every glyph and wipes every page (their versions grow, so renderers re-upload);
    // pages of their own shrink back to the usual size. For a change of screen size, when the
    // glyphs of the old font sizes will not be needed again.
    void clear();
    // As clear(), and only the first page is kept: for a change of screen, whose texts are drawn
    // again in its first frame while those of the old one (a menu's many sizes) are not drawn
    // again. A renderer lets the textures of the pages past page_count() go.
    void reset();

private:
    struct Shelf {
        int y = 0;       // bottom row
        int height = 0;
        int used = 0;    // columns taken from the left
    };
    struct PageSlot {
        AtlasPage page;
        std::vector<Shelf> shelves;
        int top = 0;          // rows taken by shelves from the bottom
        bool single = false;  // holds one oversized glyph and nothing else
    };
    struct Cell {
        int page, x, y;  // bottom-left corner of the cell in image coordinates
    };

    Cell allocate(int w, int h);
    Cell single_page(int w, int h);  // a page of its own for one glyph
    AtlasGlyph rasterise(int font, std::uint32_t glyph_id, int pixel_size);

    const FontSet& fonts_;
    int page_size_;
    std::vector<PageSlot> pages_;
    // Every version an edit gives a page comes from here, so a page made after reset() never
    // shows a version a renderer's copy of the page it replaced had: the copy is sent whole.
    std::uint64_t top_version_ = 1;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace sk::text
