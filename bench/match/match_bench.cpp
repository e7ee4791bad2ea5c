// Game logic of one frame of a single-player match, headless (rendering is measured elsewhere):
// the player's plane with the full prey population of rank 12 and above (13 prey), idle or
// hunted by the autopilot with rockets, radar dots and trails in the air.
//
// Every timed frame is a frame of a full match: the match is filled to its 13 prey before the
// loop, and a match that is won or lost is started again, and filled again, with the timer
// paused. Counters describe the timed frames only: the prey alive per frame (min, mean, max),
// the player's rocket hits per minute of game time, and the matches the loop ran through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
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
            engine_.add_poller([ap] { ap->drive(); });
        }
        sk::content::register_game(engine_);
        // The rank screen is not measured: the bench sees the match end and starts the next.
        engine_.register_scene(std::string(sk::vocab::scene::ranks), [](sk::Engine&) {});
    }

    // A fresh match at the bench's rank, stepped until its population is complete (one prey
    // every 7 s). False if it never fills.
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
        for (int i = 0; i < 60 * 180; ++i) {
            if (prey() >= kFullPopulation && rules()) return true;
            step();
        }
        return false;
    }

    void step() {
        engine_.input().begin_frame();
        engine_.step(kDt);
    }

    std::size_t prey() const { return engine_.count_tag(sk::vocab::tag::pray); }

    // The rules on the player's own plane (kept by reference: its tag changes while it hides).
    const sk::match::target* rules() {
        if (!player_)
            for (sk::Object* o : engine_.find_all(sk::vocab::tag::player))
                if (o->get<sk::match::target>()) player_ = o;
        return player_ ? player_->get<sk::match::target>() : nullptr;
    }

    bool over() {
        const sk::match::target* r = rules();
        return !r || r->won() || r->defeated() || engine_.scene_name() != sk::vocab::scene::igra;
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
        match.step();
        const std::size_t p = match.prey();
        prey_min = std::min(prey_min, p);
        prey_max = std::max(prey_max, p);
        prey_sum += double(p);
        ++frames;
        hits += match.new_hits();
        if (match.over()) {
            state.PauseTiming();
            if (!match.restart()) {
                state.ResumeTiming();
                state.SkipWithError("a restarted match never reached its full population");
                break;
            }
            ++matches;
            state.ResumeTiming();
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
