// The immediate-mode GUI the game's screens draw with. Each frame the engine opens a pass,
// components call label/button/texture/... from their on_gui hooks, and the pass keeps every
// element it was given (the recorder). Tests read the recorded elements; the drawing back-end
// draws the same list over the scene. Buttons are pressed from the pointer of the frame's input.
//
// Rectangles are in pixels from the top-left of the render target; the pointer arrives from the
// bottom-left and is flipped here. A skin's styles carry their font size: set it each pass (as
// screens do, H divided by a number) and it stays set until changed, for every user of the skin.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/gui/gui_types.h"

namespace sk {

struct InputState;

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

class Gui {
public:
    Gui();

    // ---- the pass, driven by the engine
    void begin_pass(const InputState& input, int width, int height);
    void end_pass();
    // Elements of the last finished pass (or of the pass running now, while it runs).
    const std::vector<GuiElement>& elements() const { return elements_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // ---- state a screen sets while drawing
    // The skin used by the calls that name no style. Null means the built-in default skin.
    SkinPtr skin;
    glm::vec4 color{1.0f};  // tint of pictures (and text) drawn after it is set
    // While true, buttons press nothing and scroll views follow no drag: a panel over the screen
    // owns the pointer. Set for the whole pass while the engine's input is held; the panel that
    // holds it clears it around its own buttons.
    bool blocked = false;
    Skin& default_skin() { return *default_skin_; }
    const SkinPtr& current_skin() const { return skin ? skin : default_skin_; }
    // The size a style draws at: its own, or H / 40 when it has none.
    int font_size(const GuiStyle& style) const;

    // Elements drawn between these two calls go over everything else of the pass, whoever draws
    // after them: a panel over the screen stays above the HUD of objects made later than it.
    void begin_on_top() { on_top_ = true; }
    void end_on_top() { on_top_ = false; }

    // ---- drawing calls
    void label(const Rect& r, std::string_view text);
    void label(const Rect& r, std::string_view text, const GuiStyle& style);
    // True in the pass where the pointer is released over the button after having been pressed
    // over it (a press and release within one frame counts too). A drag that scrolled a scroll
    // view presses nothing.
    bool button(const Rect& r, std::string_view text);
    bool button(const Rect& r, std::string_view text, const GuiStyle& style);
    void draw_texture(const Rect& r, const TexturePtr& texture, ScaleMode mode = ScaleMode::StretchToFill);
    void box(const Rect& r, std::string_view text = {});
    // A window: its frame, then whatever `contents` draws, offset to the window's corner.
    Rect window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title = {});
    // A scroll view showing `view` (the contents' size, from the view's own corner) through the
    // rectangle `position`. Returns the new scroll position, changed by touch or pointer drags
    // that began inside, by the mouse wheel over it and by its scroll bar, clamped to the
    // contents. Contents taller than the view get a vertical bar at the right edge (the skin's
    // vertical_scrollbar and vertical_scrollbar_thumb styles; a fixed_width / fixed_height above
    // 0 sizes them): pressing the bar puts the thumb under the pointer, and it follows while
    // held. Calls until end_scroll_view are offset by the scroll and clipped to `position`
    // less the bar.
    glm::vec2 begin_scroll_view(const Rect& position, glm::vec2 scroll, const Rect& view);
    void end_scroll_view();

    // Pointer position in GUI coordinates (top-left origin), for screens that hit-test by hand.
    glm::vec2 pointer() const { return pointer_; }
    bool pointer_held() const { return held_; }

private:
    struct Frame {  // a window or scroll view the calls are inside
        glm::vec2 offset{0.0f};
        Rect clip{0, 0, 1e9f, 1e9f};
    };
    Rect place(const Rect& r) const;  // to screen coordinates, inside the open frames
    GuiElement& record(GuiKind kind, const Rect& screen, std::string_view text, const GuiStyle& style);
    bool visible_at(glm::vec2 p) const;  // inside the clip of the open frames

    SkinPtr default_skin_;
    std::vector<GuiElement> elements_;
    std::vector<GuiElement> top_;  // drawn on top, appended when the pass ends
    bool on_top_ = false;
    std::vector<Frame> frames_;
    int width_ = 0, height_ = 0;

    // pointer in GUI coordinates, and the press that is in progress
    glm::vec2 pointer_{0.0f};
    bool down_ = false, up_ = false, held_ = false;
    glm::vec2 press_at_{-1e9f, -1e9f};
    bool press_live_ = false;
    bool dragged_ = false;  // the press moved a scroll view: it presses no button
    glm::vec2 last_pointer_{0.0f};
    glm::vec2 drag_delta_{0.0f};  // pointer movement this frame while held, GUI coordinates
    float wheel_ = 0.0f;          // mouse wheel notches this frame, positive away from the player
    bool bar_press_ = false;      // the press in progress began on a scroll bar
    Rect bar_view_{};             // the scroll view whose bar is held (immediate mode: by place)
    float bar_grab_ = 0.0f;       // where along the thumb it was grabbed, pixels from its top
};

}  // namespace sk
