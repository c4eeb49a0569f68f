#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/ad_service.hpp"
#include "core/events.hpp"
#include "core/puzzle.hpp"
#include "core/state.hpp"
#include "engine/catalogue.hpp"
#include "engine/engine.hpp"

namespace core {

// What every game object reaches: the art and sounds, the engine, the
// game-wide state and the advertising service. The whole game is assembled
// on top of it (game::Quorvane); the subsystems see only this.
class Game {
public:
    explicit Game(AdService& ads) : ads(ads) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Catalogue catalogue;
    engine::Engine engine{catalogue};
    GameState state;
    AdService& ads;
    // The running puzzle's moves and the records: the rules never read it.
    Puzzle puzzle;
    // What the rules did since the session last took them (see events.hpp).
    Events events;
    template <class E>
    void tell(E e) {
        events.emplace_back(std::move(e));
    }
};

// A button draws its picture, then its label with the label's top edge
// this many pixels above the button's origin.
inline constexpr int kLabelAbove = 25;

// Base of every game object: an engine instance that can reach the game.
class GameObject : public engine::Instance {
public:
    explicit GameObject(Game& game) : game(game) {}

protected:
    GameState& state() { return game.state; }
    // Plays a sound, and tells that it did.
    void playSound(const std::string& name) {
        game.engine.playSound(name);
        game.tell(Sound{name});
    }
    Game& game;
};

// How an object type starts: its picture, its drawing depth and whether it
// lives across rooms.
struct ObjectLook {
    std::string sprite;
    int depth = 0;
    bool persistent = false;
};

// Defines an object type whose instances are made by `T(game, args...)`.
template <class T, class... Args>
engine::TypeId defineObject(Game& game, const std::string& name, const ObjectLook& look, Args... args) {
    engine::ObjectType type;
    type.name = name;
    type.make = [&game, args...]() -> std::unique_ptr<engine::Instance> { return std::make_unique<T>(game, args...); };
    type.sprite = look.sprite;
    type.depth = look.depth;
    type.persistent = look.persistent;
    return game.engine.defineObject(std::move(type));
}

}  // namespace core
