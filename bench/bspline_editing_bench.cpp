#include <norbel/bspline/KVORBSpline.h>

#include <algorithm>
#include <memory>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

constexpr int kNewKnots = 64;
constexpr int kEdits = 500;

std::vector<double> newKnots() {
  std::vector<double> knots = randomParameters(kNewKnots);
  std::ranges::sort(knots);
  return knots;
}

/// Boehm's insertion of all new knots in one pass, from the last new knot to the first (the
/// textbook refinement of a knot vector). `fine` has its final size.
[[gnu::noinline]] void referenceRefine(RawCurve const& curve, std::vector<double> const& added,
                                       RawCurve& fine) {
  std::ptrdiff_t const p = curve.knots.degree;
  int const r = static_cast<int>(added.size());
  double const* const u = curve.knots.values.data();
  double* __restrict const v = fine.knots.values.data();
  Raw4 const* const points = curve.points.data();
  Raw4* __restrict const q = fine.points.data();

  int const first = rawSpan(curve.knots, added.front());
  int const last = rawSpan(curve.knots, added.back()) + 1;
  std::copy(points, points + first - p + 1, q);
  std::copy(points + last - 1, points + curve.points.size(), q + last - 1 + r);
  std::copy(u, u + first + 1, v);
  std::copy(u + last + p, u + curve.knots.values.size(), v + last + p + r);

  std::ptrdiff_t i = last + p - 1;
  std::ptrdiff_t k = i + r;
  for (std::ptrdiff_t j = r - 1; j >= 0; --j) {
    double const t = added[j];
    for (; i > first && t <= u[i]; --i, --k) {
      q[k - p - 1] = points[i - p - 1];
      v[k] = u[i];
    }
    Raw4 left = q[k - p];
    q[k - p - 1] = left;
    for (std::ptrdiff_t l = 1; l <= p; ++l) {
      double const share = (v[k + l] - t) / (v[k + l] - u[i - p + l]);
      Raw4 const right = q[k - p + l];
      for (int c = 0; c < 4; ++c) q[k - p + l - 1][c] = right[c] + share * (left[c] - right[c]);
      left = right;
    }
    v[k--] = t;
  }
}

/// The textbook degree elevation by one, Bézier segment by segment (Piegl and Tiller, A5.9 with
/// t = 1): each segment is cut out by knot insertion, raised, and the new knots are removed again.
/// `raised` has room for the result; the answer is the number of its control points.
[[gnu::noinline]] int referenceElevate(RawCurve const& curve, RawCurve& raised) {
  constexpr int kMaxDegree = kMaxOrder - 2;
  int const p = curve.knots.degree;
  int const ph = p + 1;
  int const m = static_cast<int>(curve.knots.values.size()) - 1;
  double const* const u = curve.knots.values.data();
  Raw4 const* const pw = curve.points.data();
  double* __restrict const uh = raised.knots.values.data();
  Raw4* __restrict const qw = raised.points.data();

  // The raised Bézier points are these blends of the old ones.
  double blend[kMaxDegree + 2][kMaxDegree + 1] = {};
  blend[0][0] = blend[ph][p] = 1.0;
  for (int i = 1; i < ph; ++i) {
    for (int j = std::max(0, i - 1); j <= std::min(p, i); ++j) {
      blend[i][j] = (j == i ? ph - i : i) / static_cast<double>(ph);
    }
  }

  auto const mix = [](Raw4 const& a, Raw4 const& b, double share) {
    Raw4 out;
    for (int c = 0; c < 4; ++c) out[c] = share * a[c] + (1.0 - share) * b[c];
    return out;
  };

  Raw4 bezier[kMaxDegree + 1], next[kMaxDegree], elevated[kMaxDegree + 2];
  double alphas[kMaxDegree];
  int kind = ph + 1, cind = 1, r = -1, a = p, b = p + 1;
  double ua = u[0];
  qw[0] = pw[0];
  for (int i = 0; i <= ph; ++i) uh[i] = ua;
  for (int i = 0; i <= p; ++i) bezier[i] = pw[i];
  while (b < m) {
    int const first = b;
    while (b < m && u[b] == u[b + 1]) ++b;
    int const mul = b - first + 1;
    double const ub = u[b];
    int const oldr = r;
    r = p - mul;
    int const lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    int const rbz = r > 0 ? ph - (r + 1) / 2 : ph;

    // Cut the segment out by inserting ub until it has multiplicity p.
    if (r > 0) {
      for (int k = p; k > mul; --k) alphas[k - mul - 1] = (ub - ua) / (u[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        int const s = mul + j;
        for (int k = p; k >= s; --k) bezier[k] = mix(bezier[k], bezier[k - 1], alphas[k - s]);
        next[r - j] = bezier[p];
      }
    }

    for (int i = lbz; i <= ph; ++i) {
      elevated[i] = {};
      for (int j = std::max(0, i - 1); j <= std::min(p, i); ++j) {
        for (int c = 0; c < 4; ++c) elevated[i][c] += blend[i][j] * bezier[j][c];
      }
    }

    // Remove the knot ua as often as it was inserted.
    if (oldr > 1) {
      int firstIndex = kind - 2, lastIndex = kind;
      double const den = ub - ua;
      double const bet = (ub - uh[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int i = firstIndex, j = lastIndex, kj = j - kind + 1;
        for (; j - i > tr; ++i, --j, --kj) {
          if (i < cind) qw[i] = mix(qw[i], qw[i - 1], (ub - uh[i]) / (ua - uh[i]));
          if (j >= lbz) {
            double const share = j - tr <= kind - ph + oldr ? (ub - uh[j - tr]) / den : bet;
            elevated[kj] = mix(elevated[kj], elevated[kj + 1], share);
          }
        }
        --firstIndex;
        ++lastIndex;
      }
    }

    if (a != p) {
      for (int i = 0; i < ph - oldr; ++i) uh[kind++] = ua;
    }
    for (int j = lbz; j <= rbz; ++j) qw[cind++] = elevated[j];
    if (b < m) {
      for (int j = 0; j < r; ++j) bezier[j] = next[j];
      for (int j = r; j <= p; ++j) bezier[j] = pw[b - p + j];
      a = b++;
      ua = ub;
    } else {
      for (int i = 0; i <= ph; ++i) uh[kind + i] = ub;
    }
  }
  return cind;
}

/// Room for the elevation: one more knot and point per segment, and one more at the start.
RawCurve withRoomToElevate(RawCurve curve) {
  std::size_t const segments = curve.knots.values.size();
  curve.knots.values.resize(2 * segments + 2);
  curve.points.resize(curve.points.size() + segments + 1);
  return curve;
}

RawCurve withRoomFor(RawCurve curve, std::size_t newKnots) {
  curve.knots.values.resize(curve.knots.values.size() + newKnots);
  curve.points.resize(curve.points.size() + newKnots);
  return curve;
}

Gk_Partition simpleKnots(std::vector<double> const& values) {
  return {1, values.data(), static_cast<int>(values.size()), false, Gk_Def::FuzzKnot};
}

/// As a converter refines the curves that it holds: each in place, by knots from its own array,
/// whose knot vector is made for the call. The curves are `count` copies of one, made before the
/// batch, so that the calls do not meet the same curve in the cache again and again.
Side refinementsInPlace(KVORBSpline3D const& curve, std::vector<double> const& added, int count,
                        double operations) {
  auto const held = std::make_shared<std::vector<KVORBSpline3D>>();
  auto const copy = [=] {
    held->clear();
    held->reserve(count);
    for (int i = 0; i < count; ++i) held->push_back(curve.Copy());
  };
  auto const refine = [=] {
    for (KVORBSpline3D& each : *held) keep(each.refineKnotVector(simpleKnots(added)));
  };
  return {operations, refine, copy};
}

/// The textbook loop on as many copies, each into room of its own.
Side referenceRefinements(RawCurve const& raw, std::vector<double> const& added, int count,
                          double operations) {
  std::vector<RawCurve> const coarse(count, raw);
  std::vector<RawCurve> fine(count, withRoomFor(raw, added.size()));
  return {operations, [=]() mutable {
            for (int i = 0; i < count; ++i) referenceRefine(coarse[i], added, fine[i]);
            keep(fine.back().points.front());
          }};
}

/// Whether the in-place refinement of a copy of `curve` has the points of the textbook loop.
bool refinesRight(KVORBSpline3D const& curve, std::vector<double> const& added) {
  RawCurve const raw(curve);
  RawCurve fine = withRoomFor(raw, added.size());
  referenceRefine(raw, added, fine);
  KVORBSpline3D refined = curve.Copy();
  refined.refineKnotVector(simpleKnots(added));
  return std::ranges::equal(refined.controlPoints(), fine.points,
                            [](KVORWeightPoint3D const& point, Raw4 const& expected) {
                              return (point - toPoint(expected)).Length() < 1e-11;
                            });
}

KVORBSpline3D refined(KVORBSpline3D const& curve, Gk_Partition const& refinement) {
  KVORBSpline3D copy = curve.Copy();
  copy.refineKnotVector(refinement);
  return copy;
}

KVORBSpline3D elevated(KVORBSpline3D const& curve) {
  KVORBSpline3D copy = curve.Copy();
  copy.degreeElevate(1);
  return copy;
}

bool sameCurve(KVORBSplineDef3D const& edited, KVORBSplineDef3D const& source) {
  RawCurve const raw(source);
  return std::ranges::all_of(randomParameters(1000, 2), [&](double t) {
    return (edited.eval(t) - toPoint(referenceHomogeneousPoint(raw, t))).Length() < 1e-10;
  });
}

bool elevatesRight(KVORBSpline3D const& curve) {
  KVORBSpline3D const quartic = elevated(curve);
  return quartic.degree() == 4 && sameCurve(quartic, curve);
}

Row const refineRow("bspline/refine", 2.0, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve();
  std::vector<double> const added = newKnots();
  return Workload{refinesRight(curve, added), refinementsInPlace(curve, added, kEdits, kEdits),
                  referenceRefinements(RawCurve(curve), added, kEdits, kEdits)};
});

Row const elevateRow("bspline/elevate", 1.2, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve();
  RawCurve const raw(curve);
  RawCurve raised = withRoomToElevate(raw);
  int const count = referenceElevate(raw, raised);
  KVORPolygonWeight3D const points = elevated(curve).controlPoints();
  bool const right = elevatesRight(curve) && points.size() == count &&
                     std::equal(points.begin(), points.end(), raised.points.begin(),
                                [](KVORWeightPoint3D const& point, Raw4 const& expected) {
                                  return (point - toPoint(expected)).Length() < 1e-11;
                                });

  auto const library = [=] {
    for (int i = 0; i < kEdits; ++i) keep(elevated(curve));
  };
  auto const reference = [=]() mutable {
    for (int i = 0; i < kEdits; ++i) keep(referenceElevate(raw, raised));
  };
  return Workload{right, {kEdits, library}, {kEdits, reference}};
});

constexpr int kLongCurve = 100'000;
constexpr int kShortCurve = 1'000;

/// The time per control point of `edit`, on curves of that size.
template <class Edit>
Side perControlPoint(int pointCount, Edit edit) {
  int const repeats = std::max(kLongCurve / pointCount, 1);
  return {static_cast<double>(repeats) * pointCount,
          [=, curve = KVORBSpline3D(workloadCurve(pointCount))] {
            for (int i = 0; i < repeats; ++i) keep(edit(curve));
          }};
}

Row const longElevateRow("bspline/elevate-100000-vs-1000", 2.0, Heap::kAny, [] {
  return Workload{elevatesRight(workloadCurve(kLongCurve)), perControlPoint(kLongCurve, elevated),
                  perControlPoint(kShortCurve, elevated)};
});

/// The middle of every span.
std::vector<double> middles(KVORBSpline3D const& curve) {
  std::vector<double> values;
  for (int i = 1; i < curve.knots().breakCount(); ++i) {
    values.push_back(0.5 * (curve.knots().value(i - 1) + curve.knots().value(i)));
  }
  return values;
}

KVORBSpline3D withSpansHalved(KVORBSpline3D const& curve) {
  return refined(curve, simpleKnots(middles(curve)));
}

Row const longRefineRow("bspline/refine-100000-vs-1000", 1.5, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve(kLongCurve);
  KVORBSpline3D const fine = withSpansHalved(curve);
  return Workload{fine.controlPoints().size() == 2 * kLongCurve - 3 && sameCurve(fine, curve),
                  perControlPoint(kLongCurve, withSpansHalved),
                  perControlPoint(kShortCurve, withSpansHalved)};
});

/// A knot in the middle of every span of a curve of that many points, against the textbook loop,
/// per knot.
Workload knotPerSpan(int pointCount) {
  KVORBSpline3D const curve = workloadCurve(pointCount);
  std::vector<double> const added = middles(curve);
  int const repeats = std::max(kLongCurve / pointCount, 1);
  double const knots = static_cast<double>(repeats) * static_cast<double>(added.size());
  return Workload{refinesRight(curve, added), refinementsInPlace(curve, added, repeats, knots),
                  referenceRefinements(RawCurve(curve), added, repeats, knots)};
}

Row const someKnotsRow("bspline/refine-1000-per-knot", 2.0, Heap::kAny,
                       [] { return knotPerSpan(kShortCurve); });
Row const manyKnotsRow("bspline/refine-100000-per-knot", 2.0, Heap::kAny,
                       [] { return knotPerSpan(kLongCurve); });

}  // namespace
}  // namespace bench
