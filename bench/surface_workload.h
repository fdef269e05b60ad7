#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <array>
#include <vector>

#include "curve_workload.h"

// The surface that the benchmarks work on, and the textbook loops that they are measured against.
namespace bench {

constexpr int kSurfaceSide = 32;

/// A wavy rational bicubic over the unit square, about 100 wide, of `side` × `side` points.
KVORBSplineNetDef3D workloadSurface(int side = kSurfaceSide);

/// Uniform in the unit square, and the same in every run.
std::vector<KVORPoint2D> randomParameterPairs(int count = kEvaluations, int seed = 1);

struct RawSurface {
  explicit RawSurface(KVORBSplineNetDef3D const& surface);

  RawKnots uKnots;
  RawKnots vKnots;
  int columns;
  std::vector<Raw4> points;  ///< Row after row.
};

// The references, none of which is inlined into its caller.

Raw4 referenceHomogeneousPoint(RawSurface const& surface, double u, double v);
Raw3 referencePoint(RawSurface const& surface, double u, double v);

/// The point, its partial derivative in u, and that in v.
std::array<Raw4, 3> referenceHomogeneousPartials(RawSurface const& surface, double u, double v);
std::array<Raw3, 3> referencePartials(RawSurface const& surface, double u, double v);

/// The textbook inversion: from the Greville parameters of the nearest control point, Newton's
/// method on (S − P)·Su = (S − P)·Sv = 0 with the second derivatives, each step clamped to the
/// domain, on the raw arrays.
std::array<double, 2> textbookInvert(RawSurface const& surface, Raw3 const& target);

}  // namespace bench
