#pragma once

#include <norbel/base/KVORPoint.h>

#include "surfaces/angle.h"

namespace norbel {

/// A vector as the sum of its parts along a unit axis and across it.
struct AxialParts {
  AxialParts(KVORPoint3D const& vector, KVORPoint3D const& axis)
      : along((vector * axis) * axis),
        radial(vector - along),
        tangential(KVORPoint3D::VectorProduct(axis, radial)) {}

  /// The radial part, turned about the axis.
  KVORPoint3D turned(Angle const& angle) const { return angle.on(radial, tangential); }

  KVORPoint3D along;
  KVORPoint3D radial;
  KVORPoint3D tangential;  ///< The radial part a quarter turn on.
};

}  // namespace norbel
