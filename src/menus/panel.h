// A panel over the whole screen: a dark cover, a framed box with a title and one or two buttons.
// The pause panel, the quit question and the friend-play notice draw with it. It draws on top of
// everything else of the GUI pass and its buttons press even while the panel holds the input.
#pragma once
#include <string_view>

#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk {
class Gui;
}

namespace sk::menus {

struct PanelLook {
    TexturePtr cover;  // full-screen dimming behind the panel
    SkinPtr skin;      // box: the panel; label: title and message; button: the panel's buttons
};

// Which button of a panel was pressed in this pass.
enum class PanelChoice { None, First, Second };

// The rectangles of a panel on a w x h screen: the box, the title, the message and the buttons.
struct PanelLayout {
    Rect box, title, message, first, second;
    static PanelLayout of(int w, int h, bool two_buttons, bool message);
};

// Draws the panel: the title, an optional message (empty: none) and one button (`second` empty)
// or two side by side. `focus` is the button a keyboard or controller finds focused when the
// panel opens: the answer that changes least (RESUME; CANCEL rather than QUIT).
PanelChoice draw_panel(Gui& gui, const PanelLook& look, int w, int h, std::string_view title, std::string_view message,
                       std::string_view first, std::string_view second, PanelChoice focus = PanelChoice::First);

}  // namespace sk::menus
