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
    explicit Random(std::uint64_t seed = std::random_device{}()) : gen_(seed), seed_(seed) {}

    void seed(std::uint64_t s) {
        gen_.seed(s);
        seed_ = s;
        draws_ = 0;
    }

    // Queues a value for a coming draw. `tag` travels with it so that a value
    // outside its draw's range can be reported against where it came from.
    void force(int value, int tag = 0) { forced_.push_back({value, tag}); }

    int uniform(int lo, int hi);

    // The generator's whole state as text ("SEED DRAWS": its seed and how
    // many numbers it has given since), and back; false (nothing changed)
    // when the text is not one, or asks for more than kMaxDraws draws.
    static constexpr std::uint64_t kMaxDraws = 100'000'000;
    std::string state() const;
    bool setState(const std::string& text);
    static bool isState(const std::string& text);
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
    static bool readState(const std::string& text, std::uint64_t& seed, std::uint64_t& draws);
    struct Forced {
        int value;
        int tag;
    };
    std::mt19937_64 gen_;
    std::uint64_t seed_ = 0;
    std::uint64_t draws_ = 0;  // numbers taken from gen_ since it was seeded
    std::deque<Forced> forced_;
    std::optional<Misfit> misfit_;
};

}  // namespace engine
