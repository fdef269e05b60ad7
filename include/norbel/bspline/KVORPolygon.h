#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/control_sequence.h>
#include <norbel/export.h>

/// A polygon of points of any kind. Its operations are those of `norbel::ControlSequence`.
class NORBEL_API KVORPolygon : public norbel::ControlSequence<KVORPolygon, KVORPoint> {
 public:
  /// Point i, for 0 ≤ i < `size()`.
  virtual KVORPoint& GetPoint(int i) = 0;
  virtual KVORPoint const& GetPoint(int i) const = 0;

 protected:
  KVORPolygon() = default;
  KVORPolygon(KVORPolygon const&) = default;
  KVORPolygon& operator=(KVORPolygon const&) = default;
};

/// Writes the polygon's `Dump`.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORPolygon const& polygon);

namespace norbel {

/// A polygon of one kind of point, with the members of `ControlArray`. Copies share their points.
template <class Point>
class NORBEL_API Polygon final : public ControlArray<Polygon<Point>, KVORPolygon, Point> {
 public:
  using ControlArray<Polygon, KVORPolygon, Point>::ControlArray;

  KVORPoint& GetPoint(int i) override { return (*this)[i]; }
  KVORPoint const& GetPoint(int i) const override { return (*this)[i]; }
};

}  // namespace norbel

using KVORPolygon2D = norbel::Polygon<KVORPoint2D>;
using KVORPolygon3D = norbel::Polygon<KVORPoint3D>;
using KVORPolygonWeight2D = norbel::Polygon<KVORWeightPoint2D>;
using KVORPolygonWeight3D = norbel::Polygon<KVORWeightPoint3D>;

// The rows of a surface net combine as points do. Every result has storage of its own, except that
// an operand passed as a temporary may lend it its points when no one else holds them.
namespace norbel {

/// Unequal sizes are reported; the result has the size of `a`, whose further points are copied.
NORBEL_API KVORPolygonWeight3D operator+(KVORPolygonWeight3D const& a,
                                         KVORPolygonWeight3D const& b);
NORBEL_API KVORPolygonWeight3D operator+(KVORPolygonWeight3D&& a, KVORPolygonWeight3D const& b);
NORBEL_API KVORPolygonWeight3D operator+(KVORPolygonWeight3D const& a, KVORPolygonWeight3D&& b);
NORBEL_API KVORPolygonWeight3D operator+(KVORPolygonWeight3D&& a, KVORPolygonWeight3D&& b);
NORBEL_API KVORPolygonWeight3D operator-(KVORPolygonWeight3D const& a,
                                         KVORPolygonWeight3D const& b);
NORBEL_API KVORPolygonWeight3D operator-(KVORPolygonWeight3D&& a, KVORPolygonWeight3D const& b);
NORBEL_API KVORPolygonWeight3D operator-(KVORPolygonWeight3D const& a, KVORPolygonWeight3D&& b);
NORBEL_API KVORPolygonWeight3D operator-(KVORPolygonWeight3D&& a, KVORPolygonWeight3D&& b);

/// Scale every point, weights included.
NORBEL_API KVORPolygonWeight3D operator*(KVORPolygonWeight3D const& a, double factor);
NORBEL_API KVORPolygonWeight3D operator*(KVORPolygonWeight3D&& a, double factor);
NORBEL_API KVORPolygonWeight3D operator*(double factor, KVORPolygonWeight3D const& a);
NORBEL_API KVORPolygonWeight3D operator*(double factor, KVORPolygonWeight3D&& a);
NORBEL_API KVORPolygonWeight3D operator/(KVORPolygonWeight3D const& a, double divisor);
NORBEL_API KVORPolygonWeight3D operator/(KVORPolygonWeight3D&& a, double divisor);

}  // namespace norbel
