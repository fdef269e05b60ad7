#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

#include <array>
#include <vector>

// The curve that the benchmarks work on, and the textbook loops that they are measured against.
namespace bench {

constexpr int kCurvePoints = 64;
constexpr int kEvaluations = 65536;

/// Clamped cubic knots over [0, 1] for that many control points, unevenly spaced.
Gk_Partition workloadKnots(int pointCount);

/// A rational cubic that winds three quarters around the z axis, at a radius of about 50.
KVORBSplineDef3D workloadCurve(int pointCount = kCurvePoints);

/// Uniform in [0, 1), and the same in every run.
std::vector<double> randomParameters(int count = kEvaluations, int seed = 1);

using Raw3 = std::array<double, 3>;
using Raw4 = std::array<double, 4>;  ///< (w·x, w·y, w·z, w)

/// Knots in full form: the span that starts at knot s carries the points s − degree … s.
struct RawKnots {
  explicit RawKnots(Gk_Partition const& knots);

  /// The ends of the domain.
  double low() const { return values[degree]; }
  double high() const { return values[values.size() - degree - 1]; }

  int degree;
  std::vector<double> values;
};

struct RawCurve {
  explicit RawCurve(KVORBSplineDef3D const& curve);

  RawKnots knots;
  std::vector<Raw4> points;
};

/// The references' scratch holds this many basis functions.
constexpr int kMaxOrder = 10;

inline int rawSpan(RawKnots const& knots, double t) {
  int low = knots.degree;
  int high = static_cast<int>(knots.values.size()) - knots.degree - 1;
  while (high - low > 1) {
    int const middle = (low + high) >> 1;
    (t < knots.values[middle] ? high : low) = middle;
  }
  return low;
}

/// Writes the basis values to `basis[0]`, and their first `Order` derivatives to the rows after
/// it. The degree must be at least `Order`.
template <int Order>
inline void rawBasis(RawKnots const& knots, int span, double t,
                     double (&basis)[Order + 1][kMaxOrder]) {
  double const* const u = knots.values.data() + span + 1;
  int const p = knots.degree;
  for (auto& row : basis) row[0] = 0.0;
  basis[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved[Order + 1] = {};
    for (int r = 0; r < j; ++r) {
      double const right = u[r] - t;
      double const left = t - u[r - j];
      double const inverse = 1.0 / (right + left);
      for (int d = Order; d > 0; --d) {
        double const slope = j * inverse * basis[d - 1][r];
        basis[d][r] = saved[d] - slope;
        saved[d] = slope;
      }
      double const share = basis[0][r] * inverse;
      basis[0][r] = saved[0] + right * share;
      saved[0] = left * share;
    }
    for (int d = 0; d <= Order; ++d) basis[d][j] = saved[d];
  }
}

// The references, none of which is inlined into its caller.

Raw4 referenceHomogeneousPoint(RawCurve const& curve, double t);
Raw3 referencePoint(RawCurve const& curve, double t);

/// The Cartesian point and its first two derivatives.
std::array<Raw3, 3> referenceDerivatives(RawCurve const& curve, double t);

inline KVORPoint3D toPoint(Raw3 const& raw) { return {raw[0], raw[1], raw[2]}; }
inline KVORWeightPoint3D toPoint(Raw4 const& raw) {
  return {{raw[0], raw[1], raw[2]}, raw[3], false};
}

}  // namespace bench
