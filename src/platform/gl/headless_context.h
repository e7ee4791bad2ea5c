// A GLES 3 context without a window, for tests, benchmarks and off-screen captures: Mesa's
// surfaceless EGL platform (works with no display server, on llvmpipe), with a small pbuffer
// when the platform offers one.
#pragma once
#include <string>

namespace sk::gl {

class HeadlessContext {
public:
    HeadlessContext() = default;
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Makes the context current on this thread; false with the reason in `error`.
    bool create(std::string& error);
    bool valid() const { return context_ != nullptr; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

}  // namespace sk::gl
