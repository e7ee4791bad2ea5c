/*
 * Computes the panel's rectangles from the screen size and draws them in one GUI pass, returning
 * the button pressed in that pass. No open state is kept here: the caller repeats the call while
 * the panel shows. The GUI's skin and blocked flag are borrowed and put back before the return.
 */
#include "menus/panel.h"

#include <algorithm>

#include "platform/gui/gui.h"

namespace sk::menus {

PanelLayout PanelLayout::of(int w, int h, bool two_buttons, bool message) {
    const float fw = float(w), fh = float(h);
    PanelLayout l;
    // Height limits the box on a wide screen (1920x1080: 1242, not 1651), width on a narrow one.
    const float bw = std::min(fw * 0.86f, fh * 1.15f);
    const float bh = fh * (message ? 0.56f : 0.44f);
    l.box = {(fw - bw) / 2.0f, (fh - bh) / 2.0f, bw, bh};
    l.title = {l.box.x, l.box.y + fh * 0.06f, bw, fh / 9.0f};
    l.message = {l.box.x + bw * 0.08f, l.title.y + l.title.h + fh * 0.01f, bw * 0.84f, fh * 0.14f};
    const float button_w = two_buttons ? bw * 0.4f : bw * 0.5f, button_h = fh / 8.0f;
    const float button_y = l.box.y + bh - button_h - fh * 0.06f;
    if (two_buttons) {
        // Margins of 0.07 and a gap of 0.06 of the box width keep the pair centred.
        l.first = {l.box.x + bw * 0.07f, button_y, button_w, button_h};
        l.second = {l.box.x + bw * 0.53f, button_y, button_w, button_h};
    } else {
        l.first = {l.box.x + (bw - button_w) / 2.0f, button_y, button_w, button_h};
    }
    return l;
}

PanelChoice draw_panel(Gui& gui, const PanelLook& look, int w, int h, std::string_view title, std::string_view message,
                       std::string_view first, std::string_view second, PanelChoice focus) {
    const bool two = !second.empty();
    const PanelLayout l = PanelLayout::of(w, h, two, !message.empty());
    const bool was_blocked = gui.blocked;
    const SkinPtr was_skin = gui.skin;
    gui.begin_on_top();
    gui.blocked = false;  // the panel's own buttons answer while it holds the input
    gui.skin = look.skin;
    Skin& s = *gui.current_skin();
    gui.draw_texture(Rect{0.0f, 0.0f, float(w), float(h)}, look.cover);
    gui.box(l.box);
    // A copy, so the title's size and bold stay out of the skin's label.
    GuiStyle title_style = s.label;
    title_style.font_size = h / 11;
    title_style.alignment = TextAnchor::MiddleCenter;
    title_style.bold = true;
    gui.label(l.title, title, title_style);
    if (!message.empty()) {
        GuiStyle text = s.label;
        text.font_size = h / 24;
        text.alignment = TextAnchor::MiddleCenter;
        text.word_wrap = true;
        gui.label(l.message, message, text);
    }
    s.button.font_size = h / 17;
    PanelChoice choice = PanelChoice::None;
    // The preference is stated just before the button it concerns; without a second button the
    // first takes it, whatever `focus` says.
    if (focus != PanelChoice::Second || !two) gui.prefer_focus();
    if (gui.button(l.first, first)) choice = PanelChoice::First;
    if (two && focus == PanelChoice::Second) gui.prefer_focus();
    if (two && gui.button(l.second, second)) choice = PanelChoice::Second;
    gui.skin = was_skin;
    gui.blocked = was_blocked;
    gui.end_on_top();
    return choice;
}

}  // namespace sk::menus
