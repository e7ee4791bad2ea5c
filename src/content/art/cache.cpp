#include "content/art/cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "content/art/art.h"
#include "platform/core/cache_file.h"

namespace sk::content {

namespace {

struct CacheState {
    bool enabled = true;
    bool dir_set = false;
    std::string dir;
};

CacheState& state() {
    static CacheState s;
    return s;
}

std::string default_dir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/skelvarion/content";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/skelvarion/content";
    return {};
}

}  // namespace

void set_cache_dir(const std::string& path) {
    state().dir = path;
    state().dir_set = true;
}

std::string cache_dir() {
    CacheState& s = state();
    if (!s.dir_set) {
        s.dir = default_dir();
        s.dir_set = true;
    }
    return s.dir;
}

void set_cache_enabled(bool enabled) { state().enabled = enabled; }
bool cache_enabled() { return state().enabled && !cache_dir().empty(); }

namespace cache {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'A', 'R', 'T', 'C', '0', '2'};
enum Kind : std::uint32_t { kImage = 1, kHeightfield = 2, kClip = 3 };

struct Header {
    char magic[8];
    std::uint32_t kind;
    std::uint32_t version;
    std::uint32_t seed;
    std::uint32_t a, b;       // width, height / resolution, 0
    float f0, f1;             // -, - / size, height
    std::uint64_t payload;    // bytes that follow the header
    std::uint64_t checksum;   // checksum() of the payload
};

using cache_file::checksum;

constexpr std::uint64_t kMaxPayload = std::uint64_t(1) << 30;

// The whole file, if it is a regular file of a size a cache file can have.
bool read_bytes(const std::string& path, std::vector<unsigned char>& out) {
    return cache_file::read(path, sizeof(Header), sizeof(Header) + kMaxPayload, out);
}

// Header and payload of a whole file, checked; false for anything that is not ours in full.
bool split(std::span<const unsigned char> file, Header& h, std::span<const unsigned char>& payload) {
    if (file.size() < sizeof h) return false;
    std::memcpy(&h, file.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return false;
    if (h.version != std::uint32_t(kContentVersion)) return false;
    if (h.payload > kMaxPayload || h.payload != file.size() - sizeof h) return false;  // short, or trailing junk
    payload = file.subspan(sizeof h);
    return checksum(payload.data(), payload.size()) == h.checksum;
}

// Files of other content versions are never read again; on a phone they would pile up with
// every update. The first write of a run into a folder clears them out (only names of our own
// pattern, "<key>-v<version>-s<seed>.bin", are touched).
void remove_stale_versions(const std::filesystem::path& dir) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::lock_guard lock(mutex);
    if (!swept.insert(dir.string()).second) return;
    const std::string current = "-v" + std::to_string(kContentVersion) + "-s";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::size_t v = name.rfind("-v");
        std::size_t s = name.find("-s", v == std::string::npos ? 0 : v);
        if (v == std::string::npos || s == std::string::npos || s == v + 2 || !name.ends_with(".bin")) continue;
        bool digits = std::all_of(name.begin() + std::ptrdiff_t(v + 2), name.begin() + std::ptrdiff_t(s),
                                  [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || name.compare(v, current.size(), current) == 0) continue;
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
    }
}

// A reader sees either the old file, no file or the complete new one, never a half-written one.
void write_file(const std::string& path, Header h, const void* payload, std::size_t n) {
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = std::uint32_t(kContentVersion);
    h.payload = n;
    h.checksum = checksum(payload, n);
    remove_stale_versions(std::filesystem::path(path).parent_path());
    cache_file::write(path, {std::span(reinterpret_cast<const unsigned char*>(&h), sizeof h),
                             std::span(static_cast<const unsigned char*>(payload), n)});
}

}  // namespace

std::uint64_t payload_checksum(const void* data, std::size_t n) { return checksum(data, n); }

std::string file_for(std::string_view key, std::uint32_t seed) {
    if (!cache_enabled()) return {};
    char tail[48];
    std::snprintf(tail, sizeof tail, "-v%d-s%08x.bin", kContentVersion, seed);
    return cache_dir() + "/" + std::string(key) + tail;
}

namespace {

bool check_image(std::span<const unsigned char> file, std::uint32_t seed, Header& h) {
    std::span<const unsigned char> payload;
    if (!split(file, h, payload) || h.kind != kImage || h.seed != seed) return false;
    if (h.a == 0 || h.b == 0 || h.a > 8192 || h.b > 8192) return false;
    return payload.size() == std::size_t(h.a) * h.b * 4;
}

}  // namespace

std::optional<Image> decode_image(std::span<const unsigned char> file, std::uint32_t seed) {
    Header h{};
    if (!check_image(file, seed, h)) return std::nullopt;
    std::span<const unsigned char> payload = file.subspan(sizeof h);
    Image img;
    img.width = int(h.a);
    img.height = int(h.b);
    img.rgba.assign(payload.begin(), payload.end());
    return img;
}

std::optional<Heightfield> decode_heightfield(std::span<const unsigned char> file, std::uint32_t seed) {
    Header h{};
    std::span<const unsigned char> payload;
    if (!split(file, h, payload) || h.kind != kHeightfield || h.seed != seed) return std::nullopt;
    if (h.a < 2 || h.a > 8193) return std::nullopt;
    // A sound checksum proves the file whole, not sane: sizes and samples must be what a
    // generator can make, or the terrain would be NaN, empty or beyond the world.
    if (!std::isfinite(h.f0) || !std::isfinite(h.f1) || h.f0 < kMinFieldSize || h.f0 > kMaxFieldSize ||
        h.f1 < kMinFieldHeight || h.f1 > kMaxFieldHeight)
        return std::nullopt;
    std::size_t count = std::size_t(h.a) * h.a;
    if (payload.size() != count * sizeof(float)) return std::nullopt;
    Heightfield hf;
    hf.resolution = int(h.a);
    hf.size = h.f0;
    hf.height = h.f1;
    hf.samples.resize(count);
    std::memcpy(hf.samples.data(), payload.data(), payload.size());
    for (float v : hf.samples)
        if (!(v >= 0.0f && v <= 1.0f)) return std::nullopt;  // NaN fails too
    return hf;
}

namespace {

// Reads exactly n bytes (false at an early end or an error).
bool read_fd(int fd, void* into, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, static_cast<char*>(into) + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

// a: sample rate, b: channels; whole frames of 16-bit samples, at most an hour of them.
bool clip_fits(const Header& h, std::uint32_t seed) {
    if (h.kind != kClip || h.seed != seed) return false;
    if (h.a < 8000 || h.a > 192000 || h.b < 1 || h.b > 2) return false;
    const std::uint64_t frame_bytes = std::uint64_t(h.b) * sizeof(std::int16_t);
    return h.payload > 0 && h.payload % frame_bytes == 0 && h.payload / frame_bytes <= std::uint64_t(h.a) * 3600;
}

}  // namespace

std::optional<AudioClip> decode_clip(std::span<const unsigned char> file, std::uint32_t seed) {
    Header h{};
    std::span<const unsigned char> payload;
    if (!split(file, h, payload) || !clip_fits(h, seed)) return std::nullopt;
    AudioClip clip;
    clip.sample_rate = int(h.a);
    clip.channels = int(h.b);
    clip.samples.resize(payload.size() / sizeof(std::int16_t));
    std::memcpy(clip.samples.data(), payload.data(), payload.size());
    return clip;
}

namespace {

// Opens the clip file of `key` and reads and checks its header; -1 when there is none that fits.
int open_clip(std::string_view key, std::uint32_t seed, Header& h) {
    std::string path = file_for(key, seed);
    if (path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= off_t(sizeof h) && read_fd(fd, &h, sizeof h) &&
        std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.version == std::uint32_t(kContentVersion) &&
        h.payload <= kMaxPayload && h.payload == std::uint64_t(st.st_size) - sizeof h && clip_fits(h, seed))
        return fd;
    ::close(fd);
    return -1;
}

}  // namespace

// The samples are read straight into the clip, not into a copy of the file first: the music
// is 4 MB, and a second copy of it while a match loads would only raise the peak.
std::optional<AudioClip> load_clip(std::string_view key, std::uint32_t seed) {
    Header h{};
    const int fd = open_clip(key, seed, h);
    if (fd < 0) return std::nullopt;
    std::optional<AudioClip> out;
    AudioClip clip;
    clip.sample_rate = int(h.a);
    clip.channels = int(h.b);
    clip.samples.resize(std::size_t(h.payload) / sizeof(std::int16_t));
    if (read_fd(fd, clip.samples.data(), std::size_t(h.payload)) &&
        checksum(clip.samples.data(), std::size_t(h.payload)) == h.checksum)
        out = std::move(clip);
    ::close(fd);
    return out;
}

std::optional<ClipShape> clip_shape(std::string_view key, std::uint32_t seed) {
    Header h{};
    const int fd = open_clip(key, seed, h);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return ClipShape{int(h.a), int(h.b), std::size_t(h.payload) / (std::size_t(h.b) * sizeof(std::int16_t))};
}

void store_clip(std::string_view key, std::uint32_t seed, const AudioClip& clip) {
    std::string path = file_for(key, seed);
    if (path.empty() || clip.samples.empty() || clip.channels < 1 || clip.channels > 2) return;
    Header h{};
    h.kind = kClip;
    h.seed = seed;
    h.a = std::uint32_t(clip.sample_rate);
    h.b = std::uint32_t(clip.channels);
    write_file(path, h, clip.samples.data(), clip.samples.size() * sizeof(std::int16_t));
}

std::optional<Image> load_image(std::string_view key, std::uint32_t seed) {
    std::string path = file_for(key, seed);
    std::vector<unsigned char> bytes;
    if (path.empty() || !read_bytes(path, bytes)) return std::nullopt;
    // Checked as decode_image checks it, then the file's own buffer becomes the pixels: a
    // picture read back costs its size once, not twice.
    Header h{};
    if (!check_image(bytes, seed, h)) return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(sizeof h));
    Image img;
    img.width = int(h.a);
    img.height = int(h.b);
    img.rgba = std::move(bytes);
    return img;
}

void store_image(std::string_view key, std::uint32_t seed, const Image& img) {
    std::string path = file_for(key, seed);
    if (path.empty() || img.empty()) return;
    Header h{};
    h.kind = kImage;
    h.seed = seed;
    h.a = std::uint32_t(img.width);
    h.b = std::uint32_t(img.height);
    write_file(path, h, img.rgba.data(), img.rgba.size());
}

std::optional<Heightfield> load_heightfield(std::string_view key, std::uint32_t seed) {
    std::string path = file_for(key, seed);
    std::vector<unsigned char> bytes;
    if (path.empty() || !read_bytes(path, bytes)) return std::nullopt;
    return decode_heightfield(bytes, seed);
}

void store_heightfield(std::string_view key, std::uint32_t seed, const Heightfield& hf) {
    std::string path = file_for(key, seed);
    if (path.empty() || hf.samples.empty()) return;
    Header h{};
    h.kind = kHeightfield;
    h.seed = seed;
    h.a = std::uint32_t(hf.resolution);
    h.f0 = hf.size;
    h.f1 = hf.height;
    write_file(path, h, hf.samples.data(), hf.samples.size() * sizeof(float));
}

Image image(std::string_view key, std::uint32_t seed, const std::function<Image()>& make) {
    if (auto hit = load_image(key, seed)) return std::move(*hit);
    Image img = make();
    store_image(key, seed, img);
    return img;
}

TexturePtr lazy_texture(std::string name, std::string key, std::uint32_t seed, int width, int height,
                        std::function<Image()> make) {
    return make_lazy_texture(std::move(name), width, height,
                             [key = std::move(key), seed, width, height, make = std::move(make)] {
                                 std::optional<Image> hit = load_image(key, seed);
                                 if (hit && hit->width == width && hit->height == height) return std::move(*hit);
                                 Image img = make();
                                 store_image(key, seed, img);
                                 return img;
                             });
}

}  // namespace cache
}  // namespace sk::content
