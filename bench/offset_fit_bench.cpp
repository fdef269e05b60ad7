/*
 * Compares the time per sample of an offset fit that refines to a tolerance with that of a single
 * fit on fixed samples. The patch under the offset counts its evaluations. Preparation runs each
 * fit once and hands the count to the timed side as its number of operations.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include <cmath>
#include <memory>

#include "harness.h"

namespace bench {
namespace {

/// A bicubic patch that counts its evaluations, each of which is one sample of its offset.
class CountedPatch final : public Gk_BSSurface3 {
 public:
  using Gk_BSSurface3::Gk_BSSurface3;

  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat) const override {
    ++evaluations;
    return Gk_BSSurface3::eval(uv, flat);
  }

  mutable double evaluations = 0;
};

/// 8 × 6 spans on uneven knots, bent both ways.
KVORBSplineNetDef3D bentPatch() {
  Gk_Partition u(3, Gk_Def::FuzzKnot);
  Gk_Partition v(3, Gk_Def::FuzzKnot);
  u.insert(0.0, 3);
  for (double const t : {0.1, 0.25, 0.3, 0.45, 0.6, 0.7, 0.85}) u.insert(t, 1);
  u.insert(1.0, 3);
  v.insert(0.0, 3);
  for (double const t : {0.15, 0.3, 0.5, 0.65, 0.8}) v.insert(t, 1);
  v.insert(1.0, 3);
  KVORPolynetWeightPoint3D rows;
  // Cubic with clamped ends, so 8 + 3 = 11 by 6 + 3 = 9 control points, 1.2 apart in x.
  for (int i = 0; i < u.pointCount(); ++i) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < v.pointCount(); ++j) {
      double const x = 12.0 * i / (u.pointCount() - 1);
      double const y = 9.0 * j / (v.pointCount() - 1);
      row.add(KVORWeightPoint3D({x, y + 0.2 * x, std::sin(0.5 * x) + 0.6 * std::cos(0.4 * y)}, 1.0,
                                true));
    }
    rows.add(row);
  }
  return {u, v, rows, false, false};
}

// The fit that refines until it meets 1e-6, against the one-pass fit on the first samples, each
// per sample of the offset that it takes.
Row const fitRow("surfaces/offset-fit-1e-6", 2.0, Heap::kAny, [] {
  auto const patch = std::make_shared<Gk_BaseSurface3Handle>(new CountedPatch(bentPatch()));
  auto const& counted = static_cast<CountedPatch const&>(**patch);
  auto const offset = std::make_shared<Gk_OffsetSurface3>(*patch, 0.4);
  Gk_Span const span({0.0, 1.0}, {0.0, 1.0});

  Gk_ApproxInfo const request(1e-6);
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const fitted = offset->bspline(span, &request, &record);
  double const refinedSamples = counted.evaluations;

  auto const callback = std::make_shared<OffsetSurfaceCallback>(*offset, span, 0.0);
  KVORDynamicArray<double> const uSamples = interpArray(bentPatch().uKnots());
  KVORDynamicArray<double> const vSamples = interpArray(bentPatch().vKnots());
  // Starts afresh after the refined fit and the making of the callback, so that only the samples
  // of `getBSpline` are counted.
  counted.evaluations = 0;
  keep(callback->getBSpline(uSamples, vSamples));
  double const firstSamples = counted.evaluations;

  bool const isRight = !fitted.isEmpty() && record && record->tolerance <= 1e-6;
  auto const library = [=] {
    Gk_ApproxInfo const tight(1e-6);
    keep(offset->bspline(span, &tight, nullptr));
  };
  auto const reference = [=] {
    // A default capture takes only the variables that the body names. The callback was made from
    // `*offset`, and naming `offset` here keeps that surface alive along with it.
    keep(offset);
    keep(callback->getBSpline(uSamples, vSamples));
  };
  // Each side is divided by its own count: a refined fit with four times the samples may take
  // eight times as long in all.
  return Workload{isRight, {refinedSamples, library}, {firstSamples, reference}};
});

}  // namespace
}  // namespace bench
