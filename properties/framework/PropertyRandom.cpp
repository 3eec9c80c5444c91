/*
 * Supplies uniform random numbers from one shared Mersenne Twister, built with a fixed seed on
 * first use and restarted by reseeding.
 */
#include "properties/framework/PropertyRandom.h"

#include <random>

namespace {

constexpr std::uint32_t DefaultSeed = 20260101u;

std::mt19937& Generator() {
  static std::mt19937 generator(DefaultSeed);
  return generator;
}

}  // namespace

Extended PropertyRandomUnit() { return std::uniform_real_distribution<double>(0.0, 1.0)(Generator()); }

void SeedPropertyRandom(std::uint32_t seed) { Generator().seed(seed); }
