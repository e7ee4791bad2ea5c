/*
 * Saves linked programs as checked files and feeds them back to the driver. Loading and storing
 * both derive the file path from a hash of driver strings and source, so the two must be given the
 * same name and source to meet. The driver is queried once, on first use, which therefore needs a
 * current GL context. A caller prepares a program before linking it and stores it afterwards; a
 * failed load means compiling from source.
 */
#include "platform/gl/program_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "platform/core/cache_file.h"

namespace sk::gl {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'P', 'R', 'O', 'G', '0', '1'};
// Far above any program of ours (a few KB to a few hundred): a larger "binary" is not one.
constexpr std::size_t kMaxBinary = std::size_t(16) << 20;

// Written and read back as raw bytes, so field order and sizes are the file format: 8 + 4 + 4 + 8
// + 8 = 32 bytes, and a 1000-byte binary follows at offset 32. A change of layout calls for a new
// kMagic, so that old files are refused.
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t length;    // bytes of binary that follow
    std::uint64_t checksum;  // of the binary
    std::uint64_t key;       // the source and driver hash, repeated from the file's name
};

std::uint64_t key_of(std::string_view driver, std::string_view source) {
    std::string all;
    all.reserve(driver.size() + 1 + source.size());
    all.append(driver).append(1, '\n').append(source);
    return cache_file::checksum(all.data(), all.size());
}

// A null from glGetString becomes an empty string, since building a std::string from null is
// undefined.
std::string gl_string(GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return s ? s : "";
}

// "<name>-" followed by 16 hexadecimal digits and ".bin": only such files are ours to remove.
bool is_file_of(const std::string& file, std::string_view name) {
    // The exact length is tested first, which keeps the index and iterator arithmetic below in
    // range. For the name "lit" it is 3 + 1 + 16 + 4 = 24 characters. Only lower-case digits pass,
    // as file_for writes them.
    if (file.size() != name.size() + 1 + 16 + 4 || file.compare(0, name.size(), name) != 0 || file[name.size()] != '-' ||
        !file.ends_with(".bin"))
        return false;
    return std::all_of(file.begin() + std::ptrdiff_t(name.size() + 1), file.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void ProgramCache::set_dir(std::string dir) { dir_ = std::move(dir); }

// Before the driver has been asked, a folder alone counts as enabled; after that at least one
// binary format is needed too.
bool ProgramCache::enabled() const { return !dir_.empty() && (!probed_ || !formats_.empty()); }

bool ProgramCache::probe() {
    if (probed_) return !formats_.empty();
    // Set before the queries, so a driver without formats is asked once and the cache then stays
    // off.
    probed_ = true;
    GLint n = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &n);
    // A count outside 1 to 63 leaves formats_ empty, which turns the cache off.
    if (n > 0 && n < 64) {
        formats_.resize(std::size_t(n));
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats_.data());
    }
    driver_ = gl_string(GL_VENDOR) + "\n" + gl_string(GL_RENDERER) + "\n" + gl_string(GL_VERSION);
    return !formats_.empty();
}

std::string ProgramCache::file_for(std::string_view name, std::uint64_t key) const {
    // Sixteen digits and the terminating zero. Padding keeps the length fixed, as is_file_of
    // expects: key 0x2a gives 000000000000002a.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return dir_ + "/" + std::string(name) + "-" + hex + ".bin";
}

// The hint takes effect at the next link, so setting it on a program already linked would not help
// that binary.
void ProgramCache::prepare(GLuint prog) {
    if (enabled() && probe()) glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

bool ProgramCache::load(std::string_view name, std::string_view source, GLuint prog) {
    if (!enabled() || !probe()) return false;
    const std::uint64_t key = key_of(driver_, source);
    const std::string path = file_for(name, key);
    std::vector<unsigned char> file;
    // The lower limit makes sure a whole header is there to copy. A file that cannot be read is an
    // ordinary miss and is not counted as refused.
    if (!cache_file::read(path, sizeof(Header), sizeof(Header) + kMaxBinary, file)) return false;  // none yet
    Header h{};
    std::memcpy(&h, file.data(), sizeof h);
    const std::span<const unsigned char> binary(file.data() + sizeof h, file.size() - sizeof h);
    // A format the driver does not list would be a GL error, not a refusal: checked first.
    const bool sound = std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.length == binary.size() &&
                       h.key == key &&
                       cache_file::checksum(binary.data(), binary.size()) == h.checksum &&
                       std::find(formats_.begin(), formats_.end(), GLint(h.format)) != formats_.end();
    // Stays false when the checks fail, so a damaged file and one the driver rejects share the
    // removal path below.
    GLint linked = GL_FALSE;
    if (sound) {
        glProgramBinary(prog, GLenum(h.format), binary.data(), GLsizei(binary.size()));
        glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    }
    if (linked == GL_TRUE) {
        ++counts_.loaded;
        return true;
    }
    ++counts_.refused;
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing; the caller compiles from
    // source either way.
    std::filesystem::remove(path, ec);
    return false;
}

void ProgramCache::store(std::string_view name, std::string_view source, GLuint prog) {
    if (!enabled() || !probe()) return;
    GLint length = 0;
    glGetProgramiv(prog, GL_PROGRAM_BINARY_LENGTH, &length);
    // A length of 0 means the driver has no binary to give, for instance because the program did
    // not link.
    if (length <= 0 || std::size_t(length) > kMaxBinary) return;
    std::vector<unsigned char> binary(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(prog, length, &got, &format, binary.data());
    if (got <= 0) return;
    // The driver may write fewer bytes than it announced. Trimming keeps the stored length and
    // checksum equal to what load will find after the header.
    binary.resize(std::size_t(got));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.length = std::uint32_t(binary.size());
    h.checksum = cache_file::checksum(binary.data(), binary.size());
    h.key = key_of(driver_, source);
    const std::string path = file_for(name, h.key);
    // A failed write returns before the clean-up, so the older files stay.
    if (!cache_file::write(path, {std::span(reinterpret_cast<const unsigned char*>(&h), sizeof h),
                                  std::span<const unsigned char>(binary)}))
        return;
    ++counts_.stored;
    // Older files of this program (another source, another driver) would never be read again.
    const std::string kept = std::filesystem::path(path).filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file == kept || !is_file_of(file, name)) continue;
        // Kept apart from ec, which ends the loop: a file that cannot be removed must not stop the
        // others from being tried.
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
    }
}

}  // namespace sk::gl
