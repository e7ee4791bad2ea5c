// The key table types every --set value and every stored key: a wrong or missing type would
// make the runner refuse a key the game uses, or store a value the game cannot read back.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <limits>
#include <set>
#include <utility>
#include <string>

#include "vocabulary/vocabulary.h"

namespace {

using sk::StoreType;
using sk::vocab::key_type;

// One row of the key table test. An empty type means key_type must refuse the key. The name is
// kept apart from the key because it becomes part of the test's name, where the spaces, signs or
// empty text of some keys would not be valid.
struct KeyCase {
    const char* name;
    std::string key;
    std::optional<StoreType> type;
};

std::string label(const testing::TestParamInfo<KeyCase>& i) { return i.param.name; }

// A numbered key has one accepted spelling: plain digits, after the word for planes and before it
// for maps. The sign, space and leading zero rows matter because common number parsers accept
// them, so "03mape" or "+1mape" could otherwise pass as a second name for a map's key. Planes also
// have an upper end: 16 is typed, 17 is not.
const KeyCase kKeys[] = {
    {"Skulls", "skul", StoreType::Int},
    {"Sensitivity", "sensitiv", StoreType::Float},
    {"Latitude", "lat", StoreType::Float},
    {"LanguageCode", "jez", StoreType::String},
    {"FirstPlane", sk::vocab::key::avionce(0), StoreType::Int},
    {"LastPlane", sk::vocab::key::avionce(16), StoreType::Int},
    {"PlanePastTheHangar", "avionce17", std::nullopt},
    {"PlaneWithLeadingZero", "avionce01", std::nullopt},
    {"PlaneWithSign", "avionce-1", std::nullopt},
    {"PlaneWithoutIndex", "avionce", std::nullopt},
    {"FirstMap", sk::vocab::key::mape(0), StoreType::Int},
    {"LaterMap", "12mape", StoreType::Int},
    {"MapWithLeadingZero", "03mape", std::nullopt},
    {"MapWithoutIndex", "mape", std::nullopt},
    {"MapWithMinus", "-1mape", std::nullopt},
    {"MapWithMinusZero", "-0mape", std::nullopt},
    {"MapWithPlus", "+1mape", std::nullopt},
    {"MapWithSpace", " 1mape", std::nullopt},
    {"PlaneWithPlus", "avionce+1", std::nullopt},
    {"TranslatedText", std::string(sk::vocab::kTranslatedTexts[0]), StoreType::String},
    {"WindowMode", "prozor", StoreType::Int},
    {"WindowWidth", "prozorx", StoreType::Int},
    {"WindowHeight", "prozory", StoreType::Int},
    {"Unknown", "no such key", std::nullopt},
    {"Empty", "", std::nullopt},
    {"CaseMatters", "SKUL", std::nullopt},
};

class KeyTypes : public testing::TestWithParam<KeyCase> {};
INSTANTIATE_TEST_SUITE_P(Vocabulary, KeyTypes, testing::ValuesIn(kKeys), label);

TEST_P(KeyTypes, TypesEveryKeyTheGameStoresAndNoOther) {
    const KeyCase& c = GetParam();
    // An empty optional equals only another empty one, so this one comparison covers both the
    // typed and the refused keys.
    EXPECT_EQ(key_type(c.key), c.type) << c.key;
}

TEST(Vocabulary, FixedKeysAreDistinctAndTypedAsListed) {
    std::set<std::string> seen;
    for (const auto& k : sk::vocab::fixed_keys()) {
        EXPECT_TRUE(seen.insert(k.name).second) << "listed twice: " << k.name;
        // The lookup must agree with the list entry by entry; a name listed twice with two types
        // would fail here for at least one of them.
        EXPECT_EQ(key_type(k.name), k.type) << k.name;
    }
}

TEST(Vocabulary, TranslatedTextsAreStringsAndDistinctFromFixedKeys) {
    std::set<std::string> fixed;
    for (const auto& k : sk::vocab::fixed_keys()) fixed.insert(k.name);
    std::set<std::string_view> seen;
    for (std::string_view t : sk::vocab::kTranslatedTexts) {
        EXPECT_TRUE(seen.insert(t).second) << "listed twice: " << t;
        // A text that shared its name with a fixed key would use the same place in the store. The
        // set holds std::string, so the view has to be converted for the lookup.
        EXPECT_FALSE(fixed.count(std::string(t))) << t;
        EXPECT_EQ(key_type(t), StoreType::String) << t;
    }
}

// Stored ints that feed arithmetic are read through their keys' ranges: whatever a store file
// holds, sums, products and negations of them cannot overflow.
struct RangeCase {
    std::string key;
    std::int32_t stored, read;
};

TEST(Vocabulary, StoredIntsReadWithinTheirKeysRanges) {
    // Out of range values read as the nearest end: "rank" runs from 0 to 27, so INT_MAX reads as
    // 27, INT_MIN as 0, and 12 stays 12.
    const RangeCase cases[] = {
        {"rank", INT_MAX, 27},        {"rank", INT_MIN, 0},        {"rank", 12, 12},
        {"rankplus", 100, 27},        {"rank1", INT_MIN, -2},      {"rank1", 5, 0},
        {"rank2", INT_MAX, 2},        {"rank10", INT_MIN, -10},    {"rank10", INT_MAX, 1},
        {"skul", INT_MIN, 0},         {"skul", INT_MAX, INT_MAX},  {"nagrada", -4, 0},
        {"rezolucija", INT_MAX, 10},  {"rezx", INT_MAX, 16384},    {"rezy", -1, 0},
        {"raketaplus", -3, 0},        {"jezik", 85, 84},           {"solo", INT_MIN, INT_MIN},  // a flag: no range
        {"prozor", 7, 1},             {"prozorx", INT_MIN, 0},     {"prozory", INT_MAX, 16384},
    };
    sk::MemoryStore s;
    for (const RangeCase& c : cases) {
        s.set_int(c.key, c.stored);
        EXPECT_EQ(sk::vocab::stored_int(s, c.key), c.read) << c.key << " = " << c.stored;
        const sk::vocab::IntRange r = sk::vocab::int_range(c.key);
        // Holds for "solo" too, which has no range of its own; with the ends swapped there would
        // be no value to clamp to.
        EXPECT_LE(r.lo, r.hi) << c.key;
    }
    // Indices outside their list read as the first entry.
    for (std::int32_t bad : {INT_MIN, -1, 17, INT_MAX}) {
        // Unlike the ranges above, 17 does not read as the nearest valid index, 16, but as 0.
        s.set_int("avionb", bad);
        EXPECT_EQ(sk::vocab::stored_index(s, "avionb", sk::vocab::key::kPlaneCount), 0) << bad;
    }
    // The last valid index, to catch a bound that is one too low.
    s.set_int("avionb", 16);
    EXPECT_EQ(sk::vocab::stored_index(s, "avionb", sk::vocab::key::kPlaneCount), 16);
    // Floats: NaN and infinity read as the fallback, the rest clamped.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Negative infinity gives the fallback 0.5, not the lower end 0, while the finite -3 does
    // clamp to 0.
    for (auto [stored, read] : {std::pair{nan, 0.5f}, {inf, 0.5f}, {-inf, 0.5f}, {1e30f, 10.0f}, {-3.0f, 0.0f}, {1.25f, 1.25f}}) {
        s.set_float("sensitiv", stored);
        EXPECT_EQ(sk::vocab::stored_float(s, "sensitiv", 0.0f, 10.0f, 0.5f), read) << stored;
    }
}

// The range of "skul" reaches up to INT_MAX, so clamping on read alone cannot keep a sum from
// overflowing.
TEST(Vocabulary, BalancesAddWithSaturation) {
    using sk::vocab::add_saturating;
    EXPECT_EQ(add_saturating(INT_MAX, 28), INT_MAX);
    // Lands exactly on the limit without passing it.
    EXPECT_EQ(add_saturating(INT_MAX - 5, 5), INT_MAX);
    EXPECT_EQ(add_saturating(INT_MIN, -1), INT_MIN);
    // Opposite extremes cannot overflow, so the exact sum is expected.
    EXPECT_EQ(add_saturating(INT_MIN, INT_MAX), -1);
    EXPECT_EQ(add_saturating(100, 12), 112);
    // The sum may go below zero; saturation acts only at the ends of int.
    EXPECT_EQ(add_saturating(100, -112), -12);
}

}  // namespace
