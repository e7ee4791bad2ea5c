// Window units against the render pixels the game sees.
#pragma once
#include <glm/vec2.hpp>

namespace sk::desktop {

// How window coordinates (SDL's, top-left origin, in the window's own units) relate to the
// render target the game sees (pixels from the bottom-left). The render target is stretched
// over the whole window, so the two differ whenever the game renders below native size.
struct ViewMapping {
    int window_w = 1, window_h = 1;
    int render_w = 1, render_h = 1;

    glm::vec2 to_render(float wx, float wy) const;
    // Window-unit movement (y down) to render-pixel movement (y up).
    glm::vec2 delta_to_render(float dx, float dy) const;
    // The inverse of to_render: where a render pixel lies in the window.
    glm::vec2 to_window(float rx, float ry) const;
};

}  // namespace sk::desktop
