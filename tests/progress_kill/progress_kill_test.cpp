// The real game, headless, killed at each write of its store in turn while a player buys a
// plane in the hangar, buys a map, takes a rank reward or finishes a match. Whatever the moment,
// the store opens clean afterwards and the keys that change together (skulls and the thing
// bought; the reward flag, skulls and rockets; the streaks, rank and reward flag of a match
// result) hold either all their old values or all their new ones. A reward or a purchase
// interrupted and played again is made exactly once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../store/store_test_util.h"
#include "platform/store/store.h"

extern char** environ;

namespace sk {
namespace {

// Each key of `keys` as the store holds it, "-" when absent.
std::vector<std::string> snapshot(const Store& s, const std::vector<std::string>& keys) {
    std::map<std::string, std::string> held;
    for (const StoreEntry& e : s.entries()) {
        switch (e.type) {
            case StoreType::Int: held[e.key] = "int " + std::to_string(e.i); break;
            case StoreType::Float: held[e.key] = "float " + std::to_string(e.f); break;
            case StoreType::String: held[e.key] = "string " + e.s; break;
        }
    }
    std::vector<std::string> out;
    for (const std::string& k : keys) out.push_back(held.count(k) ? k + "=" + held[k] : k + "=-");
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

struct Scenario {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;  // the store before the run
    std::vector<std::string> flags;                   // after --headless --store FILE --input-script FILE
    std::function<std::string()> script;
    std::vector<std::string> together;  // the keys that change all at once
    bool once;  // played again after a kill, the change is made once: the unbroken run's result
    // Further consistency of a killed run's store; an empty answer when it holds.
    std::function<std::string(const Store&)> check;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::string lines(std::initializer_list<const char*> l) {
    std::string out;
    for (const char* s : l) out += std::string(s) + "\n";
    return out;
}

// Pointer positions are pixels from the bottom-left of the 1280x720 headless screen.
const Scenario kScenarios[] = {
    {"HangarPurchase",
     {{"skul", 1230}},  // plane 6 costs 30 * 6 * 6 + its supplement of 150
     {"--frames", "120", "--seed", "5", "--scene", "nebodrom"},
     [] {
         // Six presses of the right arrow bring plane 6 on show, then "BUY".
         std::string s = "{\"frame\": 0, \"pointer\": [1080, 309]}\n";
         for (int f = 10; f <= 60; f += 10) s += "{\"frame\": " + std::to_string(f) + ", \"tap\": [1080, 309]}\n";
         return s + "{\"frame\": 80, \"tap\": [640, 47]}\n";
     },
     {"skul", "avionce6", "avionb"},
     // Played again, the arrows would start from the plane bought and show another one.
     false,
     [](const Store& s) -> std::string {
         // The hangar stores the sensitivity of the plane on show as it opens; the purchase
         // stores the new plane's with it.
         if ((s.get_int("avionce6") == 1) != (s.get_float("sensitiv") == 1.4f))
             return "the sensitivity does not go with the purchase";
         return "";
     }},
    {"MapPurchase",
     {{"skul", 250}, {"tutorial", 1}},
     {"--frames", "61", "--scene", "mapa"},
     // The right arrow, "BUY" with exactly the price of the second map, then play.
     [] {
         return lines({R"({"frame": 20, "tap": [1048, 320]})", R"({"frame": 40, "tap": [640, 58]})",
                       R"({"frame": 60, "tap": [1157, 69]})"});
     },
     {"skul", "1mape"},
     true,
     [](const Store& s) -> std::string {
         // Play picks the map for the next match only once it is owned.
         if (s.get_int("mapep") == 1 && s.get_int("1mape") != 1) return "the next match's map is not owned";
         return "";
     }},
    {"RankReward",
     // A won match at rank 4 reached a new highest rank: the rank screen pays its reward.
     {{"rank", 4}, {"rankplus", 4}, {"nagrada", 1}, {"skul", 5}, {"rank2", 0}},
     {"--frames", "120", "--seed", "4", "--scene", "ranks"},
     [] { return lines({R"({"frame": 30, "tap": [1157, 69]})"}); },
     {"nagrada", "skul", "raketaplus"},
     true,
     nullptr},
    {"MatchResult",
     // Flown into the ground until the lives are gone; the defeat is booked as the match ends.
     {{"solo", 1}, {"avionb", 0}, {"mapep", 0}, {"rank", 5}, {"rank1", 0}, {"rank2", 1}, {"rank10", 0}},
     {"--frames", "18000", "--until-scene", "ranks", "--seed", "3", "--scene", "igra"},
     [] {
         // Every 5 s, a third of a second of stick forward: a dive the terrain avoidance cannot save.
         std::string s;
         for (int f = 0; f < 18000; ++f)
             if (f % 300 < 20) s += "{\"frame\":" + std::to_string(f) + ",\"axes\":{\"Mouse Y\":-4}}\n";
         return s;
     },
     {"rank", "rank1", "rank2", "rank10", "rankplus", "nagrada"},
     false,
     nullptr},
};

class ProgressKill : public ::testing::TestWithParam<Scenario> {
protected:
    // Runs the game on `store`; `crash_at` > 0 kills it before that store statement. Returns
    // the signal that ended it, or 1000 + its exit code.
    int run(const std::string& store, long crash_at) {
        std::vector<std::string> args = {SK_GAME, "--headless", "--store", store, "--input-script", script_};
        args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("SK_STORE_CRASH_AT=", 0) != 0) env_strings.emplace_back(*e);
        if (crash_at > 0) env_strings.push_back("SK_STORE_CRASH_AT=" + std::to_string(crash_at));
        std::vector<char*> envp;
        for (std::string& e : env_strings) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
    }

    // A fresh copy of the store the scenario starts from.
    void reset(const std::string& store) {
        std::error_code ec;
        std::filesystem::remove(store + "-wal", ec);
        std::filesystem::copy_file(start_, store, std::filesystem::copy_options::overwrite_existing);
    }

    // The keys that change together, as the store at `path` holds them; the file must open clean.
    std::vector<std::string> together(const std::string& path, std::string* problem = nullptr) {
        std::string message = "unset";
        auto s = SqliteStore::open(path, &message);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        EXPECT_EQ(message, "") << "the store did not open clean";
        if (problem && GetParam().check) *problem = GetParam().check(*s);
        return snapshot(*s, GetParam().together);
    }

    void SetUp() override {
        start_ = dir_.file("start.db");
        {
            auto s = SqliteStore::open(start_);
            ASSERT_NE(s, nullptr);
            for (const auto& [key, value] : GetParam().stored) s->set_int(key, value);
        }
        script_ = dir_.file("script.jsonl");
        std::ofstream(script_) << GetParam().script();
    }

    test::TempDir dir_;
    std::string start_, script_;
};

TEST_P(ProgressKill, EveryKillLeavesAllOrNothing) {
    const std::string store = dir_.file("store.db");
    const std::vector<std::string> before = together(start_);

    // The unbroken run: what the scenario changes.
    reset(store);
    ASSERT_EQ(run(store, 0), 1000) << "the unbroken run failed";
    const std::vector<std::string> after = together(store);
    ASSERT_NE(before, after) << "the run changed none of " << joined(GetParam().together);

    int kills = 0, kept_old = 0, kept_new = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 400) << "the game never ran to its end";
        reset(store);
        const int how = run(store, n);
        if (how == 1000) break;  // the run made fewer store statements than n
        ASSERT_EQ(how, SIGKILL) << "statement " << n;
        ++kills;
        SCOPED_TRACE("killed before store statement " + std::to_string(n));
        std::string problem;
        const std::vector<std::string> found = together(store, &problem);
        EXPECT_EQ(problem, "");
        if (found == before) ++kept_old;
        else if (found == after) ++kept_new;
        else ADD_FAILURE() << "half kept: " << joined(found) << "\n  before: " << joined(before)
                           << "\n  after:  " << joined(after);
        if (GetParam().once) {
            // Played again from where the kill left it, the change is made exactly once.
            ASSERT_EQ(run(store, 0), 1000);
            EXPECT_EQ(together(store), after) << "played again after the kill";
        }
    }
    RecordProperty("kills", kills);
    // Kills came both before the change reached the file and after.
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(kept_new, 0);
}

INSTANTIATE_TEST_SUITE_P(Game, ProgressKill, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sk
