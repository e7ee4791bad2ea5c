// The friend-play part of the chooser scene. Playing with a friend needs the networked match,
// which this build does not have yet: the part says so and leads back to choosing.
//
// What the chooser (room) relies on, all of it, so that a networked part can take these two
// files' place unchanged:
//  - the component sits on its own scene object, inactive until the chooser activates it (and
//    the camera object the scene gives the chooser as `cam`); from then on it owns the screen;
//  - the scene sets nothing on it but `look`, the pictures and skin of its panel;
//  - it leaves only by loading a scene: the chooser "room" again, after storing "solo" = 1, or
//    (networked) the match "igra" with the connection kept and "solo" = 0;
//  - while it is active it answers the back key's object message (kBackMessage) with its own
//    way back.
#pragma once
#include <string_view>

#include "menus/panel.h"
#include "platform/core/component.h"

namespace sk::menus {

inline constexpr std::string_view kFriendTitle = "PLAY WITH FRIEND";
inline constexpr std::string_view kFriendUnavailable = "Playing with a friend is not available in this build.";
inline constexpr std::string_view kFriendBack = "BACK";

class foton : public Component {
public:
    PanelLook look;

    void awake() override;
    void on_gui() override;

    // Back to choosing: single play again, and the chooser anew.
    void back();
};

}  // namespace sk::menus
