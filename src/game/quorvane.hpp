#pragma once

#include <string>

#include "core/game.hpp"

namespace game {

// The whole game, assembled: every object type and room of every subsystem
// defined on one core::Game. Backends own one, feed it input and show what
// it draws.
class Quorvane : public core::Game {
public:
    explicit Quorvane(core::AdService& ads);

    // The first call creates the objects that live across rooms; every call
    // then enters `room` (the first room by default). Frame 0.
    void start(const std::string& room = firstRoom());
    static std::string firstRoom();

private:
    void defineRooms();
    bool started_ = false;
};

}  // namespace game
