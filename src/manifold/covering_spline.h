#pragma once

#include <norbel/curves/KVORCurve.h>

namespace norbel {

/// The B-spline of a profile for a face that takes up `range` of it, to be read and not edited. A
/// closed one whose seam the face crosses is opened at the low end of the range. It is flagged
/// periodic only when the range is longer than that one period. Empty for a null profile.
KVORBSplineDef3D coveringSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                                double tolerance);

}  // namespace norbel
