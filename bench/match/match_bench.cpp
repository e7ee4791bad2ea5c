// Game logic of one frame of a single-player match, headless (rendering is measured elsewhere):
// the player's plane with the full prey population of rank 12 and above (13 prey), idle or
// hunted by the autopilot with rockets, radar dots and trails in the air.
//
// Every timed frame is a frame of a full match, with the timer paused for what keeps it so. The
// bench takes over the match's prey spawner: before the loop it fills the population, one prey
// a second with the pilot's hands off (the spawner's own pace, one every 7 s, would leave an idle
// plane shot down before it is full at rank 20, and a hunting one never full); a prey shot down
// in the loop is replaced at once, drawn and placed as the spawner would; a match that is won or
// lost is started again and filled again. Counters describe the timed frames only: the prey
// alive as each frame begins (min, mean, max), the player's rocket hits per minute of game time,
// and the matches the loop ran through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
#include "match/match_start.h"
#include "match/ownership.h"
#include "match/target.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr std::size_t kFullPopulation = 13;

class BenchMatch {
public:
    BenchMatch(int rank, bool pilot) : rank_(rank) {
        engine_.random().reseed(std::uint64_t(rank));
        if (pilot) {
            auto ap = std::make_shared<sk::Autopilot>(engine_);
            engine_.add_poller([ap, this] {
                if (hunting_) ap->drive();
            });
        }
        sk::content::register_game(engine_);
        // The rank screen is not measured: the bench sees the match end and starts the next.
        engine_.register_scene(std::string(sk::vocab::scene::ranks), [](sk::Engine&) {});
    }

    // A fresh match at the bench's rank, filled to its full population. False if it cannot be.
    bool restart() {
        sk::Store& s = engine_.store();
        // The last match's bookkeeping may have moved the rank: every match starts alike.
        s.set_int(sk::vocab::key::solo, 1);
        s.set_int(sk::vocab::key::rank, rank_);
        s.set_int(sk::vocab::key::avionb, 5);
        s.set_int(sk::vocab::key::mapep, 0);
        s.set_int(sk::vocab::key::tutorial, 1);
        s.set_float(sk::vocab::key::sensitiv, 1.0f);
        engine_.start_scene(std::string(sk::vocab::scene::igra));
        player_.reset();
        hits_ = 0;
        hunting_ = false;
        for (int i = 0; i < 60 * 60 && prey() < kFullPopulation; ++i) {
            if (i % 60 == 0 && !add_prey()) return false;
            step();
            if (over()) return false;
        }
        new_hits();
        hunting_ = true;
        return rules() && top_up();
    }

    // Brings the population back to full; false if a prey cannot be made.
    bool top_up() {
        while (prey() < kFullPopulation)
            if (!add_prey()) return false;
        return true;
    }

    // One more prey, drawn and placed as the match's spawner draws and places its next one.
    bool add_prey() {
        sk::Object* o = engine_.find("pocins");
        auto* starter = o ? o->get<sk::match::pocins>() : nullptr;
        if (!starter || starter->spawn.empty()) return false;
        starter->gg = 0;  // the spawner's own next prey, if armed, is this one
        sk::Random& r = engine_.random();
        sk::Object* point = starter->spawn[std::size_t(r.range(int(starter->spawn.size())))].get();
        const int draw = r.range(starter->rank + 4), special = r.range(2);
        const std::string& which = draw < 2 ? (special == 0 ? starter->b2 : starter->nocnaptica) : starter->nep;
        return point && engine_.instantiate(which, point->position(), point->rotation());
    }

    void step() {
        engine_.input().begin_frame();
        engine_.step(kDt);
    }

    std::size_t prey() const { return engine_.count_tag(sk::vocab::tag::pray); }

    // The rules on the player's own plane (kept by reference: its tag changes while it hides
    // or is down). Between a lost plane and the next there is none.
    const sk::match::target* rules() {
        if (!player_) {
            for (std::string_view tag : {sk::vocab::tag::player, sk::vocab::tag::skriven})
                for (sk::Object* o : engine_.find_all(tag))
                    if (const auto* r = o->get<sk::match::target>(); r && sk::match::is_owned(*o)) {
                        player_ = o;
                        hits_ = r->c == -1 ? r->ran : r->c;
                    }
        }
        return player_ ? player_->get<sk::match::target>() : nullptr;
    }

    bool over() {
        const sk::match::target* r = rules();
        return (r && (r->won() || r->defeated())) || engine_.scene_name() != sk::vocab::scene::igra;
    }

    // Hits scored since the last call. A victory by kills sets the counter to -1; it was then
    // at the hits needed.
    int new_hits() {
        const sk::match::target* r = rules();
        if (!r) return 0;
        const int now = r->c == -1 ? r->ran : r->c;
        const int gained = std::max(0, now - hits_);
        hits_ = now;
        return gained;
    }

    const sk::Engine& engine() const { return engine_; }

private:
    sk::Engine engine_;
    int rank_;
    sk::ObjectRef player_;
    int hits_ = 0;
    bool hunting_ = false;
};

void BM_MatchFrame(benchmark::State& state) {
    const int rank = int(state.range(0));
    BenchMatch match(rank, state.range(1) != 0);
    if (!match.restart()) return state.SkipWithError("the match never reached its full population");
    std::size_t prey_min = std::numeric_limits<std::size_t>::max(), prey_max = 0;
    double prey_sum = 0;
    long hits = 0, frames = 0;
    int matches = 1;
    for (auto _ : state) {
        const std::size_t alive = match.prey();
        prey_min = std::min(prey_min, alive);
        prey_max = std::max(prey_max, alive);
        prey_sum += double(alive);
        match.step();
        ++frames;
        hits += match.new_hits();
        if (match.over()) {
            state.PauseTiming();
            const bool ok = match.restart();
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError("a restarted match never reached its full population");
                break;
            }
            ++matches;
        } else if (match.prey() < kFullPopulation) {
            state.PauseTiming();
            const bool ok = match.top_up();
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError("a prey could not be replaced");
                break;
            }
        }
    }
    if (frames == 0) return;
    state.counters["prey_min"] = double(prey_min);
    state.counters["prey_mean"] = prey_sum / double(frames);
    state.counters["prey_max"] = double(prey_max);
    state.counters["hits_per_min"] = double(hits) / (double(frames) * double(kDt) / 60.0);
    state.counters["game_min"] = double(frames) * double(kDt) / 60.0;
    state.counters["matches"] = double(matches);
    state.counters["objects"] = double(match.engine().object_count());
}
BENCHMARK(BM_MatchFrame)
    ->ArgNames({"rank", "autopilot"})
    ->ArgsProduct({{12, 20, 27}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
