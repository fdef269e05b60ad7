#pragma once

#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/manifold/gk_jordon.h>
#include <norbel/surfaces/gk_plane.h>

#include <string>
#include <utility>

#include "curves/callers_curve.h"
#include "surfaces/analytic_samples.h"

namespace trimming {

constexpr double kTurn = Gk_Def::KVOR2PI;

/// What every dump of a registered surface reports.
constexpr char kMapHasNoStreamForm[] = "gk_bilinmap:321";

inline Gk_Surface3Handle registered(Gk_BaseSurface3Handle const& base, bool forward = true,
                                    Gk_BiLinMap const& map = {}) {
  return Gk_Surface3::Create(base, forward, map);
}

/// At (u, v) it is `skew::at(u, v, 0)`.
inline Gk_Plane3Def planeDefinition() {
  return {skew::at(0, 0, 0), skew::vector(1, 0, 0), skew::vector(0, 1, 0)};
}
inline Gk_Surface3Handle plane(bool forward = true) {
  return registered(new Gk_Plane3(planeDefinition()), forward);
}

inline Gk_BaseSurface3Handle cylinder() { return new Gk_Cone3(skew::ellipse(2, 2), 1, 0, 1.5); }
inline Gk_BaseSurface3Handle torus() { return new Gk_Torus3(skew::ellipse(3, 3), 1, false); }

/// The parameter curve that is at `from` at 0 and at `to` at 1.
inline KVORCurve2DHandle straight(KVORPoint2D const& from, KVORPoint2D const& to) {
  return KVORCurve2D::Create(new KVORLine2D(from, to - from), {});
}

/// A segment over [0, 1] that is `lift` above the plane, with its parameter curve.
inline Gk_JordonHandle segment(Gk_Surface3Handle const& onPlane, KVORPoint2D const& from,
                               KVORPoint2D const& to, double lift = 0.0) {
  KVORPoint3D const start = skew::at(from[0], from[1], lift);
  KVORBaseCurve3DHandle const line = new KVORLine3D(start, skew::at(to[0], to[1], lift) - start);
  return new Gk_Jordon(KVORCurve3D::Create(line, nullptr), {0, 1}, onPlane, straight(from, to),
                       nullptr);
}

/// Counter-clockwise about the plane's origin, `lift` above it.
inline KVORCurve3DHandle circle(double radius, double lift = 0.0) {
  return KVORCurve3D::Create(new KVOREllipse3D(skew::at(0, 0, lift), skew::vector(radius, 0, 0),
                                               skew::vector(0, radius, 0)),
                             nullptr);
}

/// The image on a surface of a straight line of its parameter plane: on a cylinder, a helix.
class Trace : public BareCurve<3> {
 public:
  Trace(Gk_Surface3Handle surface, KVORPoint2D const& from, KVORPoint2D const& to)
      : surface_(std::move(surface)), from_(from), step_(to - from) {}

  KVORPoint3D eval(double t, KVORCurveDerivatives3D* record = nullptr) const override {
    Gk_Flat3 flat(2);
    KVORPoint3D const point = surface_->eval(from_ + t * step_, &flat);
    if (record) {
      record->setDerivative(0, point);
      record->setDerivative(1, step_[0] * flat.elem(1, 0) + step_[1] * flat.elem(0, 1));
    }
    return point;
  }

 private:
  Gk_Surface3Handle surface_;
  KVORPoint2D from_;
  KVORPoint2D step_;
};

inline Gk_Jordon trace(Gk_Surface3Handle const& surface, KVORPoint2D const& from,
                       KVORPoint2D const& to, bool withPCurve = false) {
  return {KVORCurve3D::Create(new Trace(surface, from, to), nullptr), Gk_Domain(0, 1), surface,
          withPCurve ? straight(from, to) : KVORCurve2DHandle(), nullptr};
}

}  // namespace trimming
