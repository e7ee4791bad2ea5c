// Cost of one store operation on the SQLite file, set up as the game runs it (WAL,
// synchronous=NORMAL, every set committed before it returns). The target is a write under 30 us
// median: screens write keys from the frame loop, so a write has to fit easily in a frame.
// The sync that makes writes survive a power cut (a checkpoint: the log and the file synced to
// the disk) runs at scene changes and 2 s after a write, not in the write: BM_SetIntThenSync
// is a write with its own sync, the price of a scene change after one write; BM_FrameLoop a
// write every frame at 60 frames a second with the store polled each frame, as the engine does.
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scratch folder under TMPDIR (or /tmp) holding the store file for one benchmark run.
class ScratchStore {
public:
    ScratchStore() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-store-bench-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) dir_ = buf.data();
        store_ = sk::SqliteStore::open((dir_ / "store.db").string());
        // A store the size of a long-played game: every key of the game plus its translations.
        if (store_)
            for (int n = 0; n < 120; ++n) store_->set_string("key " + std::to_string(n), "translated text " + std::to_string(n));
    }
    ~ScratchStore() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    sk::SqliteStore* get() { return store_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<sk::SqliteStore> store_;
};

void BM_SetInt(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    std::int32_t v = 0;
    // A new value each time: the store skips writes that change nothing.
    for (auto _ : state) s->set_int("skul", ++v);
    if (s->write_failures() != 0) state.SkipWithError("writes failed");
}
BENCHMARK(BM_SetInt)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SetString(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    std::string value = "Dodirni ekran da pucas! 0000";  // a translation, as the language run stores it
    std::uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (int d = 0; d < 4; ++d) value[value.size() - 1 - d] = static_cast<char>('0' + (n >> (4 * d)) % 10);
        s->set_string("Touch the screen to fire!", value);
    }
    if (s->write_failures() != 0) state.SkipWithError("writes failed");
}
BENCHMARK(BM_SetString)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SetIntThenSync(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    std::int32_t v = 0;
    for (auto _ : state) {
        s->set_int("skul", ++v);
        s->sync();
    }
    if (s->write_failures() != 0 || s->syncs() == 0) state.SkipWithError("writes or syncs failed");
}
BENCHMARK(BM_SetIntThenSync)->Repetitions(10)->ReportAggregatesOnly(true);

// range(0): 1 with the poll that syncs 2 s after a write, 0 without it (no sync ever).
void BM_FrameLoop(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    s->sync();  // the filling writes, timed by the real clock
    double now = 0;
    s->set_clock([&now] { return now; });
    const bool poll = state.range(0) != 0;
    std::int32_t v = 0;
    const std::size_t syncs_before = s->syncs();
    for (auto _ : state) {
        now += 1.0 / 60.0;
        if (poll) s->poll();
        s->set_int("skul", ++v);
    }
    state.counters["syncs"] = double(s->syncs() - syncs_before);
    if (s->write_failures() != 0) state.SkipWithError("writes failed");
}
BENCHMARK(BM_FrameLoop)->ArgName("poll")->Arg(0)->Arg(1)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    s->set_int("rank", 12);
    for (auto _ : state) benchmark::DoNotOptimize(s->get_int("rank"));
}
BENCHMARK(BM_GetInt)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_GetString(benchmark::State& state) {
    ScratchStore scratch;
    sk::SqliteStore* s = scratch.get();
    if (!s) return state.SkipWithError("cannot open the store");
    for (auto _ : state) benchmark::DoNotOptimize(s->get_string("key 77"));
}
BENCHMARK(BM_GetString)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
