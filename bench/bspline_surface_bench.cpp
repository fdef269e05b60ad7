#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "harness.h"
#include "surface_workload.h"

namespace bench {
namespace {

constexpr int kInversions = 1000;
constexpr double kHeight = 1e-3;

double dot(Raw3 const& a, Raw3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Raw3 difference(Raw3 const& a, Raw3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double greville(RawKnots const& knots, int point) {
  double sum = 0.0;
  for (int k = 1; k <= knots.degree; ++k) sum += knots.values[point + k];
  return sum / knots.degree;
}

int nearestControlPoint(RawSurface const& surface, Raw3 const& target) {
  int nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0, count = static_cast<int>(surface.points.size()); k < count; ++k) {
    auto const& [x, y, z, w] = surface.points[k];
    double const inverse = 1.0 / w;
    Raw3 const offset = difference({x * inverse, y * inverse, z * inverse}, target);
    if (double const square = dot(offset, offset); square < least) {
      nearest = k;
      least = square;
    }
  }
  return nearest;
}

/// Gauss–Newton in the unit square, from the nearest control point.
[[gnu::noinline]] std::array<double, 2> referenceInvert(RawSurface const& surface,
                                                        Raw3 const& target) {
  int const nearest = nearestControlPoint(surface, target);
  double u = greville(surface.uKnots, nearest / surface.columns);
  double v = greville(surface.vKnots, nearest % surface.columns);
  for (int step = 0; step < 50; ++step) {
    auto const [point, su, sv] = referencePartials(surface, u, v);
    Raw3 const r = difference(target, point);
    double const e = dot(su, su), f = dot(su, sv), g = dot(sv, sv);
    double const du = (g * dot(r, su) - f * dot(r, sv)) / (e * g - f * f);
    double const dv = (e * dot(r, sv) - f * dot(r, su)) / (e * g - f * f);
    if (std::abs(du) + std::abs(dv) <= 1e-11) break;
    u = std::clamp(u + du, 0.0, 1.0);
    v = std::clamp(v + dv, 0.0, 1.0);
  }
  return {u, v};
}

bool evaluatesRight(Gk_BaseSurface3 const& surface, RawSurface const& raw) {
  return std::ranges::all_of(randomParameterPairs(1000), [&](KVORPoint2D const& uv) {
    auto const [point, su, sv] = referencePartials(raw, uv[0], uv[1]);
    Gk_Flat3 frame(2);
    surface.eval(uv, &frame);
    return surface.eval(uv).IsWithinTolerance(toPoint(point), 1e-11) &&
           frame.elem(1, 0).IsWithinTolerance(toPoint(su), 1e-9) &&
           frame.elem(0, 1).IsWithinTolerance(toPoint(sv), 1e-9);
  });
}

Side points(Gk_BaseSurface3Handle const& surface) {
  return {kEvaluations, [surface, pairs = randomParameterPairs()] {
            for (KVORPoint2D const& uv : pairs) keep(surface->eval(uv));
          }};
}

Row const evalRow("surfaces/bspline-eval", 1.5, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface());
  RawSurface const raw(*surface);
  auto const reference = [raw, pairs = randomParameterPairs()] {
    for (KVORPoint2D const& uv : pairs) keep(referencePoint(raw, uv[0], uv[1]));
  };
  return Workload{evaluatesRight(*surface, raw), points(surface), {kEvaluations, reference}};
});

Row const partialsRow("surfaces/bspline-partials", 1.2, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface());
  RawSurface const raw(*surface);
  auto const measured = [surface, pairs = randomParameterPairs()] {
    Gk_Flat3 frame(2);
    for (KVORPoint2D const& uv : pairs) keep(surface->eval(uv, &frame));
  };
  auto const reference = [raw, pairs = randomParameterPairs()] {
    for (KVORPoint2D const& uv : pairs) keep(referencePartials(raw, uv[0], uv[1]));
  };
  return Workload{
      evaluatesRight(*surface, raw), {kEvaluations, measured}, {kEvaluations, reference}};
});

Row const invertRow("surfaces/bspline-invert", 4.0, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface());
  RawSurface const raw(*surface);
  std::vector<KVORPoint3D> targets;
  bool allFound = true;
  for (KVORPoint2D const& uv : randomParameterPairs(kInversions)) {
    Gk_Flat3 frame(2);
    KVORPoint3D const foot = surface->eval(uv, &frame);
    KVORPoint3D const p = targets.emplace_back(foot + kHeight * frame.normal());
    auto const [u, v] = referenceInvert(raw, {p[0], p[1], p[2]});
    allFound = allFound && surface->eval(surface->invert(p)).IsWithinTolerance(foot, 1e-6) &&
               toPoint(referencePoint(raw, u, v)).IsWithinTolerance(foot, 1e-6);
  }
  auto const measured = [surface, targets] {
    for (KVORPoint3D const& p : targets) keep(surface->invert(p));
  };
  auto const reference = [raw, targets] {
    for (KVORPoint3D const& p : targets) keep(referenceInvert(raw, {p[0], p[1], p[2]}));
  };
  return Workload{allFound, {kInversions, measured}, {kInversions, reference}};
});

Row const registeredRow("surfaces/bspline-eval-registered-vs-base", 1.2, Heap::kNone, [] {
  Gk_BSSurface3Handle const base = new Gk_BSSurface3(workloadSurface());
  Gk_Surface3Handle const registered = Gk_Surface3::Create(base, true, Gk_BiLinMap());
  return Workload{evaluatesRight(*registered, RawSurface(*base)), points(registered), points(base)};
});

}  // namespace
}  // namespace bench
