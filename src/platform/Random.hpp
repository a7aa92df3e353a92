// The one seeded random generator of a run. Nothing else draws random numbers, so the same
// seed and input replay the same game.
#pragma once

#include <cstdint>
#include <random>

namespace iq::platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // A real number in [0, 1).
    double real() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    // A whole number from 1 to n (n >= 1).
    long long upTo(long long n) { return range(1, n); }
    // A whole number from m to n, both included (m <= n; swapped otherwise).
    long long range(long long m, long long n) {
        if (n < m) std::swap(m, n);
        return std::uniform_int_distribution<long long>(m, n)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace iq::platform
