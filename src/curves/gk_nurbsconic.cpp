#include <norbel/bspline/KVORBInterp.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/conic_arcs.h"

using namespace norbel;

namespace {

/// Far more than any model needs: 32,768 turns. The arcs of an unbounded span could be neither
/// counted nor held, and a net of 4 x 524,289 points over these takes half a second to build.
constexpr int kMaxArcs = 1 << 17;

/// The relative error of rounding one result to a double.
constexpr double kRoundoff = 0x1p-53;

/// A turn, 2π, as the sum of three doubles: digits enough to take 2^53 turns off an angle.
constexpr double kTurn = 0x1.921fb54442d18p+2;
constexpr double kTurnLow = 0x1.1a62633145c07p-52;
constexpr double kTurnLowest = -0x1.f1976b7ed8fbcp-108;

/// A number as the unevaluated sum of two doubles, with twice the digits of one. An angle far from
/// zero keeps in it the digits of the small angles added to it.
struct Exact {
  double hi;
  double lo = 0.0;

  double value() const { return hi + lo; }
};

/// Knuth's sum: s + e is a + b exactly.
Exact twoSum(double a, double b) {
  double const s = a + b;
  double const back = s - a;
  return {s, (a - (s - back)) + (b - back)};
}

/// p + e is a·b exactly.
Exact twoProduct(double a, double b) {
  double const p = a * b;
  return {p, std::fma(a, b, -p)};
}

Exact operator+(Exact x, Exact y) {
  Exact const sum = twoSum(x.hi, y.hi);
  return twoSum(sum.hi, sum.lo + x.lo + y.lo);
}

Exact operator-(Exact x) { return {-x.hi, -x.lo}; }

Exact operator*(double k, Exact x) {
  Exact const product = twoProduct(k, x.hi);
  return twoSum(product.hi, product.lo + k * x.lo);
}

/// x less the whole turns nearest to it, when it lies more than a turn from zero.
Exact lessTurns(Exact x) {
  if (!(std::abs(x.hi) > kTurn)) return x;
  double const turns = std::nearbyint(x.hi / kTurn);
  Exact const high = twoProduct(turns, kTurn);
  Exact const low = twoProduct(turns, kTurnLow);
  return twoSum(x.hi, -high.hi) + Exact{x.lo} + Exact{-high.lo} + -low +
         Exact{-turns * kTurnLowest};
}

/// 2·atan(s), which for |s| below 1e-8 is 2s to the last digit.
double twiceArcTangent(double s) { return std::abs(s) < 1e-8 ? 2.0 * s : 2.0 * std::atan(s); }

/// On an arc whose knots run from `start` to `end`, s = tan(φ/2) runs linearly from −halfWidth to
/// halfWidth, φ being the angle from the arc's centre. Where the knots rounded, the centre knot
/// lies a little off the middle, and so off s = 0.
double halfTangentOnArc(double start, double end, double halfWidth, double t) {
  return halfWidth * (((t - start) - (end - t)) / (end - start));
}

/// The inverse, exact at both ends.
double parameterOnArc(double start, double end, double halfWidth, double s) {
  double const fraction = (s + halfWidth) / (2.0 * halfWidth);
  double const width = end - start;
  return fraction <= 0.5 ? start + fraction * width : end - (1.0 - fraction) * width;
}

/// A range cut into n equal arcs, with knots as they round. On each arc the homogeneous circle in
/// s is (1 − s², 2s; 1 + s²), for any knot values: so each arc is built from its own knots, and
/// only its angles need the digits that the knots lose far from zero.
struct ArcLayout {
  ArcLayout(Gk_Domain const& range, int count)
      : count(count),
        low(range.low()),
        high(range.high()),
        halfAngle(halfOf(twoSum(range.high(), -range.low()), count)),
        halfWidth(std::tan(0.5 * halfAngle.hi)),
        firstCenter(range.low() + halfAngle.hi) {}

  /// Break i of the knots; beyond the ends the arcs continue.
  double knot(double i) const { return firstCenter + (i - 1) * halfWidth; }

  /// Ascending and apart, as `knotsApart` finds, so that the breaks are taken as they stand.
  Gk_Partition knots() const {
    std::vector<Gk_BreakPt> breaks(2 * count + 1);
    for (int i = 0; i <= 2 * count; ++i) breaks[i] = {knot(i), i % 2 == 0 ? kCubic : 1};
    return {kCubic, breaks, Gk_Def::FuzzKnot};
  }

  /// Whether every two neighbouring knots stay farther apart than the knot tolerance. Each lies
  /// within `rounding` of where the spacing puts it.
  bool knotsApart() const {
    double const farthest = std::max(std::abs(knot(0)), std::abs(knot(2.0 * count)));
    double const rounding = kRoundoff * (1 + 4 * kRoundoff) * (2 * count * halfWidth + farthest);
    return halfWidth - 2 * rounding > Gk_Def::FuzzKnot;
  }

  /// Visits the 2n + 1 samples with their angles, whole and less whole turns, and their weights.
  /// The ends of the arcs share the weight 1 + τ²; a centre sample lies where its knot rounded.
  /// The angles are walked in steps of h, which keep their digits.
  template <class Visit>
  void forEachSample(Visit visit) const {
    auto const lessATurn = [](Exact angle) {
      return angle.hi > kTurn ? angle + Exact{-kTurn, -kTurnLow} + Exact{-kTurnLowest} : angle;
    };
    double const endWeight = 1.0 + halfWidth * halfWidth;
    Exact const arcAngle{2.0 * halfAngle.hi, 2.0 * halfAngle.lo};
    Exact fromLow{0.0};
    Exact reduced = lessTurns({low});
    visit(low, reduced, endWeight);
    for (int arc = 0; arc < count; ++arc) {
      double const s =
          halfTangentOnArc(knot(2 * arc), knot(2 * arc + 2), halfWidth, knot(2 * arc + 1));
      Exact const offCenter = halfAngle + Exact{twiceArcTangent(s)};
      visit((Exact{low} + fromLow + offCenter).value(), lessATurn(reduced + offCenter),
            1.0 + s * s);
      fromLow = fromLow + arcAngle;
      reduced = lessATurn(reduced + arcAngle);
      visit(arc + 1 == count ? high : (Exact{low} + fromLow).value(), reduced, endWeight);
    }
  }

  double parameterAt(double angle) const {
    Exact const fromLow = twoSum(angle, -low);
    double arc = std::floor(fromLow.hi / (2.0 * halfAngle.hi));
    if (angle >= low && angle <= high) arc = std::clamp(arc, 0.0, count - 1.0);
    double const s = std::tan(0.5 * (fromLow + -((2 * arc + 1) * halfAngle)).value());
    if (arc >= 0 && arc < count) {
      return parameterOnArc(knot(2 * arc), knot(2 * arc + 2), halfWidth, s);
    }
    return knot(2 * arc + 1) + s;
  }

  int count;
  double low;
  double high;
  Exact halfAngle;
  double halfWidth;    ///< tan(halfAngle / 2)
  double firstCenter;  ///< Both an angle and a parameter, to rounding.

 private:
  static Exact halfOf(Exact length, int count) {
    double const arcs = 2.0 * count;
    double const hi = length.hi / arcs;
    return {hi, (std::fma(-hi, arcs, length.hi) + length.lo) / arcs};
  }
};

bool isFullTurn(Gk_Domain const& range) {
  return Gk_Func::equal(range.length(), Gk_Def::KVOR2PI, Gk_Def::FuzzReal);
}

// The least n for which the start plus n arcs reaches the end. That sum is compared with the end
// itself, not n arcs with the length: where the range is a whole number of arcs, the two round
// differently. The quotient is within a count of n, so this takes constant time. An arc too short
// to move the ends of the range cannot be counted, nor arcs whose knots would round together.
std::optional<ArcLayout> layoutOf(Gk_NurbsConic const& conic, Gk_Domain const& range) {
  double const low = range.low();
  double const high = range.high();
  double const arc = conic.maxArcAngle;
  if (!(low < high) || !(range.length() <= kMaxArcs * arc)) return {};
  if (low + arc == low || high - arc == high) return {};

  auto const reaches = [&](double count) { return low + count * arc >= high; };
  double count = std::max(1.0, std::ceil(range.length() / arc));
  while (count > 1.0 && reaches(count - 1.0)) --count;
  while (!reaches(count)) ++count;
  if (count > kMaxArcs) return {};

  ArcLayout const layout(range, static_cast<int>(count));
  if (!layout.knotsApart()) return {};
  return layout;
}

}  // namespace

double norbel::withoutTurns(double angle) { return lessTurns({angle}).value(); }

ConicArcs norbel::conicArcs(Gk_NurbsConic const& conic, Gk_Domain const& range) {
  std::optional<ArcLayout> const layout = layoutOf(conic, range);
  if (!layout) return {Gk_Partition(kCubic, Gk_Def::FuzzKnot), {}};

  ConicArcs arcs{layout->knots(), {}};
  arcs.samples.reserve(2 * layout->count + 1);
  layout->forEachSample([&](double angle, Exact const& reduced, double weight) {
    arcs.samples.push_back({angle, reduced.value(), weight});
  });
  return arcs;
}

int Gk_NurbsConic::numArcs(Gk_Domain const& range) const {
  std::optional<ArcLayout> const layout = layoutOf(*this, range);
  return layout ? layout->count : 0;
}

Gk_Partition Gk_NurbsConic::paramPrtn(Gk_Domain const& range) const {
  std::optional<ArcLayout> const layout = layoutOf(*this, range);
  return layout ? layout->knots() : Gk_Partition(kCubic, Gk_Def::FuzzKnot);
}

KVORDynamicArray<double> Gk_NurbsConic::angles(Gk_Domain const& range) const {
  std::vector<ConicSample> const samples = conicArcs(*this, range).samples;
  KVORDynamicArray<double> result(static_cast<int>(samples.size()), 0.0);
  for (int i = 0; i < result.size(); ++i) result[i] = samples[i].angle;
  return result;
}

KVORDynamicArray<double> Gk_NurbsConic::weights(Gk_Domain const& range) const {
  std::vector<ConicSample> const samples = conicArcs(*this, range).samples;
  if (samples.empty()) return {};

  KVORDynamicArray<double> rows(2 * static_cast<int>(samples.size()) - 1, 0.0);
  for (int i = 0; i < std::ssize(samples); ++i) rows[2 * i] = samples[i].weight;
  return rows;
}

double Gk_NurbsConic::mapAngle(double angle, Gk_Domain const& range) const {
  std::optional<ArcLayout> const layout = layoutOf(*this, range);
  if (!layout) return angle;

  if (!range.isContained(angle) && isFullTurn(range)) {
    angle += angle <= range.high() ? Gk_Def::KVOR2PI : -Gk_Def::KVOR2PI;
  }
  return layout->parameterAt(angle);
}

// Far from zero every knot has rounded, so the spacing comes from the whole knot vector and each
// arc from its own knots. The first centre is both an angle and a parameter.
double Gk_NurbsConic::mapParam(double t, Gk_Partition const& knots) const {
  int const breaks = knots.breakCount();
  if (breaks < 2) return t;

  int const n = breaks % 2 == 1 ? breaks / 2 : 0;
  double const first = knots.value(0);
  double const center = knots.value(1);
  double const halfWidth = n > 0 ? (knots.value(2 * n) - first) / (2 * n) : center - first;
  double const halfAngle = 2.0 * std::atan(halfWidth);

  double const arc = std::floor((t - first) / (2.0 * halfWidth));
  if (n > 0 && t >= first && t <= knots.value(2 * n)) {
    int k = static_cast<int>(std::clamp(arc, 0.0, n - 1.0));
    while (k > 0 && t < knots.value(2 * k)) --k;
    while (k < n - 1 && t > knots.value(2 * k + 2)) ++k;
    double const s = halfTangentOnArc(knots.value(2 * k), knots.value(2 * k + 2), halfWidth, t);
    return center + (2 * k * halfAngle + twiceArcTangent(s));
  }
  double const arcCenter = center + 2 * arc * halfWidth;
  return center + (2 * arc * halfAngle + 2.0 * std::atan(t - arcCenter));
}

// Each arc is a parabola in homogeneous space, so tangents from its own three samples are exact.
KVORBSplineDef3D KVORNurbsConicCurve3D::bspline(KVORBaseCurve3D const* curve,
                                                Gk_Domain const& range) const {
  if (!curve) return {};
  ConicArcs const arcs = conicArcs(*this, range);
  if (arcs.samples.empty()) return {};

  int const n = static_cast<int>(arcs.samples.size()) / 2;
  KVORPolygonWeight3D rows(4 * n + 1, KVORWeightPoint3D());
  for (int i = 0; i <= 2 * n; ++i) {
    ConicSample const& sample = arcs.samples[i];
    rows[2 * i] = {curve->eval(sample.reduced), sample.weight, true};
  }

  KVORBInterpWeightPoint3D interpolator(arcs.knots, rows, false, false);
  interpolator.computeBeginTangent();
  for (int joint = 2; joint < 2 * n; joint += 2) {
    interpolator.computeMinusTangent(joint);
    interpolator.computePlusTangent(joint);
  }
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  return interpolator.bspline();
}
