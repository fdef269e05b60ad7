#pragma once

#include <norbel/bspline/KVORBInterp.h>
#include <norbel/bspline/KVORTriDiagSolver.h>

/// Solves for all columns of a net at once. Its rows must be equally long.
using KVORTriDiagSolverPolygonWeight3D = norbel::TriDiagSolver<norbel::Rows3D>;

/// Interpolates whole rows: the u direction of surface interpolation. A tangent that it writes is a
/// new row in the shared net, so the rows that are left for tangents may be empty or share points.
using KVORBInterpPolygonWeight3D = norbel::BInterp<norbel::Rows3D>;
