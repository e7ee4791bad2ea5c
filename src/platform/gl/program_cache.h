// Linked shader programs kept on disk in the driver's own binary form. A later launch hands
// the binary back instead of compiling GLSL: that spares the compile's time and, on a driver
// that keeps its whole GLSL front end in memory once it has compiled anything (Mesa keeps the
// built-in function library, several MB), that memory too.
//
// One file a program, "<name>-<key>.bin", the key a hash of the program's source and of the
// driver (vendor, renderer, version): another driver or another source never reads it. A file
// the driver refuses, or one that is short, damaged or not ours, is removed and the program
// compiled from source as if there were none.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <GLES3/gl3.h>

namespace sk::gl {

class ProgramCache {
public:
    // The folder the files live in; empty (the default) keeps nothing.
    void set_dir(std::string dir);
    const std::string& dir() const { return dir_; }
    bool enabled() const;

    // Before linking `prog`: asks the driver to keep its binary retrievable.
    void prepare(GLuint prog);
    // Tries the stored binary of `name` built from `source` on `prog`, which has no shaders
    // attached: true when the driver linked it.
    bool load(std::string_view name, std::string_view source, GLuint prog);
    // Keeps the binary of `prog`, linked from `source`, under `name`, in place of any older
    // file of that name.
    void store(std::string_view name, std::string_view source, GLuint prog);

    struct Counts {
        int loaded = 0;    // programs linked from a stored binary
        int refused = 0;   // stored files that could not be used and were removed
        int stored = 0;    // binaries written
    };
    const Counts& counts() const { return counts_; }

private:
    bool probe();
    // The file of `name` whose source and driver hash to `key`.
    std::string file_for(std::string_view name, std::uint64_t key) const;

    std::string dir_;
    bool probed_ = false;
    std::vector<GLint> formats_;  // what the driver can load; none: the cache stays off
    std::string driver_;
    Counts counts_;
};

}  // namespace sk::gl
