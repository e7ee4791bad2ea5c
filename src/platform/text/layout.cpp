#include "platform/text/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

namespace sk::text {

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string decode_utf8(std::string_view s, std::vector<std::uint32_t>* offsets) {
    std::u32string out;
    out.reserve(s.size());
    if (offsets) {
        offsets->clear();
        offsets->reserve(s.size());
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        const unsigned b0 = p[i++];
        char32_t cp = 0xFFFD;
        int need = 0;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
            if (b0 == 0xED) hi = 0x9F;       // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;       // no overlong forms
            if (b0 == 0xF4) hi = 0x8F;       // nothing past U+10FFFF
        } else {
            cp = 0xFFFD;  // stray continuation byte or a lead byte that is never valid
        }
        bool ok = true;
        for (int k = 0; k < need; ++k) {
            const unsigned b = i < n ? p[i] : 0u;
            const unsigned l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
            if (i >= n || b < l || b > h) {
                ok = false;  // the bytes read so far are one maximal ill-formed part
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
            ++i;
        }
        out.push_back(ok ? cp : U'\uFFFD');
        if (offsets) offsets->push_back(static_cast<std::uint32_t>(start));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Cache

std::size_t Layouter::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.size));
    mix(std::hash<float>{}(k.width));
    mix(k.bold ? 1u : 0u);
    return h;
}

void Layouter::BufferFree::operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }

Layouter::Layouter(const FontSet& fonts, std::size_t cache_capacity)
    : fonts_(fonts), capacity_(std::max<std::size_t>(1, cache_capacity)),
      buffer_(hb_buffer_create()) {}

Layouter::~Layouter() = default;

void Layouter::clear_cache() {
    index_.clear();
    lru_.clear();
}

void Layouter::set_language(std::string bcp47) {
    if (bcp47 == language_) return;
    language_ = std::move(bcp47);
    clear_cache();
}

std::shared_ptr<const Layout> Layouter::layout(std::string_view text, int pixel_size,
                                               float wrap_width, bool bold) {
    if (!(wrap_width > 0)) wrap_width = 0;  // negative and NaN widths mean "no wrap"
    const KeyView key{text, pixel_size, wrap_width, bold};
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->second;
    }
    auto result = std::make_shared<const Layout>(layout_uncached(text, pixel_size, wrap_width, bold));
    lru_.emplace_front(Key{std::string(text), pixel_size, wrap_width, bold}, result);
    index_.emplace(lru_.front().first, lru_.begin());
    if (lru_.size() > capacity_) {
        index_.erase(lru_.back().first);
        lru_.pop_back();
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Layout

int Layouter::font_for(char32_t cp) const {
    if (auto it = coverage_.find(cp); it != coverage_.end()) return it->second;
    const int f = fonts_.find_font(cp);
    if (coverage_.size() < 65536) coverage_.emplace(cp, f);
    return f;
}

namespace {

bool is_mark(hb_unicode_funcs_t* uf, char32_t c) {
    switch (hb_unicode_general_category(uf, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

// Joiners and selectors belong to the character before them, whatever font has them.
bool is_joiner_or_selector(char32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || c == 0x034F;
}

bool is_space(char32_t c) {
    return c == ' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_paragraph_break(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x0085 || c == 0x0B ||
           c == 0x0C;
}

// The usual language of a script, for the shaper's language-specific forms.
const char* script_language(hb_script_t s) {
    switch (s) {
        case HB_SCRIPT_ARABIC: return "ar";
        case HB_SCRIPT_HEBREW: return "he";
        case HB_SCRIPT_DEVANAGARI: return "hi";
        case HB_SCRIPT_BENGALI: return "bn";
        case HB_SCRIPT_TAMIL: return "ta";
        case HB_SCRIPT_TELUGU: return "te";
        case HB_SCRIPT_KANNADA: return "kn";
        case HB_SCRIPT_MALAYALAM: return "ml";
        case HB_SCRIPT_GUJARATI: return "gu";
        case HB_SCRIPT_GURMUKHI: return "pa";
        case HB_SCRIPT_SINHALA: return "si";
        case HB_SCRIPT_THAI: return "th";
        case HB_SCRIPT_LAO: return "lo";
        case HB_SCRIPT_KHMER: return "km";
        case HB_SCRIPT_MYANMAR: return "my";
        case HB_SCRIPT_ETHIOPIC: return "am";
        case HB_SCRIPT_GEORGIAN: return "ka";
        case HB_SCRIPT_ARMENIAN: return "hy";
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA: return "ja";
        case HB_SCRIPT_HANGUL: return "ko";
        case HB_SCRIPT_HAN: return "zh-Hans";
        default: return nullptr;
    }
}

struct Run {
    int start = 0, end = 0;  // character range in the paragraph
    int font = 0;
    int level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    float scale = 1;  // pixels per font unit
    struct G {
        std::uint32_t id;
        int cluster;
        float advance, x_off, y_off;
    };
    std::vector<G> glyphs;  // in visual order within the run, as the shaper gives them
};

struct Metrics {
    float ascent = 0, descent = 0, gap = 0;
    void widen(const FaceMetrics& m) {
        ascent = std::max(ascent, m.ascent);
        descent = std::max(descent, m.descent);
        gap = std::max(gap, m.line_gap);
    }
};

}  // namespace

namespace {

class ParagraphLayout {
public:
    ParagraphLayout(const FontSet& fonts, const std::function<int(char32_t)>& font_for,
                    const std::string& language, int px, float wrap, bool bold, Metrics& metrics,
                    hb_buffer_t* buf)
        : fonts_(fonts), font_for_(font_for), language_(language), px_(px), wrap_(wrap),
          bold_(bold), metrics_(metrics), buf_(buf) {}

    // Appends the lines of one paragraph; returns whether it runs right to left.
    bool run(const char32_t* text, const std::uint32_t* offsets, int n, std::vector<Line>& lines);

private:
    void itemise();
    void shape();
    // Shapes the characters of `r`, showing the shaper only [lo, hi) as context.
    void shape_run(Run& r, int lo, int hi);
    // The runs of one line: the paragraph's own when the line is the whole paragraph, else
    // copies shaped again with only the line as context.
    struct LineShape {
        std::vector<Run> runs;
        std::vector<int> run_of;  // per paragraph character: its run in `runs`
        bool own = false;
        float width = 0;
    };
    void shape_line(int start, int end, LineShape& out);
    void emit_line(int start, int end, const LineShape& shape, std::vector<Line>& lines);

    const FontSet& fonts_;
    const std::function<int(char32_t)>& font_for_;
    const std::string& language_;
    int px_;
    float wrap_;
    bool bold_;
    Metrics& metrics_;
    hb_buffer_t* buf_;

    std::u32string s_;
    const std::uint32_t* offsets_ = nullptr;
    int n_ = 0;
    hb_unicode_funcs_t* uf_ = hb_unicode_funcs_get_default();
    std::vector<FriBidiCharType> types_;
    std::vector<FriBidiLevel> levels_;
    FriBidiParType base_ = FRIBIDI_PAR_LTR;
    std::vector<hb_script_t> scripts_;
    std::vector<int> fonts_of_;
    std::vector<Run> runs_;
    std::vector<int> run_of_;     // per character: its run
    std::vector<float> advance_;  // per character: its cluster's advance on the first character
    std::vector<char> cluster_start_;
    std::vector<char> breaks_;
    const char* han_language_ = "zh-Hans";
};

bool ParagraphLayout::run(const char32_t* text, const std::uint32_t* offsets, int n,
                          std::vector<Line>& lines) {
    n_ = n;
    offsets_ = offsets;
    s_.assign(text, text + n);
    // Controls have no glyphs: a tab shows as a space, the others vanish (a zero-width space).
    for (char32_t& c : s_) {
        if (c == '\t') c = ' ';
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = 0x200B;
    }
    if (n_ == 0) {
        Line empty;
        lines.push_back(empty);
        return false;
    }

    // Paragraph direction from the first strong character, then the embedding levels.
    types_.resize(n_);
    levels_.assign(n_, 0);
    std::vector<FriBidiBracketType> brackets(n_);
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(s_.data()), n_, types_.data());
    fribidi_get_bracket_types(reinterpret_cast<const FriBidiChar*>(s_.data()), n_, types_.data(),
                              brackets.data());
    base_ = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types_.data(), brackets.data(), n_, &base_,
                                            levels_.data()) == 0) {
        base_ = FRIBIDI_PAR_LTR;  // out of memory: lay the paragraph out left to right
        levels_.assign(n_, 0);
    }

    itemise();
    shape();

    // Line break opportunities: breaks_[i] is about the gap after character i.
    breaks_.assign(n_, LINEBREAK_NOBREAK);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(s_.data()), n_, nullptr, breaks_.data());

    auto grapheme_start = [&](int i) {
        return cluster_start_[i] && !is_mark(uf_, s_[i]) && !is_joiner_or_selector(s_[i]) &&
               !(i > 0 && s_[i - 1] == 0x200D);
    };
    auto may_break_after = [&](int i) {
        return i + 1 < n_ && breaks_[i] == LINEBREAK_ALLOWBREAK && grapheme_start(i + 1);
    };

    int start = 0;
    while (start < n_) {
        float width = 0;
        int last_break = -1;     // a break opportunity after this character
        int last_grapheme = -1;  // a grapheme boundary before this character
        int end = n_;
        bool soft = false;
        for (int i = start; i < n_; ++i) {
            if (i > start && grapheme_start(i)) last_grapheme = i;
            const float w = advance_[i];
            // Spaces may hang past the edge: they are dropped at a wrap.
            if (wrap_ > 0 && i > start && !is_space(s_[i]) && width + w > wrap_ + 0.01f) {
                int cut = -1;
                if (last_break >= start) cut = last_break + 1;
                else if (last_grapheme > start) cut = last_grapheme;
                if (cut > start) {
                    end = cut;
                    soft = true;
                    break;
                }
            }
            width += w;
            if (breaks_[i] == LINEBREAK_MUSTBREAK && i + 1 < n_) {
                end = i + 1;
                break;
            }
            if (may_break_after(i)) last_break = i;
        }
        auto visible_end_of = [&](int e) {
            if (soft) {
                while (e > start && is_space(s_[e - 1])) --e;
            }
            return e;
        };
        int visible_end = visible_end_of(end);
        LineShape shape_of_line;
        shape_line(start, visible_end, shape_of_line);
        // Shaped on its own a line can come out wider than measured (an Arabic letter before
        // the cut takes its wider final form): cut earlier until it fits, at the last break
        // opportunity in the line, else at its last grapheme boundary.
        while (wrap_ > 0 && shape_of_line.own && shape_of_line.width > wrap_ + 0.01f) {
            int cut = -1;
            for (int i = end - 2; i >= start && cut < 0; --i) {
                if (may_break_after(i)) cut = i + 1;
            }
            for (int i = end - 1; i > start && cut < 0; --i) {
                if (grapheme_start(i)) cut = i;
            }
            if (cut <= start) break;
            end = cut;
            soft = true;
            visible_end = visible_end_of(end);
            shape_line(start, visible_end, shape_of_line);
        }
        emit_line(start, visible_end, shape_of_line, lines);
        start = end;
    }
    return FRIBIDI_IS_RTL(base_);
}

void ParagraphLayout::itemise() {
    // Scripts: common and inherited characters take the script of what precedes them
    // (leading ones the script of what follows), so "abc, 123" stays one run.
    scripts_.resize(n_);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (int i = 0; i < n_; ++i) {
        hb_script_t sc = hb_unicode_script(uf_, s_[i]);
        if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) {
            scripts_[i] = last;
        } else {
            scripts_[i] = last = sc;
        }
        if (sc == HB_SCRIPT_HIRAGANA || sc == HB_SCRIPT_KATAKANA) han_language_ = "ja";
        else if (sc == HB_SCRIPT_HANGUL && std::strcmp(han_language_, "ja") != 0) han_language_ = "ko";
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (int i = n_ - 1; i >= 0; --i) {
        if (scripts_[i] == HB_SCRIPT_INVALID) scripts_[i] = next;
        else next = scripts_[i];
    }

    // Fonts: the first face that has the character. Marks, joiners and neutral characters stay
    // with the face before them when it has them too, so a cluster or a word is never split
    // between faces for a space or a comma.
    fonts_of_.resize(n_);
    const int fallback = 0;  // nothing has it: face 0 draws its missing-glyph box
    for (int i = 0; i < n_; ++i) {
        const char32_t c = s_[i];
        const int prev = i > 0 ? fonts_of_[i - 1] : -1;
        int f = -1;
        const hb_script_t sc = hb_unicode_script(uf_, c);
        const bool neutral = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED;
        if (prev >= 0 && (is_joiner_or_selector(c) || c == 0x200B)) f = prev;
        else if (prev >= 0 && (neutral || is_mark(uf_, c)) && fonts_.glyph_for(prev, c) != 0) f = prev;
        else f = font_for_(c);
        if (f < 0) f = prev >= 0 && (neutral || is_mark(uf_, c)) ? prev : fallback;
        fonts_of_[i] = f;
    }
    // A neutral run at the start (a quote, a digit) follows the face of the first letter when
    // that face has it.
    for (int i = 0; i < n_; ++i) {
        const hb_script_t sc = hb_unicode_script(uf_, s_[i]);
        if (sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED) {
            const int f = fonts_of_[i];
            for (int j = i - 1; j >= 0 && fonts_of_[j] != f; --j) {
                if (fonts_.glyph_for(f, s_[j]) == 0) break;
                fonts_of_[j] = f;
            }
            break;
        }
    }

    runs_.clear();
    run_of_.resize(n_);
    for (int i = 0; i < n_; ++i) {
        const bool same = !runs_.empty() && runs_.back().font == fonts_of_[i] &&
                          runs_.back().level == levels_[i] && runs_.back().script == scripts_[i];
        if (!same) {
            Run r;
            r.start = i;
            r.font = fonts_of_[i];
            r.level = levels_[i];
            r.script = scripts_[i];
            runs_.push_back(std::move(r));
        }
        runs_.back().end = i + 1;
        run_of_[i] = static_cast<int>(runs_.size()) - 1;
    }
    for (Run& r : runs_) {
        if (bold_) r.font = fonts_.bold_of(r.font);
        r.scale = static_cast<float>(px_) / static_cast<float>(fonts_.units_per_em(r.font));
        metrics_.widen(fonts_.metrics(r.font, static_cast<float>(px_)));
    }
}

void ParagraphLayout::shape_run(Run& r, int lo, int hi) {
    hb_buffer_clear_contents(buf_);
    // The text around the run goes in as context, so Arabic letters join across run edges
    // (a change of font or embedding level) but not across a line break.
    hb_buffer_add_utf32(buf_, reinterpret_cast<const std::uint32_t*>(s_.data() + lo), hi - lo,
                        static_cast<unsigned>(r.start - lo), r.end - r.start);
    hb_buffer_set_direction(buf_, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf_, r.script);
    const char* lang = !language_.empty()        ? language_.c_str()
                       : r.script == HB_SCRIPT_HAN ? han_language_
                                                   : script_language(r.script);
    if (lang) hb_buffer_set_language(buf_, hb_language_from_string(lang, -1));
    hb_shape(static_cast<hb_font_t*>(fonts_.hb_font(r.font)), buf_, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf_, &count);
    r.glyphs.resize(count);
    for (unsigned k = 0; k < count; ++k) {
        const int cl = std::clamp(static_cast<int>(info[k].cluster) + lo, r.start, r.end - 1);
        r.glyphs[k] = {info[k].codepoint, cl, static_cast<float>(pos[k].x_advance) * r.scale,
                       static_cast<float>(pos[k].x_offset) * r.scale,
                       -static_cast<float>(pos[k].y_offset) * r.scale};
    }
}

void ParagraphLayout::shape() {
    advance_.assign(n_, 0.0f);
    cluster_start_.assign(n_, 0);
    for (Run& r : runs_) {
        shape_run(r, 0, n_);
        for (const Run::G& g : r.glyphs) {
            advance_[g.cluster] += g.advance;
            cluster_start_[g.cluster] = 1;
        }
        cluster_start_[r.start] = 1;
    }
}

void ParagraphLayout::shape_line(int start, int end, LineShape& out) {
    out.runs.clear();
    out.run_of.clear();
    out.own = start > 0 || end < n_;
    out.width = 0;
    if (!out.own) {
        for (int i = start; i < end; ++i) out.width += advance_[i];
        return;
    }
    // A line cut out of a longer paragraph is shaped again on its own: the letters at its ends
    // take the forms they have at a word's edge (Arabic final and initial forms), and no
    // ligature reaches over the break.
    out.run_of.assign(n_, -1);
    int source = -1;
    for (int i = start; i < end; ++i) {
        if (run_of_[i] != source) {
            source = run_of_[i];
            const Run& r = runs_[source];
            Run c;
            c.start = i;
            c.font = r.font;
            c.level = r.level;
            c.script = r.script;
            c.scale = r.scale;
            out.runs.push_back(std::move(c));
        }
        out.runs.back().end = i + 1;
        out.run_of[i] = static_cast<int>(out.runs.size()) - 1;
    }
    for (Run& c : out.runs) {
        shape_run(c, start, end);
        for (const Run::G& g : c.glyphs) out.width += g.advance;
    }
}

void ParagraphLayout::emit_line(int start, int end, const LineShape& shape,
                                std::vector<Line>& lines) {
    Line line;
    line.rtl = FRIBIDI_IS_RTL(base_);
    const int len = end - start;
    if (len <= 0) {
        lines.push_back(std::move(line));
        return;
    }
    // FriBidi resolves trailing whitespace to the paragraph level and gives the visual order.
    std::vector<FriBidiLevel> levels(levels_);
    std::vector<FriBidiStrIndex> map(n_);
    for (int i = 0; i < n_; ++i) map[i] = i;
    if (fribidi_reorder_line(0, types_.data(), len, start, base_, levels.data(), nullptr,
                             map.data()) == 0) {
        for (int i = start; i < end; ++i) levels[i] = levels_[i];
        for (int i = 0; i < n_; ++i) map[i] = i;
    }
    std::vector<int> visual_of(n_, 0);
    for (int v = start; v < end; ++v) visual_of[map[v]] = v;

    const std::vector<Run>* runs = shape.own ? &shape.runs : &runs_;
    const std::vector<int>* run_of = shape.own ? &shape.run_of : &run_of_;

    // Pieces: stretches of one run at one level. Each lands contiguously on screen, so they
    // are put in order by where their characters went.
    struct Piece {
        int run, start, end, key;
    };
    std::vector<Piece> pieces;
    for (int i = start; i < end; ++i) {
        const int ri = (*run_of)[i];
        if (pieces.empty() || pieces.back().run != ri || levels[pieces.back().start] != levels[i]) {
            pieces.push_back({ri, i, i + 1, visual_of[i]});
        } else {
            pieces.back().end = i + 1;
            pieces.back().key = std::min(pieces.back().key, visual_of[i]);
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.key < b.key; });

    float pen = 0;
    for (const Piece& p : pieces) {
        const Run& r = (*runs)[p.run];
        for (const Run::G& g : r.glyphs) {
            if (g.cluster < p.start || g.cluster >= p.end) continue;
            Glyph out;
            out.font = r.font;
            out.glyph = g.id;
            out.x = pen + g.x_off;
            out.y = g.y_off;
            out.advance = g.advance;
            out.cluster = offsets_[g.cluster];
            line.glyphs.push_back(out);
            pen += g.advance;
        }
    }
    line.width = pen;
    lines.push_back(std::move(line));
}

}  // namespace

Layout Layouter::layout_uncached(std::string_view text, int pixel_size, float wrap_width,
                                 bool bold) const {
    Layout out;
    out.pixel_size = pixel_size;
    if (fonts_.empty() || pixel_size <= 0 || text.empty()) return out;
    if (!(wrap_width > 0)) wrap_width = 0;

    std::vector<std::uint32_t> offsets;
    const std::u32string cps = decode_utf8(text, &offsets);

    Metrics metrics;
    metrics.widen(fonts_.metrics(bold ? fonts_.bold_of(0) : 0, static_cast<float>(pixel_size)));
    const std::function<int(char32_t)> font_for = [this](char32_t c) { return this->font_for(c); };

    const int n = static_cast<int>(cps.size());
    int start = 0;
    bool first = true;
    while (start <= n) {
        int end = start;
        while (end < n && !is_paragraph_break(cps[end])) ++end;
        ParagraphLayout para(fonts_, font_for, language_, pixel_size, wrap_width, bold, metrics,
                             buffer_.get());
        const bool rtl = para.run(cps.data() + start, offsets.data() + start, end - start, out.lines);
        if (first) out.rtl = rtl;
        first = false;
        if (end >= n) break;
        // "\r\n" is one break.
        start = end + ((cps[end] == '\r' && end + 1 < n && cps[end + 1] == '\n') ? 2 : 1);
    }

    out.ascent = metrics.ascent;
    out.descent = metrics.descent;
    out.line_height = metrics.ascent + metrics.descent + metrics.gap;
    for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = out.line_height * static_cast<float>(out.lines.size());
    return out;
}

}  // namespace sk::text
