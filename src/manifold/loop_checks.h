#pragma once

#include <norbel/manifold/gk_maniregion.h>

// What a face's loops must be before a conversion may start on them: made of finite numbers,
// lone points on the surface, and arcs that meet end to start.
namespace norbel {

/// Whether the loops of `region` can be converted within `tolerance`; the first fault found is
/// reported, naming the loop, the arc and, where there is one, the distance.
bool loopsAreSound(Gk_ManiRegion const& region, double tolerance);

}  // namespace norbel
