/*
 * Runs the language list from stored choice to confirmation. Touches in update move a target
 * offset, a smoothed offset follows it, and on_gui draws the rows from there. A tapped row goes to
 * the store and to the translator, whose reply later replaces the title. Confirming compares the
 * highlighted row with the one recorded in start to choose the next scene.
 */
#include "localisation/jezici.h"

#include <algorithm>

#include "localisation/translator.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {

jezici::jezici() {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        jezik[i] = std::string(kLanguages[i].name);
        jez[i] = std::string(kLanguages[i].code);
    }
}

void jezici::start() {
    Store& st = store();
    // First use: English is stored once, and the flag keeps later starts from overwriting the
    // player's choice.
    if (st.get_int(vocab::key::pocjezik) == 0) {
        st.set_int(vocab::key::jezik, kEnglishRow);
        st.set_int(vocab::key::pocjezik, 1);
    }
    // A stored row outside the table would index past the list: it reads as English.
    int row = st.get_int(vocab::key::jezik);
    if (row < 0 || row >= kLanguageCount) row = kEnglishRow;
    a = aaa = row;
    jezik1 = st.get_string(vocab::key::jezik11);
    if (jezik1.empty()) jezik1 = kEnglishTitle;
    // Until a translation run has finished, the texts are still English, so the picker starts on
    // English whatever row is stored.
    if (st.get_int(vocab::key::jezikgotov) == 0) {
        a = aaa = kEnglishRow;
        jezik1 = kEnglishTitle;
    }
    const int W = screen_width(), H = screen_height();
    rec = Rect{0, 0, float(W), float(H)};
    rec1 = Rect{float(W / 6), float(H / 6), float(4 * W / 6), float(2 * H / 3)};
    // 85 rows at a tenth of the screen height each. on_gui uses the same spacing, so a change in
    // row count or spacing must be made here too.
    duz = rec.h * 85.0f / 10.0f;
}

void jezici::update() {
    const float H = float(screen_height());
    for (const Touch& t : input().touches) {
        if (t.phase == TouchPhase::Moved) {
            stop = 0;
            // With the default gain, a movement of 27 on a screen 1080 high shifts the target by
            // 27 * 40 / 1080 = 1.
            if (ab == 1 && ypoz >= 0.0f && ypoz <= duz) ypoz += t.delta.y * 0.4f * rotationRate / H;
        } else if (t.phase == TouchPhase::Began) {
            // Pulling the target back to the smoothed offset ends any glide left from the previous
            // drag.
            ypoz = ypoz1;
        } else if (t.phase == TouchPhase::Stationary) {
            stop = 1;
            ypoz = ypoz1;
        }
    }
    // The glide goes on after the finger lifts, since stop stays 0. A frame of 0.02 s closes 2 %
    // of the gap; the clamp makes a frame over one second land on the target instead of
    // overshooting.
    if (stop == 0) ypoz1 = ypoz1 + (ypoz - ypoz1) * std::clamp(dt(), 0.0f, 1.0f);
    ypoz1 = std::clamp(ypoz1, 0.0f, duz);
    ypoz = std::clamp(ypoz, 0.0f, duz);
    // On a touch screen the list follows the drag; elsewhere the scroll view's own bar, wheel
    // and pointer drag move it.
    if (input().is_mobile()) scrollPosition = glm::vec2(0.0f, ypoz1);
}

// Needs a row inside the table, as the loop in on_gui supplies. The row recorded at the start
// stays untouched, so confirming can still tell whether the language changed.
void jezici::tap(int row) {
    Store& st = store();
    a = row;
    st.set_int(vocab::key::jezik, row);
    st.set_string(vocab::key::jez, jez[std::size_t(row)]);
    st.set_int(vocab::key::aba, row);
    if (Translator* t = trans.get()) t->jez = jez[std::size_t(row)];
    // The translator compares this count with its own requests and sends one when it is behind;
    // tapping the same row again therefore asks again.
    b += 1;
    jezik1 = jezik[std::size_t(row)];  // the English name until the translation arrives
}

void jezici::on_gui() {
    Gui& g = gui();
    const int W = screen_width(), H = screen_height();
    if (skin) {
        skin->label.font_size = H / 15;
        skin->button.font_size = H / 15;
        skin->vertical_scrollbar_thumb.fixed_width = float(H / 42);
        skin->vertical_scrollbar_thumb.fixed_height = float(H / 60);
        skin->vertical_scrollbar.fixed_width = float(H / 42);
    }
    g.skin = skin;
    g.draw_texture(Rect{0, 0, float(W), float(H)}, pozadina);

    scrollPosition = g.begin_scroll_view(Rect{0.25f * rec.w, 0.25f * rec.h, 0.5f * rec.w, rec.h / 1.5f},
                                         scrollPosition, Rect{12, 0, rec.w / 10.0f, duz});
    // The focus moved to a row out of view: a touch screen's own scrolling follows from there.
    if (g.focus_scrolled()) ypoz = ypoz1 = scrollPosition.y;
    for (int t = 0; t < kLanguageCount; ++t) {
        // At a height of 1080 the rows start 108 apart and are 72 high, leaving gaps of 36.
        const float y = rec.h * float(t) / 10.0f;
        const Rect row{0, y, 2.0f * rec.w / 3.0f, rec.h / 15.0f};
        if (t == a) {
            g.draw_texture(row, poluprovidna);
            g.prefer_focus();  // a keyboard or controller starts on the language in use
        }
        // The button has no text of its own; the label drawn after it supplies the name. This
        // row's mark is already decided by now, so a tapped row shows its mark on the next pass.
        if (g.button(row, "")) tap(t);
        g.label(Rect{rec.w / 20.0f, y, 5.0f * rec.w / 7.0f, rec.h / 15.0f}, jezik[std::size_t(t)]);
    }
    g.end_scroll_view();

    g.skin = skins;
    if (skins) skins->label.font_size = H / 12;
    g.label(Rect{0, float(H) / 10.5f, float(W), float(H)}, jezik1);

    const Rect confirm{float(W) * 2.45f / 3.0f, float(H) * 7.5f / 9.0f, float(W / 6), float(H / 7)};
    if (g.button(confirm, "")) {
        // 0 stops the translator from swapping in stored texts when the next scene starts. The
        // translation run needs the English wording, which serves as the storage key, and sets
        // this back to 1 when it completes. Tapping away and back to the starting row counts as no
        // change.
        store().set_int(vocab::key::jpromena, a == aaa ? 1 : 0);
        engine().load_scene(a == aaa ? vocab::scene::kontrole : vocab::scene::kon1);
    }
    g.draw_texture(confirm, dugme);

    // The translator raises this flag when a request fails in the picker; the X button clears it.
    if (war == 1) rec1 = g.window(1, rec1, [this](int) { warning_window(); });
}

void jezici::warning_window() {
    Gui& g = gui();
    const int H = screen_height();
    const float w = rec1.w, h = rec1.h;
    g.skin = skins;
    if (skins) {
        skins->label.font_size = H / 22;
        skins->button.font_size = H / 14;
    }
    // The same picture as the screen's, darkened so the window stands out and its words read.
    const glm::vec4 tint = g.color;
    g.color = glm::vec4(0.45f, 0.5f, 0.6f, 1.0f) * tint;
    g.draw_texture(Rect{0, 0, w, h}, pozadina);
    // Restored before the button and the texts, which would otherwise be darkened too.
    g.color = tint;
    if (g.button(Rect{5.0f * w / 6.0f, h / 80.0f, w / 5.0f, w / 5.0f}, "X")) war = 0;
    g.label(Rect{w / 10.0f, h / 3.0f, 8.0f * w / 10.0f, h}, objas);
    // Both labels share one style, so the size is changed between them: small for the explanation,
    // large for the heading.
    if (skins) skins->label.font_size = H / 12;
    g.label(Rect{w / 10.0f, h / 10.0f, 8.0f * w / 10.0f, h}, warning);
}

}  // namespace sk::localisation
