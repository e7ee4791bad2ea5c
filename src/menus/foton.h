// The networking part of the play-mode chooser ("PLAY WITH FRIEND"): brings two players into one
// room and both into the match scene with the connection kept.
//
// HOST shows a four-digit room code in large type and waits for a friend; JOIN takes the code on
// a big digit pad (or the keyboard's digits); QUICK MATCH joins any room that waits for a player
// or opens one and waits; BACK returns to the chooser. The stored "relay" ("host:port") names the
// relay to meet through; when none is stored, a host starts a relay inside its own game and the
// others find it on the local network. Every failure (no relay, no such room, a full room, a
// lost link, nobody coming in time) shows a message and leads back to choosing, "solo" = 1.
// When both players are in the room, "solo" = 0 is stored and "igra" is loaded; what the other
// player sends meanwhile is held for the match scene.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "menus/panel.h"
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/net/discovery.h"
#include "platform/net/enet_transport.h"

namespace sk::menus {

class foton : public Component {
public:
    enum class Mode { Choose, Host, Join, Quick, Failed, Starting };
    enum class Phase { Idle, Typing, Searching, Connecting, Joining, Waiting };

    // ---- scene links
    // The scene's one link: the cover over the scene's view, the panel (the skin's box), the
    // labels and the buttons. The fonts are set on the skin each pass.
    PanelLook look;

    // ---- tuning
    float wait_limit = 300.0f;    // s a host or quick match waits for the second player
    float search_limit = 6.0f;    // s to find a room on the local network
    float quick_search = 2.0f;    // s a quick match looks for a waiting room before opening one
    std::uint16_t relay_port = net::kDefaultRelayPort;  // the host's own relay (taken: any free port)
    std::uint16_t discovery_port = net::kDiscoveryPort;
    std::string search_target = "255.255.255.255";      // where local searches are sent
    std::uint32_t connect_timeout_ms = 5000;
    std::uint32_t lost_after_ms = 8000;  // a relay silent this long: the connection is lost
    // Wraps every link this screen makes (tests put loss and delay between the games); unset,
    // the link is used as it is.
    std::function<std::unique_ptr<net::Transport>(std::unique_ptr<net::Transport>)> link_filter;

    // ---- state (shown by the GUI, read by tests)
    Mode mode = Mode::Choose;
    Phase phase = Phase::Idle;
    std::string code;     // the room's code: made by HOST, typed for JOIN
    std::string message;  // why it failed
    float tim = 0.0f;     // when the present phase began

    static constexpr std::size_t kCodeLength = 4;

    // Choices, as the buttons make them (tests call them too).
    void host();
    void join();       // opens the pad
    void press_digit(char d);
    void erase_digit();
    void submit_code();
    void quick();
    void cancel();     // back to choosing within this screen
    void back();       // back to the chooser scene

    void awake() override;
    void start() override;
    void update() override;
    void on_gui() override;

private:
    void fail(std::string why);
    bool link_to_relay(bool own_relay);  // false: failed (message set)
    void connect_to(const std::string& host, std::uint16_t port);
    void ask_for_room();
    void enter_phase(Phase p);
    void go();
    void draw_choose(float W, float H);
    void draw_pad(float W, float H);
    std::string relay_setting() const;

    std::unique_ptr<net::RoomSearch> search_;
    net::EnetTransport* link_ = nullptr;  // owned by the Network
    bool own_relay_ = false;
    int create_tries_ = 0;
    int redirects_ = 0;
    static constexpr int kMaxRedirects = 3;
    std::string quick_name_;
};

// The relay a hosting game runs inside itself, kept as long as the engine (a match runs through
// it after this screen is gone). Started on the port asked for, or any free one when that is
// taken; 0 when it could not start at all.
std::uint16_t start_local_relay(Engine& engine, std::uint16_t port, std::uint16_t discovery_port, std::string& error);
void stop_local_relay(Engine& engine);

}  // namespace sk::menus
