// Files a cache keeps on the device (generated assets, linked shader programs): read whole
// with bounds, checked by a fast checksum, and replaced atomically so that a reader never
// meets a half-written one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace sk::cache_file {

// A fast 64-bit checksum of `n` bytes: it proves a file whole, it does not guard against
// anyone. Files never leave the device, so the host's byte order is the file's.
std::uint64_t checksum(const void* data, std::size_t n);

// The whole file into `out` when it is a regular file of min_bytes to max_bytes. Opened
// without blocking: a FIFO or device put in place of a cache file must not hang the game.
bool read(const std::string& path, std::size_t min_bytes, std::size_t max_bytes, std::vector<unsigned char>& out);

// Writes `parts` one after another to a private temporary name beside `path` and renames it
// into place, making the folder first. False (and no file left behind) when any step fails.
bool write(const std::string& path, std::initializer_list<std::span<const unsigned char>> parts);

}  // namespace sk::cache_file
