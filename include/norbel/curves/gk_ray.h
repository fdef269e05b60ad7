#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/curves/KVORCurveDerivatives.h>
#include <norbel/export.h>

class Gk_Arc3;

/// A place on an arc: its parameter, and its position and tangent, which are evaluated once, when
/// first needed. The arc may be null; otherwise it must outlive the ray.
class NORBEL_API Gk_Ray3 {
 public:
  /// No arc, and no parameter.
  Gk_Ray3() = default;

  Gk_Ray3(Gk_Arc3 const* arc, double t) : parameter_(t), arc_(arc), flags_(kParameterKnown) {}

  /// At the foot of `point`, which on a closed curve is moved by whole periods into the arc's
  /// domain. A foot that misses an open arc gives the end nearer to the point, and an arc that is
  /// not defined gives its start.
  Gk_Ray3(Gk_Arc3 const* arc, KVORPoint3D const& point);

  /// Reports when the ray has no parameter.
  double par() const;

  KVORPoint3D pos();

  /// The curve's first derivative, not normalised; zero without a defined arc.
  KVORPoint3D tangent();

 protected:
  /// Bits of `flags_`. The higher ones are left to derived classes.
  static constexpr int kPositionKnown = 1;
  static constexpr int kParameterKnown = 2;

  KVORCurveDerivatives3D derivatives_{2};
  double parameter_ = 0.0;
  Gk_Arc3 const* arc_ = nullptr;
  int flags_ = 0;

 private:
  void findFoot(KVORPoint3D const& point);
  void moveTo(double t);
  KVORCurveDerivatives3D const& evaluated();
};
