#include "session/panels.hpp"

#include "play/daily.hpp"
#include "present/words.hpp"

namespace session {

void MenuPanel::addControls(std::vector<present::Control>& out, double) const {
    present::addMenuControls(out, game_, kept_, today_);
}

void StagePanel::draw(present::Picture& p, double nowMs, bool) const {
    view_.addHeader(p);
    view_.addPrompt(p);
    view_.addUnder(p);
    view_.addTools(p);
    coach_.addTo(p, nowMs);
}

void StagePanel::addControls(std::vector<present::Control>& out, double) const {
    present::addStageControls(out, game_, view_.inputs());
}

bool WinCardPanel::shareShown(double nowMs) const {
    return share_ && view_.cardShown(nowMs) && !view_.moving(nowMs);
}

void WinCardPanel::draw(present::Picture& p, double nowMs, bool under) const {
    view_.addCard(p, nowMs);
    if (under || !shareShown(nowMs)) return;
    // A pill with its word, as the game's buttons draw theirs.
    const engine::Rect& b = present::kShare.box;
    const int mid = (b.left + b.right) / 2, originY = b.top + (b.bottom - b.top) / 2 + 7;
    p.push_back(present::Sprite{present::kShare.sprite, 0, double(mid), double(originY), std::nullopt, 0});
    p.push_back(engine::TextDraw{copiedShown(nowMs) ? "Copied" : "Share", mid, originY - core::kLabelAbove});
}

void WinCardPanel::addControls(std::vector<present::Control>& out, double nowMs) const {
    if (shareShown(nowMs))
        out.push_back({present::kShare.id, copiedShown(nowMs) ? "Copied" : "Share", present::kShare.box,
                       present::kShare.kind, std::nullopt});
}

std::string WinCardPanel::shareLine() const {
    const auto& win = game_.puzzle.lastWin;
    if (!win) return {};
    const core::Puzzle& p = game_.puzzle;
    if (play::isDailyPuzzle(today_, win->stage, p.layout(), p.pattern()))
        return play::dailyShareText(today_, *win, address_);
    return present::shareText(*win, address_);
}

bool WinCardPanel::share(double nowMs) {
    const std::string line = shareLine();
    if (line.empty() || !share_ || !share_(line)) return false;
    copiedMs_ = nowMs;
    return true;
}

std::optional<core::BannerBox> AdPanel::banner(const present::Screen& screen) const {
    if (!ads_.banner() || !ads_.banner()->loaded) return std::nullopt;
    core::BannerBox b = *ads_.banner();
    b.y += screen.safe.top;
    return b;
}

void AdPanel::drawOver(std::vector<present::AdItem>& out, const present::Screen& screen) const {
    for (present::AdItem& i : present::adStandIn(banner(screen), up(), screen.width, screen.height, screen.safe))
        out.push_back(std::move(i));
}

}  // namespace session
