#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/export.h>
#include <norbel/polynomials/vave_utilities.h>

// The conic arc in space that runs from p0, along t0, through the `shoulder` point, to p2, along
// t2. The tangents may have any length.

/// The middle control point and weight of the arc as a rational quadratic whose end weights are 1.
/// The weight is negative for more than half an ellipse; for parallel tangents it is 0, and `*p1`
/// is a vector. False, with nothing written, when no such arc passes through the shoulder.
NORBEL_API bool Make_One_Arc(VAVE_Point const& p0, VAVE_Point const& t0, VAVE_Point const& p2,
                             VAVE_Point const& t2, VAVE_Point const& shoulder, VAVE_Point* p1,
                             double* w1);

/// That arc over [0, 1]. When there is none, or its middle weight is within the VAVE zero, the
/// straight segment from p0 to p2: also for exactly half an ellipse.
NORBEL_API KVORBSCurve3DHandle Bola_2_Spline(VAVE_Point const& p0, VAVE_Point const& t0,
                                             VAVE_Point const& p2, VAVE_Point const& t2,
                                             VAVE_Point const& shoulder);
NORBEL_API KVORBSCurve3DHandle Bola_2_Spline(KVORPoint3D const& p0, KVORPoint3D const& t0,
                                             KVORPoint3D const& p2, KVORPoint3D const& t2,
                                             KVORPoint3D const& shoulder);
