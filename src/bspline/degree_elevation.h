#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

namespace norbel {

/// The spline with its degree and every multiplicity raised by 1, with storage of its own.
/// `clamped` has breaks that are distinct and hold knots, the degree as the multiplicity of its
/// first and last one, and as many control points as its knots take; it stays as it is. A periodic
/// one whose ends meet within `Gk_Def::FuzzPos` comes back with them equal; ends that lie apart
/// stay where they are.
template <class Kind>
[[nodiscard]] BSplineDef<Kind> elevatedClamped(BSplineDef<Kind> const& clamped);

}  // namespace norbel
