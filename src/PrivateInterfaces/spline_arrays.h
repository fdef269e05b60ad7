#pragma once

#include "PrivateInterfaces/check.h"

// The test at the door for splines that arrive as plain arrays.
namespace norbel {

/// The first rule by which the arrays fail to be short-form knots for `pointCount` control points,
/// or null when they are sound. Reports nothing.
[[nodiscard]] Check const* findKnotFault(int degree, int pointCount, int breakCount,
                                         double const* breakValues, int const* multiplicities);

/// Whether the knots pass that test and there are coordinates. Reports the rule that is broken.
[[nodiscard]] bool requireSplineArrays(int degree, int pointCount, double const* coordinates,
                                       int breakCount, double const* breakValues,
                                       int const* multiplicities);

/// Whether the first `count` points of `dimension` coordinates each, with their weights (all 1 for
/// null), make finite homogeneous points of positive weight. Reports the rule that is broken.
[[nodiscard]] bool requireControlPoints(int count, int dimension, double const* coordinates,
                                        double const* weights);

}  // namespace norbel
