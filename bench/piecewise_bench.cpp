/*
 * Builds benchmark rows for piecewise polynomial curves and for nCr. Each row's lambda sets up its
 * workload, checks the library's answers once, and returns that verdict with the two sides to
 * compare. The sides are callables that outlive the lambda that built them, so they copy or share
 * their data; the inversion sides instead refer to points in a static object.
 */
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <array>
#include <memory>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

constexpr int kCubic = 3;

/// The rational cubic arc through four equally spaced points of a span, which is that span.
VAVE_PP_Arc* newSpanArc(RawCurve const& raw, double start, double end) {
  // The points keep their weight as a fourth coordinate, because a rational cubic is a plain cubic
  // only before the division by the weight. That makes interpolation at four points exact.
  auto const at = [&](double s) {
    return VAVE_Point(4, referenceHomogeneousPoint(raw, start + s * (end - start)).data());
  };
  VAVE_Point const p[] = {at(0.0), at(1.0 / 3), at(2.0 / 3), at(1.0)};
  VAVE_Bez_CntrPts bezier(kCubic, 4, nullptr);
  bezier.SetIthCtrlPt(p[0], 0);
  // Solves the Bézier form for its inner points so that the cubic passes through p[1] at 1/3 and
  // p[2] at 2/3. For the values of s³, which are 0, 1/27, 8/27 and 1, this gives (18/27 - 0 -
  // 72/27 + 2) / 6 = 0, the right second coefficient.
  bezier.SetIthCtrlPt((18 * p[1] - 5 * p[0] - 9 * p[2] + 2 * p[3]) / 6, 1);
  bezier.SetIthCtrlPt((18 * p[2] - 5 * p[3] - 9 * p[1] + 2 * p[0]) / 6, 2);
  bezier.SetIthCtrlPt(p[3], 3);
  return new VAVE_PP_Arc(start, end, true, bezier);
}

/// The workload curve with a given number of spans, in both forms.
struct ArcWorkload {
  explicit ArcWorkload(int arcCount) : raw(workloadCurve(arcCount + kCubic)) {
    std::vector<VAVE_PP_Arc*> arcs;
    // A cubic with n control points has its domain from knot 3 to knot n. For 64 arcs there are 67
    // points, i runs from 3 to 66, and the last arc ends at knot 67.
    for (int i = kCubic; i < arcCount + kCubic; ++i) {
      arcs.push_back(newSpanArc(raw, raw.knots.values[i], raw.knots.values[i + 1]));
    }
    curve = std::make_shared<VAVE_PP_Crv>(arcCount, arcs.data(), 4);
  }

  bool evaluatesRight() const {
    return std::ranges::all_of(randomParameters(1000), [&](double t) {
      VAVE_Point const expected(4, referenceHomogeneousPoint(raw, t).data());
      return (curve->Eval(t) - expected).Length() < 1e-9;
    });
  }

  Side evaluations() const {
    // The lambda holds its own shared_ptr, so the curve survives the workload object. longEvalRow
    // depends on that when it calls evaluations() on a temporary.
    return {kEvaluations, [curve = curve, parameters = randomParameters()] {
              VAVE_Point point;
              for (double t : parameters) keep(point = curve->Eval(t));
            }};
  }

  RawCurve raw;
  std::shared_ptr<VAVE_PP_Crv> curve;
};

Row const evalRow("polynomials/eval", 1.0, Heap::kNone, [] {
  ArcWorkload const workload(64);
  auto const reference = [raw = workload.raw, parameters = randomParameters()] {
    for (double t : parameters) keep(referencePoint(raw, t));
  };
  return Workload{workload.evaluatesRight(), workload.evaluations(), {kEvaluations, reference}};
});

// Both sides make the same number of evaluations, so the ratio shows what finding the arc costs. A
// linear scan would have about 1,560 times as many arcs to pass.
Row const longEvalRow("polynomials/eval-100000-vs-64", 3.0, Heap::kNone, [] {
  ArcWorkload const workload(100'000);
  return Workload{workload.evaluatesRight(), workload.evaluations(), ArcWorkload(64).evaluations()};
});

/// The workload curve without its weights, cut into arcs and joined again.
struct RoundTrip {
  explicit RoundTrip(int spanCount) : spans(spanCount), curve(workloadCurve(spanCount + kCubic)) {
    for (auto& point : curve.controlPoints()) point = {point.GetCoords(), 1.0, true};
  }

  bool restoresTheCurve() const {
    KVORBSplineDef3D const back = VAVE_PP_Crv(curve).GetGkBs3();
    // The breaks must come back exactly, while the control points are recomputed and get a
    // tolerance. A differing number of breaks fails here, before the points are compared.
    return std::ranges::equal(back.knots().breaks(), curve.knots().breaks()) &&
           back.controlPoints().IsWithinTolerance(curve.controlPoints(), 1e-9);
  }

  Side perSpan() const {
    constexpr int kSpansPerBatch = 102'400;
    // Each batch covers the same number of spans whatever the curve's size: 256 spans make 400
    // round trips and 102,400 make one. The copy of *this is needed because the RoundTrip is local
    // to its row.
    return {kSpansPerBatch, [*this] {
              for (int i = 0; i < kSpansPerBatch / spans; ++i) keep(VAVE_PP_Crv(curve).GetGkBs3());
            }};
  }

  int spans;
  KVORBSplineDef3D curve;
};

Row const roundTripRow("polynomials/arcs-and-back-102400-vs-256", 3.0, Heap::kAny, [] {
  RoundTrip const large(102'400), small(256);
  return Workload{large.restoresTheCurve() && small.restoresTheCurve(), large.perSpan(),
                  small.perSpan()};
});

/// The workload curve's Cartesian points as plain cubic arcs through four points of each span, and
/// points on it and moved off it across the tangent by 1% of its size.
struct InversionWorkload {
  // Dividing by the weights first means that a span is no longer a cubic, so an arc is sure to
  // meet the workload curve only at its four samples. All later points are therefore taken from
  // the built curve, not from raw.
  explicit InversionWorkload(int arcCount) {
    RawCurve const raw(workloadCurve(arcCount + kCubic));
    std::vector<VAVE_PP_Arc*> arcs;
    for (int i = kCubic; i < arcCount + kCubic; ++i) {
      double const start = raw.knots.values[i], end = raw.knots.values[i + 1];
      auto const at = [&](double s) {
        return VAVE_Point(3, referencePoint(raw, start + s * (end - start)).data());
      };
      VAVE_Point const p[] = {at(0.0), at(1.0 / 3), at(2.0 / 3), at(1.0)};
      VAVE_Bez_CntrPts bezier(kCubic, 3, nullptr);
      bezier.SetIthCtrlPt(p[0], 0);
      bezier.SetIthCtrlPt((18 * p[1] - 5 * p[0] - 9 * p[2] + 2 * p[3]) / 6, 1);
      bezier.SetIthCtrlPt((18 * p[2] - 5 * p[3] - 9 * p[1] + 2 * p[0]) / 6, 2);
      bezier.SetIthCtrlPt(p[3], 3);
      arcs.push_back(new VAVE_PP_Arc(start, end, false, bezier));
    }
    curve = std::make_shared<VAVE_PP_Crv>(arcCount, arcs.data(), 3);

    auto const [low, high] = curve->GetInterval();
    // Adding 1 keeps the size, and so the offset, above zero even if the ends of the curve
    // coincide.
    double const size = (curve->Eval(low) - curve->Eval(high)).Length() + 1.0;
    for (double t : randomParameters(kPoints)) {
      double const u = low + t * (high - low);
      VAVE_Point tangent[1];
      curve->EvalDeriv(u, 1, tangent);
      VAVE_Point const axis(3, std::array<double, 3>{0, 0, 1}.data());
      VAVE_Point across(3);
      // The cross product of the tangent with the z axis: a tangent (3, 4, 5) gives (4, -3, 0),
      // which normalizes to (0.8, -0.6, 0). The tangent must not be parallel to z, or there is no
      // direction to normalize.
      across[0] = tangent[0][1] * axis[2] - tangent[0][2] * axis[1];
      across[1] = tangent[0][2] * axis[0] - tangent[0][0] * axis[2];
      across[2] = tangent[0][0] * axis[1] - tangent[0][1] * axis[0];
      across.Normalize();
      on.push_back(curve->Eval(u));
      off.push_back(on.back() + 0.01 * size * across);
      offsets.push_back(0.01 * size);
    }
  }

  bool invertsRight() const {
    for (std::size_t i = 0; i < on.size(); ++i) {
      VAVE_Point nearest;
      curve->Invert(on[i], &nearest);
      if (!((nearest - on[i]).Length() < VAVE_Shared::GetZero())) return false;
      curve->Invert(off[i], &nearest);
      // This is an upper bound only, since another stretch of the curve may pass nearer than the
      // point that was offset. The negated comparison also rejects a NaN distance.
      if (!((nearest - off[i]).Length() <= offsets[i] * (1 + 1e-9))) return false;
    }
    return true;
  }

  Side inversions(std::vector<VAVE_Point> const& points) const {
    // The points are captured by reference, so the vector must outlive the returned side. This is
    // why invertRow keeps its workload static.
    return {static_cast<double>(points.size()), [curve = curve, &points] {
              for (VAVE_Point const& q : points) keep(curve->Invert(q, nullptr));
            }};
  }

  static constexpr int kPoints = 2048;
  std::shared_ptr<VAVE_PP_Crv> curve;
  std::vector<VAVE_Point> on, off;
  std::vector<double> offsets;
};

Row const invertRow("polynomials/invert-off-vs-on", 1.5, Heap::kNone, [] {
  static InversionWorkload const workload(64);
  return Workload{workload.invertsRight(), workload.inversions(workload.off),
                  workload.inversions(workload.on)};
});

Side binomials(int n, int r) {
  return {kEvaluations, [=] {
            for (int i = 0; i < kEvaluations; ++i) keep(nCr(n, r));
          }};
}

Row const binomialRow("polynomials/nCr-25-vs-6", 20.0, Heap::kNone, [] {
  return Workload{nCr(25, 12) == 5200300 && nCr(6, 3) == 20, binomials(25, 12), binomials(6, 3)};
});

}  // namespace
}  // namespace bench
