/*
 * Draws whole numbers from a 64-bit Mersenne Twister, counting each raw number taken, so that its
 * state can be written as a seed and a count and rebuilt by reseeding and skipping ahead. Queued
 * values are served first and leave that count alone.
 */
#include "engine/random.hpp"

#include <charconv>

namespace engine {

namespace {

// The generator as a distribution takes it, counting every number it gives.
struct Counted {
    using result_type = std::mt19937_64::result_type;
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    std::mt19937_64& gen;
    std::uint64_t& draws;
    result_type operator()() {
        ++draws;
        return gen();
    }
};

}  // namespace

int Random::uniform(int lo, int hi) {
    if (!forced_.empty()) {
        const Forced f = forced_.front();
        forced_.pop_front();
        if (f.value >= lo && f.value <= hi) return f.value;
        // Only the first misfit is kept until clearMisfit(); the unfitting value is used up either
        // way.
        if (!misfit_) misfit_ = Misfit{f.value, lo, hi, f.tag};
    }
    // The distribution may take several raw numbers for one result, so they are counted here, not
    // per call. lo must not exceed hi.
    Counted counted{gen_, draws_};
    return std::uniform_int_distribution<int>(lo, hi)(counted);
}

std::string Random::state() const { return std::to_string(seed_) + " " + std::to_string(draws_); }

bool Random::readState(const std::string& text, std::uint64_t& seed, std::uint64_t& draws) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, seed);
    // "7 120" gives seed 7 and 120 draws; "7" stops at the end, before *p is read.
    if (ec != std::errc() || p == end || *p != ' ') return false;
    auto [q, ec2] = std::from_chars(p + 1, end, draws);
    return ec2 == std::errc() && q == end && draws <= kMaxDraws;
}

bool Random::isState(const std::string& text) {
    std::uint64_t seed = 0, draws = 0;
    return readState(text, seed, draws);
}

bool Random::setState(const std::string& text) {
    std::uint64_t seed = 0, draws = 0;
    if (!readState(text, seed, draws)) return false;
    gen_.seed(seed);
    // Skipping takes time in proportion to draws, which kMaxDraws bounds.
    gen_.discard(draws);
    seed_ = seed, draws_ = draws;
    return true;
}

std::vector<std::pair<int, int>> Random::forced() const {
    std::vector<std::pair<int, int>> out;
    for (const Forced& f : forced_) out.emplace_back(f.value, f.tag);
    return out;
}

void Random::setForced(const std::vector<std::pair<int, int>>& values) {
    forced_.clear();
    for (const auto& [v, tag] : values) forced_.push_back({v, tag});
}

}  // namespace engine
