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
#include <glm/ext/vector_int2.hpp>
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

    // ---- focus: the keyboard's arrows and a controller's d-pad or stick (InputState::nav) move a
    // focus among the buttons the pass drew, to the nearest one in that direction; Enter or the
    // controller's A (the virtual button "Submit") presses the focused one. The focus starts
    // unset and shows (a ring, a Focus element drawn over the pass) from the first directional
    // input or controller button on; the pointer moving, a press or a touch hides it again. It is kept by
    // the button's rectangle as the screen gives it (inside a scroll view, its place in the
    // contents), so it survives redraws and scrolling; a focused button that has gone hands the
    // focus to the nearest one left. A panel drawn on top takes the focus for its own buttons,
    // and a button drawn later over an earlier one's middle hides that one from the focus.
    // Moving the focus to a row of a scroll view that is not fully in view scrolls the view.
    //
    // Buttons drawn while false take no focus (a flight HUD: its actions have buttons of their
    // own on a controller). Reset to true each pass.
    bool focusable = true;
    // The next button drawn is the one a screen focuses first (when it opens with the focus
    // shown, also when it comes live a little later). Otherwise the button nearest the
    // screen's middle is. Call it only right before that button is drawn.
    void prefer_focus() { prefer_next_ = true; }
    // A focus is shown: the keyboard's Enter belongs to it this frame.
    bool focus_shown() const { return shown_; }
    // A focusable control that is not a button (a slider): while focused, the steps left and
    // right (-1 or 1) it receives in this pass, instead of moving the focus. Draws nothing.
    int adjuster(const Rect& r);
    // A new screen: the focus is forgotten; if it was shown, the new screen's first button shows it.
    void reset_focus();
    // A scroll view of this pass was scrolled to bring the focus into view (a screen that
    // drives the view's scroll position itself follows it).
    bool focus_scrolled() const { return focus_scrolled_; }

    // Pointer position in GUI coordinates (top-left origin), for screens that hit-test by hand.
    glm::vec2 pointer() const { return pointer_; }
    bool pointer_held() const { return held_; }

private:
    struct Frame {  // a window or scroll view the calls are inside
        glm::vec2 offset{0.0f};
        Rect clip{0, 0, 1e9f, 1e9f};
        Rect place;           // where it stands on the screen (a scroll view: its viewport)
        bool scroll = false;  // a scroll view: its contents move under `place`
    };
    // What identifies a focused control from pass to pass: its rectangle as given and the
    // window or scroll view it is in.
    struct FocusKey {
        Rect local;
        Rect container{-1, -1, -1, -1};
        // Within half a pixel: a place computed anew each pass (a 3D knob's) drifts in its
        // last bits.
        bool same(const FocusKey& o) const;
    };
    struct Candidate {
        FocusKey key;
        Rect screen;     // unclipped
        Rect clip;
        bool scroll = false;   // inside a scroll view
        bool on_top = false;
        bool preferred = false;
        bool adjuster = false;
    };
    FocusKey focus_key(const Rect& local) const;
    // Registers a focus candidate; true when it is the focused one.
    bool candidate(const Rect& local, const Rect& screen, bool adjuster);
    void resolve_focus();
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

    // focus
    std::vector<Candidate> candidates_;
    bool has_focus_ = false;      // focus_ names a control
    FocusKey focus_;
    Rect focus_screen_{};         // where it last stood
    bool shown_ = false;
    bool chosen_ = false;         // placed by the screen, not moved by the player yet
    bool prefer_next_ = false;
    glm::ivec2 nav_{0};           // this pass's direction
    bool submit_ = false;         // this pass's Submit, not yet given to a button
    glm::vec2 focus_pointer_{-1e9f};
    bool scroll_wanted_ = false;  // the next pass scrolls the view at scroll_view_ by scroll_by_
    Rect scroll_view_{};
    float scroll_by_ = 0.0f;
    bool focus_scrolled_ = false;
};

}  // namespace sk
