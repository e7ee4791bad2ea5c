// Pictures of the tutorial and the chooser: the captain with his speech bubble laid out for the
// tutorial's explanation window, and the chooser's backdrop, open in the middle where the plane
// shows through.
#pragma once
#include "platform/render/image.h"

namespace sk::content {

// 512 x 256: the captain at the right, the bubble along the bottom left, where the window's
// text sits.
TexturePtr make_tutorial_captain();
// 64 x 64: the gentle dimming of the nearly frozen view behind an explanation.
TexturePtr make_tutorial_shade();
// 512 x 288: dark edges and bands, clear in the upper middle.
TexturePtr make_chooser_backdrop();

}  // namespace sk::content
