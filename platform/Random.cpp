/*
 * One engine feeds all draws; until Randomize or RandSeed seeds it, each run repeats the same
 * sequence.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Engine() {
    static std::mt19937 engine;
    return engine;
}
}  // namespace

void Randomize() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the high half into the low 32 bits, which alone seed the engine.
    Engine().seed(std::mt19937::result_type(now ^ (now >> 32)));
}

void RandSeed(unsigned seed) { Engine().seed(seed); }

int Random(int range) {
    if (range <= 0) return 0;
    std::uniform_int_distribution<int> draw(0, range - 1);
    return draw(Engine());
}
