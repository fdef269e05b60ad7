#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <array>

#include "PrivateInterfaces/basis.h"

// Points of a net along a sweep, where each lies in the spans of the one before or next to them.
namespace norbel {

/// (u, v) with its periodic parameters moved into the net's domains.
inline KVORPoint2D foldedInto(KVORBSplineNetDef3D const& net, KVORPoint2D const& uv) {
  return {net.isUPeriodic() ? periodParam(net.uKnots().domain(), uv[0]) : uv[0],
          net.isVPeriodic() ? periodParam(net.vKnots().domain(), uv[1]) : uv[1]};
}

/// The net at uv, as `KVORBSplineNetDef3D::eval` gives it, its spans found from those that start
/// at the knots `near` on, which then become uv's.
KVORWeightPoint3D pointNear(KVORBSplineNetDef3D const& net, KVORPoint2D const& uv,
                            std::array<int, 2>& near);

}  // namespace norbel
