// What the store reads back: a whole store file of any bytes (a corrupt one is moved aside and a
// fresh store starts; a sound one loads), or, when the first byte is odd, a run of writes of any
// keys and values of every type that must read back exactly after the store is reopened. Every
// loaded value also goes through what the game reads it with: the key table and the ranges.
// The store explains every file it moves aside on stderr: run with -close_fd_mask=2.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path dir = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("sk-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void clear() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scratch(), ec)) fs::remove(e.path(), ec);
}

void read_all(const sk::Store& s) {
    for (const sk::StoreEntry& e : s.entries()) {
        if (auto t = sk::vocab::key_type(e.key); t && *t == sk::StoreType::Int) {
            const sk::vocab::IntRange r = sk::vocab::int_range(e.key);
            const std::int32_t v = sk::vocab::stored_int(s, e.key);
            if (v < r.lo || v > r.hi) __builtin_trap();
            (void)sk::vocab::add_saturating(v, v);
        }
    }
}

using Value = std::variant<std::int32_t, float, std::string>;

bool same(const sk::Store& s, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return s.get_int(key) == *i;
    if (auto* f = std::get_if<float>(&v)) {
        const float got = s.get_float(key);
        return std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(*f) || (got != got && *f != *f);
    }
    return s.get_string(key) == std::get<std::string>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    clear();
    const std::string path = (scratch() / "store.db").string();
    if ((data[0] & 1) == 0) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
        auto s = sk::SqliteStore::open(path);
        if (!s) return 0;
        read_all(*s);
        s->set_int("rank", 3);  // a fresh or sound store takes writes
        if (s->write_failures() != 0) __builtin_trap();
        return 0;
    }
    FuzzedDataProvider in(data + 1, size - 1);
    std::map<std::string, Value> written;
    {
        auto s = sk::SqliteStore::open(path);
        if (!s) __builtin_trap();
        while (in.remaining_bytes() > 0 && written.size() < 64) {
            std::string key = in.ConsumeRandomLengthString(64);
            Value v;
            switch (in.ConsumeIntegralInRange(0, 2)) {
                case 0: v = in.ConsumeIntegral<std::int32_t>(); break;
                case 1: v = in.ConsumeFloatingPoint<float>(); break;
                default: v = in.ConsumeRandomLengthString(256); break;
            }
            if (auto* i = std::get_if<std::int32_t>(&v)) s->set_int(key, *i);
            else if (auto* f = std::get_if<float>(&v)) s->set_float(key, *f);
            else s->set_string(key, std::get<std::string>(v));
            written[key] = v;
        }
        for (const auto& [k, v] : written)
            if (!same(*s, k, v)) __builtin_trap();
    }
    auto s = sk::SqliteStore::open(path);
    if (!s || s->entries().size() != written.size()) __builtin_trap();
    for (const auto& [k, v] : written)
        if (!same(*s, k, v)) __builtin_trap();
    read_all(*s);
    return 0;
}
