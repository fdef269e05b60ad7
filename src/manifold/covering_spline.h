#pragma once

#include <norbel/curves/KVORCurve.h>

namespace norbel {

/// The B-spline of a profile for a face that takes up `range` of it, to be read and not edited. A
/// closed one whose seam the face crosses is opened at the low end of the range. It is flagged
/// periodic only when the range is longer than that one period. Empty for a null profile.
KVORBSplineDef3D coveringSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                                double tolerance);

/// A bound on how far `section` strays from `profile` anywhere over `range`, found by checks in
/// every span of the section and what their second differences allow between them, refined where
/// that bound exceeds `tolerance`. Zero for a null profile, an empty section, or a profile of a
/// kind that is its own section (a line, an ellipse, a B-spline); infinite where either is not
/// finite.
double sectionMissBound(KVORBSplineDef3D const& section, KVORCurve3D const* profile,
                        Gk_Domain const& range, double tolerance);

}  // namespace norbel
