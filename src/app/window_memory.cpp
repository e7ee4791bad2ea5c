#include "app/window_memory.h"

#include <algorithm>

#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {

namespace {
// The smallest window the command line accepts; a smaller stored size was never the game's.
constexpr int kMinSide = 64;
}  // namespace

FrontendOptions window_options(const Store& store, const RunOptions& options) {
    FrontendOptions fo;
    fo.touch = options.touch;
    fo.vsync = !options.no_vsync;
    if (options.window_width > 0 && options.window_height > 0) {
        fo.width = options.window_width;
        fo.height = options.window_height;
        return fo;
    }
    const int w = vocab::stored_int(store, vocab::key::prozorx);
    const int h = vocab::stored_int(store, vocab::key::prozory);
    if (w >= kMinSide && h >= kMinSide) {
        fo.width = w;
        fo.height = h;
        fo.fit_to_display = true;
    }
    // Full screen unless the player left the game in a window; a mode without a size cannot be
    // the game's, and full screen is what a first launch shows.
    fo.fullscreen = vocab::stored_int(store, vocab::key::prozor) != 1 || fo.width == 0;
    return fo;
}

void remember_window(Store& store, const WindowState& opened, const WindowState& closed) {
    if (closed == opened) return;
    StoreBatch batch(store);
    store.set_int(vocab::key::prozor, closed.fullscreen ? 0 : 1);
    store.set_int(vocab::key::prozorx, std::clamp(closed.width, 0, vocab::kMaxScreenSide));
    store.set_int(vocab::key::prozory, std::clamp(closed.height, 0, vocab::kMaxScreenSide));
}

}  // namespace sk
