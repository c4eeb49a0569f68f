#pragma once

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "ads/recording_service.hpp"
#include "core/game.hpp"

namespace platform {

// A number as JSON: whole values print without a fraction.
nlohmann::ordered_json jsonNumber(double v);

// The runner's `state` object, less its "events" (the runner keeps those);
// `banner` where the banner stands (none before one is added).
nlohmann::ordered_json stateJson(const core::Game& game, const std::optional<core::BannerBox>& banner);
nlohmann::ordered_json stateJson(const core::Game& game, const ads::RecordingService& ads);

// One advertising-service call as an event of the state object.
nlohmann::ordered_json adCallJson(long frame, const ads::RecordingService::Call& call);

}  // namespace platform
