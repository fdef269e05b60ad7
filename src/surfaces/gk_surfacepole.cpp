/*
 * Describes a pole as one point in space and the straight segment of parameters that collapses
 * onto it. The constructor settles which way the segment runs, and the membership test relies on
 * that choice.
 */
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_domain.h>
#include <norbel/surfaces/gk_surfacepole.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"

namespace {

constexpr norbel::Check kVVaries{"gk_surfpole", 31, "v varies on a pole that runs along u"};
constexpr norbel::Check kUVaries{"gk_surfpole", 33, "u varies on a pole that runs along v"};

}  // namespace

Gk_SurfacePole::Gk_SurfacePole(KVORPoint3D const& point, KVORPoint2D const& start,
                               KVORPoint2D const& end)
    : point_(point),
      start_(start),
      end_(end),
      runsAlongU_(std::abs(start[0] - end[0]) > Gk_Def::FuzzSnap) {
  // Index 0 is u and 1 is v. A pole from (0, 3) to (6, 3) runs along u, so its two v must agree
  // within FuzzSnap.
  int const across = runsAlongU_ ? 1 : 0;
  norbel::require(std::abs(start[across] - end[across]) < Gk_Def::FuzzSnap,
                  runsAlongU_ ? kVVaries : kUVaries);
}

bool Gk_SurfacePole::isElement(KVORPoint2D const& uv, KVORPoint2D const& tolerance) const {
  int const along = runsAlongU_ ? 0 : 1;
  int const across = 1 - along;
  auto const [low, high] = std::minmax(start_[along], end_[along]);
  return Gk_Func::equal(uv[across], start_[across], tolerance[across]) &&
         Gk_Domain(low, high, tolerance[along]).isContained(uv[along]);
}
