#include "curves/curve_index.h"

#include <norbel/base/small_array.h>
#include <norbel/curves/KVORBSCurve.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

#include "PrivateInterfaces/bezier_pieces.h"

namespace norbel {
namespace {

/// Items under one box of the level above: few enough that a plain loop over them costs less than
/// boxes would sort out.
constexpr int kFan = 8;

/// Control points in one group, which a scan takes at once.
constexpr int kGroup = 8;

/// The distances to as many groups are kept on the stack, and those to the others worked out again.
constexpr int kKeptGaps = 64;

/// Bézier points of spans up to degree 15 stay on the stack.
constexpr int kBezierOnStack = 64;

/// Distances to a box are measured in Cartesian coordinates, which rounding moves from those that
/// the scan of control points compares; a box rules out its points only by more than this share of
/// the distance and of the coordinates' size.
constexpr double kRoundingShare = 1e-12;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// Bit for bit, so that a component that is not a number is not taken for a change every time. The
/// points' table pointers, one for all of them, compare equal with the rest.
template <class T>
bool sameBits(std::span<T const> given, std::vector<T> const& kept) {
  return given.size() == kept.size() &&
         (kept.empty() ||
          std::memcmp(static_cast<void const*>(given.data()), static_cast<void const*>(kept.data()),
                      kept.size() * sizeof(T)) == 0);
}

}  // namespace

// Boxes

template <int Dim>
CurveIndex<Dim>::Box::Box() {
  std::fill_n(low, Dim, kInfinity);
  std::fill_n(high, Dim, -kInfinity);
}

template <int Dim>
void CurveIndex<Dim>::Box::add(Point<Dim> const& p) {
  // A coordinate that is not a number leaves the box as it was.
  for (int c = 0; c < Dim; ++c) {
    low[c] = std::min(low[c], p[c]);
    high[c] = std::max(high[c], p[c]);
  }
}

template <int Dim>
void CurveIndex<Dim>::Box::add(Box const& other) {
  for (int c = 0; c < Dim; ++c) {
    low[c] = std::min(low[c], other.low[c]);
    high[c] = std::max(high[c], other.high[c]);
  }
}

template <int Dim>
auto CurveIndex<Dim>::Box::everywhere() -> Box {
  // Finite, so that the distance to it comes out 0 rather than not a number.
  Box box;
  std::fill_n(box.low, Dim, -std::numeric_limits<double>::max());
  std::fill_n(box.high, Dim, std::numeric_limits<double>::max());
  return box;
}

template <int Dim>
CurveIndex<Dim>::Boxes::Boxes(std::vector<Box> const& boxes)
    : size_(static_cast<int>(boxes.size())) {
  // Empty boxes fill the last batch.
  std::size_t const padded = (boxes.size() + kBatch - 1) / kBatch * kBatch;
  for (int c = 0; c < Dim; ++c) {
    low_[c].assign(padded, kInfinity);
    high_[c].assign(padded, -kInfinity);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      low_[c][i] = boxes[i].low[c];
      high_[c][i] = boxes[i].high[c];
    }
  }
}

template <int Dim>
void CurveIndex<Dim>::Boxes::gaps(double const* p, int first, double* gaps) const {
  // A component at a time, and without branches, so that the loop runs on several boxes at once.
  // Of the gaps below and above a box at most one is positive, and (x + |x|) / 2, the positive
  // part of x, is exact.
  double square[kBatch] = {};
  for (int c = 0; c < Dim; ++c) {
    double const* const low = low_[c].data() + first;
    double const* const high = high_[c].data() + first;
    double const at = p[c];
    for (int g = 0; g < kBatch; ++g) {
      double const below = low[g] - at;
      double const above = at - high[g];
      double const outside = 0.5 * ((below + std::abs(below)) + (above + std::abs(above)));
      square[g] += outside * outside;
    }
  }
  std::copy_n(square, kBatch, gaps);
}

// The index

template <int Dim>
bool CurveIndex<Dim>::canDescribe(CurveSpline<Dim> const& spline) {
  Gk_Partition const& knots = spline.knots();
  return knots.hasSpan() && spline.controlPoints().size() == knots.pointCount();
}

template <int Dim>
CurveIndex<Dim>::CurveIndex(CurveSpline<Dim> const& spline)
    : degree_(spline.degree()),
      periodic_(spline.isPeriodic()),
      tolerance_(std::abs(spline.knots().tolerance())),
      domain_(spline.domain()),
      knots_(spline.knots().knotValues().begin(), spline.knots().knotValues().end()),
      points_(spline.controlPoints().begin(), spline.controlPoints().end()) {
  int const order = degree_ + 1;
  int const size = order * kComponents;
  int const count = static_cast<int>(points_.size());
  std::vector<Box> boxes;
  SmallArray<double, kBezierOnStack> scratch(size);
  for (int first = 0; first + order <= count; ++first) {
    Range const range{knots_[first + degree_ - 1], knots_[first + degree_]};
    if (!(range.high() > range.low())) continue;
    for (int k = 0; k < order; ++k) {
      for (int c = 0; c < kComponents; ++c) scratch[k * kComponents + c] = points_[first + k][c];
    }
    toBezier(spline.knots(), first, scratch.begin(), kComponents, kComponents);
    Box box;
    for (int k = 0; k < order; ++k) {
      double const* const h = &scratch[k * kComponents];
      Point<Dim> q;
      bool isFinite = h[Dim] > 0.0;
      for (int c = 0; c < Dim; ++c) {
        q[c] = h[c] / h[Dim];
        isFinite = isFinite && std::isfinite(q[c]);
      }
      // A hull of points that are not all of positive weight holds nothing, and one of points
      // out of range is too large to measure.
      if (!isFinite) {
        box = Box::everywhere();
        break;
      }
      box.add(q);
    }
    spans_.push_back({range, first});
    lows_.push_back(range.low());
    bezier_.insert(bezier_.end(), scratch.begin(), scratch.end());
    boxes.push_back(box);
  }
  levels_.emplace_back(boxes);
  while (boxes.size() > kFan) {
    std::vector<Box> above((boxes.size() + kFan - 1) / kFan);
    for (std::size_t i = 0; i < boxes.size(); ++i) above[i / kFan].add(boxes[i]);
    boxes = std::move(above);
    levels_.emplace_back(boxes);
  }

  for (auto& column : columns_) column.reserve(count);
  std::vector<Box> groups((count + kGroup - 1) / kGroup);
  magnitudes_.resize(groups.size(), 0.0);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < kComponents; ++c) columns_[c].push_back(points_[i][c]);
    if (points_[i].GetWeight() == 0.0) continue;  // The scan never takes a point of weight 0.
    Point<Dim> const q = points_[i].GetCoords();
    groups[i / kGroup].add(q);
    for (int c = 0; c < Dim; ++c) {
      magnitudes_[i / kGroup] = std::max(magnitudes_[i / kGroup], std::abs(q[c]));
    }
  }
  groups_ = Boxes(groups);
}

template <int Dim>
bool CurveIndex<Dim>::describes(CurveSpline<Dim> const& spline) const {
  Polygon<WeightPoint<Dim>> const& points = spline.controlPoints();
  return spline.degree() == degree_ && spline.isPeriodic() == periodic_ &&
         std::abs(spline.knots().tolerance()) == tolerance_ &&
         sameBits(spline.knots().knotValues(), knots_) &&
         sameBits(std::span<WeightPoint<Dim> const>(points.begin(), points.size()), points_);
}

template <int Dim>
int CurveIndex<Dim>::nearestControlPoint(Point<Dim> const& point) const {
  int const count = static_cast<int>(points_.size());
  double p[Dim];
  double size = 0.0;
  for (int c = 0; c < Dim; ++c) {
    p[c] = point[c];
    size = std::max(size, std::abs(p[c]));
  }
  double const* columns[kComponents];
  for (int c = 0; c < kComponents; ++c) columns[c] = columns_[c].data();
  // |W − w·p|² < d²·w² needs no division.
  auto const scan = [&](int group, double least, int nearest) {
    for (int i = group * kGroup, last = std::min(i + kGroup, count); i < last; ++i) {
      double const w = columns[Dim][i];
      double square = 0.0;
      for (int c = 0; c < Dim; ++c) {
        double const d = columns[c][i] - w * p[c];
        square += d * d;
      }
      if (square < least * (w * w)) {
        least = square / (w * w);
        nearest = i;
      }
    }
    return std::pair{least, nearest};
  };

  // The group whose box comes nearest holds a point that no point of a group whose box lies
  // farther can beat. The distances to the boxes are worked out a batch at a time.
  static_assert(kKeptGaps % Boxes::kBatch == 0);
  int const groups = groups_.size();
  double gaps[kKeptGaps];
  auto const gapsFrom = [&](int batch) {
    for (int k = 0; k < kKeptGaps && batch + k < groups; k += Boxes::kBatch) {
      groups_.gaps(p, batch + k, gaps + k);
    }
  };
  int seed = -1;
  double seedGap = kInfinity;
  for (int batch = 0; batch < groups; batch += kKeptGaps) {
    int const many = std::min(kKeptGaps, groups - batch);
    gapsFrom(batch);
    for (int g = 0; g < many; ++g) {
      if (gaps[g] < seedGap) {
        seedGap = gaps[g];
        seed = batch + g;
      }
    }
  }
  double reach = kInfinity;
  if (seed >= 0) reach = std::sqrt(scan(seed, kInfinity, 0).first) * (1.0 + kRoundingShare);

  // In the order of the points, those of groups that lie beyond the reach are passed over.
  int nearest = 0;
  double least = kInfinity;
  for (int batch = 0; batch < groups; batch += kKeptGaps) {
    int const many = std::min(kKeptGaps, groups - batch);
    if (batch > 0 || groups > kKeptGaps) gapsFrom(batch);
    for (int g = 0; g < many; ++g) {
      double const within = reach + kRoundingShare * (magnitudes_[batch + g] + size);
      if (gaps[g] > within * within) continue;
      std::tie(least, nearest) = scan(batch + g, least, nearest);
    }
  }
  return nearest;
}

template <int Dim>
int CurveIndex<Dim>::spanOf(double t) const {
  auto const after = std::upper_bound(lows_.begin(), lows_.end(), t);
  return std::max(static_cast<int>(after - lows_.begin()) - 1, 0);
}

template <int Dim>
void CurveIndex<Dim>::evaluate(double t, PointAndSlopes<Dim>& at) const {
  if (periodic_) t = domain_.principalParam(t);
  int const s = spanOf(t);
  Range const range = spans_[s].range;
  // Beyond an end of the domain by no more than the knot tolerance, a query answers at that end.
  if (t < range.low() && range.low() - t <= tolerance_) [[unlikely]]
    t = range.low();
  if (t > range.high() && t - range.high() <= tolerance_) [[unlikely]]
    t = range.high();
  double const length = range.high() - range.low();
  double const u = (t - range.low()) / length;
  double const v = 1.0 - u;
  int const p = degree_;
  double const* const b = &bezier_[static_cast<std::size_t>(s) * (p + 1) * kComponents];

  // De Casteljau's triangle down to three points, from which the point and both derivatives of
  // the homogeneous curve follow.
  double a[kComponents];
  double slope[kComponents];
  double bend[kComponents];
  if (p == 1) {
    for (int c = 0; c < kComponents; ++c) {
      a[c] = v * b[c] + u * b[kComponents + c];
      slope[c] = (b[kComponents + c] - b[c]) / length;
      bend[c] = 0.0;
    }
  } else {
    SmallArray<double, kBezierOnStack> level(p * kComponents);
    double const* row = b;
    int count = p + 1;
    while (count > 3) {
      for (int k = 0; k + 1 < count; ++k) {
        for (int c = 0; c < kComponents; ++c) {
          level[k * kComponents + c] =
              v * row[k * kComponents + c] + u * row[(k + 1) * kComponents + c];
        }
      }
      row = level.begin();
      --count;
    }
    double const first = p / length;
    double const second = p * (p - 1) / (length * length);
    for (int c = 0; c < kComponents; ++c) {
      double const c0 = row[c];
      double const c1 = row[kComponents + c];
      double const c2 = row[2 * kComponents + c];
      double const d0 = v * c0 + u * c1;
      double const d1 = v * c1 + u * c2;
      a[c] = v * d0 + u * d1;
      slope[c] = first * (d1 - d0);
      bend[c] = second * ((c2 - c1) - (c1 - c0));
    }
  }

  // The quotient rule turns the homogeneous derivatives into Cartesian ones.
  double const w = a[Dim];
  for (int c = 0; c < Dim; ++c) {
    double const position = a[c] / w;
    double const velocity = (slope[c] - slope[Dim] * position) / w;
    at[0][c] = position;
    at[1][c] = velocity;
    at[2][c] = (bend[c] - 2.0 * slope[Dim] * velocity - bend[Dim] * position) / w;
  }
}

template <int Dim>
CurveSpans CurveIndex<Dim>::spansNear(Point<Dim> const& point, double radius) const {
  static_assert(kFan == Boxes::kBatch);
  CurveSpans spans;
  double const square = radius * radius;
  double p[Dim];
  for (int c = 0; c < Dim; ++c) p[c] = point[c];
  // Depth first down the levels: each holds the distances to the items under the box above, and
  // the next of them to look at.
  constexpr int kMostLevels = 24;
  double gaps[kMostLevels][kFan];
  int first[kMostLevels];
  int next[kMostLevels];
  int end[kMostLevels];
  int const levels = static_cast<int>(levels_.size());
  auto const enter = [&](int level, int from) {
    first[level] = from;
    next[level] = 0;
    end[level] = std::min(kFan, levels_[level].size() - from);
    levels_[level].gaps(p, from, gaps[level]);
  };
  int level = levels - 1;
  enter(level, 0);
  while (level < levels) {
    if (next[level] == end[level]) {
      ++level;
      continue;
    }
    int const k = next[level]++;
    if (!(gaps[level][k] < square)) continue;
    int const item = first[level] + k;
    if (level > 0) {
      --level;
      enter(level, item * kFan);
      continue;
    }
    Span const& span = spans_[item];
    double const* const points =
        &bezier_[static_cast<std::size_t>(item) * (degree_ + 1) * kComponents];
    spans.add({span.first, span.range, std::sqrt(gaps[0][k]), points});
  }
  std::sort(spans.begin(), spans.end(), [](CurveSpan const& a, CurveSpan const& b) {
    return a.bound != b.bound ? a.bound < b.bound : a.first < b.first;
  });
  return spans;
}

template class CurveIndex<2>;
template class CurveIndex<3>;

// The cache

template <int Dim>
CurveIndexCache<Dim>::CurveIndexCache() noexcept = default;

template <int Dim>
CurveIndexCache<Dim>::CurveIndexCache(CurveIndexCache const& /*other*/) noexcept {}

template <int Dim>
CurveIndexCache<Dim>::~CurveIndexCache() = default;

// What it holds is compared with the curve before each use, so that what it held before serves.
template <int Dim>
CurveIndexCache<Dim>& CurveIndexCache<Dim>::operator=(CurveIndexCache const& /*other*/) noexcept {
  return *this;
}

template <int Dim>
CurveIndex<Dim> const* CurveIndexCache<Dim>::of(CurveSpline<Dim> const& spline) const {
  if (index_ && index_->describes(spline)) return index_.get();
  if (!CurveIndex<Dim>::canDescribe(spline)) {
    index_.reset();
    return nullptr;
  }
  index_ = std::make_unique<CurveIndex<Dim>>(spline);
  return index_.get();
}

template class CurveIndexCache<2>;
template class CurveIndexCache<3>;

}  // namespace norbel
