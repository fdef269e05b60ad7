#include <norbel/bspline/KVORBInterp.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/clamped_knots.h"

using namespace norbel;

namespace {

/// Far more than any model needs: 32,768 turns. The arcs of an unbounded span could be neither
/// counted nor held, and a net of 4 x 524,289 points over these takes half a second to build.
constexpr int kMaxArcs = 1 << 17;

/// The spacing of equal arcs, in angle and in parameter.
struct ArcSpacing {
  static ArcSpacing of(Gk_Domain const& range, int arcCount) {
    double const halfAngle = range.length() / (2 * arcCount);
    return {range.low() + halfAngle, halfAngle, std::tan(0.5 * halfAngle)};
  }

  static ArcSpacing of(Gk_Partition const& knots) {
    double const halfWidth = knots.value(1) - knots.value(0);
    return {knots.value(1), 2.0 * std::atan(halfWidth), halfWidth};
  }

  double centerAngle(double arc) const { return firstCenter + 2.0 * arc * halfAngle; }
  double centerParameter(double arc) const { return firstCenter + 2.0 * arc * halfWidth; }

  double parameterAt(double angle) const {
    double const arc = std::round((angle - firstCenter) / (2.0 * halfAngle));
    return centerParameter(arc) + std::tan(0.5 * (angle - centerAngle(arc)));
  }

  double angleAt(double t) const {
    double const arc = std::round((t - firstCenter) / (2.0 * halfWidth));
    return centerAngle(arc) + 2.0 * std::atan(t - centerParameter(arc));
  }

  double firstCenter;  ///< Both an angle and a parameter.
  double halfAngle;
  double halfWidth;  ///< tan(halfAngle / 2)
};

/// Samples alternate between the ends and the centres of the arcs.
bool isArcEnd(int sample) { return sample % 2 == 0; }

bool isFullTurn(Gk_Domain const& range) {
  return Gk_Func::equal(range.length(), Gk_Def::KVOR2PI, Gk_Def::FuzzReal);
}

}  // namespace

// The least n for which the start plus n arcs reaches the end. That sum is compared with the end
// itself, not n arcs with the length: where the range is a whole number of arcs, the two round
// differently. The quotient is within a count of n, so this takes constant time. An arc too short
// to move the ends of the range cannot be counted.
int Gk_NurbsConic::numArcs(Gk_Domain const& range) const {
  double const low = range.low();
  double const high = range.high();
  double const arc = maxArcAngle;
  if (!(low < high) || !(range.length() <= kMaxArcs * arc)) return 0;
  if (low + arc == low || high - arc == high) return 0;

  auto const reaches = [&](double count) { return low + count * arc >= high; };
  double count = std::max(1.0, std::ceil(range.length() / arc));
  while (count > 1.0 && reaches(count - 1.0)) --count;
  while (!reaches(count)) ++count;
  return count > kMaxArcs ? 0 : static_cast<int>(count);
}

Gk_Partition Gk_NurbsConic::paramPrtn(Gk_Domain const& range) const {
  Gk_Partition knots(kCubic, Gk_Def::FuzzKnot);
  int const n = numArcs(range);
  if (n == 0) return knots;

  ArcSpacing const arcs = ArcSpacing::of(range, n);
  for (int i = 0; i <= 2 * n; ++i) {
    knots.insert(arcs.firstCenter + (i - 1) * arcs.halfWidth, isArcEnd(i) ? kCubic : 1);
  }
  return knots;
}

KVORDynamicArray<double> Gk_NurbsConic::angles(Gk_Domain const& range) const {
  int const n = numArcs(range);
  if (n == 0) return {};

  double const halfAngle = ArcSpacing::of(range, n).halfAngle;
  KVORDynamicArray<double> samples(2 * n + 1, 0.0);
  for (int i = 0; i <= 2 * n; ++i) samples[i] = range.low() + i * halfAngle;
  return samples;
}

// With s = tan(φ/2), the unit circle is (1 − s², 2s) at the weight 1 + s².
KVORDynamicArray<double> Gk_NurbsConic::weights(Gk_Domain const& range) const {
  int const n = numArcs(range);
  if (n == 0) return {};

  double const s = ArcSpacing::of(range, n).halfWidth;
  KVORDynamicArray<double> rows(4 * n + 1, 0.0);
  for (int i = 0; i <= 2 * n; ++i) rows[2 * i] = isArcEnd(i) ? 1.0 + s * s : 1.0;
  return rows;
}

double Gk_NurbsConic::mapAngle(double angle, Gk_Domain const& range) const {
  int const n = numArcs(range);
  if (n == 0) return angle;

  if (!range.isContained(angle) && isFullTurn(range)) {
    angle += angle <= range.high() ? Gk_Def::KVOR2PI : -Gk_Def::KVOR2PI;
  }
  return ArcSpacing::of(range, n).parameterAt(angle);
}

double Gk_NurbsConic::mapParam(double t, Gk_Partition const& knots) const {
  return knots.breakCount() < 2 ? t : ArcSpacing::of(knots).angleAt(t);
}

// Each arc is a parabola in homogeneous space, so tangents from its own three samples are exact.
KVORBSplineDef3D KVORNurbsConicCurve3D::bspline(KVORBaseCurve3D const* curve,
                                                Gk_Domain const& range) const {
  int const n = numArcs(range);
  Gk_Partition const knots = paramPrtn(range);
  if (!curve || knots.breakCount() < 2 * n + 1) return {};

  KVORDynamicArray<double> const angle = angles(range);
  KVORDynamicArray<double> const weight = weights(range);
  KVORPolygonWeight3D rows(weight.size(), KVORWeightPoint3D());
  for (int i = 0; i <= 2 * n; ++i) rows[2 * i] = {curve->eval(angle[i]), weight[2 * i], true};

  KVORBInterpWeightPoint3D interpolator(knots, rows, false, false);
  interpolator.computeBeginTangent();
  for (int joint = 2; joint < 2 * n; joint += 2) {
    interpolator.computeMinusTangent(joint);
    interpolator.computePlusTangent(joint);
  }
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  return interpolator.bspline();
}
