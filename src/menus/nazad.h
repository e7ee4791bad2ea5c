// The back key of every screen: Escape on a desktop, the back button of a phone (both arrive as
// the key "escape"). On a menu screen it goes to the screen before it; on the rank screen, where
// the round of screens begins, it asks whether to quit the game. The match has its own answer to
// the key, the pause panel (pauza). The one table of where the key leads is here.
#pragma once
#include <span>
#include <string_view>

#include "menus/panel.h"
#include "platform/core/component.h"

namespace sk {
class Engine;
}

namespace sk::menus {

enum class BackAction {
    Previous,   // load the screen before this one
    AskToQuit,  // the quit question
    Pause,      // the match's pause panel
};

struct BackRoute {
    std::string_view scene;
    BackAction action;
    std::string_view previous;  // for Previous
};

// Every screen that answers the back key. A screen not listed (the launch scene, the one-time
// frame-rate test, the language picker that opens every launch, a translation run under way)
// ignores it: each of them goes on by itself.
std::span<const BackRoute> back_routes();
const BackRoute* back_route(std::string_view scene);

// The object message a part of a screen answers when it has a way back of its own (the friend
// play part of the chooser, say): sent to every active object when the key is pressed, before
// the table is asked; the key does nothing more once any object has handled it.
inline constexpr std::string_view kBackMessage = "nazad";

// The key's words, in English (none of them is among the translated texts).
inline constexpr std::string_view kQuitTitle = "QUIT THE GAME?";
inline constexpr std::string_view kQuitYes = "QUIT";
inline constexpr std::string_view kQuitNo = "CANCEL";

class nazad : public Component {
public:
    PanelLook look;
    int a = 0;  // 1 while the quit question shows

    void update() override;
    void on_gui() override;
    void on_destroy() override;

private:
    void ask(bool open);
};

// Adds the back key (or, in the match, the pause panel) to a scene that has just been built, as
// the table says; a scene that is not listed gets nothing. Run it from a scene hook.
void add_back_key(Engine& engine, const PanelLook& look);

}  // namespace sk::menus
