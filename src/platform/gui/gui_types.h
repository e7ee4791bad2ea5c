// Immediate-mode GUI data: rectangles, styles, skins, and the elements a GUI pass records.
// The recorder keeps these for tests; the drawing back-end draws the same list.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/image.h"

namespace sk {

// x, y from the top-left corner of the screen, in pixels.
struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const Rect&) const = default;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// The look of one state of a style: a background picture (may be null) and a text colour.
struct StyleState {
    TexturePtr background;
    glm::vec4 text_color{1.0f};
};

struct GuiStyle {
    int font_size = 0;  // pixels; 0 = the default size (H / 40)
    StyleState normal, hover, active;  // active = pressed
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool word_wrap = false;
    bool bold = false;
    float border = 8.0f;  // nine-slice border of the background picture, pixels
    // Scroll bar parts take these as their size when above 0 (width of a bar, size of a thumb).
    float fixed_width = 0.0f;
    float fixed_height = 0.0f;
};

// A skin carries the label and button styles. A font size set on a style stays until changed:
// screens set it as H divided by a number each pass, and other screens may share the skin.
struct Skin {
    std::string name;
    GuiStyle label;
    GuiStyle button;
    GuiStyle box;  // windows and boxes
    // A scroll view whose contents are taller than it shows this bar at its right edge.
    GuiStyle vertical_scrollbar;
    GuiStyle vertical_scrollbar_thumb;
};

using SkinPtr = std::shared_ptr<Skin>;

// Focus: the ring round the focused control, drawn over the whole pass.
enum class GuiKind { Label, Button, Texture, Window, ScrollBegin, ScrollEnd, Box, Focus };

// One recorded element of a GUI pass. The style is copied as it stood when the element was drawn.
struct GuiElement {
    GuiKind kind = GuiKind::Label;
    Rect rect;              // screen rectangle after window and scroll offsets
    std::string text;
    std::string skin;       // the skin's name, "" for none
    GuiStyle style;
    TexturePtr texture;     // Texture elements; also a button's picture is a separate Texture element
    glm::vec4 color{1.0f};  // tint of a Texture element (GUI colour at the time)
    bool pressed = false;   // Button: it returned true in this pass
    bool hovered = false;   // Button: the pointer is over it
    bool held = false;      // Button: held down now
    bool focused = false;   // Button: it has the (shown) focus
    Rect clip{0, 0, 1e9f, 1e9f};  // scroll views clip their contents
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // Texture: u0, v0, u1, v1 of the picture shown (cropping)
    int font_size = 0;      // the size the text draws at (the style's, or the default)
};

}  // namespace sk
