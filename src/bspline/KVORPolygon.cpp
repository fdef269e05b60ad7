#include <norbel/bspline/KVORPolygon.h>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

constexpr Check kDifferenceSizes{"KVORPolygonWeight3D", 170, "subtracted polygons differ in size"};
constexpr Check kSumSizes{"KVORPolygonWeight3D", 180, "added polygons differ in size"};

}  // namespace

KVORPolygonWeight3D operator+(KVORPolygonWeight3D const& a, KVORPolygonWeight3D const& b) {
  require(a.size() == b.size(), kSumSizes);
  return a.Copy() += b;
}

KVORPolygonWeight3D operator-(KVORPolygonWeight3D const& a, KVORPolygonWeight3D const& b) {
  require(a.size() == b.size(), kDifferenceSizes);
  return a.Copy() -= b;
}

KVORPolygonWeight3D operator*(KVORPolygonWeight3D const& a, double factor) {
  return a.Copy() *= factor;
}

KVORPolygonWeight3D operator*(double factor, KVORPolygonWeight3D const& a) { return a * factor; }

KVORPolygonWeight3D operator/(KVORPolygonWeight3D const& a, double divisor) {
  return a.Copy() /= divisor;
}

}  // namespace norbel
