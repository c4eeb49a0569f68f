// The readers of the session file and of the whole snapshot, on input of
// confused types: a real document, with values the input's bytes choose
// swapped for ones of other types and sizes (nulls, texts, huge and
// negative numbers, lists, objects, deep nesting) or removed. Nothing may
// throw or crash, and whatever is accepted plays on, is written back, and
// loads again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/recording_service.hpp"
#include "core/snapshot.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "session/session.hpp"
#include "confuse.hpp"

namespace {

using json = nlohmann::ordered_json;

// A snapshot of a 3x3 in progress, with a 4x4 kept for Continue, the
// keyboard's focus shown and a hint asked for; and the session file of both.
struct Base {
    json snapshot, session;
};

const Base& base() {
    static const Base b = [] {
        ads::RecordingService ads;
        game::Quorvane game(ads);
        game.engine.random().seed(7);
        game.start("menu_room");
        session::Session s(game, {}, 0);
        double now = 0;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) s.step(now += 1000.0 / 30);
        };
        auto press = [&](int x, int y) {
            game.engine.pointer(engine::PointerKind::Press, {x, y});
            game.engine.pointer(engine::PointerKind::Release, {x, y});
            frames(3);
        };
        press(360, 730);  // 4x4: START, a turn, Go Back
        press(400, 980);
        game.engine.pointer(engine::PointerKind::Press, {250, 350});
        game.engine.pointer(engine::PointerKind::Release, {330, 350});
        frames(2);
        press(400, 1120);
        press(360, 540);  // 3x3: START, a turn, the focus shown, a hint asked
        press(350, 980);
        game.engine.pointer(engine::PointerKind::Press, {250, 450});
        game.engine.pointer(engine::PointerKind::Release, {330, 450});
        frames(2);
        s.key(session::Key::Tab, now);
        game.puzzle.askHint();
        const session::Memory m = s.memory();
        Base out;
        out.snapshot = json::parse(platform::snapshotText(core::takeSnapshot(game), &m));
        out.session = json::parse(platform::sessionText(s.puzzlesToKeep()));
        return out;
    }();
    return b;
}

// Plays on from an accepted snapshot, then writes it back: it must read again.
void playOn(const core::Snapshot& snapshot, session::Memory memory) {
    ads::RecordingService ads;
    game::Quorvane game(ads);
    game.start("menu_room");
    if (session::Session::checkMemory(memory, snapshot.engine.room) || core::restoreSnapshot(game, snapshot)) return;
    session::Session s(game, {}, 0);
    if (s.restoreMemory(std::move(memory))) std::abort();  // checked, so it must fit
    double now = 0;
    for (const session::Key k : {session::Key::Tab, session::Key::Enter, session::Key::Undo, session::Key::Start, session::Key::Undo, session::Key::Back, session::Key::Enter}) {
        s.key(k, now);
        for (int i = 0; i < 12; ++i) s.step(now += 1000.0 / 30);
        s.undo();
        s.redo();
    }
    const session::Memory m = s.memory();
    const std::string text = platform::snapshotText(core::takeSnapshot(game), &m);
    core::Snapshot again;
    session::Memory mem;
    auto e = platform::parseSnapshot(text, again, &mem);
    if (!e) e = session::Session::checkMemory(mem, again.engine.room);
    ads::RecordingService ads2;
    game::Quorvane fresh(ads2);
    fresh.start("menu_room");
    if (!e) e = core::restoreSnapshot(fresh, again);
    session::Session s2(fresh, {}, 0);
    if (!e) e = s2.restoreMemory(std::move(mem));
    if (e) {
        std::fprintf(stderr, "a game played on from an accepted snapshot wrote one that does not load: %s\n", e->c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool snapshot = data[0] % 2 == 0;
    json doc = snapshot ? base().snapshot : base().session;
    const std::string text = fuzzing::confuse(doc, data + 1, size - 1);
    if (snapshot) {
        core::Snapshot s;
        session::Memory m;
        if (!platform::parseSnapshot(text, s, &m)) playOn(s, std::move(m));
    } else {
        std::vector<core::Snapshot> puzzles;
        if (!platform::parseSession(text, puzzles)) {
            const std::string back = platform::sessionText(puzzles);
            std::vector<core::Snapshot> again;
            if (platform::parseSession(back, again) || platform::sessionText(again) != back) std::abort();
            ads::RecordingService ads;
            game::Quorvane game(ads);
            game.start("menu_room");
            session::Session s(game, {}, 0);
            s.keepPuzzles(std::move(puzzles));
            double now = 0;
            for (const char* id : {"continue-3x3", "continue-4x4", "continue-5x5"}) {
                s.pressControl(id, now);
                for (int i = 0; i < 5; ++i) s.step(now += 1000.0 / 30);
                s.key(session::Key::Back, now);
                for (int i = 0; i < 5; ++i) s.step(now += 1000.0 / 30);
            }
        }
    }
    return 0;
}
