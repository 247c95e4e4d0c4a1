#pragma once
// Random numbers as cocos2d-x 3.17 gives them: one process-wide std::mt19937, seeded from
// std::random_device on first use, behind uniform distributions. Game thread only, as in cocos2d-x.
#include <random>

namespace cocos2d {

class RandomHelper {
public:
    // A real in [min, max).
    template <typename T>
    static T random_real(T min, T max)
    {
        std::uniform_real_distribution<T> dist(min, max);
        return dist(getEngine());
    }
    // An integer in [min, max], both ends included.
    template <typename T>
    static T random_int(T min, T max)
    {
        std::uniform_int_distribution<T> dist(min, max);
        return dist(getEngine());
    }

private:
    static std::mt19937& getEngine();
};

namespace seam {
// The engine behind RandomHelper; engine/testing reseeds it so that draws repeat.
std::mt19937& randomEngine();
} // namespace seam

} // namespace cocos2d
