#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBSplineSplitUtil.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurveCallback.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "PrivateInterfaces/bezier_pieces.h"
#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/exact_scale.h"
#include "PrivateInterfaces/hull_screen.h"
#include "PrivateInterfaces/newton_step.h"
#include "curves/curve_index.h"

namespace norbel {
namespace {

template <int Dim>
constexpr Check kEmptyCurve{Dim == 2 ? "KVORBSCurve2D" : "KVORBSCurve3D", Dim == 2 ? 43 : 48,
                            "the B-spline curve is empty"};

constexpr double kSnapLimit = 0.1;
constexpr int kEntriesOnStack = 8;
constexpr int kNewtonEntries = 3;
constexpr int kMostSteps = 60;
constexpr double kTurnShare = 0.01;  // Of the tolerance, along the tangent at a turn.

/// The parameter in `cell` of the nearest point to `point` that safeguarded Newton steps reach
/// from `start`: steps that would leave the part of the cell where the slope of the distance
/// changes sign halve that part instead. It stops once a step is small both in the parameter and
/// in the move of the curve point that it makes, so that a short steep span, where a parameter
/// step below the parameter tolerance still moves the point by more than the position tolerance,
/// is followed down to its foot. Where the steps run out, or stop at a place farther than one
/// passed on the way, the nearest place passed is the answer.
template <int Dim>
double descendWithin(BaseCurve<Dim> const& curve, Point<Dim> const& point,
                     CurveDerivatives<Dim>& record, double start, Gk_Domain const& cell) {
  double low = cell.low();
  double high = cell.high();
  double t = start;
  double nearest = start;
  double leastSquare = std::numeric_limits<double>::infinity();
  for (int taken = 0; taken < kMostSteps; ++taken) {
    curve.eval(t, &record);
    Point<Dim> const offset = record[0] - point;
    double const square = offset * offset;
    if (square <= leastSquare) {
      leastSquare = square;
      nearest = t;
    }
    double const slope = offset * record[1];
    double const bend = record[1] * record[1] + offset * record[2];
    (slope > 0.0 ? high : low) = t;
    double next = bend > 0.0 ? t - slope / bend : 0.5 * (low + high);
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    double const step = std::abs(next - t);
    if (step <= Gk_Def::FuzzReal * std::max(1.0, std::abs(t)) &&
        (step * record[1].Length() <= onGeometryTolerance(record[0], Gk_Def::FuzzReal) ||
         next == t)) {
      return square <= leastSquare ? next : nearest;
    }
    t = next;
  }
  return nearest;
}

/// `t`, or an end of `domain` that lies as near `point` or nearer: a descent towards an end stops
/// short of it.
template <int Dim>
double orNearerEnd(BaseCurve<Dim> const& curve, Point<Dim> const& point, double t,
                   Gk_Domain const& domain) {
  double best = t;
  double least = curve.eval(t).DistanceTo(point);
  for (double const end : {domain.low(), domain.high()}) {
    if (double const distance = curve.eval(end).DistanceTo(point); distance <= least) {
      best = end;
      least = distance;
    }
  }
  return best;
}

/// Reports an empty spline. Unlike `require` it costs a sound one no abort check.
template <class Kind>
bool canEvaluate(BSplineDef<Kind> const& spline) {
  if (!spline.isEmpty()) [[likely]]
    return true;
  report(kEmptyCurve<Kind::kDimension>);
  return false;
}

double folded(KVORBSplineDef const& spline, double t) {
  return spline.isPeriodic() ? spline.domain().principalParam(t) : t;
}

/// The control point nearest to `point`, by squared distances in homogeneous coordinates:
/// |W − w·p|² < d²·w² needs no division.
template <int Dim>
int nearestControlPoint(Polygon<WeightPoint<Dim>> const& points, Point<Dim> const& point) {
  int nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  WeightPoint<Dim> const* const q = points.begin();
  for (int i = 0, size = points.size(); i < size; ++i) {
    double const* const h = &q[i][0];
    double const w = h[Dim];
    double square = 0.0;
    for (int c = 0; c < Dim; ++c) {
      double const d = h[c] - w * point[c];
      square += d * d;
    }
    if (square < least * (w * w)) {
      least = square / (w * w);
      nearest = i;
    }
  }
  return nearest;
}

/// The Greville parameter of the nearest place on the nearest control point and the two legs
/// beside it, with the fraction along a leg corrected for the weights of its ends.
template <int Dim>
double startNear(BSplineDef<Weighted<Dim>> const& spline, Point<Dim> const& point,
                 CurveIndex<Dim> const* curveIndex) {
  Polygon<WeightPoint<Dim>> const& points = spline.controlPoints();
  int const nearest =
      curveIndex ? curveIndex->nearestControlPoint(point) : nearestControlPoint(points, point);
  int index = nearest;
  double fraction = 0.0;
  Point<Dim> const offset = points[nearest].GetCoords() - point;
  double least = offset * offset;
  for (int i = std::max(nearest - 1, 0), end = std::min(nearest + 1, points.size() - 1); i < end;
       ++i) {
    Point<Dim> const start = points[i].GetCoords();
    Point<Dim> const edge = points[i + 1].GetCoords() - start;
    double const edgeSquare = edge * edge;
    Point<Dim> const fromStart = point - start;
    double const along = fromStart * edge;
    if (!(edgeSquare > Gk_Def::FuzzReal && along > 0.0 && along < edgeSquare)) continue;
    Point<Dim> const fromFoot = fromStart - (along / edgeSquare) * edge;
    if (double const square = fromFoot * fromFoot; square < least) {
      least = square;
      index = i;
      fraction = along / edgeSquare;
    }
  }
  if (fraction > 0.0) {
    fraction = Gk_Func::projectConvexRatio(fraction, points[index].GetWeight(),
                                           points[index + 1].GetWeight());
  }
  return spline.knots().guessKnotCPData(index, fraction);
}

/// The damped Newton projection of the abstract curve on the index's Bézier pieces, with the plain
/// Newton step where the curve bends gently towards the point. The record receives three entries,
/// evaluated there at the answer.
template <int Dim>
double invertNewtonOn(CurveIndex<Dim> const& index, Point<Dim> const& point, double start,
                      CurveDerivatives<Dim>& record) {
  PointAndSlopes<Dim> at;
  double t = start;
  double previous = 0.0;
  bool isAtT = false;
  for (int taken = 0; taken < kMaxNewtonSteps; ++taken) {
    index.evaluate(t, at);
    isAtT = true;
    double step = fullerStep(point, at);
    if (!std::isfinite(step)) break;
    if (taken > 0) step = limitBackswing(step, previous);
    if (Gk_Func::lesseq(std::abs(step), 0.0, Gk_Def::FuzzReal)) break;
    t += step;
    previous = step;
    isAtT = false;
  }
  if (!isAtT) index.evaluate(t, at);
  if (record.size() != kNewtonEntries) record = CurveDerivatives<Dim>(kNewtonEntries);
  for (int k = 0; k < kNewtonEntries; ++k) record.setDerivative(k, at[k]);
  return t;
}

// Scale

template <int Dim>
double largestOf(Point<Dim> const& p) {
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(p[c]));
  return largest;
}

/// Whether a point of this size, or the curve near it, may lie outside the sizes that inversion
/// takes as they are: 0 says nothing of the curve.
bool mayBeExtreme(double size) { return !isPlainSize(size) && std::isfinite(size); }

/// The largest magnitude of a coordinate of the control points whose weight is not 0.
template <int Dim>
double sizeOf(BSplineDef<Weighted<Dim>> const& spline) {
  double size = 0.0;
  for (WeightPoint<Dim> const& q : spline.controlPoints()) {
    if (q.GetWeight() == 0.0) continue;
    Point<Dim> const p = q.GetCoords();
    for (int c = 0; c < Dim; ++c) {
      if (std::isfinite(p[c])) size = std::max(size, std::abs(p[c]));
    }
  }
  return size;
}

/// The parameter of the foot of `point` on the same curve brought to a size between 1 and 2 by an
/// exact power of two, which has the same parameters; none for a curve of plain size, or where the
/// point scaled with it would not be finite. The record is that of the scaled curve, scaled back,
/// so that it is evaluated where it would be at a plain size.
template <int Dim>
std::optional<double> invertAtUnitSize(BSplineDef<Weighted<Dim>> const& spline,
                                       Point<Dim> const& point, CurveDerivatives<Dim>& record) {
  double const scale = exactScaleToOne(sizeOf<Dim>(spline));
  if (scale == 1.0) return std::nullopt;
  Point<Dim> const scaled = scale * point;
  if (!std::isfinite(largestOf(scaled))) return std::nullopt;
  BSplineDef<Weighted<Dim>> copy = spline.Copy();
  for (WeightPoint<Dim>& q : copy.controlPoints()) {
    q.SetWeightedCoords(scale * q.GetWeightedCoords());
  }
  CurveDerivatives<Dim> atUnitSize(kNewtonEntries);
  double const t = BSCurve<Dim>(copy).invert(scaled, &atUnitSize);
  if (record.size() != kNewtonEntries) record = CurveDerivatives<Dim>(kNewtonEntries);
  double const back = 1.0 / scale;  // A power of two, exact.
  for (int k = 0; k < kNewtonEntries; ++k) record.setDerivative(k, back * atUnitSize[k]);
  return t;
}

/// The spans whose control points' box comes nearer to `point` than `radius`, nearest first. The
/// plane that touches the ball at `foot` screens out those beyond it. A block of spans whose
/// control points all lie beyond one face of the ball's box goes at the cost of one comparison a
/// point; the blocks that are left are looked at again in smaller ones, and only those left then
/// point by point.
template <int Dim>
CurveSpans spansNear(BSplineDef<Weighted<Dim>> const& spline, Point<Dim> const& point,
                     double radius, Point<Dim> const& foot) {
  constexpr int kBlock = 64;
  constexpr int kSmallBlock = 8;
  CurveSpans spans;
  Polygon<WeightPoint<Dim>> const& points = spline.controlPoints();
  Gk_Partition const& knots = spline.knots();
  int const order = knots.degree() + 1;
  int const windows = points.size() - order + 1;
  if (order < 2 || windows < 1) return spans;
  BallScreen<Dim> const screen(point, radius, &foot);
  // Codes are kept wider than a byte, which the compiler would take to alias everything.
  SmallArray<std::uint32_t, kSmallBlock + kEntriesOnStack * 4> codes(kSmallBlock + order - 1);
  WeightPoint<Dim> const* const begin = points.begin();
  auto const screenPointByPoint = [&](int block, int count) {
    WeightPoint<Dim> const* const from = begin + block;
    std::uint32_t shared = ~0u;
    for (int k = 0, reach = count + order - 1; k < reach; ++k) {
      codes[k] = screen.boxCode(from[k]);
      shared &= codes[k];
    }
    if (shared != 0) return;
    for (int s = 0; s < count; ++s) {
      std::uint32_t common = codes[s];
      for (int k = 1; k < order; ++k) common &= codes[s + k];
      if (common != 0) continue;
      int const first = block + s;
      Gk_Domain const range(knots.knot(first + order - 2), knots.knot(first + order - 1));
      if (!(range.length() > 0.0)) continue;
      PointBox<Dim> box;
      bool isBeyond = true;
      for (int k = first; k < first + order; ++k) {
        isBeyond = isBeyond && screen.isBeyondPlane(begin[k]);
        box.add(begin[k].GetCoords());
      }
      if (isBeyond) continue;
      if (double const bound = box.distanceTo(point); bound < radius) {
        spans.add({first, {range.low(), range.high()}, bound, nullptr});
      }
    }
  };
  for (int block = 0; block < windows; block += kBlock) {
    int const count = std::min(kBlock, windows - block);
    if (windows > kBlock && screen.allBeyondOneFace(begin + block, count + order - 1)) continue;
    for (int small = block; small < block + count; small += kSmallBlock) {
      int const smallCount = std::min(kSmallBlock, block + count - small);
      if (screen.allBeyondOneFace(begin + small, smallCount + order - 1)) continue;
      screenPointByPoint(small, smallCount);
    }
  }
  std::sort(spans.begin(), spans.end(), [](CurveSpan const& a, CurveSpan const& b) {
    return a.bound != b.bound ? a.bound < b.bound : a.first < b.first;
  });
  return spans;
}

/// How the distance from a point varies along a Bézier piece.
enum class Course {
  kUnknown,      ///< It may fall and rise more than once.
  kLeastAtEnds,  ///< It is least at an end.
  kOneDip,       ///< It has at most one least point inside, and no other turn.
};

/// Binomial coefficients, exact in doubles up to this row.
constexpr int kBinomialRows = 57;

struct BinomialTable {
  double value[kBinomialRows][kBinomialRows] = {};
  double inverse[kBinomialRows][kBinomialRows] = {};

  constexpr BinomialTable() {
    for (int n = 0; n < kBinomialRows; ++n) {
      value[n][0] = value[n][n] = 1.0;
      for (int k = 1; k < n; ++k) value[n][k] = value[n - 1][k - 1] + value[n - 1][k];
      for (int k = 0; k <= n; ++k) inverse[n][k] = 1.0 / value[n][k];
    }
  }
};

constexpr BinomialTable kBinomials;

/// The course of the distance from `point` over the Bézier piece of `order` homogeneous points
/// (W, w), all of positive weight. With V = W − w·P, the slope of |C − P|² has the sign of
/// N = w·(V·V′) − w′·|V|², a polynomial of degree 3p − 1, and N has no more roots inside the piece
/// than its Bernstein coefficients change sign. Coefficients within their rounding may take either
/// sign.
template <int Dim>
Course courseOfDistance(double const* points, int order, Point<Dim> const& point) {
  constexpr int kComponents = Dim + 1;
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  int const p = order - 1;
  if (3 * p - 1 >= kBinomialRows) return Course::kUnknown;
  double const* const ofP = kBinomials.value[p];
  double const* const ofP1 = kBinomials.value[p - 1];
  double const* const of2P = kBinomials.value[2 * p];
  double const* const of2P1 = kBinomials.value[2 * p - 1];
  SmallArray<Point<Dim>, kEntriesOnStack * 3> scaled(order);  // C(p, i)·V(i)
  SmallArray<double, kEntriesOnStack * 3> weights(order);
  double size = 0.0;
  double longest = 0.0;
  double heaviest = 0.0;
  bool isPolynomial = true;
  for (int i = 0; i < order; ++i) {
    double const* const h = points + i * kComponents;
    double const w = h[Dim];
    if (!(w > 0.0)) return Course::kUnknown;
    weights[i] = w;
    isPolynomial = isPolynomial && w == weights[0];
    heaviest = std::max(heaviest, w);
    Point<Dim> offset;
    for (int c = 0; c < Dim; ++c) {
      offset[c] = h[c] - w * point[c];
      size = std::max(size, std::abs(h[c]) + std::abs(w * point[c]));
    }
    longest = std::max(longest, offset * offset);
    scaled[i] = ofP[i] * offset;
  }
  longest = std::sqrt(longest);

  // |V|² and the differences of its coefficients, which give V·V′.
  SmallArray<double, 4 * kEntriesOnStack * 3> squares(2 * order + 3 * order);
  double* const g = squares.begin();
  double* const n = g + 2 * order;
  double largest = 0.0;
  for (int k = 0; k <= 2 * p; ++k) {
    int low = std::max(0, k - p);
    int high = std::min(p, k);
    double sum = 0.0;
    for (; low < high; ++low, --high) sum += 2.0 * (scaled[low] * scaled[high]);
    if (low == high) sum += scaled[low] * scaled[low];
    g[k] = sum * kBinomials.inverse[2 * p][k];
    largest = std::max(largest, std::abs(g[k]));
  }
  // Each offset is off by up to a few units of rounding of the coordinates that it cancels, and
  // each coefficient of |V|², a blend of products no larger than the longest offset squared, by
  // those and by a unit of rounding for each of its sums.
  double const offsetError = 4.0 * kEpsilon * size * std::sqrt(double(Dim));
  double const squareError = 2.0 * offsetError * longest + offsetError * offsetError +
                             (4 * p + 2 * Dim) * kEpsilon * longest * longest;
  // The coefficients of N, each times a positive factor that leaves its sign, and their rounding
  // times the same factor.
  int count = 2 * p;
  SmallArray<double, kEntriesOnStack * 9> noises(3 * order);
  if (isPolynomial) {
    for (int k = 0; k < count; ++k) {
      n[k] = g[k + 1] - g[k];
      noises[k] = 4.0 * (squareError + kEpsilon * longest * longest);
    }
  } else {
    count = 3 * p;
    // Both sums blend their products with factors that add up to the binomial below.
    double const noise =
        2.0 * heaviest * (4.0 * squareError + 24.0 * p * kEpsilon * (longest * longest + largest));
    // Coefficient k gathers the products of i and k − i, first those of the one sum and then those
    // of the other, each in the order of i.
    for (int k = 0; k < count; ++k) {
      n[k] = 0.0;
      noises[k] = noise * kBinomials.value[3 * p - 1][k];
    }
    for (int i = 0; i <= p; ++i) {
      for (int j = 0; j < 2 * p; ++j)
        n[i + j] += ofP[i] * of2P1[j] * weights[i] * (g[j + 1] - g[j]);
    }
    for (int i = 0; i < p; ++i) {
      for (int j = 0; j <= 2 * p; ++j)
        n[i + j] -= ofP1[i] * of2P[j] * (weights[i + 1] - weights[i]) * g[j];
    }
  }

  // The most sign changes that the coefficients may show, and whether N may run from below zero
  // to above it.
  constexpr int kNone = -1000;
  int endingBelow = 0;
  int endingAbove = 0;
  bool mayStartBelow = false;
  for (int k = 0; k < count; ++k) {
    bool const mayBeBelow = n[k] < noises[k];
    bool const mayBeAbove = n[k] > -noises[k];
    if (k == 0) {
      mayStartBelow = mayBeBelow;
      endingBelow = mayBeBelow ? 0 : kNone;
      endingAbove = mayBeAbove ? 0 : kNone;
      continue;
    }
    int const below = mayBeBelow ? std::max(endingBelow, endingAbove + 1) : kNone;
    int const above = mayBeAbove ? std::max(endingAbove, endingBelow + 1) : kNone;
    endingBelow = below;
    endingAbove = above;
    if (std::max(endingBelow, endingAbove) > 1) return Course::kUnknown;
  }
  bool const mayEndAbove = endingAbove > kNone / 2;
  return mayStartBelow && mayEndAbove ? Course::kOneDip : Course::kLeastAtEnds;
}

/// A Bézier piece of a span: where its points lie in the pool, its parameters, and the bound on its
/// distance that held after as many improvements of the best as `aims`.
struct Piece {
  Range range;
  int depth;
  int slot;
  double bound;
  int aims;
};

/// The nearest foot over spans of a curve, found by halving their Bézier pieces, nearer half first,
/// while the hull of one may hold a point nearer than the best: its box, or its extent along and
/// across the line from the point to the best foot, says when none can. The ends of the pieces lie
/// on the curve; one nearer than the best is taken to a foot by `refine(start, range)`.
template <int Dim, class Refine>
class PieceSearch {
 public:
  PieceSearch(BaseCurve<Dim> const& curve, Point<Dim> const& point, int order, double first,
              Point<Dim> const& foot, double tol, double dip, Refine const& refine)
      : curve_(curve),
        point_(point),
        order_(order),
        size_(order * kComponents),
        best_(first),
        least_(foot.DistanceTo(point)),
        tol_(tol),
        dip_(dip),
        refine_(refine) {
    aim(foot);
  }

  void add(BSplineDef<Weighted<Dim>> const& spline, CurveSpan const& span) {
    int const slot = acquire();
    double* const points = at(slot);
    if (span.bezier) {
      std::copy_n(span.bezier, size_, points);
      offer({span.range, 0, slot, bound(slot), aims_});
      return;
    }
    for (int k = 0; k < order_; ++k) {
      for (int c = 0; c < kComponents; ++c) {
        points[k * kComponents + c] = spline.controlPoint(span.first + k)[c];
      }
    }
    if (!(bound(slot) < least_ - tol_)) {  // The hull of the control points holds the piece's.
      free_.add(slot);
      return;
    }
    toBezier(spline.knots(), span.first, points, kComponents, kComponents);
    offer({span.range, 0, slot, bound(slot), aims_});
  }

  double run() {
    for (int visited = 0; stack_.size() > 0 && visited < kMostPieces; ++visited) {
      visit(stack_.pop());
    }
    return best_;
  }

 private:
  static constexpr int kComponents = Dim + 1;
  static constexpr int kMostPieces = 2000;
  static constexpr int kMostDepth = 60;

  double* at(int slot) { return pool_.begin() + slot * size_; }

  int acquire() {
    if (free_.size() > 0) return free_.pop();
    for (int k = 0; k < size_; ++k) pool_.add(0.0);
    return slots_++;
  }

  /// Frames the bound on the way from the point to `foot`, the curve's point at the best so far.
  void aim(Point<Dim> const& foot) {
    ++aims_;
    Point<Dim> const away = foot - point_;
    double const length = away.Length();
    hasAim_ = length > 0.0;
    if (!hasAim_) return;
    along_ = away / length;
    if constexpr (Dim == 3) {
      across_[0] = along_.Orthogonalize();
      across_[1] = Point<Dim>::VectorProduct(along_, across_[0]);
    } else {
      across_[0] = Point<Dim>(-along_[1], along_[0]);
    }
  }

  Point<Dim> cartesian(double const* h) const {
    Point<Dim> q;
    for (int c = 0; c < Dim; ++c) q[c] = h[c] / h[Dim];
    return q;
  }

  /// No point of the piece is nearer than this.
  double bound(int slot) const {
    double const* const points = pool_.begin() + slot * size_;
    PointBox<Dim> box;
    double nearest = std::numeric_limits<double>::infinity();
    double low[Dim - 1];
    double high[Dim - 1];
    std::fill_n(low, Dim - 1, nearest);
    std::fill_n(high, Dim - 1, -nearest);
    for (int k = 0; k < order_; ++k) {
      double const* const h = points + k * kComponents;
      if (!(h[Dim] > 0.0)) return 0.0;
      Point<Dim> const q = cartesian(h);
      box.add(q);
      if (!hasAim_) continue;
      Point<Dim> const offset = q - point_;
      nearest = std::min(nearest, offset * along_);
      for (int c = 0; c < Dim - 1; ++c) {
        low[c] = std::min(low[c], offset * across_[c]);
        high[c] = std::max(high[c], offset * across_[c]);
      }
    }
    double const boxed = box.distanceTo(point_);
    if (!hasAim_) return boxed;
    double const ahead = std::max(nearest, 0.0);
    double square = ahead * ahead;
    for (int c = 0; c < Dim - 1; ++c) {
      double const aside = std::max({low[c], -high[c], 0.0});
      square += aside * aside;
    }
    return std::max(boxed, std::sqrt(square));
  }

  /// The piece's bound, worked out again if the best has moved since.
  double boundNow(Piece const& piece) const {
    return piece.aims == aims_ ? piece.bound : bound(piece.slot);
  }

  void offer(Piece const& piece) {
    if (piece.bound < least_ - tol_) {
      stack_.add(piece);
    } else {
      free_.add(piece.slot);
    }
  }

  /// The ends lie on the curve.
  void tryEnds(Piece const& piece) {
    double const* const points = at(piece.slot);
    for (int end = 0; end < 2; ++end) {
      double const* const h = points + (end == 0 ? 0 : order_ - 1) * kComponents;
      if (!(h[Dim] > 0.0)) continue;
      double const distance = cartesian(h).DistanceTo(point_);
      if (!(distance < least_ - tol_)) continue;
      double const t = end == 0 ? piece.range.low() : piece.range.high();
      double const found = refine_(t, piece.range.domain());
      Point<Dim> const foot = curve_.eval(found);
      double const reached = foot.DistanceTo(point_);
      bool const isNearer = reached < distance;
      best_ = isNearer ? found : t;
      least_ = isNearer ? reached : distance;
      aim(isNearer ? foot : cartesian(h));
    }
  }

  /// The one least point inside a piece whose ends have been tried. A foot of the first try within
  /// the piece is that point.
  void settleDip(Piece const& piece) {
    if (piece.range.low() <= dip_ && dip_ <= piece.range.high()) return;
    double const found =
        refine_(0.5 * (piece.range.low() + piece.range.high()), piece.range.domain());
    Point<Dim> const foot = curve_.eval(found);
    if (double const reached = foot.DistanceTo(point_); reached < least_) {
      best_ = found;
      least_ = reached;
      aim(foot);
    }
  }

  void visit(Piece piece) {
    if (!(boundNow(piece) < least_ - tol_)) {
      free_.add(piece.slot);
      return;
    }
    tryEnds(piece);
    if (piece.depth >= kMostDepth || !(boundNow(piece) < least_ - tol_)) {
      free_.add(piece.slot);
      return;
    }
    if (Course const course = courseOfDistance<Dim>(at(piece.slot), order_, point_);
        course != Course::kUnknown) {
      if (course == Course::kOneDip) settleDip(piece);
      free_.add(piece.slot);
      return;
    }
    int const other = acquire();
    halve(at(piece.slot), at(other), order_, kComponents, kComponents);
    double const middle = 0.5 * (piece.range.low() + piece.range.high());
    Piece const halves[2] = {
        {{piece.range.low(), middle}, piece.depth + 1, piece.slot, bound(piece.slot), aims_},
        {{middle, piece.range.high()}, piece.depth + 1, other, bound(other), aims_}};
    // The nearer half goes last, to be taken first.
    bool const secondIsNearer = halves[1].bound < halves[0].bound;
    offer(halves[secondIsNearer ? 0 : 1]);
    offer(halves[secondIsNearer ? 1 : 0]);
  }

  BaseCurve<Dim> const& curve_;
  Point<Dim> point_;
  int order_;
  int size_;
  double best_;
  double least_;
  double tol_;
  double dip_;
  Refine const& refine_;
  bool hasAim_ = false;
  int aims_ = 0;
  Point<Dim> along_;
  Point<Dim> across_[Dim - 1];
  Pile<double, 1024> pool_;
  Pile<Piece, 64> stack_;
  Pile<int, 64> free_;
  int slots_ = 0;
};

}  // namespace

template <int Dim>
Point<Dim> SplineCurve<Dim>::eval(double t, CurveDerivatives<Dim>* derivatives) const {
  if (!canEvaluate(data_)) return {};
  t = folded(data_, t);
  int const entries = derivatives ? derivatives->size() : 0;
  if (entries <= 1) {
    Point<Dim> const point = data_.eval(t).GetCoords();
    if (entries == 1) derivatives->setDerivative(0, point);
    return point;
  }

  SmallArray<WeightPoint<Dim>, kEntriesOnStack> scratch(entries);
  std::span const homogeneous(scratch.begin(), scratch.end());
  data_.evalDeriv(t, homogeneous);
  derivatives->extractDeriv(homogeneous);
  return derivatives->location();
}

template <int Dim>
double SplineCurve<Dim>::invert(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives) const {
  if (!canEvaluate(data_)) return 0.0;
  Point<Dim> const target = point;  // It may be an entry of the record.
  CurveDerivatives<Dim> scratch(kNewtonEntries);
  CurveDerivatives<Dim>& record = derivatives ? *derivatives : scratch;
  // A curve of extreme size, which is seldom met, is measured only when the point or the first
  // try's foot may lie on one.
  if (mayBeExtreme(largestOf(target))) [[unlikely]] {
    if (std::optional<double> const t = invertAtUnitSize(data_, target, record)) return *t;
  }
  CurveIndex<Dim> const* const index = index_.of(data_);
  double const start = startNear(data_, target, index);
  double first = start;
  Point<Dim> foot;
  if (index) {
    first = invertNewtonOn(*index, target, start, record);
    foot = record.location();
  } else {
    first = AbstractCurve<Dim>::invertNewton(target, &record, start);
    // Newton stops where its next step is small, with the record there; when it runs out of steps
    // the record lags one behind.
    foot = record.location();
    if (!(std::abs(dampedStep(target, record)) <= Gk_Def::FuzzReal)) foot = eval(first, &record);
  }
  // A foot on the point, or one that no span can beat, stands, if it lies on the curve: the
  // continuation of an open curve beyond its ends is not.
  Gk_Domain const domain = data_.domain();
  bool const isOpen = !data_.isPeriodic();
  bool const isWithin = !isOpen || (domain.low() <= first && first <= domain.high());
  double distance = foot.DistanceTo(target);
  double tol = onGeometryTolerance(foot, Gk_Def::FuzzPos);
  // A first try that ran off to where the curve is infinite has a tolerance as infinite as its
  // distance, and is no answer.
  if (distance <= tol && std::isfinite(distance) && isWithin) return first;
  if (!std::isfinite(distance) || mayBeExtreme(std::max(largestOf(target), largestOf(foot))))
      [[unlikely]] {
    if (std::optional<double> const t = invertAtUnitSize(data_, target, record)) return *t;
  }
  // A first try that ran beyond the ends of an open curve, where a high degree or a weight soon
  // makes the continuation wild or undefined, gives way to a descent within them.
  if (isOpen && !(isWithin && std::isfinite(distance))) {
    first = descendWithin(*this, target, record, domain.stick(start), domain);
    first = orNearerEnd(*this, target, first, domain);
    foot = eval(first, &record);
    distance = foot.DistanceTo(target);
    tol = onGeometryTolerance(foot, Gk_Def::FuzzPos);
    if (distance <= tol) return first;
  }
  CurveSpans spans =
      index ? index->spansNear(target, distance) : spansNear(data_, target, distance, foot);
  if (spans.size() == 0) return first;
  bool hasMoved = false;  // Whether the record has left the first try's foot.
  auto const refine = [&](double start, Gk_Domain const& cell) {
    hasMoved = true;
    double const inCell = descendWithin(*this, target, record, start, cell);
    double const polished = AbstractCurve<Dim>::invertNewton(target, &record, inCell);
    bool const isOnCurve = !isOpen || (domain.low() <= polished && polished <= domain.high());
    return isOnCurve && eval(polished).DistanceTo(target) < eval(inCell).DistanceTo(target)
               ? polished
               : inCell;
  };
  // Where the first try ends on a turn of the distance, a piece around it that has one dip has it
  // there: the offset along the tangent is far below the tolerance, and so is what the turn may
  // lie nearer.
  bool const isTurn =
      std::abs((foot - target) * record[1]) <= kTurnShare * tol * record[1].Length();
  double const dip = isTurn ? folded(data_, first) : std::numeric_limits<double>::quiet_NaN();
  PieceSearch<Dim, decltype(refine)> search(*this, target, data_.degree() + 1, first, foot, tol,
                                            dip, refine);
  for (CurveSpan const& span : spans) search.add(data_, span);
  double const best = search.run();
  if (hasMoved || best != first) eval(best, &record);
  return best;
}

template <int Dim>
bool SplineCurve<Dim>::snapToPoint(Point<Dim> const& point, double t) {
  if (!canEvaluate(data_)) return false;
  t = folded(data_, t);
  WeightPoint<Dim> const present = data_.eval(t);
  WeightPoint<Dim> const offset = WeightPoint<Dim>(point, present.GetWeight(), true) - present;
  bool const isNear = offset.Length() <= kSnapLimit;
  if (isNear) data_.adjustError(t, offset);
  return isNear;
}

template <int Dim>
double SplineCurve<Dim>::length(Gk_Domain const& range) const {
  Point<Dim> const middle = eval(0.5 * (range.low() + range.high()));
  return middle.DistanceTo(eval(range.low())) + middle.DistanceTo(eval(range.high()));
}

template <int Dim>
Gk_Domain SplineCurve<Dim>::principalRange() const {
  return data_.domain();
}

template <int Dim>
void SplineCurve<Dim>::apply(Morph<Dim> const& morph) {
  BSCurveDef<Dim>::apply(morph);
}

template <int Dim>
KVOIResult SplineCurve<Dim>::GetBoundingBox(Gk_Domain const&, Box<Dim>& box) const {
  box.Reset();
  for (WeightPoint<Dim> const& point : data_.controlPoints()) box.ExtendTo(point.GetCoords());
  return kSuccess;
}

template <int Dim>
Gk_Partition SplineCurve<Dim>::partition(Gk_Domain const&) const {
  return data_.knots().Copy();
}

template <int Dim>
CurveSpline<Dim> SplineCurve<Dim>::bspline(Gk_Domain const&, double, double* error) const {
  if (error) *error = 0.0;
  return data_;
}

template <int Dim>
void SplineCurve<Dim>::subset(Gk_Domain const& range) {
  data_ = SplitUtil<Weighted<Dim>>(data_.Copy()).subset(range);
}

template <int Dim>
void SplineCurve<Dim>::traverse(CurveCallback<Dim>* callback) const {
  if (callback) callback->doCallback(static_cast<BSCurveDef<Dim> const&>(*this));
}

template <int Dim>
Snapper<Dim>* SplineCurve<Dim>::getSnapper() const {
  return new Snapper<Dim>;
}

template <int Dim>
void SplineCurve<Dim>::dump(KVORStreamFormatter& out) const {
  BSCurveDef<Dim>::dump(out);
}

template class SplineCurve<2>;
template class SplineCurve<3>;

}  // namespace norbel

KVORBaseCurve2DHandle KVORBSCurve2D::clone() const { return new KVORBSCurve2D(data_.Copy()); }

void KVORBSCurve2D::Apply(Gk_LinMap const& map) { data_.apply(map); }

KVORBaseCurve3DHandle KVORBSCurve3D::clone() const { return new KVORBSCurve3D(data_.Copy()); }

int KVORBSCurve3D::GetKVORCurveType() const { return KVORCurveType::kBSpline; }

bool KVORBSCurve3D::GetParamScale(double&) const { return false; }
