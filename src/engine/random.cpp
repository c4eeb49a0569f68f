#include "engine/random.hpp"

#include <sstream>

namespace engine {

int Random::uniform(int lo, int hi) {
    if (!forced_.empty()) {
        const Forced f = forced_.front();
        forced_.pop_front();
        if (f.value >= lo && f.value <= hi) return f.value;
        if (!misfit_) misfit_ = Misfit{f.value, lo, hi, f.tag};
    }
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

}  // namespace engine

namespace engine {

std::string Random::state() const {
    std::ostringstream out;
    out << gen_;
    return out.str();
}

bool Random::setState(const std::string& text) {
    // Only the generator's own numbers: digits and single spaces.
    if (text.empty() || text.size() > 20'000 || text.find_first_not_of("0123456789 ") != std::string::npos)
        return false;
    std::istringstream in(text);
    std::mt19937_64 g;
    in >> g;
    if (in.fail()) return false;
    in >> std::ws;
    if (!in.eof()) return false;
    gen_ = g;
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
