// What a networked match costs each player on the wire: two whole games (every scene and
// template of the game) in this process, flown by the computer pilot through a relay on
// 127.0.0.1 until the match ends, with every packet each game sends and receives counted.
// Prints the bytes per second of match time per player: the messages, and the UDP datagrams that
// carried them as ENet counted them (its headers, acknowledgements and pings included), with
// IPv4's and UDP's 28 bytes a datagram on top.
//
//   match_traffic [SEED]
//   match_traffic --play HOST:PORT SEED RANK
// The second form plays one game in real time (sixty frames a second) through a relay
// elsewhere: QUICK MATCH, the match flown by the computer pilot, until the rank screen; it
// prints how the match ended and the same figures (bench/net/netns_match.sh runs two).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
#include "match/target.h"
#include "menus/foton.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/net/enet_transport.h"
#include "platform/net/network.h"
#include "platform/net/relay.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

using namespace sk;

namespace {

// Wraps a transport and passes each call on to it, adding up message bytes and packets between
// start() and stop(). The wire totals work differently: ENet's own running counters are copied at
// both ends and print_figures() subtracts them, so it needs both calls made.
struct Counted : net::Transport {
    explicit Counted(std::unique_ptr<net::Transport> t)
        : inner(std::move(t)), enet(dynamic_cast<net::EnetTransport*>(inner.get())) {}
    // Nothing is reset here, so the totals describe one start-stop span per link; both callers
    // start a link once.
    void start() {
        counting = true;
        if (enet) wire0 = enet->wire();
    }
    void stop() {
        counting = false;
        if (enet) wire1 = enet->wire();
    }
    void connect() override { inner->connect(); }
    void disconnect() override { inner->disconnect(); }
    net::LinkState state() const override { return inner->state(); }
    // Counts the payload as handed over, before the inner transport adds anything or resends it;
    // those extras show up only in the wire figures.
    void send(std::span<const std::uint8_t> p, bool reliable) override {
        if (counting) {
            sent += p.size();
            ++sent_packets;
        }
        inner->send(p, reliable);
    }
    // An empty poll returns false and counts nothing, so received_packets is the number of
    // messages, not of calls.
    bool receive(std::vector<std::uint8_t>& p) override {
        if (!inner->receive(p)) return false;
        if (counting) {
            received += p.size();
            ++received_packets;
        }
        return true;
    }
    void service() override { inner->service(); }
    void flush() override { inner->flush(); }
    // Must stay declared before enet: members are initialised in this order, and enet's cast reads
    // inner after t has been moved from.
    std::unique_ptr<net::Transport> inner;
    // Borrowed from inner; null for another kind of transport, in which case no wire snapshots are
    // taken.
    net::EnetTransport* enet = nullptr;
    net::EnetTransport::Wire wire0, wire1;
    bool counting = false;
    std::uint64_t sent = 0, received = 0, sent_packets = 0, received_packets = 0;
};

// One complete game with its own engine, store and pilot. The link filter captures this, so a Game
// has to stay where it was built.
struct Game {
    Engine engine;
    Autopilot pilot{engine};
    // Not owned: it points into the transport handed back to the screen, and is null until the
    // filter has run.
    Counted* link = nullptr;
    Game(std::uint64_t seed, const std::string& relay, int plane, int rank = 10) {
        engine.random().reseed(seed);
        content::register_game(engine);
        Store& s = engine.store();
        s.set_int(vocab::key::tutorial, 1);
        s.set_int(vocab::key::avionb, plane);
        s.set_int(vocab::key::rank, rank);
        s.set_string(vocab::key::relay, relay);
        engine.start_scene("friend");
        engine.step(1.0f / 60.0f);
        // Installed before host(), join() or quick() is called, so the link they lead to is
        // already wrapped. The pointer is taken before c is moved into the returned base pointer.
        screen().link_filter = [this](std::unique_ptr<net::Transport> t) {
            auto c = std::make_unique<Counted>(std::move(t));
            link = c.get();
            return std::unique_ptr<net::Transport>(std::move(c));
        };
    }
    // Dereferences what it finds, so call it only while an object with a foton exists.
    menus::foton& screen() {
        menus::foton* f = nullptr;
        engine.for_each_object([&](Object& o) {
            if (auto* c = o.get<menus::foton>()) f = c;
        });
        return *f;
    }
    void step(bool fly) {
        engine.input().begin_frame();
        if (fly) pilot.drive();
        engine.step(1.0f / 60.0f);
    }
    bool in_match() const { return engine.scene_name() == vocab::scene::igra; }
    // Also true when the engine reports the rank screen as a missing scene, so arriving there
    // counts even if it cannot be shown.
    bool at_ranks() const {
        return engine.scene_name() == vocab::scene::ranks || engine.missing_scene() == vocab::scene::ranks;
    }
    // Null when no object tagged as player has an enabled target, as outside a match, so callers
    // test it every frame.
    match::target* rules() {
        for (Object* o : engine.find_all(vocab::tag::player))
            if (auto* t = o->get<match::target>(); t && t->enabled()) return t;
        return nullptr;
    }
};

// Rates are per second of game time, so secs must be above zero. With 20 datagrams of 50 bytes in
// each second, the wire rate is 20 * 50 + 20 * 28 = 1560 B/s.
void print_figures(const char* name, const Counted& c, double secs) {
    const double out_dgrams = double(c.wire1.datagrams_sent - c.wire0.datagrams_sent);
    const double in_dgrams = double(c.wire1.datagrams_received - c.wire0.datagrams_received);
    const double wire_out = (double(c.wire1.bytes_sent - c.wire0.bytes_sent) + 28.0 * out_dgrams) / secs;
    const double wire_in = (double(c.wire1.bytes_received - c.wire0.bytes_received) + 28.0 * in_dgrams) / secs;
    std::printf("%s: match %.0f s; sent %.0f B/s of messages (%.1f a second), %.0f B/s as %.1f datagrams a second; "
                "received %.0f B/s of messages (%.1f a second), %.0f B/s as %.1f datagrams a second\n",
                name, secs, double(c.sent) / secs, double(c.sent_packets) / secs, wire_out, out_dgrams / secs,
                double(c.received) / secs, double(c.received_packets) / secs, wire_in, in_dgrams / secs);
}

// Returns 0 only if the rank screen was reached and the rank keys kept their values; a failed
// connection, a timeout or a changed key gives 1.
int play(const std::string& relay, std::uint64_t seed, int rank) {
    Game g(seed, relay, int(seed % 5), rank);
    // Through heavy loss, ENet's doubling resends may leave a packet unanswered for many seconds.
    g.screen().connect_timeout_ms = 15000;
    if (const char* t = std::getenv("SK_LINK_TIMEOUT_MS")) g.screen().lost_after_ms = std::uint32_t(std::atoi(t));
    g.screen().quick();
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    bool by_kills = false, by_notice = false, lost = false, counting = false;
    float t0 = 0, t1 = 0;
    const auto give_up = Clock::now() + std::chrono::minutes(10);
    while (!g.at_ranks() && Clock::now() < give_up) {
        const bool match = g.in_match();
        // The t0 == 0 test lets counting begin only once: after the link drops, the match scene
        // may still be running, but t0 is already set.
        if (match && !counting && g.link && !g.link->counting && t0 == 0) {
            g.link->start();
            counting = true;
            t0 = g.engine.now();
        }
        g.step(match);
        // The results are latched frame by frame, because the plane and its rules may be gone by
        // the time the loop ends.
        if (match::target* t = g.rules()) {
            by_kills = by_kills || t->c == -1;
            by_notice = by_notice || t->pobeda == 1;
            lost = lost || t->defeated();
        }
        // Stops with the link, so that the linkless seconds before the rank screen do not dilute
        // the rates.
        if (counting && !net::network(g.engine).connected()) {
            g.link->stop();
            counting = false;
            t1 = g.engine.now();
        }
        // The scene name is tested first, since screen() needs the foton to exist.
        if (g.engine.scene_name() == "friend" && g.screen().mode == menus::foton::Mode::Failed) {
            std::printf("player %llu: failed: %s\n", static_cast<unsigned long long>(seed), g.screen().message.c_str());
            return 1;
        }
        // A sixtieth of a second in microseconds, rounded. Sleeping until a point on a fixed
        // schedule lets the frames after a slow one catch up.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    if (counting) {
        g.link->stop();
        t1 = g.engine.now();
    }
    const Store& s = g.engine.store();
    const bool untouched = s.get_int(vocab::key::rank) == rank && s.get_int(vocab::key::rank1) == 0 &&
                           s.get_int(vocab::key::rank2) == 0 && s.get_int(vocab::key::rankplus) == 0 &&
                           s.get_int(vocab::key::nagrada) == 0;
    // The order decides: a win by kills is reported as such even if pobeda was also seen at 1.
    const char* how = by_kills    ? "won by kills"
                      : by_notice ? "won by the opponent's defeat"
                      : lost      ? "defeated"
                                  : "no result (the link was lost, or the opponent left)";
    std::printf("player %llu (rank %d): %s; reached %s; rank keys %s\n", static_cast<unsigned long long>(seed), rank,
                how, g.at_ranks() ? "\"ranks\"" : "no rank screen (gave up)", untouched ? "untouched" : "WRITTEN");
    if (g.link && t1 > t0) print_figures(("player " + std::to_string(seed)).c_str(), *g.link, double(t1 - t0));
    return g.at_ranks() && untouched ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--play")
        return play(argv[2], std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]));
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 11;
    net::Relay relay;
    net::RelayOptions o;
    o.bind = "127.0.0.1";
    // Port 0 lets the system pick a free one; relay.port() gives it back below.
    o.port = 0;
    o.rules.room_capacity = 2;
    // Frames follow each other faster than real time here; the rate limit counts real time.
    o.limits.messages_per_second = o.limits.message_burst = 1e9;
    o.limits.bytes_per_second = o.limits.byte_burst = 1e12;
    std::string error;
    if (!relay.start(o, error)) {
        std::fprintf(stderr, "match_traffic: %s\n", error.c_str());
        return 1;
    }
    const std::string address = "127.0.0.1:" + std::to_string(relay.port());
    Game host(seed, address, 4), guest(seed + 1, address, 0);
    // Relay and games share this thread, so every wait has to be a loop of rounds: without them no
    // message moves. A round advances each game by a sixtieth of a second.
    auto round = [&](bool fly) {
        relay.service(0);
        host.step(fly);
        guest.step(fly);
    };
    host.screen().host();
    // The code is read right after this, so the host must be waiting in its room first. At most
    // 5000 rounds, about 83 seconds of game time.
    for (int i = 0; i < 5000 && host.screen().phase != menus::foton::Phase::Waiting; ++i) round(false);
    const std::string code = host.screen().code;
    guest.screen().join();
    for (char d : code) guest.screen().press_digit(d);
    guest.screen().submit_code();
    for (int i = 0; i < 5000 && !(host.in_match() && guest.in_match()); ++i) round(false);
    // Also catches a host that never got its room; the links are checked because they are
    // dereferenced from here on.
    if (!host.in_match() || !guest.in_match() || !host.link || !guest.link) {
        std::fprintf(stderr, "match_traffic: the games did not meet\n");
        return 1;
    }
    host.link->start();
    guest.link->start();
    const float t0 = host.engine.now();
    float t1 = t0;
    // At most 15 minutes of game time, 54,000 rounds.
    for (int i = 0; i < 60 * 60 * 15; ++i) {
        round(true);
        // The host's link ends the measurement for both games, so one time span serves both sets
        // of figures. The rounds go on until the guest is disconnected too.
        if (host.link->counting && !net::network(host.engine).connected()) {
            host.link->stop();
            guest.link->stop();
            t1 = host.engine.now();
        }
        if (!host.link->counting && !net::network(guest.engine).connected()) break;
    }
    // Still connected at the round limit: close the measurement here, or wire1 and t1 would never
    // be set.
    if (host.link->counting) {
        host.link->stop();
        guest.link->stop();
        t1 = host.engine.now();
    }
    const double secs = t1 - t0;
    for (const auto& [name, g] : {std::pair{"host", &host}, std::pair{"guest", &guest}}) {
        print_figures(name, *g->link, secs);
    }
    return 0;
}
