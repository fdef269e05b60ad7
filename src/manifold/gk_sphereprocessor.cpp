#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_sphereprocessor.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_nurbssphere.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "manifold/sampling.h"

using namespace norbel;

namespace {

constexpr Check kNoContour{"gk_sphereprocessor", 50, "the pole of a face needs a contour"};

/// The corners of a closed polygon on the unit sphere.
using Corners = std::span<KVORPoint3D const>;

bool isLeftHanded(Gk_Ellipsoid3Def const& shape) {
  return KVORPoint3D::VectorProduct(shape.xAxis, shape.yAxis) * shape.zAxis < 0.0;
}

/// Axes of one length are not enough: they may be sheared.
bool isSphere(Gk_Ellipsoid3Def const& shape, double tolerance) {
  KVORPoint3D const& x = shape.xAxis;
  KVORPoint3D const& y = shape.yAxis;
  KVORPoint3D const& z = shape.zAxis;
  auto const [shortest, longest] = std::minmax({x.Length(), y.Length(), z.Length()});
  double const shear = std::max({std::abs(x * y), std::abs(y * z), std::abs(z * x)});
  return longest - shortest <= tolerance && 0.5 * shear <= tolerance * longest;
}

/// How many points of each arc judge a pole: enough to follow an arc that passes near its antipode.
constexpr int kPointsPerArc = 4 * (kSamplesPerArc - 1) + 1;

/// How many directions, spread evenly over the sphere, are tried as poles.
constexpr int kTriedPoles = 128;

/// How clear of the loops, as `clearance` measures it, the antipode of a pole must be for it to be
/// kept without a search: a loop that comes no nearer to it than an eighth of a turn.
constexpr double kClearEnough = 1.0 - 0.5 * std::numbers::sqrt2;

/// How many steps the clearest of them may take towards a clearer pole.
constexpr int kMostMoves = 64;

/// `count` points of each arc that has a curve, from the centre and in radii.
std::vector<KVORPoint3D> cornersOf(Gk_Contour const& contour, Gk_Ellipsoid3Def const& sphere,
                                   int count = kSamplesPerArc) {
  double const radius = sphere.zAxis.Length();
  std::vector<KVORPoint3D> corners;
  for (Gk_JordonHandle const& arc : contour.getJordonList()) {
    if (!arc->isDefined()) continue;
    for (int i = 0; i < count; ++i) {
      double const t = sampleParameter(arc->domain(), i, count);
      corners.push_back((arc->eval(t).pos() - sphere.center) / radius);
    }
  }
  return corners;
}

/// Twice the vector area: the polygon runs counter-clockwise round it.
KVORPoint3D areaVector(Corners corners) {
  KVORPoint3D sum;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    sum += KVORPoint3D::VectorProduct(corners[i], corners[(i + 1) % corners.size()]);
  }
  return sum;
}

/// The signed area, on the unit sphere, of the fan of triangles from `pole` to the sides of the
/// polygon, which are arcs of great circles: the area on the polygon's left less 4π where the
/// antipode of `pole` lies there. It is positive when the antipode lies on its right, seen from
/// outside; 0 when the polygon passes through there. The sides of the triangles stay on the sphere,
/// so that a polygon that passes near the antipode is judged as truly as one that keeps away.
double stereographicArea(Corners corners, KVORPoint3D const& pole) {
  double sum = 0.0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    KVORPoint3D const& a = corners[i];
    KVORPoint3D const& b = corners[(i + 1) % corners.size()];
    if (Gk_Func::equal(1.0 + a * pole, 0.0, Gk_Def::FuzzReal)) return 0.0;
    sum += 2.0 *
           std::atan2(pole * KVORPoint3D::VectorProduct(a, b), 1.0 + pole * a + pole * b + a * b);
  }
  return sum;
}

/// How near the polygons come to the antipode of `pole`: half the square of the distance to the
/// nearest of their sides, which is 1 + p·pole at a corner p. A point at height h lies at
/// sqrt(2 / h − 1) from the origin of the parameters of the stereographic sphere about `pole`.
double clearance(std::span<std::vector<KVORPoint3D> const> polygons, KVORPoint3D const& pole) {
  double nearest = 2.0;
  for (std::vector<KVORPoint3D> const& corners : polygons) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      KVORPoint3D const& a = corners[i];
      KVORPoint3D const side = corners[(i + 1) % corners.size()] - a;
      KVORPoint3D const away = -pole - a;
      double const along =
          side * side > 0.0 ? std::clamp(away * side / (side * side), 0.0, 1.0) : 0.0;
      KVORPoint3D const gap = away - along * side;
      nearest = std::min(nearest, 0.5 * (gap * gap));
    }
  }
  return nearest;
}

/// Direction k of `count` that spiral evenly from the top of the sphere to its bottom.
KVORPoint3D spread(int k, int count) {
  double const z = 1.0 - (2.0 * k + 1.0) / count, across = std::sqrt(1.0 - z * z);
  double const angle = k * Gk_Def::KVORPI * (3.0 - std::sqrt(5.0));
  return {across * std::cos(angle), across * std::sin(angle), z};
}

/// Two unit vectors at right angles to `normal`, a unit vector, and to each other.
std::pair<KVORPoint3D, KVORPoint3D> tangentsOf(KVORPoint3D const& normal) {
  KVORPoint3D const other = std::abs(normal[0]) < 0.6 ? KVORPoint3D(1, 0, 0) : KVORPoint3D(0, 1, 0);
  KVORPoint3D const first = KVORPoint3D::VectorProduct(normal, other).Normalize();
  return {first, KVORPoint3D::VectorProduct(normal, first)};
}

// The area of the first loop puts the pole in the middle of most faces. On a face that covers most
// of the sphere, or whose loop reaches far round it, the antipode of that pole may come near an
// edge, or lie inside the face where seven points of an arc do not show its course; its parameter
// curves then reach out to great lengths, and no fit of them meets the tolerance, or the net does
// not cover the face. Such a pole gives way to the direction, of many tried and then moved in ever
// smaller steps, whose antipode lies beyond the first loop and farthest from all loops.
// `side` is 1 where the normal of the face points away from the centre, else −1.
KVORPoint3D clearerPole(KVORPoint3D const& pole, KVORDynamicArray<Gk_ContourHandle> const& contours,
                        Gk_Ellipsoid3Def const& sphere, double side) {
  std::vector<std::vector<KVORPoint3D>> all;
  for (Gk_ContourHandle const& contour : contours) {
    all.push_back(cornersOf(*contour, sphere, kPointsPerArc));
  }
  std::vector<KVORPoint3D> const& first = all.front();
  auto const beyond = [&](KVORPoint3D const& candidate) {
    return side * stereographicArea(first, candidate) > Gk_Def::FuzzReal;
  };
  double const clearOfPole = pole.Length() > 0.0 && beyond(pole) ? clearance(all, pole) : 0.0;
  // A pole clear enough stays, and costs no search: its loops stay within 2.4 of the origin of the
  // parameters, where a unit of them spans between 0.3 and 2 radii.
  if (clearOfPole >= kClearEnough) return pole;

  KVORPoint3D best;
  double most = 0.0;
  // Only a clearer candidate is worth asking on which side it lies.
  auto const consider = [&](KVORPoint3D const& candidate) {
    double const value = clearance(all, candidate);
    if (!(value > most) || !beyond(candidate)) return false;
    best = candidate, most = value;
    return true;
  };
  for (int k = 0; k < kTriedPoles; ++k) consider(spread(k, kTriedPoles));
  // A hole narrower than the spread of those directions has poles just beyond its edges.
  for (std::vector<KVORPoint3D> const& points : all) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      KVORPoint3D const step = points[i + 1] - points[i];
      KVORPoint3D const inward = side * KVORPoint3D::VectorProduct(points[i], step);
      consider(-(points[i] + 0.5 * step - 0.5 * inward).Normalize());
    }
  }
  double step = std::sqrt(4.0 * Gk_Def::KVORPI / kTriedPoles);
  for (int moves = 0; most > 0.0 && step > 1e-3 && moves < kMostMoves; ++moves) {
    auto const [e, f] = tangentsOf(best);
    bool moved = false;
    for (int j = 0; j < 8 && !moved; ++j) {
      double const angle = j * Gk_Def::KVORPI / 4;
      moved = consider((best + step * (std::cos(angle) * e + std::sin(angle) * f)).Normalize());
    }
    if (!moved) step /= 2;
  }
  // A pole about as clear as the clearest stays: most faces keep the parameters they had.
  bool const keep = clearOfPole > 0.0 && clearOfPole >= 0.5 * most;
  return keep || !(most > 0.0) ? pole : best;
}

}  // namespace

Gk_SphereProcessor::Gk_SphereProcessor(Gk_Ellipsoid3Def const& definition, Gk_BiLinMap const& map,
                                       bool sense)
    : Gk_TypedRegionProcessor(map, sense != isLeftHanded(definition)), definition_(definition) {}

double Gk_SphereProcessor::outwardness() const { return sense_ == map_.isForward() ? 1.0 : -1.0; }

KVORPoint3D Gk_SphereProcessor::inDirection(KVORPoint3D const& point,
                                            KVORPoint3D const& tangent) const {
  return outwardness() *
         KVORPoint3D::VectorProduct(point - definition_.center, tangent).Normalize();
}

KVORPoint3D Gk_SphereProcessor::computeNorthPole() const {
  auto const contours = region_ ? region_->getContourList() : KVORDynamicArray<Gk_ContourHandle>();
  if (!require(!contours.empty(), kNoContour)) return {};

  std::vector<KVORPoint3D> const loop = cornersOf(*contours.front(), definition_);
  double const side = outwardness();
  auto const poleOf = [&](Corners part) {
    KVORPoint3D const sum = side * areaVector(part);
    if (!(sum.Length() > Gk_Def::FuzzReal)) return KVORPoint3D();
    KVORPoint3D const pole = sum / sum.Length();
    return side * stereographicArea(loop, pole) > Gk_Def::FuzzReal ? pole : KVORPoint3D();
  };

  // The two rims of a zone may cancel. Then either of them alone has the axis.
  KVORPoint3D pole = poleOf(loop);
  for (std::size_t i = 0; i < loop.size() && pole.Length() == 0.0; i += kSamplesPerArc) {
    pole = poleOf(Corners(loop).subspan(i, kSamplesPerArc));
  }
  return clearerPole(pole, contours, definition_, side);
}

Gk_SplineProcessorHandle Gk_SphereProcessor::convertToBSpline(double tolerance) {
  KVORPoint3D const pole = computeNorthPole();
  if (!isSphere(definition_, std::max(tolerance, Gk_Def::FuzzPos))) return {};
  if (pole.Length() == 0.0) return region_ ? convertAsSpun(tolerance) : Gk_SplineProcessorHandle();

  Gk_BaseSurface3Handle const sphere =
      new Gk_StreoGraphicSphere(definition_.center, definition_.zAxis.Length(), pole);
  keepRegion();
  region_->setPCurvesValid(false);
  if (!sampleOn(sphere, tolerance)) return {};
  return adopt(approximate(*sphere, Gk_Def::FuzzPos), tolerance);
}

// The meridian from pole to pole, spun about the axis, traces the sphere with the parameters
// swapped: the angle of the turn is the sphere's u, and that of the meridian its v. The spun
// surface knows its poles, and has an exact net.
Gk_SplineProcessorHandle Gk_SphereProcessor::convertAsSpun(double tolerance) {
  Gk_Ellipsoid3Def const& sphere = definition_;
  bool const leftHanded = isLeftHanded(sphere);
  KVORCurve3DHandle const meridian =
      KVORCurve3D::Create(new KVOREllipse3D(sphere.center, sphere.xAxis, sphere.zAxis), nullptr);
  Gk_SpunSurface3Def const spun{meridian, sphere.center, sphere.zAxis.Normalize(),
                                Gk_Domain(-0.5 * Gk_Def::KVORPI, 0.5 * Gk_Def::KVORPI)};
  Gk_BiLinMap const swapped({0, leftHanded ? -1.0 : 1.0, 0}, {1, 0, 0});
  Gk_Surface3Handle const spunSphere =
      Gk_Surface3::Create(new Gk_SpunSurface3(spun), true, swapped);

  Gk_RegionCallback callback(region_->getSpan(), tolerance);
  callback.setMap(map_);
  callback.setSense(sense_ != leftHanded);  // The face's own, before the stereographic sphere's.
  spunSphere->traverse(&callback);
  if (!callback.getResult()) return {};
  Gk_RegionProcessorHandle const keptUntilReturn = region_->setProcessor(callback.getResult());
  return callback.getResult()->convertToBSpline(tolerance);
}
