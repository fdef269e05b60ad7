#include "bspline/degree_elevation.h"

#include <bit>
#include <limits>
#include <utility>
#include <vector>

#include "PrivateInterfaces/closure.h"
#include "PrivateInterfaces/move_onto.h"
#include "bspline/partition_builder.h"

namespace norbel {
namespace {

/// Prautzsch and Piper's degree elevation. A new control point is the mean of p + 1 values of the
/// old blossom, each leaving out one of the point's knots. The sweep visits the breaks from the
/// last to the first and inserts a knot at each, which brings up just the values that the mean
/// needs: O(p) blends a break, all of them convex.
///
/// It hands out each new point as soon as it is finished, from the last to the first, so that the
/// result is written once, in its place. What it still works on lies within 2p + 1 places of where
/// it stands, so the old points over p + 1 and the new ones as running sums each live in a ring of
/// at least that many places, and the old spline is only read.
template <class Kind>
class ElevationSweep {
 public:
  using Element = typename Kind::Element;

  ElevationSweep(BSplineDef<Kind> const& spline, Gk_Partition const& raised)
      : knots_(spline.knots()),
        raised_(raised),
        old_(spline.controlPoints().begin()),
        p_(knots_.degree()),
        share_(1.0 / (p_ + 1)),
        places_(2 * std::bit_ceil(2u * p_ + 1)),
        w_{places_.data(), static_cast<int>(places_.size() / 2) - 1},
        q_{places_.data() + places_.size() / 2, w_.mask},
        top_(knots_.breakCount() - 1),
        bottom_(top_),
        next_(top_) {}

  /// New control point x. Asked for from the last to the first, each once.
  Element take(int x) {
    while (x < finished_) advance();
    if (x >= copiedFrom_) return old_[x - top_].Copy();
    return std::move(q_[x]);
  }

 private:
  /// The last control point of the spans before break b, and the first of those after it.
  int pointBefore(int b) const { return knots_.knotIndex(b - 1) + 1; }
  int pointAfter(int b) const { return knots_.knotIndex(b) - p_ + 1; }

  /// Brings the old points down to i into the ring, over p + 1.
  void reach(int i) {
    for (; low_ > i; --low_) w_[low_ - 1] = old_[low_ - 1] * share_;
  }

  /// Finishes some more new points: those that passing the next break settles, or the first ones
  /// of the piece at hand, or the last ones of the piece below.
  void advance() {
    if (next_ > bottom_) {
      passBreak(next_--);
      finished_ = raised_.knotIndex(next_) + 1;
    } else if (!closed_) {
      closePiece();
    } else {
      openPieceBelow();
    }
  }

  /// A break above the degree parts the spline into pieces that have no control point in common.
  /// The points between two pieces, and the last one of each, stay as they are.
  void openPieceBelow() {
    top_ = bottom_;
    bottom_ = top_ - 1;
    while (bottom_ > 0 && knots_.multiplicity(bottom_) <= p_) --bottom_;
    next_ = top_ - 1;
    closed_ = false;

    int const last = pointBefore(top_);
    copiedFrom_ = last + top_;
    low_ = last + 1;
    reach(last - p_);
    for (int k = 1; k <= p_; ++k) q_[last + top_ - k] = (p_ + 1.0 - k) * w_[last - k];
    finished_ = copiedFrom_;
  }

  /// The first new point of a piece is the old one.
  void closePiece() {
    int const first = pointAfter(bottom_);
    for (int k = 1; k <= p_; ++k) q_[first + bottom_ + k] += (p_ + 1.0 - k) * w_[first + k];
    q_[first + bottom_] = old_[first].Copy();
    closed_ = true;
    finished_ = first + bottom_;
  }

  void passBreak(int b) {
    double const u = knots_.value(b);
    int const m = knots_.multiplicity(b);
    int const j = knots_.knotIndex(b) + 1;   // The first old knot after the break,
    int const c = raised_.knotIndex(b) + 1;  // and the first new one.
    reach(j - m - p_);

    // Local copies, which the compiler need not read again after each store to a point.
    Ring const w = w_;
    Ring const q = q_;
    double const* const oldKnots = knots_.knotValues().data();
    double const* const newKnots = raised_.knotValues().data();
    int const p = p_;
    auto const fraction = [=](int oldKnot, int newKnot) {
      double const from = oldKnots[oldKnot];
      return (u - from) / (newKnots[newKnot] - from);
    };

    // The sums that start here.
    for (int k = 1; k <= m; ++k) q[c - m - p - 2 + k] = k * w[j - m - p - 1 + k];
    q[c - p - 1] = q[c - p] + m * w[j - p];

    // The unfinished ones take the new knot, and gain the terms that leave it out.
    for (int k = 0; k < p - m; ++k) {
      double const alpha = fraction(j - p + k, c + 1 + k);
      int const i = c - p + k;
      q[i] = (1.0 - alpha) * q[i] + alpha * q[i + 1] + (m + (1.0 - alpha)) * w[j - p + 1 + k];
    }
    for (int k = 0; k < m; ++k) q[c - m + k] += (m - k) * w[j - m + 1 + k];

    // The old points take the new knot too, as far as the breaks before this one see them.
    for (int k = 0; k < p - m; ++k) {
      int const i = j - m - k;
      double const beta = fraction(i - 1, c + p - m - 1 - k);
      w[i] = beta * w[i] + (1.0 - beta) * w[i - 1];
    }
  }

  Gk_Partition const& knots_;
  Gk_Partition const& raised_;
  Element const* old_;  ///< The old control points, which are only read.
  int p_;
  double share_;  ///< 1 / (p + 1).

  /// Places for the points near the sweep, indexed by their numbers modulo a power of 2.
  struct Ring {
    Element* places;
    int mask;
    Element& operator[](int i) const { return places[i & mask]; }
  };
  std::vector<Element> places_;
  Ring w_;  ///< Old points over p + 1, some of them with knots inserted.
  Ring q_;  ///< New points, as running sums.

  int top_;             ///< The last break of the piece at hand,
  int bottom_;          ///< its first one,
  int next_;            ///< and the next one to pass.
  bool closed_ = true;  ///< Whether its first points are finished.
  int low_ = 0;         ///< The lowest old point in the ring.

  /// The new points from `finished_` on are done; those from `copiedFrom_` on are old ones.
  int finished_ = std::numeric_limits<int>::max();
  int copiedFrom_ = std::numeric_limits<int>::max();
};

}  // namespace

template <class Kind>
BSplineDef<Kind> elevatedClamped(BSplineDef<Kind> const& clamped) {
  Gk_Partition const& knots = clamped.knots();
  Gk_Partition raised(knots.degree() + 1, knots.tolerance());
  {
    PartitionBuilder build(raised, knots.breakCount(), knots.n_knots() + knots.breakCount());
    for (auto const& [value, multiplicity] : knots.breaks())
      build.append({value, multiplicity + 1});
  }
  ElevationSweep<Kind> sweep(clamped, raised);
  typename Kind::Polygon points(KVORDynamicArray<typename Kind::Element>::madeBackwards(
      raised.pointCount(), [&](int x) { return sweep.take(x); }));

  // The flag alone does not close a clamped curve: only a seam that closes is kept exact.
  if (clamped.isPeriodic() && closesOnItself(clamped.controlPoints())) {
    moveOnto(points.back(), points.front());
  }
  return {std::move(raised), std::move(points), clamped.isPeriodic()};
}

template BSplineDef<Weighted2D> elevatedClamped(BSplineDef<Weighted2D> const&);
template BSplineDef<Weighted3D> elevatedClamped(BSplineDef<Weighted3D> const&);
template BSplineDef<Rows3D> elevatedClamped(BSplineDef<Rows3D> const&);

}  // namespace norbel
