#include "surfaces/unit_normal.h"

#include <norbel/base/gk_def.h>
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "PrivateInterfaces/profile.h"
#include "PrivateInterfaces/unwrap.h"

namespace norbel {
namespace {

constexpr double kDifferenceStep = 1e-5;  ///< Relative to the parameter, once that exceeds 1.
constexpr double kInwardStep = 1e-5;      ///< A fraction of the way from a pole to the inside.

/// Finds parameters well inside a surface, on the sheet to which a pole belongs.
class InsideFinder final : public Gk_SurfaceCallback3 {
 public:
  explicit InsideFinder(KVORPoint2D const& pole) : pole_(pole), inside_(pole) {}

  KVORPoint2D const& inside() const { return inside_; }

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(Gk_Plane3Def const&, bool) override {}
  void doCallback(Gk_OffsetSurface3Def const&, bool) override {}
  void doDefaultCallback(Gk_BaseSurface3 const*) override {}

  void doCallback(Gk_Ellipsoid3Def const&, bool) override { headFor({pole()[0], 0.0}); }
  void doCallback(Gk_Cone3Def const&, bool) override { headFor({0.0, pole()[1]}); }

  void doCallback(Gk_Torus3Def const&, bool) override {
    headFor({pole()[0], unwrap(0.0, pole()[1], Gk_Def::KVORPI)});
  }
  void doCallback(Gk_BSSurface3Def const& net, bool) override {
    Gk_Span const span = net.span();
    headFor({span.uDomain.locate(0.5), span.vDomain.locate(0.5)});
  }
  void doCallback(Gk_SpunSurface3Def const& spun, bool) override {
    headAlong(spun.RevolvedCurve(), usedRange(spun));
  }
  void doCallback(Gk_SweptSurface3Def const& swept, bool) override {
    KVORCurve3DHandle const profile = swept.SweptCurve();
    if (profile) headAlong(profile, profile->principalRange());
  }

 private:
  // Both are in the parameters of the definition.
  KVORPoint2D pole() const { return map_.invert(pole_); }
  void headFor(KVORPoint2D const& inside) { inside_ = map_.apply(inside); }

  /// Towards the middle of `range`, on the pole's own turn of a closed profile. One without bounds
  /// is used on the side of its origin, or else onwards from there.
  void headAlong(KVORCurve3D const* profile, Gk_Domain const& range) {
    KVORPoint2D const at = pole();
    double const middle = unwrap(range.locate(0.5), at[0], 0.5 * profilePeriod(profile).length());
    headFor({Gk_Func::equal(at[0], middle, Gk_Def::FuzzPos) ? middle + 1.0 : middle, at[1]});
  }

  KVORPoint2D pole_;
  KVORPoint2D inside_;
};

KVORPoint3D cross(KVORPoint3D const& a, KVORPoint3D const& b) {
  return KVORPoint3D::VectorProduct(a, b);
}

Gk_Flat3 frameAt(Gk_Surface3 const& surface, KVORPoint2D const& uv, int size) {
  Gk_Flat3 frame(size);
  surface.eval(uv, &frame);
  return frame;
}

bool isPole(Gk_Flat3 const& frame) {
  return std::min(frame.elem(1, 0).Length(), frame.elem(0, 1).Length()) <= Gk_Def::FuzzPos;
}

/// With W = Su × Sv = w·N, a derivative of N is the part of that of W across N, over w.
UnitNormal fromCurvature(Gk_Flat3 const& frame) {
  KVORPoint3D const n = frame.normal().Normalize();
  if (frame.uSize() < kCurvatureFrameSize) return {n, {}, {}};

  KVORPoint3D const& su = frame.elem(1, 0);
  KVORPoint3D const& sv = frame.elem(0, 1);
  double const w = cross(su, sv) * n;
  if (w == 0.0) return {n, {}, {}};

  auto const rate = [&](KVORPoint3D const& ofSu, KVORPoint3D const& ofSv) {
    KVORPoint3D const ofW = cross(ofSu, sv) + cross(su, ofSv);
    return (ofW - (ofW * n) * n) / w;
  };
  return {n, rate(frame.elem(2, 0), frame.elem(1, 1)), rate(frame.elem(1, 1), frame.elem(0, 2))};
}

/// Extrapolated from two steps inside: the normals of one step fan out, and would open the pole.
UnitNormal limitAtPole(Gk_Surface3 const& surface, KVORPoint2D const& uv) {
  InsideFinder finder(uv);
  surface.traverse(&finder);
  KVORPoint2D const step = kInwardStep * (finder.inside() - uv);
  UnitNormal const one = fromCurvature(frameAt(surface, uv + step, kCurvatureFrameSize));
  UnitNormal const two = fromCurvature(frameAt(surface, uv + 2.0 * step, kCurvatureFrameSize));
  return {(2.0 * one.direction - two.direction).Normalize(), 2.0 * one.du - two.du,
          2.0 * one.dv - two.dv};
}

UnitNormal byDifferences(Gk_Surface3 const& surface, KVORPoint2D const& uv, KVORPoint3D const& n) {
  // Beyond a pole the normal is turned round.
  auto const normalAt = [&](KVORPoint2D const& at) {
    KVORPoint3D const neighbour = frameAt(surface, at, 2).normal().Normalize();
    return neighbour * n < 0.0 ? -neighbour : neighbour;
  };
  auto const rate = [&](int axis) {
    KVORPoint2D step;
    step[axis] = kDifferenceStep * std::max(1.0, std::abs(uv[axis]));
    return (normalAt(uv + step) - normalAt(uv - step)) / (2.0 * step[axis]);
  };
  return {n, rate(0), rate(1)};
}

/// The reference of the surface's base, if that is itself an offset.
Gk_Surface3Handle directReference(Gk_Surface3 const& surface) {
  auto const* const offset = dynamic_cast<Gk_OffsetSurface3 const*>(surface.getBase().get());
  return offset ? offset->ReferenceSurface() : Gk_Surface3Handle();
}

/// The normal of the surface at the bottom of a chain of offsets, which all of them share.
UnitNormal innermostNormal(Gk_Surface3 const& surface, KVORPoint2D const& uv) {
  Gk_Surface3Handle const reference = directReference(surface);
  if (!reference) return unitNormal(surface, uv, frameAt(surface, uv, kCurvatureFrameSize));

  Gk_BiLinMap const& map = surface.getMap();
  UnitNormal const inner = innermostNormal(*reference, map.invert(uv));
  Gk_Flat3 field(inner.direction, inner.du, inner.dv);
  field.apply(map);
  double const side = surface.isForward() == map.isForward() ? 1.0 : -1.0;
  return {side * field.elem(0, 0), side * field.elem(1, 0), side * field.elem(0, 1)};
}

}  // namespace

UnitNormal unitNormal(Gk_Surface3 const& surface, KVORPoint2D const& uv, Gk_Flat3 const& frame) {
  int const type = surface.GetGkSurfaceType3();
  bool const givesCurvature = type != Gk_SurfaceType3::kOffset && type != Gk_SurfaceType3::kOther;
  if (givesCurvature) return isPole(frame) ? limitAtPole(surface, uv) : fromCurvature(frame);

  KVORPoint3D const n = frame.normal().Normalize();
  if (frame.uSize() < kCurvatureFrameSize) return {n, {}, {}};
  return directReference(surface) ? innermostNormal(surface, uv) : byDifferences(surface, uv, n);
}

bool mirrorsItsNormal(Gk_Surface3 const& surface) {
  int const type = surface.GetGkSurfaceType3();
  if (type == Gk_SurfaceType3::kOffset) {
    KVORGkSurfCallBack copier;
    surface.traverse(&copier);
    std::unique_ptr<Gk_OffsetSurface3Def const> const offset(copier.getOffsetSurfaceDef());
    return offset && offset->ReferenceSurface() && mirrorsItsNormal(*offset->ReferenceSurface());
  }
  // These reverse an angle under a mirror, which turns the normal a second time.
  return type == Gk_SurfaceType3::kCone || type == Gk_SurfaceType3::kTorus ||
         type == Gk_SurfaceType3::kSpun;
}

}  // namespace norbel
