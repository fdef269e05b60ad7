#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <vector>

#include "support/random.h"

/// A rational bilinear net of 2 × 8 points about 100 wide, with weights from 0.2 to 5, read from
/// arrays whose v breaks crowd within 1e-6 of each other and repeat, which the door joins to a
/// break of multiplicity 2: there the surface jumps, and the edge of the span before the break is
/// a limit that no parameter gives.
KVORBSplineNetDef3D crowdedBilinearNet(Random& random);

/// A net read from arrays as a file holds it: degrees 1 to 9, at most 16 × 16 control points,
/// breaks that crowd 1e-9 to 1e-6 apart in places and now and then repeat, weights from e^-7 to
/// e^7, a size from 1e-3 to 1e6 up to a thousand times that size from the origin; a sheet, or a
/// tube or a torus where a direction is periodic.
KVORBSplineNetDef3D crowdedWeightedNet(Random& random);

/// A sheet folded back over itself along u, as x = s + 0.6·sin 6t bends it, of degrees 1 to 9 and
/// at most 16 × 16 control points on uneven breaks, some of full multiplicity, with weights from
/// e^−`spread` to e^`spread`; `size` across, its corner up to 1e4 sizes from the origin.
KVORBSplineNetDef3D foldedWeightedSheet(Random& random, double spread, double size);

/// A surface of revolution: a profile of degree 2 to 5 on uneven breaks turned once round the z
/// axis by the rational quadratic circle of nine points along u, flagged periodic there when
/// `periodic`; `size` across, shifted by up to `away` from the origin.
KVORBSplineNetDef3D revolutionNet(Random& random, bool periodic, double size, double away);

/// A point by a surface, and how near the surface comes to it at the foot that it was made from.
struct PointBy {
  KVORPoint3D point;
  double within;
};

/// Points by the surface of such a net, their feet about half of them within its shortest spans:
/// on the surface, off it along the normal by 1e-8 to 1e-2 of its size, and far from it.
std::vector<PointBy> pointsByCrowdedNet(KVORBSplineNetDef3D const& net, Random& random, int count);
