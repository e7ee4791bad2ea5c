// Helpers shared by the text tests: one font set for the whole test program (loading the
// fallback list once keeps the tests quick) and small readers of layouts.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/text_system.h"

namespace sk::text::testing {

inline const FontSet& shared_fonts() {
    static const FontSet fonts;
    return fonts;
}

inline bool have_font(const std::string& path) { return std::filesystem::exists(path); }

// Skips the current test when the system lacks a font file it relies on.
#define SK_REQUIRE_FONT(path)                                                         \
    do {                                                                              \
        if (!::sk::text::testing::have_font(path)) GTEST_SKIP() << "no font " << path; \
    } while (0)

inline const char* const kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Byte offsets of the source characters of a line's glyphs, in visual order.
inline std::vector<std::uint32_t> clusters(const Line& line) {
    std::vector<std::uint32_t> out;
    for (const Glyph& g : line.glyphs) out.push_back(g.cluster);
    return out;
}

inline std::vector<std::uint32_t> glyph_ids(const Line& line) {
    std::vector<std::uint32_t> out;
    for (const Glyph& g : line.glyphs) out.push_back(g.glyph);
    return out;
}

}  // namespace sk::text::testing
