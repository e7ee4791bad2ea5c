/*
 * Checks decode_utf8 on well-formed and broken byte strings. A table row pairs input bytes with
 * the exact code points expected, which pins both the number of replacements and the byte where
 * decoding resumes. A separate test covers the optional offsets output.
 */
#include <gtest/gtest.h>

#include "platform/text/layout.h"

namespace sk::text {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, DecodesOrReplacesEachMaximalIllFormedPart) {
    EXPECT_EQ(decode_utf8(GetParam().bytes), GetParam().expected);
}

// U+FFFD stands once for a whole ill-formed part: the cut-off E2 82 gives one, while E0 80 AF
// gives three because 80 cannot follow E0.
constexpr char32_t R = 0xFFFD;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8,
    ::testing::Values(
        Utf8Case{"ascii", "abc", U"abc"},
        Utf8Case{"two_byte", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        Utf8Case{"three_byte", "\xE2\x82\xAC", U"\u20AC"},
        Utf8Case{"four_byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        Utf8Case{"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        Utf8Case{"stray_continuation", "a\x80" "b", {U'a', R, U'b'}},
        Utf8Case{"never_valid_bytes", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
        Utf8Case{"overlong_two_byte", "\xC0\xAF", {R, R}},
        Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
        Utf8Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
        Utf8Case{"past_10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        Utf8Case{"truncated_at_end", "a\xE2\x82", {U'a', R}},
        Utf8Case{"truncated_then_ascii", "\xE2\x82" "A", {R, U'A'}},
        Utf8Case{"truncated_four_then_lead", "\xF0\x9F\x98\xC3\xA9", {R, U'\u00E9'}},
        Utf8Case{"nul_is_a_character", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const ::testing::TestParamInfo<Utf8Case>& p) { return std::string(p.param.name); });

TEST(DecodeUtf8Offsets, GiveTheByteWhereEachCodePointStarts) {
    std::vector<std::uint32_t> offsets;
    const std::u32string cps = decode_utf8("a\xC3\xA9\xFF\xE2\x82\xAC", &offsets);
    ASSERT_EQ(cps.size(), 4u);
    // The letter starts at byte 0, the two-byte character at 1, the bad FF at 3 and the three-byte
    // one at 4; a replaced byte gets an offset too.
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 1, 3, 4}));
}

}  // namespace
}  // namespace sk::text
