// The match's pause panel, opened by the back key (Escape, a phone's back button). In a
// single-player match the game stops: time frozen, sound held. RESUME (or the key again) goes
// on where the match stood; LEAVE ends the match the way a lost connection does, so the rank
// screen follows and nothing of the unfinished match is booked. In a match with a friend the
// match cannot stop: the panel only takes the controls until it is closed.
#pragma once
#include <string_view>

#include "menus/panel.h"
#include "platform/core/component.h"

namespace sk::menus {

inline constexpr std::string_view kPauseTitle = "PAUSED";
inline constexpr std::string_view kResume = "RESUME";
inline constexpr std::string_view kLeave = "LEAVE";

class pauza : public Component {
public:
    PanelLook look;
    int a = 0;              // 1 while the panel shows
    int solo = 0;           // copy of "solo" when the panel opened: 1 = the game stops
    float scale = 1.0f;     // the time scale to go back to
    bool zakljucan = false; // the cursor lock to go back to

    void update() override;
    void on_gui() override;
    void on_destroy() override;

    void open();
    void resume();
    void leave();
};

}  // namespace sk::menus
