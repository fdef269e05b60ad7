/*
 * Measures how well two neighbouring patches fit along their border, as the largest angle or gap
 * found at sample points, and the lengths of iso curves. The InU and InV methods hand the end edge
 * of this patch and the start edge of the next to a measure through atBorder. The measures step
 * along this patch's edge and look at the other edge at the nearest point or at the same
 * parameter. A missing patch or edge gives 0, the same as a perfect fit.
 */
#include <norbel/polynomials/vave_pp_patch.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>

#include "polynomials/arc_geometry.h"
#include "polynomials/patch_geometry.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

/// The largest `measure(t)`, and at least 0, over equal steps along an edge of that degree.
template <class Measure>
double largestAlong(VAVE_PP_Arc const& edge, int degree, Measure measure) {
  // The step count is a divisor, so it must be at least 1. Four steps over 2 to 4 sample 2, 2.5,
  // 3, 3.5 and 4.
  int const steps = findSampleSize(degree);
  double largest = 0.0;
  for (int i = 0; i <= steps; ++i) {
    double const t = edge.m_StartParam + i * lengthOf(edge.GetInterval()) / steps;
    // std::max keeps its first argument when the second is NaN, so such a sample is passed over.
    largest = std::max(largest, measure(t));
  }
  return largest;
}

/// From 0 to π/2; 0 when a vector is too short to give a line. Unlike acos, atan2 resolves the
/// small angles of a nearly smooth joint.
double angleBetweenLines(VAVE_Point const& a, VAVE_Point const& b) {
  if (std::min(a.Length(), b.Length()) < VAVE_Shared::GetZero()) return 0.0;
  // The absolute value drops the sense of the vectors: 170 degrees counts as 10.
  return std::atan2(VAVE_Point::VectorProduct(a, b).Length(), std::abs(a * b));
}

/// Where the end of one patch meets the start of the next.
struct Border {
  Direction direction;
  // These are references, so a Border must not outlive the patches and edges it was given.
  VAVE_PP_Patch const& patch;
  VAVE_PP_Patch const& next;
  VAVE_PP_Arc const& own;
  VAVE_PP_Arc const& other;

  /// The largest angle between the `vectorAt(patch, uv)` of the two sides, at nearest points.
  template <class VectorAt>
  double largestAngle(int degree, VectorAt vectorAt) const {
    double const end = rangeOf(patch, direction).m_High;
    double const start = rangeOf(next, direction).m_Low;
    return largestAlong(own, degree, [&](double t) {
      // The edges may be parametrised differently, so t is carried over through the nearest point.
      // In u, with ranges 0 to 1 and 1 to 2, the pairs compared are (1, t) and (1, opposite).
      double const opposite = other.Invert(own.Eval(t), nullptr);
      VAVE_Point const before = vectorAt(patch, parameters(direction, end, t));
      return angleBetweenLines(before, vectorAt(next, parameters(direction, start, opposite)));
    });
  }
};

using AngleMeasure = decltype(&VAVE_PP_Patch::FindTgtDisc);
using GapMeasure = decltype(&VAVE_PP_Patch::FindDistAdjPatch);

double atBorder(AngleMeasure measure, VAVE_PP_Patch const& patch, VAVE_PP_Patch const* next,
                Direction direction) {
  if (!next) return 0.0;
  // The temporary edges live until the full expression ends, so the raw pointers stay valid
  // throughout the measure.
  return (patch.*measure)(next, endEdge(patch, direction).get(), startEdge(*next, direction).get(),
                          direction == kU);
}

double atBorder(GapMeasure measure, VAVE_PP_Patch const& patch, VAVE_PP_Patch const* next,
                Direction direction) {
  if (!next) return 0.0;
  return (patch.*measure)(endEdge(patch, direction).get(), startEdge(*next, direction).get());
}

}  // namespace

int findMaxDeg(VAVE_PP_Arc const* a, VAVE_PP_Arc const* b) {
  return std::max(a ? a->m_Degree : 0, b ? b->m_Degree : 0);
}

double VAVE_PP_Patch::FindPolyLen(VAVE_PP_Arc const* arc) const {
  return arc ? arc->FindCurvedLength() : 0.0;
}

// Fixing u gives a curve that runs in v, so this is a length along v.
double VAVE_PP_Patch::FindLenInU(double u) const { return FindPolyLen(isoArc(*this, kU, u).get()); }
double VAVE_PP_Patch::FindLenInV(double v) const { return FindPolyLen(isoArc(*this, kV, v).get()); }

double VAVE_PP_Patch::FindTgtDisc(VAVE_PP_Patch const* next, VAVE_PP_Arc const* own,
                                  VAVE_PP_Arc const* other, bool inU) const {
  if (!next || !own || !other) return 0.0;
  Border const border{inU ? kU : kV, *this, *next, *own, *other};
  auto const crossTangent = [&](VAVE_PP_Patch const& side, KVORPoint2D const& uv) {
    return tangentAt(side, border.direction, uv);
  };
  return border.largestAngle(findMaxDeg(own, other), crossTangent);
}

double VAVE_PP_Patch::FindNormalDev(VAVE_PP_Patch const* next, VAVE_PP_Arc const* own,
                                    VAVE_PP_Arc const* other, bool inU) const {
  if (!next || !own || !other) return 0.0;
  Border const border{inU ? kU : kV, *this, *next, *own, *other};
  auto const normal = [](VAVE_PP_Patch const& side, KVORPoint2D const& uv) {
    return side.EvalNormal(uv[kU], uv[kV]);
  };
  // The sample count follows this patch's degree along the border, not the higher of the two edges
  // as in FindTgtDisc.
  return border.largestAngle(degreeOf(*this, across(border.direction)), normal);
}

// Compares equal parameters, so edges of one shape but different parametrisation still show a gap
// here, though not in FindDistAdjPatch.
double VAVE_PP_Patch::FindDistAdjPatchAtPrm(VAVE_PP_Arc const* own,
                                            VAVE_PP_Arc const* other) const {
  if (!own || !other) return 0.0;
  return largestAlong(*own, findMaxDeg(own, other),
                      [&](double t) { return distanceBetween(own->Eval(t), other->Eval(t)); });
}

double VAVE_PP_Patch::FindDistAdjPatch(VAVE_PP_Arc const* own, VAVE_PP_Arc const* other) const {
  if (!own || !other) return 0.0;
  return largestAlong(*own, findMaxDeg(own, other), [&](double t) {
    VAVE_Point const point = own->Eval(t);
    VAVE_Point nearest;
    // The distance is taken from own to other, so exchanging the edges can give another result.
    other->Invert(point, &nearest);
    return distanceBetween(point, nearest);
  });
}

double VAVE_PP_Patch::FindTagentDiscInU(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindTgtDisc, *this, next, kU);
}

double VAVE_PP_Patch::FindTagentDiscInV(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindTgtDisc, *this, next, kV);
}

double VAVE_PP_Patch::FindNormalDeviationInU(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindNormalDev, *this, next, kU);
}

double VAVE_PP_Patch::FindNormalDeviationInV(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindNormalDev, *this, next, kV);
}

double VAVE_PP_Patch::FindDistAdjPatchAtPrmInU(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindDistAdjPatchAtPrm, *this, next, kU);
}

double VAVE_PP_Patch::FindDistAdjPatchAtPrmInV(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindDistAdjPatchAtPrm, *this, next, kV);
}

double VAVE_PP_Patch::FindDistAdjPatchInU(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindDistAdjPatch, *this, next, kU);
}

double VAVE_PP_Patch::FindDistAdjPatchInV(VAVE_PP_Patch const* next) const {
  return atBorder(&VAVE_PP_Patch::FindDistAdjPatch, *this, next, kV);
}
