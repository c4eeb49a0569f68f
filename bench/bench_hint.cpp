// Hints: the time from a press to the marked move, over 1,000 random boards
// of each size, searched as the page searches (slices of at most 2 ms, one
// each animation frame) with the stage's tables already built, as the game
// builds them when the stage shows. Printed, never judged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "solver/hint.hpp"
#include "solver/solver.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kBoards = 1000;
constexpr auto kSlice = std::chrono::microseconds(1800);  // as the page asks, so each slice ends within 2 ms
constexpr double kAnimationFrameMs = 1000.0 / 60;

core::Stage stageOfSize(int n) { return n == 3 ? core::Stage::Three : n == 4 ? core::Stage::Four : core::Stage::Five; }

// A figure of this process from /proc/self/status, in MB (0 where there is none).
double statusMB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atof(line + std::strlen(field) + 1);
    std::fclose(f);
    return kb / 1024;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// One iteration: a hint from each of 1,000 random boards (a shuffle of the
// goal's tiles, the goals taken in turn).
void BM_Hint(benchmark::State& st) {
    const int n = int(st.range(0));
    const double residentBefore = statusMB("VmRSS");
    solver::LowerBound bound(n);
    bound.build(Clock::time_point::max());
    std::vector<double> searchMs, responseMs, lengths;
    double longestSliceMs = 0;
    long proved = 0, slicesOver = 0, sliceCount = 0;
    for (auto _ : st) {
        std::mt19937 rng(2026);
        searchMs.clear();
        responseMs.clear();
        lengths.clear();
        proved = 0;
        for (int i = 0; i < kBoards; ++i) {
            const solver::Goal g = solver::patternGoal(stageOfSize(n), 1 + i % 4);
            solver::Board b = solver::target(n, g);
            std::shuffle(b.colour.begin(), b.colour.begin() + n * n, rng);
            solver::HintSearch search(bound);
            const auto began = Clock::now();
            search.start(b, g);
            int slices = 0;
            double work = 0;
            for (bool done = false; !done; ++slices) {
                const auto t = Clock::now();
                done = search.work(t + kSlice);
                const double ms = Ms(Clock::now() - t).count();
                longestSliceMs = std::max(longestSliceMs, ms);
                slicesOver += ms > 2.0;
                ++sliceCount;
                work += ms;
            }
            benchmark::DoNotOptimize(search.moves().data());
            searchMs.push_back(Ms(Clock::now() - began).count());
            // In the page: one slice an animation frame, the mark drawn in
            // the frame of the last.
            responseMs.push_back((slices - 1) * kAnimationFrameMs + std::min(work, 1.8));
            lengths.push_back(double(search.moves().size()));
            proved += search.shortest();
        }
    }
    st.counters["median_ms"] = percentile(searchMs, 0.5);
    st.counters["worst_ms"] = percentile(searchMs, 1.0);
    st.counters["page_median_ms"] = percentile(responseMs, 0.5);
    st.counters["page_worst_ms"] = percentile(responseMs, 1.0);
    st.counters["longest_slice_ms"] = longestSliceMs;
    st.counters["slices_over_2ms"] = double(slicesOver);
    st.counters["slices"] = double(sliceCount);
    st.counters["proved_shortest"] = double(proved) / kBoards;
    st.counters["median_moves"] = percentile(lengths, 0.5);
    st.counters["tables_MB"] = double(bound.bytes()) / (1 << 20);
    // The process's peak so far against its size before the tables: an
    // upper bound on what hints add (earlier runs may have raised the peak).
    st.counters["peak_added_MB"] = statusMB("VmHWM") - residentBefore;
}
BENCHMARK(BM_Hint)->DenseRange(3, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tables a stage builds when it shows, all at once.
void BM_BuildTables(benchmark::State& st) {
    for (auto _ : st) {
        solver::LowerBound bound(int(st.range(0)));
        bound.build(Clock::time_point::max());
        benchmark::DoNotOptimize(bound.bytes());
    }
}
BENCHMARK(BM_BuildTables)->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
