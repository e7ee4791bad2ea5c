// The play-mode chooser: "PLAY" starts a single-player match at once; "PLAY WITH FRIEND" hands
// the screen to the friend-play part of the scene (foton) with its camera, and draws nothing more.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::menus {

inline constexpr const char* kPlay = "PLAY";
inline constexpr const char* kPlayWithFriend = "PLAY WITH FRIEND";

class room : public Component {
public:
    int a = 0;         // 1 = handed over to the friend-play part
    TexturePtr poz;    // full-screen background, open in the middle where the plane shows
    SkinPtr skin;      // the two buttons
    ObjectRef foton;   // the friend-play part, inactive until chosen
    ObjectRef avion;   // the plane shown behind the chooser
    ObjectRef cam;     // the friend-play part's camera

    void on_gui() override;

    // The buttons' rectangles on a w x h screen.
    static Rect play_button(int w, int h) { return {float(w / 4), float(h) / 2.5f, float(w / 2), float(h / 8)}; }
    static Rect friend_button(int w, int h) {
        return {float(w / 4), float(h) / 2.5f + float(h / 5), float(w / 2), float(h / 8)};
    }
};

}  // namespace sk::menus
