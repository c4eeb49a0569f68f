#include "engine/random.hpp"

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
