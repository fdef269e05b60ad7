#pragma once

#include <norbel/base/gk_def.h>
#include <norbel/base/gk_domain.h>
#include <norbel/bspline/gk_partition.h>

namespace norbel {

/// The knots of a single span of degree 1 over `range`.
inline Gk_Partition segmentKnots(Gk_Domain const& range) {
  Gk_Partition knots(1, Gk_Def::FuzzKnot);
  knots.insert(range.low(), 1);
  knots.insert(range.high(), 1);
  return knots;
}

}  // namespace norbel
