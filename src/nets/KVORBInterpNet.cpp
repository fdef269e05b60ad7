/*
 * Interpolates a net of points by splitting the problem into two sets of curve problems: every row
 * is solved along v, and the solved rows then serve as the points of a single curve along u. The
 * object is itself the interpolator along u, whose points are whole rows, and adds the knots and
 * periodicity of v. Tangent steps go through `along`, which picks the direction, and `solvedNet`
 * turns rows and knots into a spline net. The knots, the rows and the two tridiagonal systems must
 * agree whenever a net is solved.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>

#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/net_interpolation.h"
#include "nets/directions.h"

using namespace norbel;

namespace {

constexpr Check kNotBicubic{"KVORBInterpNetWeightPoint3D", 1, "the surface is not bicubic"};

// Goes the other way, from a spline surface to the rows that an interpolator holds. A surface that
// is empty or not cubic in both directions is reported and gives an empty interpolator.
KVORBInterpNetWeightPoint3D interpolatorOf(KVORBSplineNetDef3D const& surface) {
  if (!require(surface.uDegree() == kCubic && surface.vDegree() == kCubic && !surface.isEmpty(),
               kNotBicubic)) {
    return {};
  }
  KVORBSplineNetPoint3D clamped = KVORBSplineNetPoint3D(surface).clampedCopy();
  bool const vPeriodic = clamped.isVPeriodic();
  Gk_InterpPartition const v(clamped.vKnots(), vPeriodic);
  // The rows are converted along v first, since the conversion along u below takes them as its
  // points. The last argument is true in both, because the input is control points and not points
  // to pass through.
  for (KVORPolygonWeight3D& row : clamped.controlNet()) {
    row = KVORBInterpWeightPoint3D(v, row, vPeriodic, true).rows;
  }
  KVORBInterpPolygonWeight3D const u(clamped.uKnots(), clamped.controlNet(), clamped.isUPeriodic(),
                                     true);
  return {u, vPeriodic, v};
}

/// The knots of one direction of a net, and the system of its interpolation.
struct Solve {
  // A reference, so the partition must outlive this struct; the system is held by value.
  Gk_Partition const& knots;
  bool periodic;
  Gk_TriDiagSys system;
};

/// The system that the knots give as they are now.
Solve solveOn(Gk_Partition const& knots, bool periodic) {
  return {knots, periodic, Gk_TriDiagSys(knots, periodic)};
}

/// The rows solved along v and then along u. Each solve takes the storage of rows that no one else
/// holds: those of a net that was handed over, and always those solved along v.
KVORBSplineNetDef3D solvedNet(KVORPolygonNetWeight3D net, Solve const& u, Solve const& v) {
  // Where the array has other holders, moving a row out would take it from them too, so each row
  // is handed to the solver as a second holder instead.
  bool const ownsRows = net.array().shareCount() == 0;
  KVORTriDiagSolverWeightPoint3D const alongV(v.system);
  KVORPolygonNetWeight3D solvedRows;
  solvedRows.array().reserve(net.size());
  for (KVORPolygonWeight3D& row : net) {
    solvedRows.add(alongV.solve(ownsRows ? std::move(row) : KVORPolygonWeight3D(row), v.periodic));
  }

  // Here a single unknown is a whole row, so one solve along u covers all columns at once.
  KVORTriDiagSolverPolygonWeight3D const alongU(u.system);
  // The knots are copied for the result, so that later edits to those of the interpolator do not
  // reach the finished net.
  KVORBSplineDefPolygon3D const uSpline(
      u.knots.Copy(), alongU.solve(std::move(solvedRows), u.periodic), u.periodic);
  return {uSpline, v.periodic, v.knots.Copy()};
}

}  // namespace

KVORBInterpNetWeightPoint3D::KVORBInterpNetWeightPoint3D(Gk_Partition const& u,
                                                         Gk_Partition const& v,
                                                         KVORPolynetWeightPoint3D const& net,
                                                         bool uPeriodic, bool vPeriodic)
    : KVORBInterpNetWeightPoint3D({u, net, uPeriodic, false}, vPeriodic, v) {}

KVORBInterpNetWeightPoint3D::KVORBInterpNetWeightPoint3D(KVORBSplineNetDef3D const& surface)
    : KVORBInterpNetWeightPoint3D(interpolatorOf(surface)) {}

// The other constructors defined here end in this one. It takes a v partition whose system is
// already set up, so `interpolatorOf` need not build it twice.
KVORBInterpNetWeightPoint3D::KVORBInterpNetWeightPoint3D(KVORBInterpPolygonWeight3D const& u,
                                                         bool vPeriodic, Gk_InterpPartition v)
    : KVORBInterpPolygonWeight3D(u), vPeriodic_(vPeriodic), vPartition_(std::move(v)) {}

KVORBInterpNetWeightPoint3D::KVORBInterpNetWeightPoint3D(KVORBInterpPolygonWeight3D const& u,
                                                         bool vPeriodic, Gk_Partition const& v)
    : KVORBInterpNetWeightPoint3D(u, vPeriodic, Gk_InterpPartition(v, vPeriodic)) {}

KVORBInterpNetWeightPoint3D::KVORBInterpNetWeightPoint3D(Gk_InterpPartition const& v,
                                                         KVORBInterpPolygonWeight3D const& u,
                                                         bool vPeriodic)
    : KVORBInterpNetWeightPoint3D(u, vPeriodic, v) {}

KVORBInterpNetWeightPoint3D KVORBInterpNetWeightPoint3D::Copy() const {
  return {nestedInterp().Copy(), vPeriodic_, vKnots().Copy()};
}

template <class Step>
void KVORBInterpNetWeightPoint3D::along(bool inU, Step step) {
  // Along u the interpolator is this object, so one step handles a whole row of tangents at a
  // time.
  if (inU) {
    step(static_cast<KVORBInterpPolygonWeight3D&>(*this));
    return;
  }
  // The v system is set up once for all rows and all breaks: a step reads one break.
  KVORBInterpWeightPoint3D alongV(vPartition_, {}, vPeriodic_, false);
  for (KVORPolygonWeight3D const& row : rows) {
    // The assignment shares the storage of the row, so what a step writes lands in the net without
    // being copied back. A deep copy here would lose every tangent along v.
    alongV.rows = row;
    step(alongV);
  }
}

void KVORBInterpNetWeightPoint3D::computeBeginTangent(bool inU) {
  along(inU, [](auto& interpolator) { interpolator.computeBeginTangent(); });
}

void KVORBInterpNetWeightPoint3D::computeEndTangent(bool inU) {
  along(inU, [](auto& interpolator) { interpolator.computeEndTangent(); });
}

// `i` counts the breaks of the chosen direction: with `inU` false, the tangent at v break i is
// computed in every row.
void KVORBInterpNetWeightPoint3D::computePlusTangent(bool inU, int i) {
  along(inU, [i](auto& interpolator) { interpolator.computePlusTangent(i); });
}

void KVORBInterpNetWeightPoint3D::computeMinusTangent(bool inU, int i) {
  along(inU, [i](auto& interpolator) { interpolator.computeMinusTangent(i); });
}

void KVORBInterpNetWeightPoint3D::fixTangents(bool inU) {
  along(inU, [](auto& interpolator) { interpolator.fixTangents(); });
}

void KVORBInterpNetWeightPoint3D::unFixTangents(bool inU) {
  along(inU, [](auto& interpolator) { interpolator.unFixTangents(); });
}

// Both systems are set up from the knots as they are now: another holder may have edited them.
KVORBSplineNetDef3D KVORBInterpNetWeightPoint3D::bsplineNet() const {
  return solvedNet(rows, solveOn(uKnots(), isUPeriodic()), solveOn(vKnots(), vPeriodic_));
}

// The systems of a new interpolator are those of its knots.
KVORBSplineNetDef3D norbel::bsplineNetOf(KVORBInterpNetWeightPoint3D&& interpolator) {
  Solve const u{interpolator.uKnots(), interpolator.isUPeriodic(), interpolator.partition.system};
  // The v system is borrowed from the interpolator of row 0. Without rows there is none to ask, so
  // it is set up from the knots.
  Solve const v = interpolator.rows.empty()
                      ? solveOn(interpolator.vKnots(), interpolator.isVPeriodic())
                      : Solve{interpolator.vKnots(), interpolator.isVPeriodic(),
                              interpolator.vBInterp(0).partition.system};
  // Only the rows are moved out: `u` and `v` still refer to the knots inside `interpolator`. Both
  // are built before the move, since `vBInterp(0)` needs a row.
  return solvedNet(std::move(interpolator.rows), u, v);
}

void KVORBInterpNetWeightPoint3D::reparametrize(Gk_Span const& target) {
  partition.reparametrize(target.uDomain);
  vPartition_.reparametrize(target.vDomain);
}

void KVORBInterpNetWeightPoint3D::reverseU() { reverse(); }

void KVORBInterpNetWeightPoint3D::reverseV() {
  // The knots are reversed once here, and the step reverses rows alone. Reversing the knots with
  // each row would turn them back at every second one.
  vPartition_.reverse();
  along(false, [](auto& interpolator) { interpolator.reverseRows(); });
}

void KVORBInterpNetWeightPoint3D::apply(Gk_BiLinMap const& map) {
  AxisMaps const maps(map);
  // When the map swaps the parameters, the old v knots, rows and flag become those of u. The
  // arguments are all read before the assignment replaces them. From here on `maps.u` and `maps.v`
  // apply to the new directions.
  if (maps.crosses) {
    // Other holders keep the old net, so they must keep the old knots too.
    *this = {vKnots().Copy(), uKnots().Copy(), transposed(rows), isVPeriodic(), isUPeriodic()};
  }
  KVORBInterpPolygonWeight3D::apply(maps.u);
  // A reversal must turn the rows as well as the knots, so it is done first, and the knots then
  // take just the part of the map that is left.
  if (maps.v.isReversed()) reverseV();
  vPartition_.apply(afterReversal(maps.v));
}

void KVORBInterpNetWeightPoint3D::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Gk_BInterpNet :" << out.endLine();
  Indent const indent(out);
  out << out.margin() << "Periodicity : " << (vPeriodic_ ? 1 : 0) << out.endLine() << vKnots();
  nestedInterp().dump(out);
}
