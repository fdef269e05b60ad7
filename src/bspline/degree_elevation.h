#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

namespace norbel {

/// Raises the degree and every multiplicity by 1. The spline is a clamped copy that shares nothing:
/// its control points serve as scratch. A periodic one whose ends meet within `Gk_Def::FuzzPos`
/// comes back with them equal; ends that lie apart stay where they are.
template <class Kind>
void elevateClamped(BSplineDef<Kind>& spline);

}  // namespace norbel
