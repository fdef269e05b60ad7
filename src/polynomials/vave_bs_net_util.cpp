/*
 * Edits a B-spline surface net: it moves inner control points that nearly coincide with a
 * neighbour, extracts curves along rows and columns, raises knot multiplicities, and replaces
 * rational directions by cubics. Knot raising is written for u and the removal of weights for v;
 * the other direction of each goes through `transpose()` and back. Raising a knot replaces the
 * whole net, whereas moving points changes it in place.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/polynomials/vave_bs_net_util.h>

#include <algorithm>
#include <vector>

#include "nets/directions.h"
#include "polynomials/sample_interpolation.h"

using namespace norbel;

namespace {

using Net = KVORBSplineNetDef3D;

constexpr int kNeighbours[][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                  {0, 1},   {1, -1}, {1, 0},  {1, 1}};

// Reads all around (i, j), so the point must not lie on the border of the net.
bool touchesNeighbour(Net const& net, int i, int j) {
  return std::ranges::any_of(kNeighbours, [&](int const* step) {
    KVORWeightPoint3D const& neighbour = net.controlPoint(i + step[0], j + step[1]);
    return (net.controlPoint(i, j) - neighbour).Length() < Gk_Def::FuzzPos;
  });
}

KVORWeightPoint3D meanOfNeighbours(Net const& net, int i, int j) {
  KVORWeightPoint3D sum(0.0);
  for (auto const [di, dj] : kNeighbours) sum += net.controlPoint(i + di, j + dj);
  return sum / std::size(kNeighbours);
}

// The range test comes first because the others read the multiplicity of break i. On a cubic, 1
// can be raised to 3, but a break that already has 3 is refused whatever is asked for.
bool canRaise(Gk_Partition const& knots, int i, int multiplicity) {
  return !Gk_Func::notInRange(knots.begin(), i, knots.end()) &&
         knots.multiplicity(i) != knots.degree() && knots.multiplicity(i) < multiplicity;
}

/// The result shares nothing, not even among the rows that repeat across a seam.
Net withUKnotRaised(Net const& net, int i, int multiplicity) {
  // Treats the net as one curve in u whose control points are whole rows, so a single insertion
  // serves all columns. The copy keeps it from changing the source net.
  KVORBSplinePolygon3D rows(net.KVORBSplineDefPolygon3D::Copy());
  rows.addKnot(i, multiplicity);
  return Net(rows, net.isVPeriodic(), net.vKnots()).Copy();
}

// One rational row is enough. Each row is wrapped in a curve only to ask the kernel; the knots and
// the flag passed with it are not used further.
bool hasWeights(VAVE_BSNetUtil3 const& net) {
  return std::ranges::any_of(net.controlNet(), [&](KVORPolygonWeight3D const& row) {
    return KVORBSplineDef3D(net.vKnots(), row, false).isRational();
  });
}

Net bicubicThroughSamples(Net const& net) {
  std::vector<double> const u = spanSamples(net.uKnots(), net.uDegree() + 1);
  std::vector<double> const v = spanSamples(net.vKnots(), net.vDegree() + 1);
  int const uCount = static_cast<int>(u.size());
  int const vCount = static_cast<int>(v.size());

  // Two more rows and columns than samples leave room for the end tangents. One biquadratic span
  // takes 3 steps, hence 4 samples each way and a 6 by 6 net, with samples in rows and columns 0,
  // 2, 3 and 5.
  KVORPolynetWeightPoint3D samples(uCount + 2, vCount + 2, {});
  for (int i = 0; i < uCount; ++i) {
    KVORPolygonWeight3D& row = samples[rowOfSample(i, uCount)];
    for (int j = 0; j < vCount; ++j) {
      row[rowOfSample(j, vCount)] = {net.eval({u[i], v[j]}).GetCoords(), 1.0, true};
    }
  }

  // u comes first: the v tangents of its tangent rows are the twists.
  KVORBInterpNetWeightPoint3D interpolator(knotsAtSamples(u), knotsAtSamples(v), samples, false,
                                           false);
  for (bool inU : {true, false}) {
    interpolator.computeBeginTangent(inU);
    interpolator.computeEndTangent(inU);
  }
  for (bool inU : {true, false}) interpolator.fixTangents(inU);
  Net bicubic = interpolator.bsplineNet();

  // Rounding must not leave the result rational.
  for (KVORPolygonWeight3D& row : bicubic.controlNet()) {
    for (KVORWeightPoint3D& point : row) point.SetWeight(1.0);
  }
  return bicubic;
}

}  // namespace

// A single pass in row order: a moved point already counts, at its new place, for the points
// visited after it. Border points stay, so a net with fewer than 3 points in either direction is
// unchanged. The result is true whether or not a point moved.
bool VAVE_BSNetUtil3::removeDegen() {
  for (int i = 1; i + 1 < uSize(); ++i) {
    for (int j = 1; j + 1 < vSize(); ++j) {
      if (touchesNeighbour(*this, i, j)) controlPoint(i, j) = meanOfNeighbours(*this, i, j);
    }
  }
  return true;
}

// The curve in u through column j, whereas `vBSpline` runs in v along row i.
KVORBSplineDef3D VAVE_BSNetUtil3::uBSpline(int j) const {
  return {uKnots().Copy(), columnOf(controlNet(), j), isUPeriodic()};
}

KVORBSplineDef3D VAVE_BSNetUtil3::vBSpline(int i) const {
  return {vKnots().Copy(), controlNet()[i], isVPeriodic()};
}

// Returns false and leaves the net as it was when it is empty, the index is out of range, or the
// break cannot be raised.
bool VAVE_BSNetUtil3::addUKnot(int i, int multiplicity) {
  if (isEmpty() || !canRaise(uKnots(), i, multiplicity)) return false;
  *this = withUKnotRaised(*this, i, multiplicity);
  return true;
}

bool VAVE_BSNetUtil3::addVKnot(int i, int multiplicity) {
  // Transposed, the v knots take the place of the u knots, so i keeps its meaning.
  if (isEmpty() || !canRaise(vKnots(), i, multiplicity)) return false;
  *this = withUKnotRaised(transpose(), i, multiplicity).transpose();
  return true;
}

KVORBSplineNetDef3D VAVE_BSNetUtil3::makeNonRat() const {
  if (isEmpty()) return *this;
  // Sampling both ways at once is kept for nets rational in both directions. With one rational
  // direction, the other keeps its knots and degree.
  if (isURational()) return isVRational() ? bicubicThroughSamples(*this) : makeUNonRat();
  return isVRational() ? makeVNonRat() : Net(*this);
}

KVORBSplineNetDef3D VAVE_BSNetUtil3::makeUNonRat() const {
  if (isEmpty()) return *this;
  return VAVE_BSNetUtil3(transpose()).makeVNonRat().transpose();
}

// A row without weights is approximated too, so that all come out equally long.
KVORBSplineNetDef3D VAVE_BSNetUtil3::makeVNonRat() const {
  if (isEmpty()) return *this;
  if (!hasWeights(*this)) return Copy();

  // All rows share the v knots and so get equally many control points, even a row collapsed to one
  // point. Degree 2 with two spans gives 2 · 3 + 1 = 7 samples and 9 points a row.
  KVORBSplineDef3D const first = approximateByCubic(vBSpline(0));
  KVORPolygonNetWeight3D rows{first.controlPoints()};
  for (int i = 1; i < uSize(); ++i) rows.add(approximateByCubic(vBSpline(i)).controlPoints());
  return {uKnots().Copy(), first.knots(), rows, isUPeriodic(), isVPeriodic()};
}
