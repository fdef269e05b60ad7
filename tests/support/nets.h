#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/splines.h"

// Oracles

/// The homogeneous point at (u, v), or its derivative of these orders, by de Boor's algorithm. It
/// uses none of the library's evaluation and moves no break.
KVORWeightPoint3D deBoor(KVORBSplineNetDef3D const& surface, KVORPoint2D const& uv, int uOrder = 0,
                         int vOrder = 0);

/// The Cartesian point at (u, v).
KVORPoint3D pointOn(KVORBSplineNetDef3D const& surface, KVORPoint2D const& uv);

/// The grid of the `sampleParameters` of the two directions.
std::vector<KVORPoint2D> sampleParameters(KVORBSplineNetDef3D const& surface, Gk_Span const& range,
                                          int perSpan = 1);

/// Whether the u knots fit the rows, and the v knots every row.
testing::AssertionResult isConsistent(KVORBSplineNetDef3D const& surface);

/// Whether both are consistent, and at each parameter of `range` at the same Cartesian position.
/// Beyond a seam of `expected` its period repeats.
testing::AssertionResult sameShapeOver(KVORBSplineNetDef3D const& actual,
                                       KVORBSplineNetDef3D const& expected, Gk_Span const& range,
                                       double tol = 1e-12);

/// Whether `actual` is `expected` with the point that was at (u, v) at map(u, v), over the whole of
/// both spans.
testing::AssertionResult sameShapeUnder(Gk_BiLinMap const& map, KVORBSplineNetDef3D const& actual,
                                        KVORBSplineNetDef3D const& expected, double tol = 1e-12);

/// The same for the identity.
testing::AssertionResult sameShape(KVORBSplineNetDef3D const& actual,
                                   KVORBSplineNetDef3D const& expected, double tol = 1e-12);

/// Whether degrees, breaks, flags and homogeneous control points agree; the pole codes need not.
testing::AssertionResult sameNet(KVORBSplineNetDef3D const& actual,
                                 KVORBSplineNetDef3D const& expected, double tol = 0.0);

// Sample geometry

struct SampleNet {
  std::string name;
  KVORBSplineNetDef3D surface;
};

/// A net on copies of these knots whose points wander over a torus of radii 4 and 1.5: u runs
/// around the axis and v around the tube, part of the way or, when periodic, all of it. A rational
/// one with a clamped seam has unequal weights on its two sides.
KVORBSplineNetDef3D netOn(Gk_Partition const& u, Gk_Partition const& v, bool rational,
                          bool uPeriodic = false, bool vPeriodic = false);

/// Fresh nets of degrees 1 to 4 on uneven knots, rational and not, with unequal u and v counts:
/// clamped, unclamped, wrapped and closed with a clamped seam, with repeated knots, a single patch,
/// and a pole in either direction.
std::vector<SampleNet> sampleNets();

/// The maps that keep or exchange u and v, with coefficients of each sign and non-zero shifts.
std::vector<Gk_BiLinMap> samplePlaneMaps();
