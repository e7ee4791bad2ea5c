// Internal: row loops of the generators spread over a few threads. Every pixel and sample the
// generators make is a pure function of its position, so the rows can run in any order on any
// thread and the result is bit for bit the same; this only shortens a first launch.
#pragma once
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace sk::content::art {

// Calls row(r) once for every r in 0..n-1. `row` must only write what belongs to row r.
template <class F>
void parallel_rows(int n, F row) {
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    if (workers == 1 || n < 32) {
        for (int r = 0; r < n; ++r) row(r);
        return;
    }
    std::atomic<int> next{0};
    auto run = [&] {
        for (int r = next.fetch_add(1); r < n; r = next.fetch_add(1)) row(r);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(workers - 1));
    for (int i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones we have (and this one) finish the rows
        }
    }
    run();
    for (std::thread& t : helpers) t.join();
}

}  // namespace sk::content::art
