#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_basesurf.h>

// How far an approximating net may stray from the exact surface that it stands for.
namespace norbel {

/// A bound on the distance from `net` to `exact`, which share their parameters, anywhere inside
/// `span`, from checks in every span of the net and what their second differences allow between
/// them. The largest distance at a check is returned as soon as one exceeds `tolerance`; infinite
/// where either is not finite.
double netMissBound(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& exact,
                    Gk_Span const& span, double tolerance);

}  // namespace norbel
