/*
 * Checksums, reads and replaces whole files through POSIX calls and standard streams. Reading
 * trusts only the opened descriptor: type and size are checked there before memory is taken.
 * Writing fills a temporary file completely before a rename gives it the real name, so every
 * failure before that leaves the old file as it was.
 */
#include "platform/core/cache_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sk::cache_file {

// Eight bytes a step: reading every cached asset at start-up is mostly this loop, and a
// byte-at-a-time hash made it the largest cost of a warm launch.
std::uint64_t checksum(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The length is mixed in first, so runs of one and of two zero bytes start from different
    // states.
    std::uint64_t h = 1469598103934665603ull ^ (std::uint64_t(n) * 0x9E3779B97F4A7C15ull);
    std::size_t i = 0;
    // With n = 19 this loop takes two words, up to i = 16, and the byte loop takes the last three.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    h ^= h >> 32;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

bool read(const std::string& path, std::size_t min_bytes, std::size_t max_bytes, std::vector<unsigned char>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              std::uint64_t(st.st_size) >= min_bytes && std::uint64_t(st.st_size) <= max_bytes;
    if (ok) {
        // max_bytes has already bounded this allocation. After a failed read, out may hold partial
        // data.
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size fstat gave, so a file cut short meanwhile
            // is refused.
            if (n <= 0) ok = false;
            else got += std::size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

bool write(const std::string& path, std::initializer_list<std::span<const unsigned char>> parts) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (std::span<const unsigned char> part : parts)
            out.write(reinterpret_cast<const char*>(part.data()), std::streamsize(part.size()));
        // Flushing first brings out errors of buffered data, which the test below would otherwise
        // miss.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code rm;
        std::filesystem::remove(tmp, rm);
        return false;
    }
    return true;
}

}  // namespace sk::cache_file
