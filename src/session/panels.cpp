/*
 * Adds each panel's part to the picture and the control list, and handles presses and keys for the
 * screen over the menu. The menu, the stage and the win card append to a picture in room pixels,
 * while ScreenPanel and AdPanel append items in screen points through drawOver. The panels keep
 * references to the game, the settings and the date and build what they show from them at each
 * call, so a change there needs no notice here. ScreenPanel lays its sheet afresh for drawing, for
 * presses and for control boxes, and it must be open before its rows are asked for.
 */
#include "session/panels.hpp"

#include <algorithm>

#include "play/daily.hpp"
#include "present/words.hpp"

namespace session {

// How much a button the player has not yet tried is lit, toward white.
constexpr int kOfferGlow = 110;

// The glow is set on a sprite that addMenu has just put in the picture, so the search has to come
// after it.
void MenuPanel::draw(present::Picture& p, double, bool) const {
    view_.addMenu(p, today_);
    if (helpSeen_) return;
    const char* help = present::screenDef(present::MenuScreen::Help).sprite;
    for (present::Item& i : p)
        if (auto* s = std::get_if<present::Sprite>(&i); s && s->sprite == help) s->glow = kOfferGlow;
}

void MenuPanel::addControls(std::vector<present::Control>& out, double) const {
    present::addMenuControls(out, game_, kept_, today_);
    if (helpSeen_) return;
    for (present::Control& c : out)
        if (c.id == present::screenDef(present::MenuScreen::Help).id) c.label += ", new";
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

// The control waits until the card has stopped moving, because its box is fixed and would not
// follow a rising card.
bool WinCardPanel::shareShown(double nowMs) const {
    return share_ && view_.cardShown(nowMs) && !view_.moving(nowMs);
}

void WinCardPanel::draw(present::Picture& p, double nowMs, bool under) const {
    view_.addCard(p, nowMs);
    if (under || !shareShown(nowMs)) return;
    // A pill with its word, as the game's buttons draw theirs.
    const engine::Rect& b = present::kShare.box;
    // The sprite's origin is placed 7 below the box's middle: a box from 100 to 132 gives 100 + 16
    // + 7 = 123. The word is then set kLabelAbove higher than that origin.
    const int mid = (b.left + b.right) / 2, originY = b.top + (b.bottom - b.top) / 2 + 7;
    p.push_back(present::Sprite{present::kShare.sprite, 0, double(mid), double(originY), std::nullopt, 0});
    p.push_back(engine::TextDraw{copiedShown(nowMs) ? "Copied" : "Share", mid, originY - core::kLabelAbove});
}

void WinCardPanel::addControls(std::vector<present::Control>& out, double nowMs) const {
    if (shareShown(nowMs))
        out.push_back({present::kShare.id, copiedShown(nowMs) ? "Copied" : "Share", present::kShare.box,
                       present::kShare.kind, std::nullopt});
}

// Whether the win counts as the day's puzzle is judged by its stage, layout and pattern against
// today_, not by how the player came to it.
std::string WinCardPanel::shareLine() const {
    const auto& win = game_.puzzle.lastWin;
    if (!win) return {};
    const core::Puzzle& p = game_.puzzle;
    if (play::isDailyPuzzle(today_, win->stage, p.layout(), p.pattern()))
        return play::dailyShareText(today_, *win, address_);
    return present::shareText(*win, address_);
}

// The time is noted only after the callback reports a copy, so a failed share leaves the label at
// "Share".
bool WinCardPanel::share(double nowMs) {
    const std::string line = shareLine();
    if (line.empty() || !share_ || !share_(line)) return false;
    copiedMs_ = nowMs;
    return true;
}

// The focus starts on Close, so Enter pressed straight away closes the screen. The opening time is
// the zero of the moving board's clock.
void ScreenPanel::open(present::MenuScreen s, double nowMs) {
    open_ = s;
    openedMs_ = nowMs;
    focus_ = present::kCloseId;
}

// Reads *open_ unchecked: a caller must first make sure that a screen is open, as those here do.
std::vector<present::SheetRow> ScreenPanel::rows() const {
    return present::sheetRows(*open_, game_, today_, {&settings_, muted_, vibrates_});
}

// The banner's height is set on a copy of the screen, so the sheet is laid clear of the banner's
// place whatever the caller passed.
present::Sheet ScreenPanel::sheet(const present::Screen& screen, double demoMs) const {
    present::Screen s = screen;
    s.bannerHeight = kBannerHeight;
    return present::laySheet(rows(), s, focus_, demoMs);
}

void ScreenPanel::drawOver(std::vector<present::AdItem>& out, const present::Screen& screen, double nowMs) const {
    if (!open_) return;
    for (present::AdItem& i : sheet(screen, moving(nowMs) ? std::max(0.0, nowMs - openedMs_) : -1).items)
        out.push_back(std::move(i));
}

// Close goes out under the id kOverlayClose, which activate and controlBox accept as well as the
// sheet's own id. The boxes stay empty here because they are in points and come from controlBox.
void ScreenPanel::addControls(std::vector<present::Control>& out, double) const {
    if (!open_) return;
    for (const present::SheetRow& r : rows())
        if (r.kind == present::SheetRow::Button)
            out.push_back({r.id == present::kCloseId ? kOverlayClose : r.id,
                           r.id == present::kCloseId ? std::string("Close ") + present::screenDef(*open_).label : r.text,
                           {}, present::ControlKind::Close, std::nullopt});
}

// Boxes take their left and top edges but not their right and bottom ones: with a box from 10 to
// 50, x = 10 hits and x = 50 misses.
void ScreenPanel::press(double x, double y, const present::Screen& screen) {
    if (!open_) return;
    for (const auto& [id, box] : sheet(screen).buttons)
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return activate(id);
}

// A pressed setting also takes the focus, so the arrow keys go on to change that same one.
void ScreenPanel::activate(const std::string& id) {
    if (id == present::kCloseId || id == kOverlayClose) return close();
    focus_ = id;
    if (onSetting) onSetting(id, 0);
}

// While open it answers true even for keys it ignores.
bool ScreenPanel::key(Key k) {
    if (!open_) return false;
    std::vector<std::string> ids;
    for (const present::SheetRow& r : rows())
        if (r.kind == present::SheetRow::Button) ids.push_back(r.id);
    const bool setting = focus_.rfind(present::kSettingPrefix, 0) == 0;
    const auto at = std::find(ids.begin(), ids.end(), focus_);
    // A focus that is no longer among the buttons counts as the first one. The moves below divide
    // by the number of buttons, so a sheet needs at least one.
    const std::size_t i = at == ids.end() ? 0 : std::size_t(at - ids.begin());
    switch (k) {
        case Key::Back: close(); break;
        case Key::Left:
        case Key::Right:
            // On a setting the arrows turn it down or up; elsewhere they move as Tab does.
            if (setting && onSetting) {
                onSetting(focus_, k == Key::Left ? -1 : 1);
                break;
            }
            // The index is unsigned, so a step back adds size - 1 instead of taking 1 away: of
            // three buttons, Left from 0 gives (0 + 2) % 3 = 2, and Right from 2 gives 0.
            focus_ = ids[(i + (k == Key::Right ? 1 : ids.size() - 1)) % ids.size()];
            break;
        case Key::Tab:
        case Key::Down: focus_ = ids[(i + 1) % ids.size()]; break;
        case Key::BackTab:
        case Key::Up: focus_ = ids[(i + ids.size() - 1) % ids.size()]; break;
        case Key::Enter:
        case Key::Start: activate(ids[i]); break;
        default: break;
    }
    return true;
}

std::string ScreenPanel::announcement() const {
    if (!open_) return {};
    return present::sheetText(*open_, game_, today_, {&settings_, muted_, vibrates_}) +
           " Press Escape or Close to return to the menu.";
}

std::optional<present::Clip> ScreenPanel::controlBox(const std::string& id, const present::Screen& screen) const {
    if (!open_) return std::nullopt;
    for (const auto& [bid, box] : sheet(screen).buttons)
        if (bid == (id == kOverlayClose ? std::string(present::kCloseId) : id)) return box;
    return std::nullopt;
}

std::vector<present::LaidItem> ScreenPanel::items(const present::Screen& screen) const {
    if (!open_) return {};
    return sheet(screen).parts;
}

// The shift is made on a copy and the service's own box stays as it was: y = 0 under a safe area
// that starts at 47 is drawn at 47.
std::optional<core::BannerBox> AdPanel::banner(const present::Screen& screen) const {
    if (!ads_.banner() || !ads_.banner()->loaded) return std::nullopt;
    core::BannerBox b = *ads_.banner();
    b.y += screen.safe.top;
    return b;
}

// Runs even when no interstitial is up, since the banner is drawn here too. The banner setting
// hides it by passing no box.
void AdPanel::drawOver(std::vector<present::AdItem>& out, const present::Screen& screen, double) const {
    for (present::AdItem& i : present::adStandIn(bannerShown_ ? banner(screen) : std::nullopt, up(), screen.width,
                                                 screen.height, screen.safe))
        out.push_back(std::move(i));
}

}  // namespace session
