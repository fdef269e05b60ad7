/*
 * Replaces a curve by a non-rational cubic through points sampled on it. Parameters taken span by
 * span give the samples, the chord lengths between these become the breaks where they are distinct
 * enough, and an interpolator with estimated end tangents yields the control points. The result is
 * mapped back onto the old domain. The number of samples follows from the knots and degree alone
 * on either route, so curves that share both get equally many control points.
 */
#include "polynomials/sample_interpolation.h"

#include <norbel/bspline/KVORBInterp.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>

#include "PrivateInterfaces/clamped_knots.h"
#include "polynomials/bezier_segments.h"

namespace norbel {
namespace {

/// The cubic that stays at one point, with as many control points as an interpolant would have.
template <int Dim>
BSplineDef<Weighted<Dim>> stationaryCubic(Point<Dim> const& position, int sampleCount,
                                          Gk_Domain const& domain) {
  // Spaces the breaks as the interpolation rows are spaced. Four samples have the rows 0, 2, 3 and
  // 5, which gives breaks at 0, 0.4, 0.6 and 1 of the domain.
  std::vector<double> breaks(sampleCount);
  for (int j = 0; j < sampleCount; ++j) {
    breaks[j] = domain.locate(rowOfSample(j, sampleCount) / (sampleCount + 1.0));
  }
  Polygon<WeightPoint<Dim>> const points(sampleCount + 2, {position, 1.0, true});
  return {knotsAtSamples(breaks), points, false};
}

}  // namespace

std::vector<double> spanSamples(Gk_Partition const& knots, int steps) {
  std::vector<KnotSpan> const spans = spansOf(knots);
  if (spans.empty()) return {};

  std::vector<double> samples{spans.front().start};
  samples.reserve(spans.size() * steps + 1);
  auto const stepTo = [&](double end) {
    // Built before the loop, because `samples.back()` moves with each sample that is added.
    Gk_Domain const stretch(samples.back(), end);
    for (int k = 1; k <= steps; ++k) {
      samples.push_back(stretch.locate(k / static_cast<double>(steps)));
    }
  };
  double const end = spans.back().end;
  for (KnotSpan const& span : spans) {
    // A span end too close to the last sample, or to the end of the domain, gets no sample of its
    // own; its length joins the next stretch. With 4 steps, spans ending at 1, just after 1 and at
    // 2 give two stretches, 0 to 1 and 1 to 2, hence 9 samples.
    double const room = std::min(span.end - samples.back(), end - span.end);
    if (span.end < end && room > knots.tolerance()) stepTo(span.end);
  }
  stepTo(end);
  return samples;
}

template <int Dim>
std::vector<double> chordLengthParameters(Polygon<Point<Dim>> const& points) {
  std::vector<double> lengths(points.size());
  for (int i = 1; i < points.size(); ++i) {
    lengths[i] = lengths[i - 1] + points[i].DistanceTo(points[i - 1]);
  }
  // Distances of 3 and 1 give 0, 0.75 and 1. Without the test, coincident points would divide 0 by
  // 0.
  if (double const total = lengths.empty() ? 0.0 : lengths.back(); total > 0.0) {
    for (double& length : lengths) length /= total;
  }
  return lengths;
}

bool areDistinctBreaks(std::span<double const> parameters) {
  // Written as a negation so that a NaN difference also counts as too close.
  auto const merge = [](double a, double b) { return !(b - a > Gk_Def::FuzzKnot); };
  return parameters.size() >= 2 &&
         std::ranges::adjacent_find(parameters, merge) == parameters.end();
}

Gk_Partition knotsAtSamples(std::span<double const> parameters) {
  std::vector<Gk_BreakPt> breaks;
  breaks.reserve(parameters.size());
  for (double t : parameters) breaks.emplace_back(t, 1);
  // End multiplicities equal to the degree are the short form. Five parameters give 3, 1, 1, 1, 3,
  // or 9 knots; with one more at each end that is 11, which fits 11 - 4 = 7 control points.
  breaks.front().multiplicity = breaks.back().multiplicity = kCubic;
  return {kCubic, breaks, Gk_Def::FuzzKnot};
}

template <int Dim>
BSplineDef<Weighted<Dim>> interpolateCubic(Polygon<Point<Dim>> const& points,
                                           std::span<double const> parameters,
                                           Gk_Domain const& domain) {
  int const count = points.size();
  // The samples leave the second row and the last but one free for the end tangents: four samples
  // fill rows 0, 2, 3 and 5. `parameters` must hold one value for each point.
  Polygon<WeightPoint<Dim>> rows(count + 2, {});
  for (int j = 0; j < count; ++j) rows[rowOfSample(j, count)] = {points[j], 1.0, true};

  BInterp<Weighted<Dim>> interpolator(knotsAtSamples(parameters), rows, false, false);
  interpolator.computeBeginTangent();
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  BSplineDef<Weighted<Dim>> cubic = interpolator.bspline();

  // Rounding must neither leave the cubic rational nor move the end of its domain.
  for (WeightPoint<Dim>& point : cubic.controlPoints()) point.SetWeight(1.0);
  // The breaks may be chord lengths from 0 to 1, so the domain has to be restored. The last break
  // has index `count` - 1, as there is one break for each sample.
  cubic.reparametrize(domain);
  cubic.knots().setValue(count - 1, domain.high());
  return cubic;
}

template <CurveKind Kind>
BSplineDef<Kind> approximateByCubic(BSplineDef<Kind> const& curve) {
  Gk_Domain const domain = curve.domain();
  std::vector<double> const parameters = spanSamples(curve.knots(), curve.degree() + 1);
  // Samples of a collapsed curve have next to no chord length to place breaks by. The stationary
  // cubic still gets `count` + 2 control points, so it can stand as a row beside interpolated
  // ones.
  if (Gk_PolygonUtil::isCollapsed(curve.controlPoints(), Gk_Def::FuzzPos)) {
    int const count = static_cast<int>(parameters.size());
    return stationaryCubic(curve.controlPoint(0).GetCoords(), count, domain);
  }

  Gk_ErrMgr::checkAbort();
  Polygon<typename Kind::Point> samples;
  samples.array().reserve(static_cast<int>(parameters.size()));
  for (double t : parameters) samples.add(curve.eval(t).GetCoords());

  // Where the curve stands still, chord lengths do not tell its samples apart.
  std::vector<double> const chords = chordLengthParameters(samples);
  return interpolateCubic(samples, areDistinctBreaks(chords) ? chords : parameters, domain);
}

// The templates are defined in this source file, so other code can link only against the
// dimensions instantiated here.
template std::vector<double> chordLengthParameters(KVORPolygon2D const&);
template std::vector<double> chordLengthParameters(KVORPolygon3D const&);
template KVORBSplineDef2D interpolateCubic(KVORPolygon2D const&, std::span<double const>,
                                           Gk_Domain const&);
template KVORBSplineDef3D interpolateCubic(KVORPolygon3D const&, std::span<double const>,
                                           Gk_Domain const&);
template KVORBSplineDef2D approximateByCubic(KVORBSplineDef2D const&);
template KVORBSplineDef3D approximateByCubic(KVORBSplineDef3D const&);

}  // namespace norbel
