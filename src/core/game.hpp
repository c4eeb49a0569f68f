#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ads/service.hpp"
#include "core/state.hpp"
#include "engine/catalogue.hpp"
#include "engine/engine.hpp"

namespace core {

// The whole game: its art and sounds, the engine with every object type and
// room defined, the game-wide state and the advertising service it talks to.
// Backends own one, feed it input and show what it draws.
class Game {
public:
    explicit Game(ads::Service& ads);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The first call creates the objects that live across rooms; every call
    // then enters `room` (the first room by default). Frame 0.
    void start(const std::string& room = firstRoom());
    static std::string firstRoom();

    engine::Catalogue catalogue;
    engine::Engine engine{catalogue};
    GameState state;
    ads::Service& ads;

private:
    bool started_ = false;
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
