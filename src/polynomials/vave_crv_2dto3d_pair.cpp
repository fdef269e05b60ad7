// The curve on two nets.

#include <norbel/polynomials/vave_crv_2dto3d.h>

#include <algorithm>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "polynomials/curve_image.h"
#include "polynomials/gap_search.h"

using namespace norbel;

namespace {

constexpr Check kNoKnots{"vave_crv_2dto3d", 1040, "a curve on two nets has no knots"};

/// The breaks of the domain alone.
Gk_Partition domainBreaks(Gk_Partition const& knots) {
  // begin() and end() are break indices and both ends belong to the domain, hence the + 1: begin 1
  // and end 4 keep four breaks, which bound three spans. Without a span the result is an empty
  // partition.
  if (!knots.hasSpan()) return {};
  auto const inside = knots.breaks().subspan(knots.begin(), knots.end() - knots.begin() + 1);
  return {knots.degree(), inside, knots.tolerance()};
}

/// One parameter curve on its net.
struct Side {
  Side(KVORBSplineDef2D const& parameterCurve, KVORBSplineNetDef3D const& net)
      : curve(evaluatorOf(parameterCurve)),
        surface(evaluatorOf(net)),
        breaks(domainBreaks(parameterCurve.knots())),
        steps(stepsPerSpan(parameterCurve, net.uDegree() + net.vDegree())) {}

  CurveImage image() const { return {curve, surface}; }
  // With fewer than 2 steps per span, missing knots are not reported.
  bool lacksKnots() const { return curve.getData().knots().breakCount() == 0 && steps >= 2; }
  bool isEmpty() const { return curve.getData().isEmpty() || surface.isEmpty(); }
  // Neighbouring spans share their common sample: 4 breaks with 5 steps give 3 * 5 + 1 = 16. The
  // formula needs at least one break.
  int sampleCount() const { return (breaks.breakCount() - 1) * steps + 1; }

  KVORBSCurve2D curve;
  Gk_BSSurface3 surface;
  Gk_Partition breaks;
  int steps;
};

Midway sampleMidway(Side const& primary, Side const& partner, KVORSnapper3D& snapper) {
  int const count = primary.sampleCount();
  // Two more than the samples, because fillKnotsWithinSpan writes the first and the last parameter
  // twice.
  std::vector<double> params(count + 2);
  fillKnotsWithinSpan(primary.breaks, primary.steps, params.data());
  return midwayBetween(primary.image(), params.data(), count, partner.image(), partner.breaks,
                       snapper);
}

/// In the direction of A.
KVORPolygon3D midwayPoints(Side const& a, Side const& b, KVORSnapper3D& snapper) {
  // The side with fewer samples leads, and A leads on a tie.
  if (a.sampleCount() <= b.sampleCount()) return sampleMidway(a, b, snapper).points;
  Midway midway = sampleMidway(b, a, snapper);
  // Points sampled along B follow B's direction, so they are turned round when the two curves run
  // against each other.
  if (midway.opposed) midway.points.reverse();
  return midway.points;
}

}  // namespace

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curveA, KVORBSplineNetDef3D const& netA,
                                 KVORBSplineDef2D const& curveB, KVORBSplineNetDef3D const& netB,
                                 KVORSnapper3D& snapper, double tol, Gk_Domain* domain) {
  DefaultSnapping const snapping(snapper);
  return construct(domain, [&] {
    Side const a(curveA, netA), b(curveB, netB);
    if (a.image().isCollapsed()) return BuiltCurve();
    require(!a.lacksKnots() && !b.lacksKnots(), kNoKnots);
    if (a.isEmpty() || b.isEmpty()) return BuiltCurve();
    // The points run in A's direction, which is why A's domain is the one handed on.
    return cubicThrough(midwayPoints(a, b, snapper), tol, curveA.domain());
  });
}

// Writes (breaks - 1) * steps + 3 values, and out must have room for them. Breaks 0, 1, 3 with 2
// steps give 0, 0, 0.5, 1, 2, 3, 3. Without breaks nothing is written.
void fillKnotsWithinSpan(Gk_Partition const& knots, int steps, double* out) {
  if (knots.breakCount() == 0) return;
  double t = knots.value(0);
  out = std::fill_n(out, 2, t);
  for (int i = 1; i < knots.breakCount(); ++i) {
    double const length = knots.value(i) - knots.value(i - 1);
    // The sum in t runs on from span to span and gathers rounding; the closing entry is therefore
    // taken from the last break itself.
    for (int k = 0; k < steps; ++k) *out++ = t += length / steps;
  }
  *out = knots.breaks().back().value;
}
