// The fonts text is drawn with: a list of font files in fallback order. A character goes to the
// first font in the list that has a glyph for it, so one label can mix Latin, Arabic, Devanagari
// and Chinese without the caller choosing fonts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sk::text {

struct FontFile {
    std::string path;
    int face_index = 0;    // which face of a .ttc collection
    std::string bold_path; // the same design in bold, "" when the system has none
};

// The fallback list this game uses, in order: Noto Sans (Latin, Greek, Cyrillic), the Noto script
// fonts, Noto Sans CJK, DejaVu Sans last. Files are listed whether or not they exist; FontSet skips
// the missing ones.
std::vector<FontFile> default_font_files();

// Metrics of one face in pixels at a given size; y grows downwards on screen, so `descent` is a
// positive distance below the baseline.
struct FaceMetrics {
    float ascent = 0;
    float descent = 0;
    float line_gap = 0;
};

// A loaded list of faces. Font indices 0..count()-1 are the regular faces in fallback order;
// bold faces get their own indices after those (bold_of()). The same index is what a laid-out
// glyph carries and what the glyph atlas rasterises from.
class FontSet {
public:
    // Loads what it can from `files`. Missing or unreadable files are skipped quietly; if none
    // loads, the set is empty and says so once on stderr.
    explicit FontSet(const std::vector<FontFile>& files = default_font_files());
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool empty() const { return regular_count_ == 0; }
    // Number of regular faces (the fallback list as loaded).
    int count() const { return regular_count_; }
    // All faces, regular and bold.
    int total_count() const { return static_cast<int>(faces_.size()); }

    // The bold face for regular face `font`, or `font` itself when it has no bold file.
    int bold_of(int font) const;
    // Path and face index a face was loaded from.
    const std::string& path(int font) const;
    int face_index(int font) const;

    // Glyph id of `codepoint` in face `font`, 0 when the face lacks it.
    std::uint32_t glyph_for(int font, char32_t codepoint) const;
    // The first regular face with a glyph for `codepoint`, or -1 when none has one.
    int find_font(char32_t codepoint) const;

    FaceMetrics metrics(int font, float pixel_size) const;
    int units_per_em(int font) const;

    // Opaque library handles for the shaper and the rasteriser (hb_font_t*, FT_Face).
    void* hb_font(int font) const;
    void* ft_face(int font) const;  // opened on first use; nullptr if FreeType cannot read it

private:
    struct Face;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<int> bold_;  // per regular face: index of its bold face, or itself
    int regular_count_ = 0;
    mutable void* ft_library_ = nullptr;  // started with the first rasterised glyph
};

}  // namespace sk::text
