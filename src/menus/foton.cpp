#include "menus/foton.h"

#include "menus/nazad.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

void foton::awake() {
    on(std::string(kBackMessage), [this] { back(); });
}

void foton::back() {
    store().set_int(vocab::key::solo, 1);
    engine().load_scene(vocab::scene::room);
}

void foton::on_gui() {
    if (draw_panel(gui(), look, screen_width(), screen_height(), kFriendTitle, kFriendUnavailable, kFriendBack, {}) ==
        PanelChoice::First)
        back();
}

}  // namespace sk::menus
