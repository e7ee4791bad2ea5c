// PLAY WITH FRIEND end to end: whole games (every scene and template of the game) in this
// process, meeting through a relay on 127.0.0.1 over ENet, from the screen's buttons to the end
// of a networked match flown by the computer pilot on both sides. Waits are bounded by frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/autopilot.h"
#include "lossy_link.h"
#include "content/scenes/game_scenes.h"
#include "match/target.h"
#include "menus/foton.h"
#include "menus/nazad.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/net/relay.h"
#include "platform/store/store.h"
#include "relay/redis_directory.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

using menus::foton;
constexpr float kDt = 1.0f / 60.0f;

// A port for this process's local searches, away from the game's own.
std::uint16_t search_port() { return static_cast<std::uint16_t>(30000 + getpid() % 20000); }

struct Game {
    Engine engine;
    std::shared_ptr<Autopilot> pilot = std::make_shared<Autopilot>(engine);
    bool flying = false;

    Game(std::uint64_t seed, const std::string& relay, int plane, int rank = 0) {
        engine.random().reseed(seed);
        content::register_game(engine);
        Store& s = engine.store();
        s.set_int(vocab::key::tutorial, 1);
        s.set_int(vocab::key::avionb, plane);
        s.set_int(vocab::key::mapep, 0);
        s.set_int(vocab::key::rank, rank);
        s.set_int(vocab::key::solo, 1);
        s.set_string(vocab::key::relay, relay);
        engine.start_scene("friend");
        step();
        foton& f = screen();
        f.relay_port = 0;  // any free port: tests run side by side
        f.discovery_port = search_port();
        f.search_target = "127.0.0.1";
        f.connect_timeout_ms = 1500;
    }
    foton& screen() {
        foton* f = nullptr;
        engine.for_each_object([&](Object& o) {
            if (auto* c = o.get<foton>()) f = c;
        });
        EXPECT_NE(f, nullptr);
        return *f;
    }
    void step() {
        engine.input().begin_frame();
        if (flying) pilot->drive();
        engine.step(kDt);
    }
    void type(const std::string& code) {
        screen().join();
        for (char d : code) screen().press_digit(d);
        screen().submit_code();
    }
    net::Network& net() { return net::network(engine); }
    bool in_match() const { return engine.scene_name() == vocab::scene::igra; }
    // The rank screen was asked for (whether or not this build has it yet).
    bool at_ranks() const {
        return engine.scene_name() == vocab::scene::ranks || engine.missing_scene() == vocab::scene::ranks;
    }
    match::target* rules() {
        for (Object* o : engine.find_all(vocab::tag::player))
            if (auto* t = o->get<match::target>(); t && t->enabled()) return t;
        return nullptr;
    }
};

class Friends : public ::testing::Test {
protected:
    net::Relay relay;
    bool relay_down = false;  // stops answering, as a relay that crashed or a cut cable
    std::string address;
    std::vector<Game*> games;

    void SetUp() override {
        net::RelayOptions o = relay_options();
        std::string error;
        ASSERT_TRUE(relay.start(o, error)) << error;
        address = "127.0.0.1:" + std::to_string(relay.port());
    }
    static net::RelayOptions relay_options() {
        net::RelayOptions o;
        o.bind = "127.0.0.1";
        o.port = 0;
        o.rules.room_capacity = 2;
        // Frames here follow each other far faster than in real time, and the relay's rate limit
        // counts real time: it would cut a match played at this pace.
        o.limits.messages_per_second = o.limits.message_burst = 1e9;
        o.limits.bytes_per_second = o.limits.byte_burst = 1e12;
        for (const std::string& t : vocab::templ::networked()) o.rules.templates.insert(t);
        for (std::string_view c : vocab::call::all) o.rules.calls.emplace(c);
        for (std::string_view map : vocab::templ::maps) o.rules.room_objects.emplace(map);
        return o;
    }
    std::vector<net::Relay*> more_relays;  // serviced with the first
    void round() {
        if (relay.running() && !relay_down) relay.service(0);
        for (net::Relay* r : more_relays) r->service(0);
        for (Game* g : games) g->step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    bool until(const std::function<bool()>& done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            round();
        }
        return done();
    }
};

TEST_F(Friends, HostAndJoinMeetThroughTheStoredRelayAndBothStartTheMatch) {
    Game host(1, address, 2), guest(2, address, 5);
    games = {&host, &guest};
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    const std::string code = host.screen().code;
    ASSERT_EQ(code.size(), foton::kCodeLength);
    guest.type(code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    for (Game* g : games) {
        EXPECT_EQ(g->engine.store().get_int(vocab::key::solo), 0);
        EXPECT_TRUE(g->net().connected());
        EXPECT_EQ(g->net().room_name(), code);
    }
    EXPECT_TRUE(host.net().is_master_client());
    // Each game spawns its own plane; both see both, and one map (the master's).
    ASSERT_TRUE(until([&] {
        return host.engine.find_all(vocab::tag::player).size() + host.engine.find_all(vocab::tag::pray).size() == 2 &&
               guest.engine.find_all(vocab::tag::player).size() + guest.engine.find_all(vocab::tag::pray).size() == 2;
    }));
    EXPECT_EQ(relay.stats().rooms.refused_messages, 0u);
    EXPECT_EQ(relay.stats().rooms.rejected_packets, 0u);
}

// The host leaves in the middle of the match: the guest becomes master client, keeps the map
// the host spawned (the ground it flies over) and plays on.
TEST_F(Friends, WhenTheHostLeavesMidMatchTheGuestKeepsTheMapAndTakesOver) {
    Game host(21, address, 2), guest(22, address, 5);
    games = {&host, &guest};
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    guest.type(host.screen().code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    const std::string map(vocab::templ::maps[0]);
    auto has_map = [&](Game& g) {
        bool found = false;
        g.engine.for_each_object([&](Object& o) { found = found || (o.name() == map && !o.destroyed()); });
        return found;
    };
    ASSERT_TRUE(until([&] { return has_map(guest) && guest.engine.find_all(vocab::tag::pray).size() == 1; }));
    for (int i = 0; i < 120; ++i) round();
    games = {&guest};
    host.net().disconnect();
    ASSERT_TRUE(until([&] { return guest.net().is_master_client(); }));
    for (int i = 0; i < 120; ++i) round();
    EXPECT_TRUE(has_map(guest));
    EXPECT_TRUE(guest.net().connected());
    EXPECT_TRUE(guest.in_match());
    EXPECT_TRUE(guest.engine.find_all(vocab::tag::pray).empty());  // the host's plane went with it
    ASSERT_NE(guest.rules(), nullptr);
    EXPECT_GE(guest.rules()->a, 0);
}

// The relay goes silent mid-match: each game sees its connection lost and goes to the rank
// screen, and neither books anything.
TEST_F(Friends, ALostRelayEndsTheMatchAtTheRankScreen) {
    Game host(31, address, 1, 5), guest(32, address, 2, 5);
    games = {&host, &guest};
    // Soon, but not so soon that loading the match scene on a busy machine counts as silence.
    for (Game* g : games) g->screen().lost_after_ms = 2500;
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    guest.type(host.screen().code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    for (int i = 0; i < 60; ++i) round();
    relay_down = true;
    int lost = 0;
    bool ended_by_rules = false;
    ASSERT_TRUE(until(
        [&] {
            for (Game* g : games) {
                for (const net::Event& e : g->net().events()) lost += e.kind == net::EventKind::ConnectionLost;
                if (match::target* t = g->rules()) ended_by_rules = ended_by_rules || t->won() || t->defeated();
            }
            return host.at_ranks() && guest.at_ranks();
        },
        60000));
    EXPECT_EQ(lost, 2);
    EXPECT_FALSE(ended_by_rules);
    for (Game* g : games) {
        EXPECT_EQ(g->engine.store().get_int(vocab::key::rank), 5);
        EXPECT_EQ(g->engine.store().get_int(vocab::key::rank1), 0);
        EXPECT_EQ(g->engine.store().get_int(vocab::key::rank2), 0);
    }
}

// The back key: from the pad or a wait back to choosing (connection dropped, single play
// again); from choosing back to the chooser scene.
TEST_F(Friends, TheBackKeyLeadsBackAStepAtATime) {
    Game g(41, address, 0);
    games = {&g};
    g.screen().host();
    ASSERT_TRUE(until([&] { return g.screen().phase == foton::Phase::Waiting; }));
    g.screen().object().send_message(menus::kBackMessage);
    EXPECT_EQ(g.screen().mode, foton::Mode::Choose);
    EXPECT_FALSE(g.net().connected());
    EXPECT_EQ(g.engine.store().get_int(vocab::key::solo), 1);
    g.screen().join();
    g.screen().press_digit('4');
    g.screen().object().send_message(menus::kBackMessage);
    EXPECT_EQ(g.screen().mode, foton::Mode::Choose);
    EXPECT_TRUE(g.screen().code.empty());
    g.screen().object().send_message(menus::kBackMessage);
    g.step();
    EXPECT_TRUE(g.engine.scene_name() == vocab::scene::room || g.engine.missing_scene() == vocab::scene::room);
}

// No relay set up: the host's game runs one and the guest finds it on the local network.
TEST_F(Friends, WithoutARelayTheHostsGameIsTheServerAndIsFoundOnTheNetwork) {
    relay.stop();
    Game host(3, "", 0), guest(4, "", 1);
    games = {&host, &guest};
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    guest.type(host.screen().code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    EXPECT_EQ(guest.net().room_name(), host.net().room_name());
}

TEST_F(Friends, TwoQuickMatchesPairUp) {
    Game a(5, address, 0), b(6, address, 3);
    games = {&a, &b};
    a.screen().quick();
    ASSERT_TRUE(until([&] { return a.screen().phase == foton::Phase::Waiting; }));
    b.screen().quick();
    ASSERT_TRUE(until([&] { return a.in_match() && b.in_match(); }));
    EXPECT_EQ(a.net().room_name(), b.net().room_name());
}

struct FailureCase {
    std::string name;
    std::string relay;  // "@" = the test's relay
    std::function<void(Game& g, Game& other)> act;
    std::string message;  // a part of the message shown
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failing : public Friends, public ::testing::WithParamInterface<FailureCase> {};

// Each failure shows its message and leads back to choosing, "solo" = 1 and no connection.
TEST_P(Failing, ShowsWhyAndLeadsBackToChoosing) {
    const FailureCase& c = GetParam();
    const std::string r = c.relay == "@" ? address : c.relay;
    Game g(7, r, 0), other(8, r, 0);
    games = {&g, &other};
    c.act(g, other);
    ASSERT_TRUE(until([&] { return g.screen().mode == foton::Mode::Failed; }, 6000));
    EXPECT_NE(g.screen().message.find(c.message), std::string::npos) << g.screen().message;
    EXPECT_EQ(g.engine.store().get_int(vocab::key::solo), 1);
    EXPECT_FALSE(g.net().connected());
    g.screen().cancel();  // the OK button
    EXPECT_EQ(g.screen().mode, foton::Mode::Choose);
    EXPECT_FALSE(g.in_match());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failing,
    ::testing::Values(
        FailureCase{"NoSuchRoom", "@", [](Game& g, Game&) { g.type("1234"); }, "No room has the code 1234"},
        FailureCase{"NobodyAtTheRelay", "127.0.0.1:9", [](Game& g, Game&) { g.screen().host(); }, "did not answer"},
        FailureCase{"BadRelaySetting", "relay:99999", [](Game& g, Game&) { g.screen().host(); }, "not valid"},
        FailureCase{"NotOnThisNetwork", "",
                    [](Game& g, Game&) {
                        g.screen().search_limit = 1.0f;
                        g.type("4321");
                    },
                    "No game with the code 4321"},
        FailureCase{"NobodyCameInTime", "@",
                    [](Game& g, Game&) {
                        g.screen().wait_limit = 2.0f;
                        g.screen().host();
                    },
                    "Nobody joined"}),
    [](const auto& p) { return p.param.name; });

TEST_F(Friends, AThirdPlayerFindsTheRoomFull) {
    Game host(9, address, 0), guest(10, address, 1), third(13, address, 2);
    games = {&host, &guest, &third};
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    const std::string code = host.screen().code;
    guest.type(code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    third.type(code);
    ASSERT_TRUE(until([&] { return third.screen().mode == foton::Mode::Failed; }));
    EXPECT_NE(third.screen().message.find("full"), std::string::npos) << third.screen().message;
    EXPECT_EQ(third.engine.store().get_int(vocab::key::solo), 1);
    EXPECT_TRUE(host.net().connected());
    EXPECT_EQ(host.net().players().size(), 2u);
}

// The whole networked match, both sides flown by the computer pilot: one is shot down a fourth
// time and tells the other it has won, both end and reach "ranks", and neither books a rank. (At
// rank 10, 35 hits win by kills, so the four lives run out first: a rocket that reaches a plane
// the shooter's device still shows, though it is already down on its owner's, counts a hit
// without taking a life, the more often the slower the link.)
class Match : public Friends, public ::testing::WithParamInterface<bool> {};

TEST_P(Match, AutopilotsPlayANetworkedMatchToItsEnd) {
    const bool lossy = GetParam();
    Game host(11, address, 4, 10), guest(12, address, 0, 10);
    games = {&host, &guest};
    std::vector<testing::LossyLink*> links;
    if (lossy)
        for (Game* g : games)
            g->screen().link_filter = [&links, &host, g](std::unique_ptr<net::Transport> t) {
                auto l = std::make_unique<testing::LossyLink>(std::move(t), std::uint64_t(g == &host ? 7 : 9));
                links.push_back(l.get());
                return std::unique_ptr<net::Transport>(std::move(l));
            };
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    guest.type(host.screen().code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    host.flying = guest.flying = true;
    bool host_won = false, host_lost = false, guest_won = false, guest_lost = false;
    auto ended = [&] {
        for (auto [g, won, lost] : {std::tuple{&host, &host_won, &host_lost}, std::tuple{&guest, &guest_won, &guest_lost}})
            if (match::target* t = g->rules()) {
                *won = *won || t->won();
                *lost = *lost || t->defeated();
            }
        return host.at_ranks() && guest.at_ranks();
    };
    ASSERT_TRUE(until(ended, 60 * 60 * 10))
        << "no end within ten minutes of match time: " << host_won << host_lost << guest_won << guest_lost;
    EXPECT_TRUE((host_won && guest_lost) || (guest_won && host_lost))
        << host_won << host_lost << guest_won << guest_lost;
    for (Game* g : games) {
        const Store& s = g->engine.store();
        EXPECT_EQ(s.get_int(vocab::key::rank), 10);
        EXPECT_EQ(s.get_int(vocab::key::rank1), 0);
        EXPECT_EQ(s.get_int(vocab::key::rank2), 0);
        EXPECT_EQ(s.get_int(vocab::key::rankplus), 0);
        EXPECT_EQ(s.get_int(vocab::key::nagrada), 0);
    }
    // Nobody sent what is not theirs to send. (A call on a rocket that has just gone may still
    // be on its way, and is refused as a call on nothing.)
    const net::RelayStats rs = relay.stats();
    for (net::Refusal r : {net::Refusal::ForeignObject, net::Refusal::ForeignIdentity, net::Refusal::UnknownTemplate,
                           net::Refusal::UnknownCall, net::Refusal::Malformed, net::Refusal::ServerOnly})
        EXPECT_EQ(rs.refused(r), 0u) << net::to_string(r);
    if (lossy) {
        ASSERT_EQ(links.size(), 2u);
        EXPECT_GT(links[0]->dropped + links[1]->dropped, 100u);  // the link was as bad as it says
    }
}

INSTANTIATE_TEST_SUITE_P(Links, Match, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("Lossy") : std::string("Clean"); });

// A victory by kills: at rank 0 the host needs four hits, the guest (rank 10) thirty-five. The
// host's fourth hit wins it the match before the guest has lost its fourth life, and the guest's
// match must end too, as a defeat: both reach "ranks", neither books a rank.
class ByKills : public Friends, public ::testing::WithParamInterface<bool> {};

TEST_P(ByKills, TheVictoryOnOneSideIsTheDefeatOnTheOther) {
    const bool lossy = GetParam();
    Game host(lossy ? 55 : 51, address, 4, 0), guest(lossy ? 56 : 52, address, 0, 10);
    games = {&host, &guest};
    if (lossy)
        for (Game* g : games)
            g->screen().link_filter = [&host, g](std::unique_ptr<net::Transport> t) {
                return std::unique_ptr<net::Transport>(
                    std::make_unique<testing::LossyLink>(std::move(t), std::uint64_t(g == &host ? 17 : 19)));
            };
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    guest.type(host.screen().code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    host.flying = guest.flying = true;
    bool host_by_kills = false, host_lost = false, guest_won = false, guest_lost = false;
    int guest_deaths = 0;  // the most it had before its match ended
    auto ended = [&] {
        if (match::target* t = host.rules()) {
            host_by_kills = host_by_kills || t->c == -1;
            host_lost = host_lost || t->defeated();
        }
        if (match::target* t = guest.rules()) {
            guest_won = guest_won || t->won();
            guest_lost = guest_lost || t->defeated();
            guest_deaths = std::max(guest_deaths, t->a);
        }
        return host.at_ranks() && guest.at_ranks();
    };
    ASSERT_TRUE(until(ended, 60 * 60 * 10))
        << "no end within ten minutes of match time: " << host_by_kills << host_lost << guest_won << guest_lost;
    EXPECT_TRUE(host_by_kills);
    EXPECT_FALSE(host_lost);
    EXPECT_TRUE(guest_lost);
    EXPECT_FALSE(guest_won);
    EXPECT_LT(guest_deaths, match::target::kNetworkedLives);  // the notice ended it, not its own lives
    for (Game* g : games) {
        const Store& s = g->engine.store();
        EXPECT_EQ(s.get_int(vocab::key::rank1), 0);
        EXPECT_EQ(s.get_int(vocab::key::rank2), 0);
        EXPECT_EQ(s.get_int(vocab::key::rankplus), 0);
        EXPECT_EQ(s.get_int(vocab::key::nagrada), 0);
    }
    EXPECT_EQ(host.engine.store().get_int(vocab::key::rank), 0);
    EXPECT_EQ(guest.engine.store().get_int(vocab::key::rank), 10);
    EXPECT_EQ(relay.stats().refused(net::Refusal::UnknownCall), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, ByKills, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("Lossy") : std::string("Clean"); });

}  // namespace
}  // namespace sk

// ---------------------------------------------------------------- past one relay

namespace sk {
namespace {

// A redis-server of the test's own, on a free loopback port, in a temporary folder that goes
// with it. `why` says what is missing when it cannot start.
class RedisServer {
public:
    ~RedisServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool start(std::string& why) {
        const char* candidates[] = {"/usr/bin/redis-server", "/usr/local/bin/redis-server", "/usr/sbin/redis-server"};
        std::string exe;
        for (const char* c : candidates)
            if (::access(c, X_OK) == 0) exe = c;
        if (exe.empty()) {
            why = "redis-server is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        port_ = free_port();
        char tmpl[] = "/tmp/skv-redis-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            why = "no temporary folder";
            return false;
        }
        dir_ = tmpl;
        const std::string port = std::to_string(port_), log = dir_ + "/redis.log";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // not left behind by a test that crashed
            ::execl(exe.c_str(), exe.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
                    "--appendonly", "no", "--dir", dir_.c_str(), "--logfile", log.c_str(), "--daemonize", "no",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            if (ping()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why = "redis-server did not start";
        return false;
    }
    std::uint16_t port() const { return port_; }
    // A TCP port nothing listens on (bound for a moment, then let go).
    static std::uint16_t free_port() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        return ntohs(a.sin_port);
    }

private:
    bool ping() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port_);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::write(fd, "PING\r\n", 6) == 6;
        char buf[16] = {};
        ok = ok && ::read(fd, buf, sizeof buf - 1) > 0 && std::string(buf).rfind("+PONG", 0) == 0;
        ::close(fd);
        return ok;
    }
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::string dir_;
};

// Two relays sharing one directory; the fixture's own relay stays out of it.
class Shared : public Friends {
protected:
    RedisServer redis;
    net::Relay relay_a, relay_b;
    std::string address_a, address_b;
    std::vector<std::string> log;

    void start_relay(net::Relay& r, std::string& addr, std::uint16_t redis_port) {
        net::RelayOptions o = relay_options();
        relay::DirectoryOptions d;
        d.port = redis_port;
        d.log = [this](const std::string& line) { log.push_back(line); };
        auto dir = std::make_shared<relay::RedisDirectory>(d);
        o.directory = dir;
        std::string error;
        ASSERT_TRUE(r.start(o, error)) << error;
        addr = "127.0.0.1:" + std::to_string(r.port());
        dir->set_address(addr);
        more_relays.push_back(&r);
    }
    void SetUp() override {
        Friends::SetUp();
        std::string why;
        if (!redis.start(why)) GTEST_SKIP() << why;
        start_relay(relay_a, address_a, redis.port());
        start_relay(relay_b, address_b, redis.port());
    }
};

TEST_F(Shared, AFriendAskingAnotherRelayIsSentToTheRoomsRelay) {
    Game host(61, address_a, 2), guest(62, address_b, 5);
    games = {&host, &guest};
    host.screen().host();
    ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
    const std::string code = host.screen().code;
    guest.type(code);
    ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
    EXPECT_EQ(guest.net().room_name(), code);
    EXPECT_EQ(relay_b.stats().rooms.redirects, 1u);
    EXPECT_EQ(relay_a.stats().room_count, 1u);
    EXPECT_EQ(relay_b.stats().room_count, 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(Shared, QuickMatchesOnTwoRelaysPairUp) {
    Game a(63, address_a, 0), b(64, address_b, 3);
    games = {&a, &b};
    a.screen().quick();
    ASSERT_TRUE(until([&] { return a.screen().phase == foton::Phase::Waiting; }));
    b.screen().quick();
    ASSERT_TRUE(until([&] { return a.in_match() && b.in_match(); }));
    EXPECT_EQ(a.net().room_name(), b.net().room_name());
    EXPECT_EQ(relay_b.stats().rooms.redirects, 1u);
    // Both are in: the room waits for nobody, on this relay or any other.
    EXPECT_EQ(relay_a.stats().room_count, 1u);
    Game c(65, address_b, 1);
    games.push_back(&c);
    c.screen().quick();
    ASSERT_TRUE(until([&] { return c.screen().phase == foton::Phase::Waiting; }));
    EXPECT_EQ(relay_b.stats().room_count, 1u);  // opened its own
}

// A room code another relay holds is not handed out twice, and a room that empties leaves the
// directory: the code is free again for anyone.
TEST_F(Shared, ACodeIsHeldByOneRelayAtATime) {
    Game first(66, address_a, 0), second(67, address_b, 0);
    games = {&first, &second};
    first.screen().host();
    ASSERT_TRUE(until([&] { return first.screen().phase == foton::Phase::Waiting; }));
    const std::string code = first.screen().code;
    // The second host draws the same code first (before it reaches its relay), and must take
    // another.
    second.screen().host();
    second.screen().code = code;
    ASSERT_TRUE(until([&] { return second.screen().phase == foton::Phase::Waiting; }));
    EXPECT_NE(second.screen().code, code);
    first.screen().cancel();
    Game third(68, address_b, 0);
    games = {&second, &third};
    for (int i = 0; i < 30; ++i) round();
    third.type(code);
    ASSERT_TRUE(until([&] { return third.screen().mode == foton::Mode::Failed; }));
    EXPECT_NE(third.screen().message.find("No room has the code"), std::string::npos) << third.screen().message;
}

// No directory at the address given: the relay says so once and serves its own rooms alone.
TEST_F(Friends, ARelayWhoseDirectoryIsDownGoesOnAlone) {
    std::vector<std::string> lines;
    relay::DirectoryOptions d;
    d.port = RedisServer::free_port();
    d.log = [&lines](const std::string& line) { lines.push_back(line); };
    auto dir = std::make_shared<relay::RedisDirectory>(d);
    net::RelayOptions o = relay_options();
    o.directory = dir;
    net::Relay alone;
    std::string error;
    ASSERT_TRUE(alone.start(o, error)) << error;
    const std::string at = "127.0.0.1:" + std::to_string(alone.port());
    dir->set_address(at);
    more_relays.push_back(&alone);
    for (int pair = 0; pair < 2; ++pair) {
        Game host(71 + 2 * pair, at, 2), guest(72 + 2 * pair, at, 5);
        games = {&host, &guest};
        host.screen().host();
        ASSERT_TRUE(until([&] { return host.screen().phase == foton::Phase::Waiting; }));
        guest.type(host.screen().code);
        ASSERT_TRUE(until([&] { return host.in_match() && guest.in_match(); }));
        Game quick1(81 + 2 * pair, at, 0), quick2(82 + 2 * pair, at, 1);
        games = {&host, &guest, &quick1, &quick2};
        quick1.screen().quick();
        ASSERT_TRUE(until([&] { return quick1.screen().phase == foton::Phase::Waiting; }));
        quick2.screen().quick();
        ASSERT_TRUE(until([&] { return quick1.in_match() && quick2.in_match(); }));
        games.clear();
    }
    EXPECT_FALSE(dir->reachable());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("does not answer"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace sk
