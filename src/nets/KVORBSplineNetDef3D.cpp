/*
 * Holds a spline surface as a curve along u whose control points are rows, with the knots,
 * periodicity and pole codes of v beside it. Nets from raw arrays are checked in stages, knots
 * before points and closure last, and a broken rule is reported and leaves an empty net. Pole
 * codes tell which ends of a direction shrink to a point; `setPoles` derives them from the rows,
 * and reversal and transposition carry them along. Rows, knots and codes of a direction must
 * therefore change together.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <algorithm>
#include <cstddef>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/closure.h"
#include "PrivateInterfaces/spline_arrays.h"
#include "nets/directions.h"

using namespace norbel;

namespace {

using Pole = KVORBSplineNetDef3D::Pole;

constexpr Check kBreaksMissing{"KVORBSplineNetDef3D", 1, "an array of knots is null"};
constexpr Check kCoordinatesMissing{"KVORBSplineNetDef3D", 2, "the array of coordinates is null"};
constexpr Check kTooManyKnots{"KVORBSplineNetDef3D", 3, "a multiplicity exceeds the point count"};
constexpr Check kDoesNotClose{
    "KVORBSplineNetDef3D", 4,
    "the net is flagged periodic in a direction in which it does not close"};
constexpr Check kRowsDiffer{"KVORBSplineNetDef3D", 5, "the rows of the net differ in length"};

/// One direction of a net, as a converter hands it over.
struct DirectionArrays {
  /// Reports the rule that is broken.
  bool requireSound() const {
    // With a degree, the full check of knots against point count applies; without one, the shorter
    // check below.
    Check const* fault =
        degree < 1 ? findListFault()
                   : findKnotFault(degree, pointCount, breakCount, values, multiplicities);
    if (fault) report(*fault);
    return !fault;
  }

  /// Without a degree the breaks need only be there, and few enough to be stored.
  Check const* findListFault() const {
    // A null result means that no fault was found, so a direction without breaks passes, and its
    // arrays may be null.
    if (breakCount < 1) return nullptr;
    if (!values || !multiplicities) return &kBreaksMissing;
    int const most = *std::max_element(multiplicities, multiplicities + breakCount);
    // With 4 points, multiplicities 4, 1, 5 fail because 5 exceeds 4. The floor of 1 lets simple
    // breaks pass even without points.
    return most > std::max(pointCount, 1) ? &kTooManyKnots : nullptr;
  }

  Gk_Partition knots() const {
    return {degree, values, breakCount, multiplicities, breakCount, false, Gk_Def::FuzzKnot};
  }

  int degree;
  int pointCount;
  // The length of both arrays below, which are borrowed from the caller and only read.
  int breakCount;
  double const* values;
  int const* multiplicities;
};

/// How many of the given points the knots use. A reversal would bring the others to the front.
int usedCount(Gk_Partition const& knots, int given) {
  // Cubic knots with multiplicities 4, 1, 4 use 9 − 3 − 1 = 5 points, so of 7 given the last 2 are
  // dropped. Without a degree the knots fix no count, and the given one stands.
  return knots.degree() < 1 ? given : knots.pointCount();
}

/// Whether the first rows and columns of arrays that hold `stride` points to a row are sound
/// control points. Reports the rule that is broken.
bool requireNetPoints(int rows, int columns, std::ptrdiff_t stride, double const* coordinates,
                      double const* weights) {
  for (int i = 0; i < rows; ++i) {
    // Rows lie `stride` points apart even when fewer columns are used: with a stride of 7, row 2
    // starts at point 14, which is coordinate 42 and weight 14.
    if (!requireControlPoints(columns, 3, coordinates + 3 * i * stride,
                              weights ? weights + i * stride : nullptr)) {
      return false;
    }
  }
  return true;
}

bool rowsAgree(KVORPolygonNetWeight3D const& net) {
  // An empty net agrees, and its missing row 0 is never read, since the predicate does not run.
  return std::ranges::all_of(
      net, [&](KVORPolygonWeight3D const& row) { return row.size() == net[0].size(); });
}

/// The first rows and columns of arrays that hold `stride` points to a row.
KVORPolynetWeightPoint3D netOf(int rows, int columns, std::ptrdiff_t stride,
                               double const* coordinates, double const* weights) {
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      std::ptrdiff_t const k = i * stride + j;
      double const* xyz = coordinates + 3 * k;
      // Without an array of weights every point gets weight 1.
      net[i][j] = KVORWeightPoint3D({xyz[0], xyz[1], xyz[2]}, weights ? weights[k] : 1.0, true);
    }
  }
  return net;
}

/// Whether the surface meets itself across the ends of each direction that is flagged periodic, at
/// every break of the other direction and halfway between, within the tolerance of its size.
bool closesWhereFlagged(KVORBSplineNetDef3D const& net) {
  double const tol = extentOf(net.controlNet()).closureTolerance();
  for (bool const alongU : {true, false}) {
    Gk_Partition const& along = alongU ? net.uKnots() : net.vKnots();
    Gk_Partition const& across = alongU ? net.vKnots() : net.uKnots();
    // A direction that is not flagged need not close, and without a span in both directions there
    // is no surface to evaluate.
    if (!(alongU ? net.isUPeriodic() : net.isVPeriodic()) || !along.hasSpan() ||
        !across.hasSpan()) {
      continue;
    }
    Gk_Domain const ends = along.domain();
    auto const meets = [&](double s) {
      KVORPoint2D const start = alongU ? KVORPoint2D(ends.low(), s) : KVORPoint2D(s, ends.low());
      KVORPoint2D const end = alongU ? KVORPoint2D(ends.high(), s) : KVORPoint2D(s, ends.high());
      return meetWithin(net.eval(start).GetCoords(), net.eval(end).GetCoords(), tol);
    };
    // Breaks at 0, 1 and 3 are checked at 0, 0.5, 1, 2 and 3. The last break has no successor, so
    // the halfway check stops one short of it.
    for (int i = across.begin(); i <= across.end(); ++i) {
      double const s = across.value(i);
      if (!meets(s) || (i < across.end() && !meets(0.5 * (s + across.value(i + 1))))) return false;
    }
  }
  return true;
}

Pole poleCode(bool first, bool last) {
  // The two flags are joined as bits, so one code can name both ends.
  return static_cast<Pole>((first ? Pole::kFirstPole : 0) | (last ? Pole::kLastPole : 0));
}

Pole reversed(Pole pole) {
  if (pole == Pole::kFirstPole) return Pole::kLastPole;
  // A code for both ends, for none or for poles not computed reads the same from either side and
  // stays.
  return pole == Pole::kLastPole ? Pole::kFirstPole : pole;
}

}  // namespace

KVORBSplineNetDef3D::KVORBSplineNetDef3D(Gk_Partition const& u, Gk_Partition const& v,
                                         KVORPolynetWeightPoint3D const& net, bool uPeriodic,
                                         bool vPeriodic, Pole uPole, Pole vPole, bool collapse)
    : KVORBSplineDefPolygon3D(u, net, uPeriodic),
      vPeriodic_(vPeriodic),
      vKnots_(v),
      uPole_(uPole),
      vPole_(vPole) {
  if (!require(rowsAgree(net), kRowsDiffer)) {
    *this = KVORBSplineNetDef3D();
    return;
  }
  // With both degrees positive, this replaces the codes passed in. They last only where a degree
  // is below 1 and no poles can be looked for.
  if (uDegree() > 0 && vDegree() > 0) setPoles(collapse, Gk_Def::FuzzPos);
}

KVORBSplineNetDef3D::KVORBSplineNetDef3D(KVORBSplineDefPolygon3D const& uSpline, bool vPeriodic,
                                         Gk_Partition const& v)
    : KVORBSplineNetDef3D(uSpline.knots(), v, uSpline.controlPoints(), uSpline.isPeriodic(),
                          vPeriodic) {}

KVORBSplineNetDef3D::KVORBSplineNetDef3D(int uDegree, int vDegree, int uCount, int vCount,
                                         double const* coordinates, double const* weights,
                                         int uBreakCount, double const* uValues,
                                         int const* uMultiplicities, int vBreakCount,
                                         double const* vValues, int const* vMultiplicities,
                                         bool uPeriodic, bool vPeriodic, bool collapse) {
  DirectionArrays const u{uDegree, uCount, uBreakCount, uValues, uMultiplicities};
  DirectionArrays const v{vDegree, vCount, vBreakCount, vValues, vMultiplicities};
  // The checks come before the partitions are built, because building them reads the arrays. Each
  // early return leaves the net empty.
  if (!u.requireSound() || !v.requireSound()) return;
  // Null coordinates are accepted when either count is below 1, since no point is then read.
  if (!require(coordinates || uCount < 1 || vCount < 1, kCoordinatesMissing)) return;

  Gk_Partition const alongU = u.knots();
  Gk_Partition const alongV = v.knots();
  int const rows = usedCount(alongU, uCount);
  int const columns = usedCount(alongV, vCount);
  // `vCount` stays the stride, as the arrays are laid out by the given count and not by the used
  // one.
  if (!requireNetPoints(rows, columns, vCount, coordinates, weights)) return;
  KVORPolynetWeightPoint3D const net = netOf(rows, columns, vCount, coordinates, weights);
  *this = {alongU, alongV, net, uPeriodic, vPeriodic, kPoleNotComputed, kPoleNotComputed, collapse};
  // Closure is tested by evaluating the surface, so the net must exist first; it is emptied again
  // when it fails.
  if (!require(closesWhereFlagged(*this), kDoesNotClose)) *this = KVORBSplineNetDef3D();
}

// Not through the constructors: a net whose rows came to differ in length is copied as it is.
KVORBSplineNetDef3D KVORBSplineNetDef3D::Copy() const {
  KVORBSplineNetDef3D copy;
  // The cast assigns the curve along u alone; the members for v follow one by one.
  static_cast<KVORBSplineDefPolygon3D&>(copy) = KVORBSplineDefPolygon3D::Copy();
  copy.vPeriodic_ = vPeriodic_;
  copy.vKnots_ = vKnots_.Copy();
  // The poles are found again on the copy, without collapsing anything. Rows of different length
  // end up as not computed.
  if (uDegree() > 0 && vDegree() > 0) copy.setPoles(false, Gk_Def::FuzzPos);
  return copy;
}

bool KVORBSplineNetDef3D::isVRational() const {
  return Gk_PolygonUtil::checkCrossRationality(controlNet());
}

void KVORBSplineNetDef3D::setPoles(bool collapse, double tol) {
  // Looking down a column needs rows of one length, so no pole is claimed for a ragged net.
  if (!rowsAgree(controlNet())) {
    uPole_ = vPole_ = kPoleNotComputed;
    return;
  }
  auto const polesOf = [&](bool clamped, int count, auto isCollapsed) {
    // An end that is not clamped does not lie on its outer control points, so their coinciding
    // would make no pole. Without columns, `count - 1` would be −1 along v.
    if (!clamped || vSize() == 0) return kNoPole;
    // A statement of its own puts the first end before the last; as two arguments of one call,
    // they could be tested in either order.
    bool const first = isCollapsed(controlNet(), 0, collapse, tol);
    return poleCode(first, isCollapsed(controlNet(), count - 1, collapse, tol));
  };
  vPole_ = polesOf(isVClampedEnds(), vSize(), KVORPolynetUtil::isVPlgnCollapsed);
  uPole_ = polesOf(isUClampedEnds(), uSize(), KVORPolynetUtil::isUPlgnCollapsed);
}

void KVORBSplineNetDef3D::reverse() {
  // The base class turns the order of the rows and the u knots, so just the u code is left to
  // swap; the ends in v stay where they are.
  KVORBSplineDefPolygon3D::reverse();
  uPole_ = reversed(uPole_);
}

void KVORBSplineNetDef3D::reverseV() {
  // Points, knots and pole code turn together: reversing the points without the knots would change
  // the shape wherever the knots are not symmetric.
  for (KVORPolygonWeight3D& row : controlNet()) row.reverse();
  vKnots_.reverse();
  vPole_ = reversed(vPole_);
}

KVORBSplineNetDef3D KVORBSplineNetDef3D::transpose() const {
  // The knots are copied so that the two nets do not share them, and the codes change places along
  // with the directions.
  return KVORBSplineNetDef3D(vKnots().Copy(), uKnots().Copy(), transposed(controlNet()),
                             isVPeriodic(), isUPeriodic(), vPole_, uPole_);
}

KVORBSplineNetDef3D KVORBSplineNetDef3D::apply(Gk_BiLinMap const& map) {
  AxisMaps const maps(map);
  // The swap comes first, because `maps.u` and `maps.v` are meant for the directions as they are
  // after it. This object itself changes, and the value returned is a copy of it.
  if (maps.crosses) *this = transpose();
  // The base class gets the whole u map, with any reversal in it. For v the reversal is split off,
  // since the rows must turn as well.
  KVORBSplineDef::apply(maps.u);
  if (maps.v.isReversed()) reverseV();
  vKnots_.apply(afterReversal(maps.v));
  return *this;
}

void KVORBSplineNetDef3D::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "#KVORBSplineNetDef3D :" << out.endLine();
  Indent const indent(out);
  // The v direction has no spline object of its own, so a temporary one prints its knots and
  // periodicity before the u curve and its rows.
  out << KVORBSplineDef(vKnots_, vPeriodic_);
  KVORBSplineDefPolygon3D::dump(out);
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORBSplineNetDef3D const& surface) {
  surface.dump(out);
  return out;
}
