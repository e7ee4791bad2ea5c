/*
 * Opens a list of font files with HarfBuzz up front and answers questions about them by face
 * index: glyph lookup, fallback search, metrics and the handles for shaping. The constructor
 * stores the regular faces first and the bold ones behind them in the same vector, so an index
 * below the regular count is a fallback candidate and a higher one is reached through the bold
 * table. FreeType stays out of it until a face is first asked for its FreeType handle; the library
 * and that face are then opened and kept until the destructor releases them.
 */
#include "platform/text/font_set.h"

#include <cstdio>
#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace sk::text {

namespace {

const char* const kNoto = "/usr/share/fonts/truetype/noto/";

// Builds both paths from one family name: "NotoSans" gives NotoSans-Regular.ttf and
// NotoSans-Bold.ttf in the directory above. Nothing here checks that either file exists.
FontFile noto(const std::string& family) {
    return FontFile{kNoto + family + "-Regular.ttf", 0, kNoto + family + "-Bold.ttf"};
}

}  // namespace

std::vector<FontFile> default_font_files() {
    std::vector<FontFile> files;
    files.push_back(noto("NotoSans"));
    // Scripts of the interface languages first, rarer living scripts after them.
    for (const char* family :
         {"NotoSansArabic", "NotoSansHebrew", "NotoSansDevanagari", "NotoSansBengali",
          "NotoSansTamil", "NotoSansTelugu", "NotoSansKannada", "NotoSansMalayalam",
          "NotoSansGujarati", "NotoSansGurmukhi", "NotoSansOriya", "NotoSansSinhala",
          "NotoSansThai", "NotoSansLao", "NotoSansKhmer", "NotoSansMyanmar", "NotoSansEthiopic",
          "NotoSansGeorgian", "NotoSansArmenian", "NotoSansThaana", "NotoSansSyriac",
          "NotoSerifTibetan", "NotoSansMongolian", "NotoSansTifinagh", "NotoSansCherokee",
          "NotoSansCanadianAboriginal", "NotoSansJavanese", "NotoSansSundanese",
          "NotoSansBalinese", "NotoSansNKo", "NotoSansAdlam", "NotoSansOlChiki", "NotoSansYi",
          "NotoSansVai", "NotoSansLisu", "NotoSansMeeteiMayek", "NotoSansTaiTham",
          "NotoSansTaiViet", "NotoSansCham", "NotoSansKayahLi", "NotoSansMath",
          "NotoSansSymbols", "NotoSansSymbols2"}) {
        files.push_back(noto(family));
    }
    // One face of the CJK collection serves Chinese, Japanese and Korean; face 2 is the
    // Simplified Chinese design. The layout asks for Japanese or Korean forms by language tag
    // when the text holds kana or hangul.
    files.push_back({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2,
                     "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"});
    // Being last, this face is chosen only for characters that no loaded face before it has.
    files.push_back({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0,
                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    return files;
}

// One opened face. `hb` is set before the face enters the list and is never null there; `ft` stays
// null until ft_face() succeeds. `ft_tried` tells "not opened yet" from "failed", so a failed open
// is not repeated for every glyph.
struct FontSet::Face {
    std::string path;
    int index = 0;
    hb_font_t* hb = nullptr;
    int upem = 1000;
    FT_Face ft = nullptr;
    bool ft_tried = false;
};

namespace {

// Opens a face for shaping; nullptr when the file is missing or holds no usable face.
hb_font_t* open_hb(const std::string& path, int index, int& upem) {
    std::error_code ec;
    // The error_code overload reports a failed file check as false instead of throwing, so an
    // unreadable path is skipped like a missing one.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return nullptr;
    // HarfBuzz ignores the index for a file that is not a collection; FreeType would not.
    if (index < 0 || static_cast<unsigned>(index) >= hb_face_count(blob)) {
        hb_blob_destroy(blob);
        return nullptr;
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face holds its own reference to the blob, so ours can go now; the same holds for the
    // face once the font is made from it below.
    hb_blob_destroy(blob);
    // HarfBuzz returns a face object even for data it cannot use, so a glyph count of zero is the
    // sign of failure, not a null pointer.
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    upem = static_cast<int>(hb_face_get_upem(face));
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    // Shape in font units; the layout scales to pixels itself, so one font serves every size.
    hb_font_set_scale(font, upem, upem);
    return font;
}

}  // namespace

// Works in two passes, all regular faces and then their bold partners, so that regular indices run
// without gaps from 0.
FontSet::FontSet(const std::vector<FontFile>& files) {
    std::vector<std::string> bold_paths;
    std::vector<int> bold_indices;
    for (const FontFile& file : files) {
        int upem = 0;
        hb_font_t* hb = open_hb(file.path, file.face_index, upem);
        if (!hb) continue;
        auto f = std::make_unique<Face>();
        f->path = file.path;
        f->index = file.face_index;
        f->hb = hb;
        f->upem = upem;
        faces_.push_back(std::move(f));
        // Kept in step with faces_: a skipped file adds to neither, so entry i here belongs to
        // face i and not to file i of the input list.
        bold_paths.push_back(file.bold_path);
        bold_indices.push_back(file.face_index);
    }
    // Must be taken before the second pass, which appends bold faces to the same vector.
    regular_count_ = static_cast<int>(faces_.size());
    bold_.resize(faces_.size());
    for (int i = 0; i < regular_count_; ++i) {
        // The face stands in for its own bold until a bold file opens, so a missing one still
        // leaves a usable index.
        bold_[i] = i;
        int upem = 0;
        hb_font_t* hb = open_hb(bold_paths[i], bold_indices[i], upem);
        if (!hb) continue;
        auto f = std::make_unique<Face>();
        f->path = bold_paths[i];
        f->index = bold_indices[i];
        f->hb = hb;
        f->upem = upem;
        // The size before the push is the index the new face will get. With three regular faces of
        // which the first and third have bold files, bold_ ends as 3, 1, 4.
        bold_[i] = static_cast<int>(faces_.size());
        faces_.push_back(std::move(f));
    }
    if (regular_count_ == 0) {
        std::fprintf(stderr, "text: no font file could be loaded (%zu tried); text will be empty\n",
                     files.size());
    }
}

FontSet::~FontSet() {
    for (auto& f : faces_) {
        // FreeType faces must be closed before the library that made them, which is why the
        // library goes last.
        if (f->ft) FT_Done_Face(f->ft);
        hb_font_destroy(f->hb);
    }
    if (ft_library_) FT_Done_FreeType(static_cast<FT_Library>(ft_library_));
}

int FontSet::bold_of(int font) const {
    // A bold index, or one out of range, comes back unchanged, so applying this twice does no
    // harm.
    return font >= 0 && font < regular_count_ ? bold_[font] : font;
}

// These three throw std::out_of_range for a bad index, unlike the lookups below, which return a
// neutral value.
const std::string& FontSet::path(int font) const { return faces_.at(font)->path; }
int FontSet::face_index(int font) const { return faces_.at(font)->index; }
int FontSet::units_per_em(int font) const { return faces_.at(font)->upem; }

std::uint32_t FontSet::glyph_for(int font, char32_t codepoint) const {
    if (font < 0 || font >= total_count()) return 0;
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(faces_[font]->hb, codepoint, &g)) return 0;
    return g;
}

int FontSet::find_font(char32_t codepoint) const {
    // Bold faces are left out of the search; a caller picks the regular face here and then maps it
    // with bold_of().
    for (int i = 0; i < regular_count_; ++i) {
        if (glyph_for(i, codepoint) != 0) return i;
    }
    return -1;
}

FaceMetrics FontSet::metrics(int font, float pixel_size) const {
    FaceMetrics m;
    if (font < 0 || font >= total_count()) return m;
    hb_font_extents_t e{};
    hb_font_get_h_extents(faces_[font]->hb, &e);
    // The font's scale equals its units per em, so extents arrive in font units. At 20 pixels and
    // 1000 units per em the factor is 0.02, and a descender of -250 becomes a descent of 5.
    const float s = pixel_size / static_cast<float>(faces_[font]->upem);
    m.ascent = static_cast<float>(e.ascender) * s;
    m.descent = -static_cast<float>(e.descender) * s;
    m.line_gap = static_cast<float>(e.line_gap) * s;
    return m;
}

void* FontSet::hb_font(int font) const {
    return font >= 0 && font < total_count() ? faces_[font]->hb : nullptr;
}

void* FontSet::ft_face(int font) const {
    if (font < 0 || font >= total_count()) return nullptr;
    Face& f = *faces_[font];
    if (!f.ft_tried) {
        // Set before the attempt, so each early or failed exit below also counts as tried and
        // later calls return the null `ft`.
        f.ft_tried = true;
        if (!ft_library_) {
            FT_Library lib = nullptr;
            if (FT_Init_FreeType(&lib) != 0) {
                std::fprintf(stderr, "text: FreeType failed to start; glyphs will be blank\n");
                // The library pointer stays null here, so another face's first request tries to
                // start FreeType again, while this face stays blank.
                return nullptr;
            }
            ft_library_ = lib;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(ft_library_), f.path.c_str(), f.index, &face) == 0) {
            f.ft = face;
        } else {
            std::fprintf(stderr, "text: FreeType cannot read %s; its glyphs will be blank\n",
                         f.path.c_str());
        }
    }
    return f.ft;
}

}  // namespace sk::text
