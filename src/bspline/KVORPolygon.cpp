#include <norbel/bspline/KVORPolygon.h>

#include <algorithm>
#include <utility>

#include "PrivateInterfaces/check.h"

// A row is a long array, so each operation makes its result in one pass: into new points, or into
// those of an operand that is about to be dropped and that no one else holds.
namespace norbel {
namespace {

using Row = KVORPolygonWeight3D;
using Points = KVORDynamicArray<KVORWeightPoint3D>;

constexpr Check kDifferenceSizes{"KVORPolygonWeight3D", 170, "subtracted polygons differ in size"};
constexpr Check kSumSizes{"KVORPolygonWeight3D", 180, "added polygons differ in size"};

/// Whether an edit of the row's points would reach no other holder.
bool ownsItsPoints(Row const& row) { return row.array().shareCount() == 0; }

/// A new row as long as `a`: point i is `combine(a[i], b[i])` where b has one, else a's.
template <class Combine>
Row combined(Row const& a, Row const& b, Combine combine) {
  int const common = std::min(a.size(), b.size());
  return Row(Points::madeForwards(a.size(), [&](int i, KVORWeightPoint3D const*) {
    return i < common ? combine(a[i], b[i]) : a[i];
  }));
}

/// A new row of `scale(point)` for each point of `a`.
template <class Scale>
Row scaled(Row const& a, Scale scale) {
  return Row(
      Points::madeForwards(a.size(), [&](int i, KVORWeightPoint3D const*) { return scale(a[i]); }));
}

}  // namespace

Row operator+(Row const& a, Row const& b) {
  require(a.size() == b.size(), kSumSizes);
  return combined(a, b,
                  [](KVORWeightPoint3D const& p, KVORWeightPoint3D const& q) { return p + q; });
}

Row operator+(Row&& a, Row const& b) {
  if (!ownsItsPoints(a)) return std::as_const(a) + b;
  require(a.size() == b.size(), kSumSizes);
  return std::move(a += b);
}

Row operator+(Row const& a, Row&& b) {
  if (!ownsItsPoints(b) || a.size() != b.size()) return a + std::as_const(b);
  // Addition commutes, so b + a has the same bits.
  return std::move(b += a);
}

Row operator+(Row&& a, Row&& b) { return std::move(a) + std::as_const(b); }

Row operator-(Row const& a, Row const& b) {
  require(a.size() == b.size(), kDifferenceSizes);
  return combined(a, b,
                  [](KVORWeightPoint3D const& p, KVORWeightPoint3D const& q) { return p - q; });
}

Row operator-(Row&& a, Row const& b) {
  if (!ownsItsPoints(a)) return std::as_const(a) - b;
  require(a.size() == b.size(), kDifferenceSizes);
  return std::move(a -= b);
}

Row operator-(Row const& a, Row&& b) {
  if (!ownsItsPoints(b) || a.size() != b.size()) return a - std::as_const(b);
  for (int i = 0; i < a.size(); ++i) b[i] = a[i] - b[i];
  return std::move(b);
}

Row operator-(Row&& a, Row&& b) { return std::move(a) - std::as_const(b); }

Row operator*(Row const& a, double factor) {
  return scaled(a, [factor](KVORWeightPoint3D const& p) { return p * factor; });
}

Row operator*(Row&& a, double factor) {
  if (!ownsItsPoints(a)) return std::as_const(a) * factor;
  return std::move(a *= factor);
}

Row operator*(double factor, Row const& a) { return a * factor; }

Row operator*(double factor, Row&& a) { return std::move(a) * factor; }

Row operator/(Row const& a, double divisor) {
  return scaled(a, [divisor](KVORWeightPoint3D const& p) { return p / divisor; });
}

Row operator/(Row&& a, double divisor) {
  if (!ownsItsPoints(a)) return std::as_const(a) / divisor;
  return std::move(a /= divisor);
}

}  // namespace norbel
