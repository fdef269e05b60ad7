#pragma once

#include <norbel/manifold/gk_region.h>

#include <string>
#include <vector>

#include "support/random.h"

// Faces such as a CAD model holds, in random frames and sizes: planes with round holes, walls and
// patches of cylinders, cones, tori and spheres, and B-spline patches, trimmed by lines, circles
// and B-spline curves that lie on them. The same seed gives the same faces.
namespace model {

/// An orthonormal frame turned at random, and placed at random within `reach`.
struct Frame {
  KVORPoint3D origin, x, y, z;
};

Frame randomFrame(Random& random, double reach);

struct ModelFace {
  std::string kind;
  Gk_RegionHandle face;
};

/// `count` faces, spread over the kinds, whose sizes run up to `size`.
std::vector<ModelFace> modelFaces(unsigned seed, int count, double size = 100.0);

/// A band of a cylinder of `radius` in a random frame, between two full circles.
Gk_RegionHandle cylinderBand(unsigned seed, double radius);

}  // namespace model
