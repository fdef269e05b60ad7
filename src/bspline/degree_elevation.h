#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

namespace norbel {

/// Raises the degree and every multiplicity by 1. The spline is a clamped copy that shares nothing:
/// its control points serve as scratch.
template <class Kind>
void elevateClamped(BSplineDef<Kind>& spline);

}  // namespace norbel
