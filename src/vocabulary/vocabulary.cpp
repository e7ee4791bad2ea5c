/*
 * Builds the numbered names, tells which type a stored key has, and reads stored numbers within
 * bounds. key_type() combines the fixed table with rules for the numbered families, the translated
 * texts and a few single keys. The stored_* readers take the raw value from the Store and bring it
 * into range on the way out; none of them writes back, so the stored value stays as it was. Apart
 * from the fixed table, which is built on first use, the functions keep no state.
 */
#include "vocabulary/vocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace sk::vocab {

// The index is not checked here: avionce(17) builds "avionce17", a name key_type() does not know,
// as planes end at 16.
std::string key::avionce(int plane) { return std::string(avionce_prefix) + std::to_string(plane); }
std::string key::mape(int map) { return std::to_string(map) + std::string(mape_suffix); }
std::string templ::plane(int index) { return "plane" + std::to_string(index); }

// Gives 4 maps, 17 planes and 5 rockets and explosions, 26 names in all. Templates that are only
// copied locally, such as "smoke", are left out, and main.cpp fills the relay's list of permitted
// templates from this one.
std::vector<std::string> templ::networked() {
    std::vector<std::string> out(maps.begin(), maps.end());
    for (int i = 0; i < key::kPlaneCount; ++i) out.push_back(plane(i));
    for (std::string_view t : {plane_explosion, player_rocket, enemy_rocket, rocket_explosion, enemy_explosion})
        out.emplace_back(t);
    return out;
}

const std::array<KeyInfo, 41>& fixed_keys() {
    using T = StoreType;
    // Built once, on the first call, so the returned reference stays valid while the program runs.
    // The array size must follow the table: too many entries do not compile, while too few would
    // leave nameless ones at the end.
    static const std::array<KeyInfo, 41> keys = {{
        {"skul", T::Int},       {"rank", T::Int},      {"rankplus", T::Int},   {"rank1", T::Int},
        {"rank2", T::Int},      {"rank10", T::Int},    {"nagrada", T::Int},    {"raketaplus", T::Int},
        {"dopunax", T::Int},    {"avionb", T::Int},    {"mapep", T::Int},      {"tutorial", T::Int},
        {"solo", T::Int},       {"okretanje", T::Int}, {"sensitiv", T::Float}, {"music", T::Int},
        {"kvalitet", T::Int},   {"ooo", T::Int},       {"rezolucija", T::Int}, {"rezx", T::Int},
        {"rezy", T::Int},       {"rezac", T::Int},     {"modpoc", T::Int},     {"pocjezik", T::Int},
        {"jezik", T::Int},      {"jez", T::String},    {"jezik11", T::String}, {"jezikgotov", T::Int},
        {"jpromena", T::Int},   {"aba", T::Int},       {"trelo", T::Int},      {"ratee", T::Int},
        {"rate", T::Int},       {"objaskraj", T::Int}, {"povecanje", T::Float}, {"lat", T::Float},
        {"avionce0", T::Int},   {"0mape", T::Int},     {"1mape", T::Int},      {"2mape", T::Int},
        {"3mape", T::Int},
    }};
    return keys;
}

namespace {
// Plain decimal without sign or leading zeros (a lone "0" is fine), as the families are written.
std::optional<int> plain_decimal(std::string_view s) {
    // Nine digits reach at most 999999999, which fits an int, so the conversion below cannot
    // overflow.
    if (s.empty() || s.size() > 9) return std::nullopt;
    // Refusing "07" leaves each index a single spelling, so two keys cannot stand for the same
    // plane or map.
    if (s.size() > 1 && s[0] == '0') return std::nullopt;
    // Needed ahead of from_chars, which would accept a minus sign.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<StoreType> key_type(std::string_view k) {
    for (const auto& info : fixed_keys())
        if (info.name == k) return info.type;
    // "avionce16" is an Int, while "avionce17" and "avionce07" fall through to the later tests and
    // end as unknown.
    if (k.starts_with(key::avionce_prefix)) {
        auto i = plain_decimal(k.substr(key::avionce_prefix.size()));
        if (i && *i >= 0 && *i < key::kPlaneCount) return StoreType::Int;
    }
    // No upper bound applies here, so "12mape" is an Int although there are 4 maps; a bare "mape"
    // has no digits and is not matched.
    if (k.ends_with(key::mape_suffix)) {
        if (plain_decimal(k.substr(0, k.size() - key::mape_suffix.size()))) return StoreType::Int;
    }
    for (std::string_view t : kTranslatedTexts)
        if (t == k) return StoreType::String;
    // These four are absent from fixed_keys(), so they have to be recognised here.
    if (k == key::relay) return StoreType::String;
    if (k == key::prozor || k == key::prozorx || k == key::prozory) return StoreType::Int;
    return std::nullopt;
}

namespace {
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

struct RangeInfo {
    std::string_view key;
    IntRange range;
};
// Keys whose values feed arithmetic, with what their meaning allows. Flags that are only ever
// compared with one value need no entry.
constexpr RangeInfo kIntRanges[] = {
    {key::skul, {0, kIntMax}},
    {key::rank, {0, kTopRank}},
    {key::rankplus, {0, kTopRank}},
    {key::rank1, {-2, 0}},
    {key::rank2, {0, 2}},
    {key::rank10, {-10, 1}},
    {key::nagrada, {0, 1}},
    {key::raketaplus, {0, kIntMax}},
    {key::dopunax, {0, kIntMax}},
    {key::rezolucija, {0, 10}},
    {key::rezx, {0, kMaxScreenSide}},
    {key::rezy, {0, kMaxScreenSide}},
    {key::jezik, {0, kLanguageRows - 1}},
    {key::aba, {0, kLanguageRows - 1}},
    {key::trelo, {0, kIntMax}},
    {key::ratee, {0, kIntMax}},
    {key::prozor, {0, 1}},
    {key::prozorx, {0, kMaxScreenSide}},
    {key::prozory, {0, kMaxScreenSide}},
};
}  // namespace

// A key without an entry, such as "mapep", gets the full int range, and clamping then changes
// nothing; an index needs stored_index() instead.
IntRange int_range(std::string_view k) {
    for (const RangeInfo& r : kIntRanges)
        if (r.key == k) return r.range;
    return {kIntMin, kIntMax};
}

// A stored "rank" of 40 reads as 27 and one of -3 as 0.
std::int32_t stored_int(const Store& s, std::string_view k) {
    const IntRange r = int_range(k);
    return std::clamp(s.get_int(k), r.lo, r.hi);
}

std::int32_t stored_int(const Store& s, std::string_view k, std::int32_t lo, std::int32_t hi) {
    return std::clamp(s.get_int(k), lo, hi);
}

// Falls back to the first entry, not the nearest: with count 17, a stored 17 reads as 0 rather
// than 16.
int stored_index(const Store& s, std::string_view k, int count) {
    const std::int32_t v = s.get_int(k);
    return v >= 0 && v < count ? int(v) : 0;
}

float stored_float(const Store& s, std::string_view k, float lo, float hi, float fallback) {
    const float v = s.get_float(k);
    // Has to come before the clamp, which would pass NaN through because its comparisons are
    // false. Infinity takes the fallback too, not the nearer bound; the fallback itself is not
    // clamped.
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

std::int32_t add_saturating(std::int32_t a, std::int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 5 is 2147483652 here
    // and is then held at 2147483647.
    const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
    return std::int32_t(std::clamp<std::int64_t>(sum, kIntMin, kIntMax));
}

}  // namespace sk::vocab
