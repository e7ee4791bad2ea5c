// Helpers shared by the store tests: a scratch folder and whole-file reads and writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sk::test {

// Owns a new folder and deletes it with its contents on destruction. Declare it before objects
// that keep files open inside, so that they close first.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-store-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer ending in NUL; if
        // it fails, path_ stays empty.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        // The error_code overloads report failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        // Restores the owner's rights in case a test took them away, since a folder without them
        // cannot be emptied.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // Every entry of the folder whose name starts with `prefix`.
    std::vector<std::string> names_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            std::string n = e.path().filename().string();
            // Searching backwards from position 0 can only match at the very start.
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sk::test
