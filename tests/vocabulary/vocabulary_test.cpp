// The key table types every --set value and every stored key: a wrong or missing type would
// make the runner refuse a key the game uses, or store a value the game cannot read back.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "vocabulary/vocabulary.h"

namespace {

using sk::StoreType;
using sk::vocab::key_type;

struct KeyCase {
    const char* name;
    std::string key;
    std::optional<StoreType> type;
};

std::string label(const testing::TestParamInfo<KeyCase>& i) { return i.param.name; }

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
    {"TranslatedText", std::string(sk::vocab::kTranslatedTexts[0]), StoreType::String},
    {"Unknown", "no such key", std::nullopt},
    {"Empty", "", std::nullopt},
    {"CaseMatters", "SKUL", std::nullopt},
};

class KeyTypes : public testing::TestWithParam<KeyCase> {};
INSTANTIATE_TEST_SUITE_P(Vocabulary, KeyTypes, testing::ValuesIn(kKeys), label);

TEST_P(KeyTypes, TypesEveryKeyTheGameStoresAndNoOther) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(key_type(c.key), c.type) << c.key;
}

TEST(Vocabulary, FixedKeysAreDistinctAndTypedAsListed) {
    std::set<std::string> seen;
    for (const auto& k : sk::vocab::fixed_keys()) {
        EXPECT_TRUE(seen.insert(k.name).second) << "listed twice: " << k.name;
        EXPECT_EQ(key_type(k.name), k.type) << k.name;
    }
}

TEST(Vocabulary, TranslatedTextsAreStringsAndDistinctFromFixedKeys) {
    std::set<std::string> fixed;
    for (const auto& k : sk::vocab::fixed_keys()) fixed.insert(k.name);
    std::set<std::string_view> seen;
    for (std::string_view t : sk::vocab::kTranslatedTexts) {
        EXPECT_TRUE(seen.insert(t).second) << "listed twice: " << t;
        EXPECT_FALSE(fixed.count(std::string(t))) << t;
        EXPECT_EQ(key_type(t), StoreType::String) << t;
    }
}

}  // namespace
