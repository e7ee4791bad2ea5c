// Turning a UTF-8 string into lines of positioned glyphs: itemising by direction, script and
// font coverage, shaping, line breaking and visual reordering. Pixel units, y down, each glyph
// positioned relative to its line's start (left edge) and baseline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/font_set.h"

struct hb_buffer_t;

namespace sk::text {

struct Glyph {
    int font = 0;             // index into the FontSet (a bold face has its own index)
    std::uint32_t glyph = 0;  // glyph id in that face; 0 is the face's "missing glyph" box
    float x = 0;              // pen position from the line's left edge
    float y = 0;              // offset from the baseline, positive downwards
    float advance = 0;
    std::uint32_t cluster = 0;  // byte offset in the source text of the character it came from
};

struct Line {
    std::vector<Glyph> glyphs;  // in visual order, left to right
    float width = 0;            // pen advance of the whole line (trailing break spaces dropped)
    bool rtl = false;           // the line's paragraph runs right to left
};

struct Layout {
    std::vector<Line> lines;
    int pixel_size = 0;
    float ascent = 0;       // baseline of the first line below the top of the block
    float descent = 0;      // below the baseline of a line, positive
    float line_height = 0;  // distance between consecutive baselines
    float width = 0;        // widest line
    float height = 0;       // line_height per line
    bool rtl = false;       // the first paragraph's direction (from its first strong character)
};

// Decodes UTF-8; each invalid or truncated sequence, overlong form, surrogate or value past
// U+10FFFF becomes one U+FFFD. `offsets`, when given, receives the byte offset of each code point.
std::u32string decode_utf8(std::string_view s, std::vector<std::uint32_t>* offsets = nullptr);

class Layouter {
public:
    // `fonts` must outlive the layouter. `cache_capacity` is the number of layouts kept; the
    // least recently used one goes first.
    explicit Layouter(const FontSet& fonts, std::size_t cache_capacity = 512);
    ~Layouter();
    Layouter(const Layouter&) = delete;
    Layouter& operator=(const Layouter&) = delete;

    // Lays out `text` at `pixel_size` (the em size in pixels). `wrap_width` > 0 breaks lines so
    // that none is wider unless it holds a single unbreakable cluster; 0 never wraps. "\n"
    // always breaks. Results are cached by their arguments; the pointer stays valid while held.
    std::shared_ptr<const Layout> layout(std::string_view text, int pixel_size, float wrap_width = 0,
                                         bool bold = false);

    // Lays out without touching the cache.
    Layout layout_uncached(std::string_view text, int pixel_size, float wrap_width = 0,
                           bool bold = false) const;

    std::size_t cache_size() const { return lru_.size(); }
    void clear_cache();

    // BCP 47 tag of the interface language ("sr", "ja", "ur"...), so the shaper picks that
    // language's local glyph forms; "" lets each script use its usual language. Clears the cache.
    void set_language(std::string bcp47);
    const std::string& language() const { return language_; }

    const FontSet& fonts() const { return fonts_; }

private:
    struct Key {
        std::string text;
        int size;
        float width;
        bool bold;
    };
    struct KeyView {
        std::string_view text;
        int size;
        float width;
        bool bold;
    };
    // Transparent, so a lookup with the caller's string_view allocates nothing.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(view(k)); }
    };
    struct KeyEq {
        using is_transparent = void;
        static bool same(const KeyView& a, const KeyView& b) {
            return a.text == b.text && a.size == b.size && a.width == b.width && a.bold == b.bold;
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return same(view(a), view(b)); }
    };
    static KeyView view(const Key& k) { return {k.text, k.size, k.width, k.bold}; }
    static const KeyView& view(const KeyView& k) { return k; }
    using Entry = std::pair<Key, std::shared_ptr<const Layout>>;

    int font_for(char32_t cp) const;

    struct BufferFree {
        void operator()(hb_buffer_t* b) const;
    };

    const FontSet& fonts_;
    std::size_t capacity_;
    std::string language_;
    mutable std::unordered_map<char32_t, int> coverage_;  // code point -> first face having it
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEq> index_;
    // One shaping buffer reused by every layout (one thread, as the whole engine).
    std::unique_ptr<hb_buffer_t, BufferFree> buffer_;
};

}  // namespace sk::text
