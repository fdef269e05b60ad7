#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/small_array.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

// The convex hull of a span's control points holds the span of a spline with positive weights. So a
// span can come no nearer to a point than the hull of its control points, and what these helpers
// prove far is far.
namespace norbel {

/// Sorts control points against the ball of `radius` around a point: which face of the ball's box
/// each lies beyond, and whether it lies beyond the plane that touches the ball at a foot on its
/// sphere. When all the points of a hull share a bit, the hull misses the ball. A point of a weight
/// that is not positive gets no bit, since it bounds nothing.
template <int Dim>
class BallScreen {
 public:
  static constexpr std::uint32_t kBeyondPlane = 1u << (2 * Dim);

  /// Without a foot, or with one at the centre, the box alone.
  BallScreen(Point<Dim> const& centre, double radius, Point<Dim> const* foot) : radius_(radius) {
    for (int c = 0; c < Dim; ++c) centre_[c] = centre[c];
    if (!foot) return;
    Point<Dim> const away = *foot - centre;
    double const length = away.Length();
    hasPlane_ = length > 0.0;
    for (int c = 0; c < Dim && hasPlane_; ++c) away_[c] = away[c] / length;
  }

  std::uint32_t code(WeightPoint<Dim> const& q) const {
    return boxCode(q) | (isBeyondPlane(q) ? kBeyondPlane : 0u);
  }

  /// The bits of the faces of the box alone, which rule out most hulls; the plane is for the few
  /// that are left.
  std::uint32_t boxCode(WeightPoint<Dim> const& q) const {
    double const* const h = &q[0];
    double const w = h[Dim];
    if (!(w > 0.0)) return 0;
    double const reach = w * radius_;
    unsigned bits = 0;
    for (int c = 0; c < Dim; ++c) {
      double const d = h[c] - w * centre_[c];
      bits |= (d < -reach ? 1u : 0u) << (2 * c);
      bits |= (d > reach ? 2u : 0u) << (2 * c);
    }
    return bits;
  }

  /// Whether all `count` points from `points` on lie beyond the face of the box that the first
  /// lies farthest beyond: one product and one comparison a point prove that no hull of them meets
  /// the ball. False does not say that one does.
  bool allBeyondOneFace(WeightPoint<Dim> const* points, int count) const {
    if (count < 1) return false;
    double const* const h0 = &points[0][0];
    double const w0 = h0[Dim];
    if (!(w0 > 0.0)) return false;
    int axis = 0;
    double side = 1.0;
    double widest = 0.0;
    for (int c = 0; c < Dim; ++c) {
      double const d = h0[c] - w0 * centre_[c];
      if (std::abs(d) > widest) {
        widest = std::abs(d);
        axis = c;
        side = d > 0.0 ? 1.0 : -1.0;
      }
    }
    // Beyond the face: side·(h − w·centre) > w·radius, that is h·side > w·(side·centre + radius).
    double const face = side * centre_[axis] + radius_;
    bool isBeyond = true;
    for (int k = 0; k < count; ++k) {
      double const* const h = &points[k][0];
      isBeyond &= (h[Dim] > 0.0) & (side * h[axis] > h[Dim] * face);
    }
    return isBeyond;
  }

  bool isBeyondPlane(WeightPoint<Dim> const& q) const {
    double const* const h = &q[0];
    double const w = h[Dim];
    if (!hasPlane_ || !(w > 0.0)) return false;
    double along = -w * radius_;
    for (int c = 0; c < Dim; ++c) along += (h[c] - w * centre_[c]) * away_[c];
    return along >= 0.0;
  }

 private:
  double centre_[Dim];
  double away_[Dim] = {};
  double radius_;
  bool hasPlane_ = false;
};

/// The box of Cartesian positions; it grows from nothing.
template <int Dim>
struct PointBox {
  void add(Point<Dim> const& p) {
    for (int c = 0; c < Dim; ++c) {
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
  }

  /// From `p` to the nearest point of the box; 0 inside it.
  double distanceTo(Point<Dim> const& p) const {
    double square = 0.0;
    for (int c = 0; c < Dim; ++c) {
      double const gap = std::max({low[c] - p[c], p[c] - high[c], 0.0});
      square += gap * gap;
    }
    return std::sqrt(square);
  }

  PointBox() {
    for (int c = 0; c < Dim; ++c) {
      low[c] = std::numeric_limits<double>::infinity();
      high[c] = -std::numeric_limits<double>::infinity();
    }
  }

  Point<Dim> low;
  Point<Dim> high;
};

/// A list that stays off the heap up to `InlineCount` elements. Its room is not filled before use:
/// an item is made when it is added.
template <class T, int InlineCount>
class Pile {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  void add(T const& item) {
    if (count_ == room_.size()) [[unlikely]]
      grow();
    ::new (static_cast<void*>(room_.begin() + count_)) T(item);
    ++count_;
  }

  /// Room for `count` more items, which are left unfilled, and the first of them.
  T* extend(int count) {
    if (count_ + count > room_.size()) [[unlikely]]
      grow(count_ + count);
    T* const first = begin() + count_;
    count_ += count;
    return first;
  }

  /// Takes the last item away.
  T pop() { return begin()[--count_]; }

  T* begin() { return std::launder(reinterpret_cast<T*>(room_.begin())); }
  T* end() { return begin() + count_; }
  T const* begin() const { return std::launder(reinterpret_cast<T const*>(room_.begin())); }
  int size() const { return count_; }

 private:
  /// Room for one item, which nothing fills.
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };

  /// Twice the room, or room for `least` items where that is more, off the hot path of `add`.
  [[gnu::noinline]] void grow(int least = 0) {
    SmallArray<Slot, InlineCount> larger(std::max(2 * count_, least));
    std::copy_n(room_.begin(), count_, larger.begin());
    room_ = std::move(larger);
  }

  SmallArray<Slot, InlineCount> room_{InlineCount};
  int count_ = 0;
};

/// The distance below which a point counts as lying on a curve or surface near `foot`: the
/// position tolerance, scaled by the coordinates where those exceed 1, since rounding grows with
/// them.
template <int Dim>
double onGeometryTolerance(Point<Dim> const& foot, double tol) {
  double size = 1.0;
  for (int c = 0; c < Dim; ++c) size = std::max(size, std::abs(foot[c]));
  return tol * size;
}

}  // namespace norbel
