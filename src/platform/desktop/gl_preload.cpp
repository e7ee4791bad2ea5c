#include "platform/desktop/gl_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Sanitizer builds keep what they load: a leak inside a library unloaded before the leak check
// runs can be neither named nor suppressed.
#if defined(__SANITIZE_ADDRESS__)
#define SK_KEEP_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_KEEP_LOADED 1
#endif
#endif
#ifdef SK_KEEP_LOADED
constexpr int kKeep = RTLD_NODELETE;
#else
constexpr int kKeep = 0;
#endif

namespace sk::desktop {

namespace {

// The vendor library the GL dispatcher (libglvnd) picks for an X display: the one named by
// __GLX_VENDOR_LIBRARY_NAME, else Mesa's.
std::string vendor_library() {
    const char* name = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    std::string vendor = name && *name ? name : "mesa";
    // A name, never a path: the variable cannot point the game at a library elsewhere.
    if (vendor.find('/') != std::string::npos) vendor = "mesa";
    return "libGLX_" + vendor + ".so.0";
}

// Where Mesa looks for its drivers: LIBGL_DRIVERS_PATH when set, else the dri folder beside its
// own library.
std::vector<std::string> driver_folders(void* vendor) {
    std::vector<std::string> out;
    if (const char* p = std::getenv("LIBGL_DRIVERS_PATH"); p && *p) {
        const std::string all = p;
        std::size_t start = 0;
        while (true) {
            const std::size_t colon = all.find(':', start);
            std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!dir.empty()) out.push_back(std::move(dir));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        return out;
    }
    link_map* map = nullptr;
    if (dlinfo(vendor, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        const std::string path = map->l_name;
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) out.push_back(path.substr(0, slash) + "/dri");
    }
    return out;
}

// The dispatcher, the vendor's GLX library, then the driver, each with every symbol bound now,
// so the relocation happens here and not when the context is made. The software rasteriser is
// the driver an X server without a GPU device gets, and Mesa ships all its drivers as one
// library under several names, so the same load serves a GPU's driver too.
void load(std::vector<void*>& handles) {
    for (const char* lib : {"libGL.so.1", "libGLX.so.0"})
        if (void* h = dlopen(lib, RTLD_NOW | RTLD_LOCAL | kKeep)) handles.push_back(h);
    void* vendor = dlopen(vendor_library().c_str(), RTLD_NOW | RTLD_LOCAL | kKeep);
    if (!vendor) return;
    handles.push_back(vendor);
    for (const std::string& dir : driver_folders(vendor)) {
        if (void* h = dlopen((dir + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL | kKeep)) {
            handles.push_back(h);
            return;
        }
    }
}

struct Preload {
    std::mutex lock;
    std::thread worker;
    std::vector<void*> handles;  // the worker's until it is joined

    // A run that ends before its window opened still waits for the thread: a joinable thread
    // left at exit would end the process.
    ~Preload() { finish(); }

    void finish() {
        std::lock_guard<std::mutex> g(lock);
        if (worker.joinable()) worker.join();
        for (void* h : handles) dlclose(h);
        handles.clear();
    }
};

Preload& preload() {
    static Preload p;
    return p;
}

}  // namespace

void begin_gl_driver_preload() {
    if (const char* off = std::getenv("SK_NO_GL_PRELOAD"); off && std::strcmp(off, "1") == 0) return;
    Preload& p = preload();
    std::lock_guard<std::mutex> g(p.lock);
    if (p.worker.joinable() || !p.handles.empty()) return;
    p.worker = std::thread([&p] { load(p.handles); });
}

void end_gl_driver_preload() { preload().finish(); }

}  // namespace sk::desktop
