/*
 * Counts hits from messages and draws the count as a bar when the stored solo value is 0.
 */
#include "match/kill.h"

#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {

void kill::awake() {
    on(std::string(vocab::message::cc2), [this] { ++c; });
}

void kill::start() { dd = store().get_int(vocab::key::solo); }

void kill::on_gui() {
    Gui& g = gui();
    g.skin = skin;
    g.current_skin()->label.font_size = screen_height() / 25;
    if (dd != 0) return;
    const int w = screen_width(), h = screen_height();
    // Four hits fill the frame: at w = 1200 both are 400 wide.
    g.draw_texture(bar(w, h, c), zeleno);
    g.draw_texture(frame(w, h), barz);
}

}  // namespace sk::match
