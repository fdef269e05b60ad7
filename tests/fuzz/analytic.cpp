// The analytic constructors of curves and surfaces, and the queries that a converter asks next.
//
// Input, as numbers (see fuzz.h):
//   kind (0 3D line, 1 2D line, 2 ellipse, 3 plane by axes, 4 plane by normal, 5 cone, 6 ellipsoid,
//   7 torus), then twelve numbers, taken in threes as the kind needs them:
//     line: root, direction (in 2D the first two of each three); a 3D curve is queried registered
//     ellipse: centre, major axis, minor axis
//     plane: root, u axis, v axis; or root, normal
//     cone: centre, major axis, minor axis of the base, then cosine, sine, scale
//     ellipsoid: centre, x axis, y axis, z axis
//     torus: centre, major axis, minor axis of the major circle, then minor radius, flag
//   then steps until the input ends, each a code and its arguments:
//     0 u v        evaluate at the parameter u (a curve) or (u, v) (a surface), with derivatives
//     1 x y z      invert the point (a 2D line takes x and y)
//   after sixteen steps, a surface takes a b c d: its exact net over the span [a, b] × [c, d],
//   within a hundred turns (read after the steps, so that inputs written before it was added
//   still take the steps that they took then)
//
// Checked: a definition of numbers below 1e150, whose squares are finite, never answers NaN at
// parameters and points below 1e150, reported or not; one that the constructor did not report,
// whose numbers and query are below 1e100, answers finite values; and, when its nonzero numbers lie
// within [1e-50, 1e50] and it is neither a torus nor an ellipsoid, inverts each point that it
// evaluates at a parameter below 100 to a point within 1e-9 of it, relative to the definition's
// size. A sound definition's net over a moderate span has finite control points. Not checked:
// numbers nearer overflow, whose squares and distances overflow, and whose differences may then be
// no number.
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include <algorithm>
#include <memory>

#include "fuzz.h"

namespace {

constexpr double kNearOverflow = 1e150;

/// The steps that an input takes on one curve or surface.
constexpr int kSteps = 16;

class CountReports final : public Gk_ReportHandler {
 public:
  void report(Gk_Report const&) override { ++count; }
  int count = 0;
};

template <int Dim>
bool hasNaN(norbel::Point<Dim> const& p) {
  for (int i = 0; i < Dim; ++i) {
    if (std::isnan(p[i])) return true;
  }
  return false;
}

/// What the queries may be held to.
struct Promise {
  bool noNaN;   ///< The definition's numbers are finite.
  bool finite;  ///< Not reported, and its numbers below 1e100.
  double size;  ///< When not 0, its evaluated points invert to themselves within 1e-9 of this.
};

/// The largest of the numbers, when they lie within [1e-50, 1e50] of each other in size and the
/// kind inverts its own points exactly; else 0.
double exactSize(double const* numbers, int count, int kind) {
  // A 2D line is not registered, and an elliptic torus is not exact. An ellipsoid whose axes
  // differ in length by many orders or lean nearly into one plane misses its own points still.
  if (kind == 1 || kind == 6 || kind == 7) return 0.0;
  double largest = 0.0;
  double smallest = HUGE_VAL;
  for (int i = 0; i < count; ++i) {
    double const x = std::abs(numbers[i]);
    largest = std::max(largest, x);
    if (x > 0.0) smallest = std::min(smallest, x);
  }
  return largest < 1e50 && smallest > 1e-50 ? largest : 0.0;
}

template <int Dim>
bool isNearBy(norbel::Point<Dim> const& a, norbel::Point<Dim> const& b, double size) {
  double scale = size;
  for (int i = 0; i < Dim; ++i) scale = std::max(scale, std::abs(a[i]));
  return (a - b).Length() <= 1e-9 * scale;
}

template <int Dim>
bool isBelow(norbel::Point<Dim> const& p, double bound) {
  for (int i = 0; i < Dim; ++i) {
    if (!(std::abs(p[i]) < bound)) return false;
  }
  return true;
}

void checkPoint(KVORPoint3D const& p, Promise const& promise, bool moderate) {
  fuzz::expect(!promise.noNaN || !hasNaN(p), "a finite definition answers no NaN");
  fuzz::expect(!promise.finite || !moderate || fuzz::isFinitePoint(p),
               "a sound definition answers finite values");
}

template <int Dim>
void queryCurve(norbel::BaseCurve<Dim> const& curve, fuzz::Input& in, Promise const& promise) {
  for (int step = 0; step < kSteps && !in.empty(); ++step) {
    if (in.count(0, 1) == 0) {
      double const t = in.real();
      in.real();
      if (!(std::abs(t) < kNearOverflow)) continue;
      norbel::CurveDerivatives<Dim> record(3);
      norbel::Point<Dim> const p = curve.eval(t, &record);
      bool const moderate = std::abs(t) < 1e100;
      fuzz::expect(!promise.noNaN || !hasNaN(p), "a finite definition answers no NaN");
      fuzz::expect(!promise.finite || !moderate || fuzz::isFinitePoint(p),
                   "a sound definition answers finite values");
      if (promise.finite && promise.size > 0.0 && std::abs(t) < 100.0) {
        fuzz::expect(isNearBy<Dim>(curve.eval(curve.invert(p)), p, promise.size),
                     "a sound curve inverts its own points to themselves");
      }
    } else {
      norbel::Point<Dim> point;
      for (int i = 0; i < 3; ++i) {
        double const x = in.real();
        if (i < Dim) point[i] = x;
      }
      if (!isBelow(point, kNearOverflow)) continue;
      double const t = curve.invert(point);
      fuzz::expect(!promise.noNaN || !std::isnan(t), "a finite definition inverts to no NaN");
      fuzz::expect(!promise.finite || !isBelow(point, 1e100) || std::isfinite(t),
                   "a sound definition inverts to finite parameters");
    }
  }
}

/// The surface's exact net over [a, b] × [c, d], when the span is moderate and turns at most a
/// hundred times.
void checkNet(Gk_BaseSurface3 const& surface, fuzz::Input& in, Promise const& promise) {
  double span[4];
  in.reals(span);
  if (!std::all_of(span, span + 4, [](double x) { return std::abs(x) < 1e6; })) return;
  if (std::abs(span[3] - span[2]) > 200 * Gk_Def::KVORPI) return;
  KVORBSplineNetDef3D const net = surface.bspline(Gk_Span({span[0], span[1]}, {span[2], span[3]}));
  bool const finite = std::ranges::all_of(net.controlNet(), [](KVORPolygonWeight3D const& row) {
    return std::ranges::all_of(row, [](KVORWeightPoint3D const& p) {
      return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) &&
             std::isfinite(p[3]);
    });
  });
  fuzz::expect(!promise.finite || finite, "a sound definition has a finite net");
}

void querySurface(Gk_BaseSurface3 const& surface, fuzz::Input& in, Promise const& promise) {
  int step = 0;
  for (; step < kSteps && !in.empty(); ++step) {
    if (in.count(0, 1) == 0) {
      double const u = in.real();
      KVORPoint2D const uv(u, in.real());
      if (!isBelow(uv, kNearOverflow)) continue;
      Gk_Flat3 frame(2);
      KVORPoint3D const p = surface.eval(uv, &frame);
      bool const moderate = isBelow(uv, 1e100);
      checkPoint(p, promise, moderate);
      checkPoint(frame.elem(1, 0), promise, moderate);
      checkPoint(frame.elem(0, 1), promise, moderate);
      if (promise.finite && promise.size > 0.0 && isBelow(uv, 100.0)) {
        fuzz::expect(isNearBy<3>(surface.eval(surface.invert(p)), p, promise.size),
                     "a sound surface inverts its own points to themselves");
      }
    } else {
      double const x = in.real();
      double const y = in.real();
      KVORPoint3D const point(x, y, in.real());
      if (!isBelow(point, kNearOverflow)) continue;
      KVORPoint2D const uv = surface.invert(point);
      fuzz::expect(!promise.noNaN || !hasNaN(uv), "a finite definition inverts to no NaN");
      fuzz::expect(!promise.finite || !isBelow(point, 1e100) || fuzz::isFinitePoint(uv),
                   "a sound definition inverts to finite parameters");
    }
  }
  if (step == kSteps && !in.empty()) checkNet(surface, in, promise);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static CountReports reports;
  Gk_ErrMgr::setHandler(&reports);
  fuzz::Input in(data, size);
  int const kind = in.count(0, 7);
  double n[12];
  in.reals(n);
  KVORPoint3D const a(n[0], n[1], n[2]), b(n[3], n[4], n[5]), c(n[6], n[7], n[8]);
  KVORPoint3D const d(n[9], n[10], n[11]);
  int const usedNumbers[] = {6, 6, 9, 9, 6, 12, 12, 10};
  bool const finite =
      std::all_of(n, n + usedNumbers[kind], [](double x) { return std::abs(x) < kNearOverflow; });
  bool const moderate =
      std::all_of(n, n + usedNumbers[kind], [](double x) { return std::abs(x) < 1e100; });

  reports.count = 0;
  std::unique_ptr<KVORLine2D> line2;
  KVORBaseCurve3DHandle curve;
  Gk_BaseSurface3Handle surface;
  switch (kind) {
    case 0: curve = new KVORLine3D(a, b); break;
    case 1: line2.reset(new KVORLine2D({a[0], a[1]}, {b[0], b[1]})); break;
    case 2: curve = new KVOREllipse3D(a, b, c); break;
    case 3: surface = new Gk_Plane3(Gk_Plane3Def(a, b, c)); break;
    case 4: surface = new Gk_Plane3(a, b); break;
    case 5: surface = new Gk_Cone3(KVOREllipseDef3D(a, b, c), d[0], d[1], d[2]); break;
    case 6: surface = new Gk_Ellipsoid3(Gk_Ellipsoid3Def(a, b, c, d)); break;
    default: surface = new Gk_Torus3(Gk_Torus3Def(KVOREllipseDef3D(a, b, c), d[0], d[1] != 0.0));
  }
  Promise const promise{finite, finite && moderate && reports.count == 0,
                        exactSize(n, usedNumbers[kind], kind)};
  if (line2) {
    queryCurve<2>(*line2, in, promise);
  } else if (curve) {
    // As a converter meets it: registered without a map, with the parameter that its kind gives.
    queryCurve<3>(*KVORCurve3D::Create(curve, nullptr), in, promise);
  } else {
    querySurface(*surface, in, promise);
  }
  return 0;
}
