/*
 * Drives a small state machine that links two games: a button sets the mode, and update() moves
 * the phase from searching or typing through connecting and joining to waiting. connect_to() hands
 * a transport to the Network, update() sees it connected and calls ask_for_room(), and go() loads
 * the match once two players are in the room. fail() and cancel() are the two ways down: both drop
 * the link, the search and the relay of our own. The relay itself is kept by the engine, so it can
 * outlive this screen. on_gui() draws the page for the mode, and its buttons call the same
 * methods.
 */
#include "menus/foton.h"

#include "menus/nazad.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/net/relay.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

// ---------------------------------------------------------------- the host's own relay

namespace {

// One holder per engine, found through the engine's registry. The relay pointer is null until a
// relay has started and again after it is stopped.
struct LocalRelay {
    std::unique_ptr<net::Relay> relay;
};

LocalRelay& local(Engine& engine) {
    auto& reg = engine.registry<LocalRelay>();
    if (!reg.empty()) return *reg.front();
    // Owned by a poller's closure, as the Network is: it lives and dies with the engine.
    auto owner = std::make_shared<LocalRelay>();
    // The registry keeps a bare pointer, so it is valid only while the closure below holds the
    // shared owner. The poller has no work to do; it exists to carry that ownership.
    reg.push_back(owner.get());
    engine.add_poller([owner] {});
    return *owner;
}

// Built from the vocabulary's own lists, so a template, call or map added there reaches the
// relay's rules without a change here. The capacity matches the 2 that ask_for_room() passes when
// it opens a room.
net::RoomRules game_rules() {
    net::RoomRules r;
    r.room_capacity = 2;
    for (const std::string& t : vocab::templ::networked()) r.templates.insert(t);
    for (std::string_view c : vocab::call::all) r.calls.emplace(c);
    for (std::string_view map : vocab::templ::maps) r.room_objects.emplace(map);
    return r;
}

}  // namespace

std::uint16_t start_local_relay(Engine& engine, std::uint16_t port, std::uint16_t discovery_port, std::string& error) {
    LocalRelay& l = local(engine);
    // A relay that already runs is reused as it is, on its present port, even if another port is
    // asked for now.
    if (l.relay && l.relay->running()) return l.relay->port();
    // The port asked for comes first, then 0, with which the system picks a free one. After two
    // failures the error text is that of the second attempt.
    for (std::uint16_t p : {port, std::uint16_t(0)}) {
        auto relay = std::make_unique<net::Relay>();
        // The options are made anew for each attempt, because start() is given them by move.
        net::RelayOptions o;
        o.port = p;
        o.discovery_port = discovery_port;
        o.rules = game_rules();
        if (relay->start(std::move(o), error)) {
            relay->run_in_background();
            l.relay = std::move(relay);
            // The port is read back from the relay: when 0 was asked for, the real number is known
            // only after the start.
            return l.relay->port();
        }
    }
    return 0;
}

// Destroys the relay, and with it the match of anyone who plays through it. With none held, the
// reset does nothing.
void stop_local_relay(Engine& engine) { local(engine).relay.reset(); }

// ---------------------------------------------------------------- choices

std::string foton::relay_setting() const { return store().get_string(vocab::key::relay); }

void foton::awake() {
    // The back key: from choosing back to the chooser, from anything else back to choosing.
    on(std::string(kBackMessage), [this] {
        if (mode == Mode::Choose) back();
        else cancel();
    });
}

void foton::start() {
    mode = Mode::Choose;
    enter_phase(Phase::Idle);
}

// The limits in update() count from tim, so a phase has to be changed through here. Assigning
// phase directly would leave the old start time, and a wait could run out at once.
void foton::enter_phase(Phase p) {
    phase = p;
    tim = now();
}

// The link pointer is cleared together with the disconnect, because the Network owns the transport
// behind it. The code and the redirect count are left alone here; the OK button of the failure
// page calls cancel(), which clears them.
void foton::fail(std::string why) {
    net::network(engine()).disconnect();
    net::network(engine()).hold_on_arrival(false);
    net::network(engine()).hold_messages(false);
    link_ = nullptr;
    search_.reset();
    if (own_relay_) stop_local_relay(engine());
    own_relay_ = false;
    store().set_int(vocab::key::solo, 1);
    message = std::move(why);
    mode = Mode::Failed;
    enter_phase(Phase::Idle);
}

// Also the first step of host(), join() and quick(), so a new try begins without a link, a typed
// code or counted redirects. Calling it with nothing under way is part of normal use.
void foton::cancel() {
    net::network(engine()).disconnect();
    net::network(engine()).hold_on_arrival(false);
    net::network(engine()).hold_messages(false);
    link_ = nullptr;
    search_.reset();
    if (own_relay_) stop_local_relay(engine());
    own_relay_ = false;
    store().set_int(vocab::key::solo, 1);
    message.clear();
    code.clear();
    redirects_ = 0;
    mode = Mode::Choose;
    enter_phase(Phase::Idle);
}

// The cancel comes before the scene change so that the connection and our own relay do not live on
// behind the chooser. go() leaves them up on purpose, as the match needs them.
void foton::back() {
    cancel();
    engine().load_scene(vocab::scene::room);
}

void foton::connect_to(const std::string& host, std::uint16_t port) {
    net::EnetLinkOptions o;
    o.host = host;
    o.port = port;
    o.connect_timeout_ms = connect_timeout_ms;
    o.timeout_max_ms = lost_after_ms;
    // Half of the longest silence allowed: with 8000 ms the lower bound is 4000 ms.
    o.timeout_min_ms = lost_after_ms / 2;
    auto t = std::make_unique<net::EnetTransport>(o);
    // Taken before the move, and from the ENet transport itself, since update() asks it for the
    // reason of a failure. A link_filter therefore has to keep the transport it wraps alive as
    // long as its wrapper.
    link_ = t.get();
    net::Network& n = net::network(engine());
    n.set_transport(link_filter ? link_filter(std::move(t)) : std::move(t));
    n.connect();
    // Connecting only begins here; update() asks for the room once the Network reports the
    // connection.
    enter_phase(Phase::Connecting);
}

// The stored relay if there is one; else (host, or a quick match that found nobody) a relay of
// our own, reached on this machine.
bool foton::link_to_relay(bool own_relay) {
    const std::string setting = relay_setting();
    if (!setting.empty()) {
        std::string host;
        std::uint16_t port = 0;
        if (!net::parse_relay_address(setting, host, port)) {
            fail("The relay address \"" + setting + "\" is not valid. It takes the form host:port.");
            return false;
        }
        connect_to(host, port);
        return true;
    }
    if (!own_relay) return false;
    std::string error;
    const std::uint16_t port = start_local_relay(engine(), relay_port, discovery_port, error);
    if (port == 0) {
        fail("Could not open a game on this device: " + error);
        return false;
    }
    // Set even when the relay was running already, so fail() and cancel() stop it from then on.
    own_relay_ = true;
    // The port returned is used rather than relay_port, as the relay may have had to take another
    // one.
    connect_to("127.0.0.1", port);
    return true;
}

void foton::host() {
    cancel();
    // Set after cancel(), which puts Choose back, and before the link, which may set Failed.
    // Assigned last, it would hide that failure.
    mode = Mode::Host;
    create_tries_ = 0;
    // Starting at 1000 avoids shorter numbers such as 42, which would not fill the four digits
    // that submit_code() demands.
    code = std::to_string(random().range(1000, 10000));
    link_to_relay(true);
}

void foton::join() {
    cancel();
    mode = Mode::Join;
    enter_phase(Phase::Typing);
}

// The pad and the keyboard both come through here, so the checks sit here: a fifth digit, another
// character or a press outside typing is dropped silently.
void foton::press_digit(char d) {
    if (mode != Mode::Join || phase != Phase::Typing || d < '0' || d > '9' || code.size() >= kCodeLength) return;
    code.push_back(d);
}

void foton::erase_digit() {
    if (mode == Mode::Join && phase == Phase::Typing && !code.empty()) code.pop_back();
}

// A short code does nothing and leaves the pad open. With a stored relay the code is asked for
// there and the local network is not searched.
void foton::submit_code() {
    if (mode != Mode::Join || phase != Phase::Typing || code.size() != kCodeLength) return;
    if (!relay_setting().empty()) {
        link_to_relay(false);
        return;
    }
    search_ = std::make_unique<net::RoomSearch>(code, discovery_port, search_target);
    if (!search_->ok()) return fail("The local network cannot be searched on this device.");
    enter_phase(Phase::Searching);
}

void foton::quick() {
    cancel();
    mode = Mode::Quick;
    // The pad takes digits only, so a name with this prefix can't be typed by someone using JOIN.
    // update() replaces it if a waiting room is found.
    quick_name_ = "quick-" + std::to_string(random().range(100000, 1000000));
    if (!relay_setting().empty()) {
        link_to_relay(false);
        return;
    }
    // Unlike submit_code(), this does not fail when the search cannot be made: once quick_search
    // has passed, update() opens a room on this device.
    search_ = std::make_unique<net::RoomSearch>("", discovery_port, search_target);
    enter_phase(Phase::Searching);
}

// The mode decides the request. It is sent after each new connection, so also after a redirect,
// and again when a host's code turns out to be in use.
void foton::ask_for_room() {
    net::Network& n = net::network(engine());
    bool asked = false;
    if (mode == Mode::Host) asked = n.create_room(code, 2);
    else if (mode == Mode::Join) asked = n.join_room(code);
    else asked = n.quick_match(quick_name_, 2);
    if (!asked) return fail("The room could not be asked for.");
    // The moment the second player is in, what follows waits for the match scene.
    n.hold_on_arrival(true);
    enter_phase(Phase::Joining);
}

// Nothing is torn down: the connection and our own relay carry on into the match. Messages are
// held before the scene is loaded, so none slips through in between, and the Starting mode makes
// update() return early from now on.
void foton::go() {
    store().set_int(vocab::key::solo, 0);
    // Whatever the other player spawns or calls from now on waits for the match scene.
    net::network(engine()).hold_messages(true);
    mode = Mode::Starting;
    engine().load_scene(vocab::scene::igra);
}

// ---------------------------------------------------------------- every frame

void foton::update() {
    if (mode == Mode::Choose || mode == Mode::Failed || mode == Mode::Starting) return;
    net::Network& n = net::network(engine());

    if (phase == Phase::Searching && search_) {
        // The search is polled before its limit is tested, so an answer that comes in the very
        // frame the time runs out still counts.
        if (auto found = search_->poll()) {
            search_.reset();
            // The quick match must then ask for the room that was found, not for the name made up
            // in quick().
            if (mode == Mode::Quick) quick_name_ = found->room;
            connect_to(found->host, found->port);
        } else if (mode == Mode::Join && now() > tim + search_limit) {
            return fail("No game with the code " + code + " was found on this network. Check the code, "
                        "and that both devices are on the same network.");
        } else if (mode == Mode::Quick && now() > tim + quick_search) {
            search_.reset();
            link_to_relay(true);  // nobody waits: open a room and wait here
        }
        // No link exists while searching, so the network events below are not looked at until one
        // has been made.
        return;
    }

    for (const net::Event& e : n.events()) {
        switch (e.kind) {
            case net::EventKind::ConnectionLost: {
                // The reason is copied out first, since fail() clears link_. It is never empty,
                // which the access to its first letter below relies on.
                std::string why = link_ && !link_->failure().empty() ? link_->failure() : "the connection was lost";
                if (phase == Phase::Connecting) {
                    const std::string where = relay_setting().empty() ? "the game" : "the relay " + relay_setting();
                    return fail("Could not connect to " + where + ": " + why + ".");
                }
                // Here the reason stands alone as a sentence: "the connection was lost" becomes
                // "The connection was lost." The cast to unsigned char is needed because toupper()
                // is undefined for negative values.
                why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
                return fail(why + ".");
            }
            case net::EventKind::JoinFailed:
                // A code in use is replaced and asked for again. The count goes up before the
                // test, so seven new codes are tried and the eighth refusal ends in the general
                // message below. Other refusals do not count.
                if (e.reason == net::JoinRefusal::Exists && mode == Mode::Host && ++create_tries_ < 8) {
                    code = std::to_string(random().range(1000, 10000));
                    ask_for_room();
                    break;
                }
                if (e.reason == net::JoinRefusal::Full) return fail("That room is full: two players are in it already.");
                if (e.reason == net::JoinRefusal::NotFound) return fail("No room has the code " + code + ".");
                return fail("The room could not be entered.");
            // Entering the phase restarts tim, so wait_limit counts from the moment the room is
            // entered and not from the button press.
            case net::EventKind::JoinedRoom: enter_phase(Phase::Waiting); break;
            case net::EventKind::Redirected: {
                // The room is on another relay of the same service: ask there, a few hops at most
                // (relays that disagree for a moment must not send us round in circles).
                std::string host;
                std::uint16_t port = 0;
                // Three hops are followed and the fourth fails. The count runs on across
                // connections; only cancel() sets it back to 0.
                if (++redirects_ > kMaxRedirects || !net::parse_relay_address(e.relay, host, port))
                    return fail("The relays could not say where the room is. Try again in a moment.");
                net::network(engine()).disconnect();
                connect_to(host, port);
                // The rest of the events belong to the connection just dropped, so the loop must
                // not go on. The new link passes through Connecting and asks for the room again.
                return;
            }
            default: break;
        }
    }
    // Needed because ask_for_room() can fail inside the loop without leaving update().
    if (mode == Mode::Starting || mode == Mode::Failed) return;
    if (phase == Phase::Connecting && n.connected()) ask_for_room();
    // Host and guest both pass through here, each on its own device. Tested before the time limit,
    // so a player who arrives in the last frame still gets a match.
    if (phase == Phase::Waiting && n.in_room() && n.players().size() >= 2) return go();
    // The limit is told in whole minutes: 300 s reads as 5, and 90 s would read as 1.
    if (phase == Phase::Waiting && now() > tim + wait_limit)
        return fail("Nobody joined in " + std::to_string(int(wait_limit / 60.0f)) + " minutes.");
}

// ---------------------------------------------------------------- drawing

namespace {
Rect centred(float W, float y, float w, float h) { return Rect{(W - w) / 2.0f, y, w, h}; }
}  // namespace

// The rows are H/6 apart and H/8 high: on a screen 720 high they start at 225, 345 and 465 and are
// 90 tall.
void foton::draw_choose(float W, float H) {
    Gui& g = gui();
    look.skin->button.font_size = int(H / 15);
    const float bw = W / 2.0f, bh = H / 8.0f;
    if (g.button(centred(W, H / 3.2f, bw, bh), "HOST")) host();
    if (g.button(centred(W, H / 3.2f + H / 6.0f, bw, bh), "JOIN")) join();
    if (g.button(centred(W, H / 3.2f + H / 3.0f, bw, bh), "QUICK MATCH")) quick();
    look.skin->label.font_size = int(H / 30);
    const std::string where = relay_setting().empty() ? "Playing on this network: the host's game is the server."
                                                      : "Relay: " + relay_setting();
    // Starts at a quarter of the width, just right of the BACK button, which ends at 0.225 W, and
    // shares its row.
    g.label(Rect{W / 40.0f + W / 5.0f + W / 40.0f, H - H / 8.0f - H / 40.0f, W - W / 2.5f, H / 8.0f}, where);
}

void foton::draw_pad(float W, float H) {
    Gui& g = gui();
    // Keys a thumb hits without looking.
    const float key_w = H / 4.6f, key_h = H / 8.2f, gap = H / 60.0f;
    const float pad_w = 3 * key_w + 2 * gap;
    const float x0 = (W - pad_w) / 2.0f, y0 = H / 3.25f;
    look.skin->button.font_size = int(H / 14);
    const char* keys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "DEL", "0", "OK"};
    for (int i = 0; i < 12; ++i) {
        // Column is i % 3 and row is i / 3 in whole numbers: "0" at index 10 lands in row 3,
        // column 1, under the "8". The division has to happen before the cast to float.
        Rect r{x0 + float(i % 3) * (key_w + gap), y0 + float(i / 3) * (key_h + gap), key_w, key_h};
        // The style is shared by all keys, so the size is lowered for the word DEL, raised again
        // for "0" and lowered for OK.
        if (i == 9) look.skin->button.font_size = int(H / 24);
        if (i == 10) look.skin->button.font_size = int(H / 14);
        if (i == 11) look.skin->button.font_size = int(H / 24);
        if (g.button(r, keys[i])) {
            if (i == 9) erase_digit();
            else if (i == 11) submit_code();
            else press_digit(keys[i][0]);
        }
    }
    // The keyboard's digits serve too.
    const InputState& in = engine().input();
    for (char d = '0'; d <= '9'; ++d)
        if (in.key_down(std::string(1, d)) || in.key_down("keypad " + std::string(1, d))) press_digit(d);
    if (in.key_down("backspace")) erase_digit();
    // Enter sends the code, unless it is pressing the focused key of the pad.
    if (!g.focus_shown() && (in.key_down("return") || in.key_down("keypad enter"))) submit_code();
}

void foton::on_gui() {
    if (!look.skin) return;
    Gui& g = gui();
    const float W = float(g.width()), H = float(g.height());
    g.skin = look.skin;
    if (look.cover) g.draw_texture(Rect{0, 0, W, H}, look.cover);
    GuiStyle& label = look.skin->label;
    // Restored at the end of the function, so a case has to leave the switch by break; a return
    // would leave the shared skin centred.
    const TextAnchor was = label.alignment;
    label.alignment = TextAnchor::MiddleCenter;
    label.font_size = int(H / 12);
    g.label(centred(W, H / 40.0f, W, H / 8.0f), "PLAY WITH FRIEND");

    const float bottom = H - H / 8.0f - H / 40.0f;
    const Rect corner{W / 40.0f, bottom, W / 5.0f, H / 8.0f};
    look.skin->button.font_size = int(H / 20);
    // Read once per pass: when a button changes the mode, the rest of the old page is still drawn
    // and the new one appears on the next pass.
    switch (mode) {
        case Mode::Choose:
            draw_choose(W, H);
            // draw_choose() has left its own larger size on the shared style.
            look.skin->button.font_size = int(H / 20);
            if (g.button(corner, "BACK")) back();
            break;
        case Mode::Host:
        case Mode::Quick: {
            g.box(centred(W, H / 5.5f, W / 1.6f, H / 1.9f));
            label.font_size = int(H / 22);
            std::string status;
            if (phase == Phase::Searching) status = "Looking for a player on this network...";
            else if (phase == Phase::Connecting) status = "Connecting...";
            else if (phase == Phase::Joining) status = "Opening the room...";
            else status = mode == Mode::Host ? "Waiting for your friend to join..." : "Waiting for another player...";
            // The code is shown once the room is open: a friend who types it then finds it.
            if (mode == Mode::Host && phase == Phase::Waiting) {
                g.label(centred(W, H / 4.8f, W, H / 12.0f), "YOUR ROOM CODE");
                label.font_size = int(H / 4.5f);
                g.label(centred(W, H / 3.6f, W, H / 3.5f), code);
                label.font_size = int(H / 26);
                g.label(centred(W, H / 1.7f, W, H / 14.0f), "Your friend taps JOIN and enters this code.");
            }
            label.font_size = int(H / 22);
            // With the code on screen the status moves below the hint: at a height of 720 the hint
            // ends near 475 and the status starts at 480. Otherwise it sits at about 327.
            g.label(centred(W, mode == Mode::Host && phase == Phase::Waiting ? H / 1.5f : H / 2.2f, W, H / 12.0f), status);
            look.skin->button.font_size = int(H / 20);
            if (g.button(corner, "CANCEL")) cancel();
            break;
        }
        case Mode::Join: {
            // The code so far, the missing digits as dashes.
            std::string shown;
            // Two digits typed, "12", show as "1 2 - -".
            for (std::size_t i = 0; i < kCodeLength; ++i) {
                if (i) shown += ' ';
                shown += i < code.size() ? code[i] : '-';
            }
            label.font_size = int(H / 26);
            g.label(centred(W, H / 7.5f, W, H / 16.0f),
                    phase == Phase::Typing ? "ENTER YOUR FRIEND'S ROOM CODE" : "JOINING ROOM");
            label.font_size = int(H / 8);
            g.label(centred(W, H / 5.0f, W, H / 9.0f), shown);
            if (phase == Phase::Typing) {
                draw_pad(W, H);
            } else {
                label.font_size = int(H / 22);
                const char* status = phase == Phase::Searching ? "Looking for the room on this network..."
                                     : phase == Phase::Waiting  ? "In the room. Starting..."
                                                                : "Connecting...";
                g.label(centred(W, H / 2.0f, W, H / 12.0f), status);
            }
            look.skin->button.font_size = int(H / 20);
            if (g.button(corner, "CANCEL")) cancel();
            break;
        }
        case Mode::Failed: {
            g.box(centred(W, H / 4.0f, W / 1.5f, H / 2.4f));
            // Messages can be long, so wrapping is switched on for this one label and then put
            // back, as the style is shared.
            const bool wrap = label.word_wrap;
            label.word_wrap = true;
            label.font_size = int(H / 24);
            g.label(centred(W, H / 3.2f, W / 1.8f, H / 4.0f), message);
            label.word_wrap = wrap;
            look.skin->button.font_size = int(H / 18);
            if (g.button(centred(W, H / 1.42f, W / 4.0f, H / 8.0f), "OK")) cancel();
            break;
        }
        // No button is drawn here: the scene change is already under way and needs the connection
        // kept.
        case Mode::Starting:
            label.font_size = int(H / 22);
            g.label(centred(W, H / 2.2f, W, H / 12.0f), "Starting the match...");
            break;
    }
    label.alignment = was;
}

}  // namespace sk::menus
