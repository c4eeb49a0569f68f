// Timing figures for the game logic: printed, never judged.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "ads/recording_service.hpp"
#include "board/rotation.hpp"
#include "board/tiles.hpp"
#include "game/quorvane.hpp"
#include "core/snapshot.hpp"
#include "core/stages.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/headless/runner.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"
#include "play/play.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/motion.hpp"
#include "present/timeline.hpp"
#include "session/session.hpp"
#include "solver.hpp"

namespace {

core::Stage stageArg(const benchmark::State& st) { return core::kStages[st.range(0)].stage; }

// A stage room with layout 1 laid and a puzzle running.
struct InPlay {
    explicit InPlay(core::Stage stage) {
        game.start(core::stageDef(stage).room);
        const engine::Placement p = play::startPlacement(stage);
        game.engine.pointer(engine::PointerKind::Press, {p.x, p.y});
        game.engine.step();
        game.engine.random().force(1);
        game.engine.random().force(1);
        game.engine.step();
        game.engine.step();
    }
    ads::RecordingService ads;
    game::Quorvane game{ads};
};

void BM_Rotation(benchmark::State& st) {
    InPlay p(stageArg(st));
    for (auto _ : st) board::rotateLine(p.game.engine, stageArg(st), board::Axis::Row, 2, board::Direction::Forward);
    st.SetLabel(core::kStages[st.range(0)].label);
}
BENCHMARK(BM_Rotation)->DenseRange(0, 2);

void BM_WinTest(benchmark::State& st) {
    InPlay p(stageArg(st));
    const play::Pattern& pattern = play::pattern(stageArg(st), 1);
    for (auto _ : st) benchmark::DoNotOptimize(play::presenceFlags(p.game.engine, pattern));
    st.SetLabel(core::kStages[st.range(0)].label);
}
BENCHMARK(BM_WinTest)->DenseRange(0, 2);

// A 5x5 in play: taking its snapshot (what Go Back and a swipe's frame
// pay), the snapshot as text (a save), and the text read and restored (a load).
void BM_SnapshotTake(benchmark::State& st) {
    InPlay p(core::Stage::Five);
    for (auto _ : st) benchmark::DoNotOptimize(core::takeSnapshot(p.game));
}
BENCHMARK(BM_SnapshotTake);

void BM_SnapshotText(benchmark::State& st) {
    InPlay p(core::Stage::Five);
    const core::Snapshot s = core::takeSnapshot(p.game);
    for (auto _ : st) benchmark::DoNotOptimize(platform::snapshotText(s));
    st.counters["bytes"] = double(platform::snapshotText(s).size());
}
BENCHMARK(BM_SnapshotText);

void BM_SnapshotLoad(benchmark::State& st) {
    InPlay p(core::Stage::Five);
    const std::string text = platform::snapshotText(core::takeSnapshot(p.game));
    for (auto _ : st)
        if (platform::loadSnapshot(p.game, text)) st.SkipWithError("the snapshot did not load");
}
BENCHMARK(BM_SnapshotLoad);

// One whole frame in play: alarms, pointer, steps (the win test), drawing.
void BM_Frame(benchmark::State& st) {
    InPlay p(stageArg(st));
    for (auto _ : st) p.game.engine.step();
    st.SetLabel(core::kStages[st.range(0)].label);
}
BENCHMARK(BM_Frame)->DenseRange(0, 2);

// A whole puzzle through the runner's script reader: START, the swipes of a
// solution, the win and its flash.
void BM_WholePuzzle(benchmark::State& st) {
    const core::Stage stage = stageArg(st);
    const core::StageDef& s = core::stageDef(stage);
    const auto solution = *testsupport::findSolution(stage);
    const std::string text = testsupport::solutionScript(stage, solution) + "frames 11\n";
    for (auto _ : st) {
        platform::RunnerOptions o;
        o.seed = 1;
        o.room = s.room;
        std::ostringstream out, err;
        platform::Runner runner(o, out, err);
        std::istringstream in(text);
        benchmark::DoNotOptimize(runner.run(in));
    }
    st.SetLabel(std::string(s.label) + ", " + std::to_string(solution.moves.size()) + " swipes");
}
BENCHMARK(BM_WholePuzzle)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One animated frame of the presentation layer: a new draw list in which a
// row turned (every tile of it starts sliding), and the picture a little
// into the slide while the pointer drags a column. The rasteriser is not
// counted.
void BM_AnimatedFrame(benchmark::State& st) {
    InPlay p(stageArg(st));
    engine::Engine& eng = p.game.engine;
    const engine::DrawList before = eng.drawList();
    board::rotateLine(eng, stageArg(st), board::Axis::Row, 2, board::Direction::Forward);
    eng.step();
    const engine::DrawList after = eng.drawList();
    present::Motion motion;
    motion.update(before, eng.room(), 0);
    motion.drag(present::LineDrag{board::Axis::Column, 1, 40}, 0);
    double now = 0;
    bool turned = false;
    std::size_t items = 0;
    for (auto _ : st) {
        now += 1000.0 / 60;
        turned = !turned;
        motion.update(turned ? after : before, eng.room(), now);
        const present::Picture picture = motion.picture(now + 30);
        items = picture.size();
        benchmark::DoNotOptimize(picture.data());
    }
    st.SetLabel(std::string(core::kStages[st.range(0)].label) + ", " + std::to_string(items) + " items");
}
BENCHMARK(BM_AnimatedFrame)->DenseRange(0, 2);

// --- the whole redraw -------------------------------------------------------------

// Allocations, counted while a redraw runs: SDL's (through its memory
// functions) and the C++ heap's.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void* countedMalloc(size_t n) {
    if (counting) ++allocations;
    return std::malloc(n);
}
void* countedCalloc(size_t n, size_t m) {
    if (counting) ++allocations;
    return std::calloc(n, m);
}
void* countedRealloc(void* p, size_t n) {
    if (counting) ++allocations;
    return std::realloc(p, n);
}
const bool kSdlCounted = SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, std::free) == 0;

}  // namespace

// GCC pairs this operator new with free() below and warns; they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A 5x5 puzzle in play drawn whole on a software renderer of WxH, as the
// window draws it after a resize: through the window's own path (its
// surface's pixel format, XRGB8888, and smooth scaling): time, and
// allocations after the first.
void BM_WholeRedraw(benchmark::State& st) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const int w = int(st.range(0)), h = int(st.range(1));
    InPlay p(core::Stage::Five);
    session::Session session(p.game, {}, 0);
    present::Screen screen;
    screen.width = w, screen.height = h;
    session.setScreen(screen);
    session.step(33);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        platform::SceneRenderer scene(renderer, p.game.catalogue, QUORVANE_FONT_FILE, surface->format->format);
        const present::Picture picture = session.peek(40);
        const present::Layout layout = session.layout();
        // The first two make every picture (a translucent one over the
        // backdrop alone is composed with it at the second).
        scene.render(picture, w, h, layout);
        scene.render(picture, w, h, layout);
        long runs = 0;
        allocations = 0;
        for (auto _ : st) {
            counting = true;
            scene.render(picture, w, h, layout);
            SDL_RenderFlush(renderer);  // the window's renderer batches: the drawing is done here
            counting = false;
            ++runs;
        }
        st.counters["allocations_per_redraw"] = double(allocations) / double(std::max(1L, runs));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    (void)kSdlCounted;
}
BENCHMARK(BM_WholeRedraw)->Args({450, 800})->Args({1080, 1900})->Args({2160, 3840})->Unit(benchmark::kMillisecond);

// A partial redraw through the window's path at 450x800, in the clip the
// session gives: one step of a drag along a 4x4 board's row (0), or one
// 60 Hz step of the first steps' glide after START (1). Two pictures a step
// apart are drawn by turns, each in the area between them: time, the
// clip's share of the window, and allocations.
void BM_PartialRedraw(benchmark::State& st) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    constexpr int w = 450, h = 800;
    const bool drag = st.range(0) == 0;
    ads::RecordingService ads;
    game::Quorvane game(ads);
    game.engine.random().seed(3);
    game.start("st4b_room");
    session::Session s(game, {}, 0);
    present::Screen screen;
    screen.width = w, screen.height = h;
    s.setScreen(screen);
    double now = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) s.step(now += present::kFrameMs);
    };
    frames(1);
    s.key(session::Key::Start, now);
    frames(int(present::kDealMs / present::kFrameMs) + 3);
    (void)s.redraw(now);
    (void)s.picture(now);
    const present::Layout layout = s.layout();
    const engine::Viewport& v = layout.view(layout.slotAtRoom(300, 450));
    const double x = v.offsetX + 300 * v.scale, y = v.offsetY + 450 * v.scale;
    if (drag) s.press(x, y, now);
    std::vector<present::Picture> pictures;
    present::Clip area{};
    for (int i = 1; i <= 2; ++i) {
        now += 16;
        if (drag) s.move(x + i * 6 * v.scale, y, true, now);
        const session::Redraw r = s.redraw(now);
        pictures.push_back(s.picture(now));
        if (r.area) area = *r.area;
    }
    const SDL_Rect clip{int(area.left) - 2, int(area.top) - 2, int(area.right - area.left) + 5,
                        int(area.bottom - area.top) + 5};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        platform::SceneRenderer scene(renderer, game.catalogue, QUORVANE_FONT_FILE, surface->format->format);
        for (const present::Picture& p : pictures) scene.render(p, w, h, layout);  // the first make every picture
        SDL_RenderFlush(renderer);
        long runs = 0;
        allocations = 0;
        for (auto _ : st) {
            counting = true;
            SDL_RenderSetClipRect(renderer, &clip);
            scene.render(pictures[std::size_t(runs % 2)], w, h, layout);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_RenderFlush(renderer);
            counting = false;
            ++runs;
        }
        st.counters["allocations_per_redraw"] = double(allocations) / double(std::max(1L, runs));
        st.counters["share_of_window_pct"] = 100.0 * clip.w * clip.h / (w * h);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_PartialRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 5x5 hint asked for in the page straight after a turn, as the page runs:
// one animation frame every 16.7 ms, the search in slices of under 2 ms
// within them. The time from the press to the marked move, over 100 turns
// off the par's way, and the share answered by a finished search (the
// rest by the way back onto the plan).
void BM_PageHintAfterTurn(benchmark::State& st) {
    constexpr double kAnimationFrameMs = 1000.0 / 60;
    std::vector<double> responseMs;
    long searched = 0;
    for (auto _ : st) {
        ads::RecordingService ads;
        game::Quorvane game(ads);
        game.engine.random().seed(7);
        game.start("st5b_room");
        session::Session::Options o;
        o.coach = present::Coach::Mode::Slices;
        double now = 0;
        session::Session s(game, std::move(o), now);
        auto frame = [&] { s.advance(now += kAnimationFrameMs); };
        for (int i = 0; i < 3; ++i) frame();
        s.key(session::Key::Start, now);
        for (int i = 0; i < 10; ++i) frame();
        while (s.busy()) frame();  // the stage's tables, built in slices as the page does when it shows
        for (int i = 0; i < 4 * 60; ++i) frame();
        const session::Key turns[] = {session::Key::TurnRight, session::Key::TurnDown, session::Key::TurnLeft,
                                      session::Key::TurnUp};
        for (int t = 0; t < 100 && game.puzzle.running(); ++t) {
            s.key(turns[t % 4], now);
            frame();
            if (!game.puzzle.running()) break;
            s.key(session::Key::Hint, now);
            const double pressed = now;
            while (!game.puzzle.hint && now - pressed < 2000) frame();
            if (!game.puzzle.hint) continue;
            responseMs.push_back(now - pressed);
            searched += now - pressed < present::kHintPatienceMs;
            for (int i = 0; i < 30; ++i) frame();  // the mark, then the next turn
        }
    }
    std::sort(responseMs.begin(), responseMs.end());
    if (responseMs.empty()) return;
    st.counters["median_ms"] = responseMs[responseMs.size() / 2];
    st.counters["worst_ms"] = responseMs.back();
    st.counters["hints"] = double(responseMs.size());
    st.counters["by_search"] = double(searched) / double(responseMs.size());
}
BENCHMARK(BM_PageHintAfterTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
