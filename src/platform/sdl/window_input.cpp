/*
 * Turns SDL mouse, touch and key events into calls on one PointerInput. Each button or finger
 * event passes through press and release, which first ask the ad overlay whether it takes the
 * pointer; if it does, the press goes to the overlay and any gesture in progress is dropped. The
 * viewport is fetched anew for each call that needs it, so a resized window is mapped correctly.
 */
#include "platform/sdl/window_input.hpp"

#include "engine/engine.hpp"

namespace platform {

// SDL gives touch positions as fractions of the window, while the mouse comes in window points.
// Scaling by the window size brings both to the same unit: 0.5 across a window 450 wide becomes
// 225.
void WindowInput::fingerPoint(const SDL_TouchFingerEvent& f, double& x, double& y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    x = f.x * w, y = f.y * h;
}

void WindowInput::press(double x, double y, double nowMs) {
    if (ads_ && ads_->takesPointer()) {
        ads_->press(x, y);
        pointer_.forget(nowMs);
        return;
    }
    SDL_CaptureMouse(SDL_TRUE);
    pointer_.press(x, y, view_(), nowMs);
}

// The capture ends before the overlay is asked, so it is let go even when an interstitial came up
// between press and release. In that case the gesture is forgotten and not played.
void WindowInput::release(double x, double y, double nowMs) {
    SDL_CaptureMouse(SDL_FALSE);
    if (ads_ && ads_->takesPointer()) pointer_.forget(nowMs);
    else pointer_.release(x, y, view_(), nowMs);
}

bool WindowInput::handle(const SDL_Event& e, double nowMs) {
    double x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID. Those are
            // swallowed here, or one touch would act twice.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return true;
            if (e.type == SDL_MOUSEBUTTONDOWN) press(e.button.x, e.button.y, nowMs);
            else release(e.button.x, e.button.y, nowMs);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            if (pointer_.down()) pointer_.move(e.motion.x, e.motion.y, view_(), nowMs);
            else pointer_.hover(e.motion.x, e.motion.y, view_());
            return true;
        case SDL_KEYDOWN:
            // A held key acts once, since its repeats are dropped.
            if (e.key.repeat || (ads_ && ads_->takesPointer())) return true;
            using Key = PointerInput::Key;
            {
                const bool shift = e.key.keysym.mod & KMOD_SHIFT;
                switch (e.key.keysym.sym) {
                    case SDLK_LEFT: pointer_.key(shift ? Key::TurnLeft : Key::Left, nowMs); return true;
                    case SDLK_RIGHT: pointer_.key(shift ? Key::TurnRight : Key::Right, nowMs); return true;
                    case SDLK_UP: pointer_.key(shift ? Key::TurnUp : Key::Up, nowMs); return true;
                    case SDLK_DOWN: pointer_.key(shift ? Key::TurnDown : Key::Down, nowMs); return true;
                    case SDLK_TAB: pointer_.key(shift ? Key::BackTab : Key::Tab, nowMs); return true;
                    // Any other key falls through to the second switch, where Shift matters only
                    // together with Ctrl+Z.
                    default: break;
                }
            }
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE: pointer_.key(PointerInput::Key::Back, nowMs); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: pointer_.key(PointerInput::Key::Enter, nowMs); break;
                case SDLK_SPACE: pointer_.key(PointerInput::Key::Start, nowMs); break;
                case SDLK_m: pointer_.key(PointerInput::Key::Mute, nowMs); break;
                case SDLK_u: pointer_.key(PointerInput::Key::Undo, nowMs); break;
                case SDLK_r: pointer_.key(PointerInput::Key::Redo, nowMs); break;
                case SDLK_h: pointer_.key(PointerInput::Key::Hint, nowMs); break;
                case SDLK_z:
                    if (e.key.keysym.mod & KMOD_CTRL)
                        pointer_.key(e.key.keysym.mod & KMOD_SHIFT ? PointerInput::Key::Redo : PointerInput::Key::Undo,
                                     nowMs);
                    break;
                default: break;
            }
            return true;
        case SDL_FINGERDOWN:
            if (fingerDown_) return true;  // further fingers are not the pointer
            // The finger is noted even when the overlay takes its press, so its later motion and
            // lift are still matched and the next touch can become the pointer.
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            fingerPoint(e.tfinger, x, y);
            press(x, y, nowMs);
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) return true;
            fingerPoint(e.tfinger, x, y);
            if (e.type == SDL_FINGERMOTION) {
                pointer_.move(x, y, view_(), nowMs);
            } else {
                // Cleared on lift whoever takes the release; while it stays set, every new finger
                // is ignored.
                fingerDown_ = false;
                release(x, y, nowMs);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace platform
