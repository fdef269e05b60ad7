/*
 * Splits a B-spline curve into polynomial arcs, one for each knot span. A rational curve is first
 * replaced by a non-rational cubic approximation, because the arcs are built as plain polynomials.
 * Each span is then cut out as Bezier points, from which an arc is made, and the caller receives
 * the arcs as an array of pointers with a count.
 */
#include <norbel/polynomials/vave_bs_util.h>
#include <norbel/polynomials/vave_pp_arc.h>

#include <memory>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "polynomials/bezier_segments.h"
#include "polynomials/sample_interpolation.h"

namespace norbel {
namespace {

template <int Dim>
constexpr Check kNoSamples{"vave_util_module", Dim == 2 ? 235 : 354,
                           "the curve has no span to sample"};
template <int Dim>
constexpr Check kNoCubic{"vave_util_module", Dim == 2 ? 238 : 357,
                         "there are no samples to interpolate"};

using Arcs = std::vector<std::unique_ptr<VAVE_PP_Arc>>;

template <class Kind>
Arcs arcsOfPolynomial(BSplineDef<Kind> const& curve) {
  std::vector<double> points;
  points.reserve(static_cast<std::size_t>(curve.controlPoints().size()) * Kind::kDimension);
  appendPositions(curve.controlPoints(), points);

  Arcs arcs;
  // One buffer serves all spans, since the arc constructor copies the points before the next cut
  // overwrites them.
  VAVE_Bez_CntrPts bezier(curve.degree(), Kind::kDimension, nullptr);
  for (KnotSpan const& span : spansOf(curve.knots())) {
    cutSegment(curve.knots(), span, points.data(),
               {bezier.m_pCntrPts, bezier.m_Degree, bezier.m_Dim});
    arcs.push_back(std::make_unique<VAVE_PP_Arc>(span.start, span.end, false, bezier));
  }
  return arcs;
}

}  // namespace

template <CurveKind Kind>
BSplineDef<Kind> BSUtil<Kind>::makeNonRat() const {
  // A non-rational curve passes through unchanged; only a rational one is approximated.
  if (!this->isRational()) return *this;
  if (!this->isEmpty()) return approximateByCubic(*this);

  // An empty curve that still has control points reports both failures; one without points gives
  // an empty result silently.
  if (!this->controlPoints().empty()) {
    report(kNoSamples<Kind::kDimension>);
    report(kNoCubic<Kind::kDimension>);
  }
  return {};
}

template <CurveKind Kind>
void PiecewiseUtil<Kind>::getPiecewiseFromGkBs(BSplineDef<Kind> const& curve, VAVE_PP_Arc*** arcs,
                                               int* count) {
  *arcs = nullptr;
  *count = 0;
  if (curve.isEmpty()) return;

  Arcs made = arcsOfPolynomial(BSUtil<Kind>(curve).makeNonRat());
  *arcs = new VAVE_PP_Arc*[made.size()];
  // Ownership passes to the caller, who must delete each arc and then the array. The array is
  // allocated before the first release, so a failed allocation still frees the arcs.
  for (auto& arc : made) (*arcs)[(*count)++] = arc.release();
}

template class BSUtil<Weighted2D>;
template class BSUtil<Weighted3D>;
template class PiecewiseUtil<Weighted2D>;
template class PiecewiseUtil<Weighted3D>;

}  // namespace norbel

void GetPPFromGkBs2(KVORBSplineDef2D const& curve, VAVE_PP_Arc*** arcs, int* count) {
  VAVE_Util2D::getPiecewiseFromGkBs(curve, arcs, count);
}

void GetPPFromGkBs3(KVORBSplineDef3D const& curve, VAVE_PP_Arc*** arcs, int* count) {
  VAVE_Util3D::getPiecewiseFromGkBs(curve, arcs, count);
}
