#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The game's one random generator: uniform whole numbers from an inclusive
// range. Tests and scripts can queue values that the next draws return.
class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : gen_(seed) {}

    void seed(std::uint64_t s) { gen_.seed(s); }

    // Queues a value for a coming draw. `tag` travels with it so that a value
    // outside its draw's range can be reported against where it came from.
    void force(int value, int tag = 0) { forced_.push_back({value, tag}); }

    int uniform(int lo, int hi);

    // The generator's whole state as text, and back; false (nothing
    // changed) when the text is not one.
    std::string state() const;
    bool setState(const std::string& text);
    // The values queued by force(), with their tags, in order.
    std::vector<std::pair<int, int>> forced() const;
    void setForced(const std::vector<std::pair<int, int>>& values);

    // Set when a queued value did not fit the range of the draw that took it;
    // that draw then falls back to a fresh value.
    struct Misfit {
        int value, lo, hi, tag;
    };
    const std::optional<Misfit>& misfit() const { return misfit_; }
    void clearMisfit() { misfit_.reset(); }

private:
    struct Forced {
        int value;
        int tag;
    };
    std::mt19937_64 gen_;
    std::deque<Forced> forced_;
    std::optional<Misfit> misfit_;
};

}  // namespace engine
