// How long the content kit takes: each map's terrain and picture made from nothing and read
// back from the disk cache, the layer textures and GUI pictures, the models, and the whole
// start-up set (everything a launch makes) cold and warm.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/meshes/model_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace sk::content;

// A private cache folder for the run, removed at exit.
struct BenchCache {
    std::string dir = (fs::temp_directory_path() / ("sk_content_bench_" + std::to_string(::getpid()))).string();
    BenchCache() { set_cache_dir(dir); }
    ~BenchCache() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
BenchCache& bench_cache() {
    static BenchCache c;
    return c;
}

void map_label(benchmark::State& state) { state.SetLabel(map_info(int(state.range(0))).name); }

// Terrain + picture with the cache off: what the first launch on a device pays per map.
void BM_MapCold(benchmark::State& state) {
    bench_cache();
    set_cache_enabled(false);
    const int map = int(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_terrain(map));
        benchmark::DoNotOptimize(make_map_picture(map));
    }
    map_label(state);
}
BENCHMARK(BM_MapCold)->DenseRange(0, kMapCount - 1)->Unit(benchmark::kMillisecond);

// The same read back from the cache (the picture's own read includes the terrain's).
void BM_MapFromCache(benchmark::State& state) {
    bench_cache();
    set_cache_enabled(true);
    const int map = int(state.range(0));
    make_map_picture(map);  // fills the cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_terrain(map));
        benchmark::DoNotOptimize(make_map_picture(map));
    }
    map_label(state);
}
BENCHMARK(BM_MapFromCache)->DenseRange(0, kMapCount - 1)->Unit(benchmark::kMillisecond);

// Terrain alone, to tell the height field's share from the picture's.
void BM_TerrainCold(benchmark::State& state) {
    bench_cache();
    set_cache_enabled(false);
    for (auto _ : state) benchmark::DoNotOptimize(make_terrain(int(state.range(0))));
    map_label(state);
}
BENCHMARK(BM_TerrainCold)->DenseRange(0, kMapCount - 1)->Unit(benchmark::kMillisecond);

// The terrain material of a map: control texture, four layers and the picture.
void BM_TerrainMaterial(benchmark::State& state) {
    bench_cache();
    const bool cached = state.range(1) != 0;
    set_cache_enabled(cached);
    const int map = int(state.range(0));
    if (cached) make_terrain_material(map);
    for (auto _ : state) benchmark::DoNotOptimize(make_terrain_material(map));
    state.SetLabel(map_info(map).name + (cached ? " cached" : " cold"));
}
BENCHMARK(BM_TerrainMaterial)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_LayerTexturesAll(benchmark::State& state) {
    bench_cache();
    const bool cached = state.range(0) != 0;
    set_cache_enabled(cached);
    if (cached)
        for (std::string_view n : texture_names()) make_texture_by_name(n);
    for (auto _ : state)
        for (std::string_view n : texture_names()) benchmark::DoNotOptimize(make_texture_by_name(n));
    state.SetLabel(cached ? "cached" : "cold");
}
BENCHMARK(BM_LayerTexturesAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PicturesAll(benchmark::State& state) {
    bench_cache();
    const bool cached = state.range(0) != 0;
    set_cache_enabled(cached);
    if (cached)
        for (std::string_view n : picture_names()) make_picture(n);
    for (auto _ : state)
        for (std::string_view n : picture_names()) benchmark::DoNotOptimize(make_picture(n));
    state.SetLabel(cached ? "cached" : "cold");
}
BENCHMARK(BM_PicturesAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every model built from its builder (make_model keeps them, so this is the one-off cost).
void BM_ModelsBuildAll(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < plane_count(); ++i) benchmark::DoNotOptimize(kit::build_plane(i));
        for (auto& [name, build] : kit::enemy_builders()) benchmark::DoNotOptimize(build());
        for (auto& [name, build] : kit::prop_builders()) benchmark::DoNotOptimize(build());
    }
}
BENCHMARK(BM_ModelsBuildAll)->Unit(benchmark::kMillisecond);

// Everything a launch makes: all four maps with their materials, skies and water, every layer
// and every picture.
void make_everything() {
    for (int m = 0; m < kMapCount; ++m) {
        benchmark::DoNotOptimize(make_terrain(m));
        benchmark::DoNotOptimize(make_terrain_material(m));
        benchmark::DoNotOptimize(make_sky_material(m, 0));
        benchmark::DoNotOptimize(make_sky_material(m, 1));
        benchmark::DoNotOptimize(make_water_material(m));
    }
    for (std::string_view n : texture_names()) benchmark::DoNotOptimize(make_texture_by_name(n));
    for (std::string_view n : picture_names()) benchmark::DoNotOptimize(make_picture(n));
}

// 0: cache off (every launch regenerates); 1: first launch, empty cache (generate and write);
// 2: every later launch (read everything back).
void BM_StartupAll(benchmark::State& state) {
    BenchCache& cache = bench_cache();
    const int mode = int(state.range(0));
    set_cache_enabled(mode != 0);
    if (mode == 2) make_everything();
    for (auto _ : state) {
        if (mode == 1) {
            state.PauseTiming();
            std::error_code ec;
            fs::remove_all(cache.dir, ec);
            state.ResumeTiming();
        }
        make_everything();
    }
    state.SetLabel(mode == 0 ? "cache off" : mode == 1 ? "first launch" : "cached");
}
BENCHMARK(BM_StartupAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
