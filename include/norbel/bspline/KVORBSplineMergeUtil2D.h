#pragma once

#include <norbel/bspline/KVORBSpline.h>
#include <norbel/export.h>

#include <utility>

/// Joins two plane B-splines end to end.
class NORBEL_API KVORBSplineMergeUtil2D {
 public:
  /// Shares the storage of both curves.
  KVORBSplineMergeUtil2D(KVORBSpline2D first, KVORBSpline2D second)
      : first_(std::move(first)), second_(std::move(second)) {}

  /// One clamped curve of the higher degree, with storage of its own, periodic when its ends meet.
  /// Ends meet within `tol`; curves that do not are joined at the mean of the two ends, and an
  /// empty curve adds nothing. The first curve keeps its parameters, and the second is shifted.
  ///
  /// With `inOrder` the second follows the first. Otherwise it goes where an end of it meets, at
  /// the first curve's start if it can. Where two starts or two ends meet, the first curve is
  /// reversed in place, which its other holders see unless it had to be clamped or raised.
  KVORBSpline2D merge(bool inOrder, double tol);

 private:
  KVORBSpline2D first_;
  KVORBSpline2D second_;
};
