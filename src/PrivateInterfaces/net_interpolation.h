#pragma once

#include <norbel/nets/KVORBInterpNet.h>

// Bicubic interpolation for an algorithm that made the interpolator for one net alone.
namespace norbel {

/// `interpolator.bsplineNet()` of an interpolator whose knots have not changed since it was made,
/// solved in the storage of its rows where no one else holds them. It is left without rows.
KVORBSplineNetDef3D bsplineNetOf(KVORBInterpNetWeightPoint3D&& interpolator);

}  // namespace norbel
