// The cost of scripted fingers: one frame that moves N held fingers, for growing N. Each finger
// is found by its id through a table, so the time per finger stays flat (the fitted complexity
// is reported as O(N)); a search through the fingers per finger made it grow with N.
#include <benchmark/benchmark.h>

#include <string>

#include "app/input_script.h"

namespace {

std::string frame_of_fingers(int frame, int n) {
    std::string line = "{\"frame\": " + std::to_string(frame) + ", \"touches\": [";
    for (int i = 0; i < n; ++i)
        line += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"x\":" + std::to_string(frame) +
                ",\"y\":" + std::to_string(i % 100) + "}";
    return line + "]}\n";
}

void BM_ApplyManyFingers(benchmark::State& state) {
    const int n = int(state.range(0));
    sk::InputScript script;
    std::string error;
    if (!script.load_text(frame_of_fingers(0, n) + frame_of_fingers(1, n), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        sk::InputState in;
        script.apply(0, in);  // every finger goes down
        script.apply(1, in);  // every finger moves: one lookup each
        benchmark::DoNotOptimize(in.touches.data());
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_ApplyManyFingers)->RangeMultiplier(4)->Range(64, 16384)->Complexity();

void BM_LoadManyFingers(benchmark::State& state) {
    const std::string text = frame_of_fingers(0, int(state.range(0)));
    for (auto _ : state) {
        sk::InputScript script;
        std::string error;
        benchmark::DoNotOptimize(script.load_text(text, error));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_LoadManyFingers)->Arg(1000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
