#pragma once

#include <norbel/base/KVORPoint.h>

#include <cmath>
#include <cstdint>

/// Random input that is the same in every run and with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : state_(seed) {}

  /// Uniform in [low, high).
  double real(double low = 0.0, double high = 1.0) {
    state_ = state_ * 6364136223846793005U + 1442695040888963407U;
    return low + (high - low) * std::ldexp(static_cast<double>(state_ >> 11), -53);
  }

  /// Uniform from `low` to `high`, both included.
  int integer(int low, int high) { return low + static_cast<int>(real(0.0, high - low + 1.0)); }

  /// Uniform in the cube [−size, size]^Dim.
  template <int Dim>
  norbel::Point<Dim> point(double size = 1.0) {
    norbel::Point<Dim> result;
    for (int i = 0; i < Dim; ++i) result[i] = real(-size, size);
    return result;
  }

  template <class Array>
  void shuffle(Array& array) {
    for (int i = static_cast<int>(array.size()) - 1; i > 0; --i) {
      std::swap(array[i], array[integer(0, i)]);
    }
  }

 private:
  std::uint64_t state_;
};
