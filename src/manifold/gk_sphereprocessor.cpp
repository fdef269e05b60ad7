#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_sphereprocessor.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_nurbssphere.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <algorithm>
#include <cmath>
#include <span>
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

/// `kSamplesPerArc` points of each arc that has a curve, from the centre and in radii.
std::vector<KVORPoint3D> cornersOf(Gk_Contour const& contour, Gk_Ellipsoid3Def const& sphere) {
  double const radius = sphere.zAxis.Length();
  std::vector<KVORPoint3D> corners;
  for (Gk_JordonHandle const& arc : contour.getJordonList()) {
    if (!arc->isDefined()) continue;
    for (int i = 0; i < kSamplesPerArc; ++i) {
      double const t = sampleParameter(arc->domain(), i, kSamplesPerArc);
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

/// The signed area of the polygon's projection from the antipode of `pole`; 0 when it passes
/// through there. It is positive when the antipode lies on its right, seen from outside.
double stereographicArea(Corners corners, KVORPoint3D const& pole) {
  std::vector<KVORPoint3D> images;
  images.reserve(corners.size());
  for (KVORPoint3D const& corner : corners) {
    double const height = 1.0 + corner * pole;
    if (Gk_Func::equal(height, 0.0, Gk_Def::FuzzReal)) return 0.0;
    images.push_back(corner / height);
  }
  return 0.5 * (areaVector(images) * pole);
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
  return pole;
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
