// For the crash test: `session_stress RECORDS SESSION` plays a 4x4 and keeps
// its puzzle in SESSION after every frame, as fast as it can, until it is
// killed; it reads RECORDS and never writes them. `session_stress --check
// SESSION` says whether SESSION holds a whole session ("missing" when there
// is none); `session_stress --records RECORDS` writes a records file.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ads/recording_service.hpp"
#include "core/snapshot.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/records_file.hpp"
#include "platform/shared/session_file.hpp"
#include "platform/shared/snapshot_json.hpp"

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (argc == 3 && mode == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return std::cout << "missing\n", 0;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::vector<core::Snapshot> puzzles;
        if (auto e = platform::parseSession(text, puzzles)) return std::cout << "broken: " << *e << "\n", 1;
        if (puzzles.size() != 1) return std::cout << "broken: " << puzzles.size() << " puzzles\n", 1;
        std::cout << puzzles[0].engine.frame << "\n";
        return 0;
    }
    if (argc == 3 && mode == "--records") {
        platform::RecordsFile file(argv[2], std::cerr);
        platform::Saved saved;
        saved.records[1].solved = 7;
        saved.records[1].bestSeconds = 42;
        file.save(saved);
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: session_stress RECORDS SESSION | --check SESSION | --records RECORDS\n";
        return 2;
    }
    platform::RecordsFile records(argv[1], std::cerr);
    (void)records.load();
    platform::SessionFile session(argv[2], std::cerr);
    (void)session.load();
    ads::RecordingService ads;
    ads.keepCalls = false;
    game::Quorvane game(ads);
    game.engine.random().seed(1);
    game.start("st4b_room");
    game.engine.pointer(engine::PointerKind::Press, {400, 980});
    for (int i = 0; i < 3; ++i) game.engine.step();
    for (long f = 0;; ++f) {
        if (f % 20 == 0) {  // a turn of row 2 now and then
            game.engine.pointer(engine::PointerKind::Press, {250, 450});
            game.engine.pointer(engine::PointerKind::Release, {330, 450});
        }
        game.engine.step();
        session.save({core::takeSnapshot(game)});
    }
}
