#pragma once

namespace norbel {

/// Whether a gap is as good as none, beside the tolerance within which curves are joined.
inline bool isNegligibleGap(double gap, double tolerance) {
  constexpr double kNegligibleFraction = 0.001;
  return gap <= kNegligibleFraction * tolerance;
}

}  // namespace norbel
