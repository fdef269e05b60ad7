#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/export.h>

#include <span>
#include <vector>

/// One sample of an intersection curve.
struct NORBEL_API KVORHeptaVector {
  KVORHeptaVector() = default;
  KVORHeptaVector(double t, KVORPoint3D const& point, KVORPoint3D const& vector,
                  KVORPoint2D const& uv1, KVORPoint2D const& uv2)
      : t(t), point(point), vector(vector), uv1(uv1), uv2(uv2) {}

  double t = 0.0;  ///< The parameter on the curve.
  KVORPoint3D point;
  KVORPoint3D vector;
  KVORPoint2D uv1;  ///< The parameters on the first surface.
  KVORPoint2D uv2;  ///< The parameters on the second surface.
};

/// One end of an intersection curve.
struct NORBEL_API KVORICurveLimit {
  KVORICurveLimit() = default;
  KVORICurveLimit(char kind, KVORHeptaVector const& first, KVORHeptaVector const& second)
      : kind(kind), first(first), second(second) {}

  char kind = 'L';  ///< With 'T', the second sample is an end point of the curve.
  KVORHeptaVector first;
  KVORHeptaVector second;
};

/// An intersection curve as a converter describes it: samples and two limits. Copies are
/// independent.
class NORBEL_API KVORICurveDef3D {
 public:
  void AddHeptaVector(KVORHeptaVector const& sample) { samples_.push_back(sample); }

  void SetLimits(KVORICurveLimit low, KVORICurveLimit high) {
    low_ = low;
    high_ = high;
  }

  /// The samples, in the order in which they were added, and their number.
  std::span<KVORHeptaVector const> samples() const { return samples_; }
  int count() const { return static_cast<int>(samples_.size()); }

  KVORICurveLimit const& lowLimit() const { return low_; }
  KVORICurveLimit const& highLimit() const { return high_; }

 private:
  std::vector<KVORHeptaVector> samples_;
  KVORICurveLimit low_;
  KVORICurveLimit high_;
};
