#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <string>
#include <vector>

// Nets like those that the files of converters hold, the same in every run.
namespace bench {

struct FileNet {
  std::string kind;
  KVORBSplineNetDef3D net;
};

/// Free sheets of degrees 1 to 9 and up to 16 × 16 control points, on uneven knots with inner
/// knots of full multiplicity, polynomial or with weights from 0.2 to 5, smooth or at random; each
/// at a size from 1e-6 to 1e6 and away from the origin.
std::vector<FileNet> freeSheets();

/// Elliptic arcs of up to a full turn, as rational quadratics joined at double knots, swept along
/// a line; at sizes from 1e-6 to 1e6.
std::vector<FileNet> extrudedConics();

/// Profiles of degrees 2 to 5 turned about an axis by a quarter to a full turn; at sizes from 1e-6
/// to 1e6.
std::vector<FileNet> revolutions();

/// Sheets folded back over themselves, the two layers 2% to 20% of the size apart.
std::vector<FileNet> foldedSheets();

/// Single spans of degree 9 along u over five of degree 5 along v: 10 × 10 control points.
std::vector<FileNet> degreeNineByFive();

/// Rational bilinear nets of 2 × 8 points about 100 wide, whose v breaks crowd within 1e-6 of each
/// other and repeat, as fuzzed files give them.
std::vector<FileNet> crowdedBilinears();

}  // namespace bench
