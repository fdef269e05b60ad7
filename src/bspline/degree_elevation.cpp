#include "bspline/degree_elevation.h"

#include <utility>

#include "PrivateInterfaces/move_onto.h"

namespace norbel {
namespace {

/// Prautzsch and Piper's degree elevation. A new control point is the mean of p + 1 values of the
/// old blossom, each leaving out one of the point's knots. The sweep visits the breaks from the
/// last to the first and inserts a knot at each, which brings up just the values that the mean
/// needs: O(p) blends a break, all of them convex.
template <class Polygon>
class ElevationSweep {
 public:
  ElevationSweep(Gk_Partition const& knots, Gk_Partition const& raised, Polygon& points)
      : knots_(knots), raised_(raised), p_(knots.degree()), w_(points) {
    q_.endGrow(raised.pointCount());
  }

  /// A break above the degree parts the spline into pieces that have no control point in common.
  Polygon run() {
    int const lastBreak = knots_.breakCount() - 1;
    for (int first = 0, last = 1; last <= lastBreak; ++last) {
      if (last < lastBreak && knots_.multiplicity(last) <= p_) continue;
      for (int i = pointBefore(last); i <= pointAfter(last); ++i) q_[i + last] = w_[i].Copy();
      raisePiece(first, last);
      first = last;
    }
    return q_;
  }

 private:
  /// The last control point of the spans before break b, and the first of those after it.
  int pointBefore(int b) const { return knots_.knotIndex(b - 1) + 1; }
  int pointAfter(int b) const { return knots_.knotIndex(b) - p_ + 1; }

  /// Writes all new points of the piece but its last one, which is the old one.
  void raisePiece(int firstBreak, int lastBreak) {
    int const first = pointAfter(firstBreak);
    int const last = pointBefore(lastBreak);
    auto const start = w_[first].Copy();
    double const share = 1.0 / (p_ + 1);
    for (int i = first; i <= last; ++i) w_[i] *= share;

    for (int k = 1; k <= p_; ++k) q_[last + lastBreak - k] = (p_ + 1.0 - k) * w_[last - k];
    for (int b = lastBreak - 1; b > firstBreak; --b) passBreak(b);
    for (int k = 1; k <= p_; ++k) q_[first + firstBreak + k] += (p_ + 1.0 - k) * w_[first + k];
    q_[first + firstBreak] = start;
  }

  void passBreak(int b) {
    double const u = knots_.value(b);
    int const m = knots_.multiplicity(b);
    int const j = knots_.knotIndex(b) + 1;   // The first old knot after the break,
    int const c = raised_.knotIndex(b) + 1;  // and the first new one.
    auto const fraction = [&](int oldKnot, int newKnot) {
      double const from = knots_.knotValues()[oldKnot];
      return (u - from) / (raised_.knotValues()[newKnot] - from);
    };

    // The sums that start here.
    for (int k = 1; k <= m; ++k) q_[c - m - p_ - 2 + k] = k * w_[j - m - p_ - 1 + k];
    q_[c - p_ - 1] = q_[c - p_] + m * w_[j - p_];

    // The unfinished ones take the new knot, and gain the terms that leave it out.
    for (int k = 0; k < p_ - m; ++k) {
      double const alpha = fraction(j - p_ + k, c + 1 + k);
      int const i = c - p_ + k;
      q_[i] = (1.0 - alpha) * q_[i] + alpha * q_[i + 1] + (m + (1.0 - alpha)) * w_[j - p_ + 1 + k];
    }
    for (int k = 0; k < m; ++k) q_[c - m + k] += (m - k) * w_[j - m + 1 + k];

    // The old points take the new knot too, as far as the breaks before this one see them.
    for (int k = 0; k < p_ - m; ++k) {
      int const i = j - m - k;
      double const beta = fraction(i - 1, c + p_ - m - 1 - k);
      w_[i] = beta * w_[i] + (1.0 - beta) * w_[i - 1];
    }
  }

  Gk_Partition const& knots_;
  Gk_Partition const& raised_;
  int p_;
  Polygon& w_;  ///< The old control points, over p + 1 once their piece is under way.
  Polygon q_;   ///< The new ones, as running sums.
};

}  // namespace

template <class Kind>
void elevateClamped(BSplineDef<Kind>& spline) {
  // The flag alone does not close a clamped curve: only a seam that closes is kept exact.
  bool const closes = spline.isPeriodic() && spline.controlPoints().isClosed();
  Gk_Partition raised = spline.knots().Copy();
  raised.raiseDegree();
  auto points = ElevationSweep(spline.knots(), raised, spline.controlPoints()).run();
  if (closes) moveOnto(points.back(), points.front());
  spline = {std::move(raised), std::move(points), spline.isPeriodic()};
}

template void elevateClamped(BSplineDef<Weighted2D>&);
template void elevateClamped(BSplineDef<Weighted3D>&);
template void elevateClamped(BSplineDef<Rows3D>&);

}  // namespace norbel
