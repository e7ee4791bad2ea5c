#include "platform/text/atlas.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace sk::text {

namespace {

// An empty pixel around every glyph, so that linear filtering at a glyph's edge never picks up
// its neighbour.
constexpr int kPad = 1;

std::uint64_t key_of(int font, std::uint32_t glyph, int size) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(font)) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(size)) << 32) | glyph;
}

int round_up4(int v) { return (v + 3) & ~3; }

// The next power of two up to `limit`; past it, the next multiple of four.
int round_up_pow2(int v, int limit) {
    int p = 4;
    while (p < v) p *= 2;
    return p <= limit ? p : round_up4(v);
}

// A blank page: no coverage anywhere, every row as new as the page.
void blank_page(AtlasPage& page, int w, int h) {
    page.width = w;
    page.height = h;
    page.coverage.assign(static_cast<std::size_t>(w) * h, 0);
    page.row_version.assign(static_cast<std::size_t>(h), page.version);
}

}  // namespace

void AtlasPage::rows_since(std::uint64_t since, int& first, int& last) const {
    first = last = 0;
    for (int r = 0; r < height; ++r) {
        if (row_version[static_cast<std::size_t>(r)] <= since) continue;
        if (first == last) first = r;
        last = r + 1;
    }
}

GlyphAtlas::GlyphAtlas(const FontSet& fonts, int page_size)
    : fonts_(fonts), page_size_(std::clamp(page_size, 64, 8192)) {}

const AtlasGlyph& GlyphAtlas::glyph(int font, std::uint32_t glyph_id, int pixel_size) {
    const std::uint64_t key = key_of(font, glyph_id, pixel_size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(key, rasterise(font, glyph_id, pixel_size)).first->second;
}

void GlyphAtlas::clear() {
    glyphs_.clear();
    for (PageSlot& slot : pages_) {
        slot.page.version = ++top_version_;
        blank_page(slot.page, page_size_, page_size_);
        slot.shelves.clear();
        slot.top = 0;
        slot.single = false;
    }
}

void GlyphAtlas::reset() {
    clear();
    if (pages_.size() > 1) pages_.resize(1);
}

GlyphAtlas::Cell GlyphAtlas::single_page(int w, int h) {
    PageSlot slot;
    slot.page.version = ++top_version_;
    // Power-of-two sides, as the shared pages have: a driver may build its texture sampling
    // per such trait, and a page of odd size would cost it one more variant of the text shader.
    blank_page(slot.page, round_up_pow2(w, page_size_), round_up_pow2(h, page_size_));
    slot.single = true;
    slot.top = slot.page.height;
    pages_.push_back(std::move(slot));
    return {static_cast<int>(pages_.size()) - 1, 0, 0};
}

GlyphAtlas::Cell GlyphAtlas::allocate(int w, int h) {
    // Too big for a shared page: a page of its own.
    if (w > page_size_ || h > page_size_) return single_page(w, h);

    // The lowest open shelf that takes the glyph; `snug` also asks that the shelf waste no more
    // than about a quarter of its height on it.
    auto take_shelf = [&](bool snug) -> std::optional<Cell> {
        int best_page = -1, best_shelf = -1, best_height = 0;
        for (int p = 0; p < static_cast<int>(pages_.size()); ++p) {
            const PageSlot& slot = pages_[p];
            if (slot.single) continue;
            for (int s = 0; s < static_cast<int>(slot.shelves.size()); ++s) {
                const Shelf& sh = slot.shelves[s];
                if (sh.height < h || (snug && sh.height > h + h / 4 + 2) || page_size_ - sh.used < w) continue;
                if (best_page < 0 || sh.height < best_height) {
                    best_page = p;
                    best_shelf = s;
                    best_height = sh.height;
                }
            }
        }
        if (best_page < 0) return std::nullopt;
        Shelf& sh = pages_[best_page].shelves[best_shelf];
        const Cell c{best_page, sh.used, sh.y};
        sh.used += w;
        return c;
    };
    if (auto c = take_shelf(true)) return *c;

    // A new shelf in the first page with rows left, else the spare width of a taller shelf
    // (wasting rows of it costs less than a whole page more, here and on the GPU), else a new
    // page.
    int page = -1;
    for (int p = 0; p < static_cast<int>(pages_.size()); ++p) {
        if (!pages_[p].single && page_size_ - pages_[p].top >= h) {
            page = p;
            break;
        }
    }
    if (page < 0) {
        if (auto c = take_shelf(false)) return *c;
        // A big glyph (a number a third of the screen high) that finds the shared pages full
        // would open a whole page for little more than itself: it gets one of its own size.
        const bool shared = std::any_of(pages_.begin(), pages_.end(), [](const PageSlot& ps) { return !ps.single; });
        if (shared && 4 * h > page_size_) return single_page(w, h);
        PageSlot slot;
        slot.page.version = ++top_version_;
        blank_page(slot.page, page_size_, page_size_);
        pages_.push_back(std::move(slot));
        page = static_cast<int>(pages_.size()) - 1;
    }
    PageSlot& slot = pages_[page];
    slot.shelves.push_back({slot.top, h, w});
    slot.top += h;
    return {page, 0, slot.shelves.back().y};
}

AtlasGlyph GlyphAtlas::rasterise(int font, std::uint32_t glyph_id, int pixel_size) {
    AtlasGlyph g;
    if (pixel_size <= 0 || pixel_size >= kMaxPixelSize) return g;
    auto face = static_cast<FT_Face>(fonts_.ft_face(font));
    if (!face) return g;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return g;
    // Light hinting moves outlines only vertically, so the bitmaps keep the advances the
    // unhinted layout measured.
    if (FT_Load_Glyph(face, glyph_id, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return g;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return g;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    if (w <= 0 || h <= 0) return g;  // a space
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;

    const Cell cell = allocate(w + 2 * kPad, h + 2 * kPad);
    PageSlot& slot = pages_[cell.page];
    AtlasPage& img = slot.page;
    const int x0 = cell.x + kPad;
    const int y0 = cell.y + kPad;  // bottom row of the bitmap in the page
    img.version = ++top_version_;
    for (int r = 0; r < h; ++r) {
        // FreeType's rows run top-down; the page's run bottom-up.
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
        const int row = y0 + h - 1 - r;
        std::uint8_t* dst = img.coverage.data() + static_cast<std::size_t>(row) * img.width + x0;
        for (int c = 0; c < w; ++c) {
            dst[c] = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[c] : ((src[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0);
        }
        img.row_version[static_cast<std::size_t>(row)] = img.version;
    }

    g.page = cell.page;
    g.width = w;
    g.height = h;
    g.offset_x = face->glyph->bitmap_left;
    g.offset_y = -face->glyph->bitmap_top;
    const auto pw = static_cast<float>(img.width), ph = static_cast<float>(img.height);
    g.u0 = static_cast<float>(x0) / pw;
    g.u1 = static_cast<float>(x0 + w) / pw;
    g.v0 = static_cast<float>(y0 + h) / ph;
    g.v1 = static_cast<float>(y0) / ph;
    return g;
}

}  // namespace sk::text
