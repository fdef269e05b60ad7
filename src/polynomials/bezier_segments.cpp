#include "polynomials/bezier_segments.h"

#include <algorithm>

namespace norbel {
namespace {

/// Point `target` becomes the blend of the points i and i + 1 that t makes of low and high.
void blend(power_basis::Polynomial points, int i, double low, double t, double high, int target) {
  double const alpha = (t - low) / (high - low);
  for (int d = 0; d < points.dim; ++d) {
    points[target][d] = (1.0 - alpha) * points[i][d] + alpha * points[i + 1][d];
  }
}

}  // namespace

std::vector<KnotSpan> spansOf(Gk_Partition const& knots) {
  std::vector<KnotSpan> spans;
  if (!knots.hasSpan()) return spans;
  spans.reserve(knots.breakCount() - 1);
  int const p = knots.degree();
  for (int first = 0; first + p < knots.pointCount(); ++first) {
    KnotSpan const span{knots.knot(first + p - 1), knots.knot(first + p), first};
    if (span.start < span.end) spans.push_back(span);
  }
  return spans;
}

// Point i of the span is the blossom of the knots uᵢ … uᵢ₊ₚ₋₁. Each round of knot insertion puts
// the span's start in place of one more knot before it, or its end in place of one after it.
void cutSegment(Gk_Partition const& knots, KnotSpan const& span, double const* points,
                power_basis::Polynomial bezier) {
  int const p = bezier.degree;
  double const* const u = &knots.knotValues()[span.firstPoint];
  std::ptrdiff_t const dim = bezier.dim;
  std::copy_n(points + span.firstPoint * dim, (p + 1) * dim, bezier.begin());

  for (int round = 1; round < p; ++round) {
    for (int i = 0; i < p - round; ++i) blend(bezier, i, u[i + round - 1], span.start, u[i + p], i);
  }
  for (int round = 1; round < p; ++round) {
    for (int i = p; i > round; --i) blend(bezier, i - 1, span.start, span.end, u[i + p - round], i);
  }
}

}  // namespace norbel
