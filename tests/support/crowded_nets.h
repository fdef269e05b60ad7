#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include "support/random.h"

/// A rational bilinear net of 2 × 8 points about 100 wide, with weights from 0.2 to 5, read from
/// arrays whose v breaks crowd within 1e-6 of each other and repeat, which the door joins to a
/// break of multiplicity 2: there the surface jumps, and the edge of the span before the break is
/// a limit that no parameter gives.
KVORBSplineNetDef3D crowdedBilinearNet(Random& random);
