#pragma once

#include <norbel/base/export.h>

namespace norbel {

/// The angle of (x, y) in [−π, π], as std::atan2(y, x) gives it, within an ulp of the exact angle:
/// the same signs, zeros, infinities and NaN. It takes no branch on the octant, since the octants
/// of the points of a model follow no pattern, and the same steps give the same answer on every
/// machine, with fused multiply-adds where the machine has them.
KVOR_BASE_API double arcTangent(double y, double x);

namespace arc_tangent {

/// The two builds of `arcTangent`: plain, and with fused multiply-adds, which only a machine that
/// has them may run. They agree bit for bit; `arcTangent` runs the second where it can.
KVOR_BASE_API double plain(double y, double x);
KVOR_BASE_API double fused(double y, double x);
KVOR_BASE_API bool canFuse();

}  // namespace arc_tangent
}  // namespace norbel
