#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PrivateInterfaces/exact_scale.h"
#include "surfaces/newton_frame.h"

namespace {

bool isNegligible(double x) { return Gk_Func::equal(x, 0.0, Gk_Def::FuzzReal); }

/// Newton's step towards a stationary point of ½|S − target|², with the point, the target and the
/// derivatives all times `scale`, which leaves the step as it is; none when the target is reached,
/// the Hessian is singular, or the step vanishes or is not finite.
std::optional<KVORPoint2D> newtonStepScaled(Gk_Flat3 const& frame, KVORPoint3D const& target,
                                            double scale) {
  KVORPoint3D const r = scale * (frame.elem(0, 0) - target);
  if (isNegligible(r.Length())) return std::nullopt;

  KVORPoint3D const su = scale * frame.elem(1, 0);
  KVORPoint3D const sv = scale * frame.elem(0, 1);
  double const huu = su * su + r * (scale * frame.elem(2, 0));
  double const huv = su * sv + r * (scale * frame.elem(1, 1));
  double const hvv = sv * sv + r * (scale * frame.elem(0, 2));
  double const det = huu * hvv - huv * huv;
  if (isNegligible(det)) return std::nullopt;

  double const bu = -(r * su);
  double const bv = -(r * sv);
  KVORPoint2D const step((hvv * bu - huv * bv) / det, (huu * bv - huv * bu) / det);
  double const length = std::abs(step[0]) + std::abs(step[1]);
  if (isNegligible(length) || !std::isfinite(length)) return std::nullopt;
  return step;
}

double largestOf(KVORPoint3D const& p) {
  return std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
}

/// The step as it is. Where that stops on a surface of extreme size, where squares overflow or
/// vanish and the tolerances of the tests mean nothing, it is taken again at about unit size. The
/// size is that of the point, the target and the tangents together, so that a surface of ordinary
/// size is never scaled near the origin.
std::optional<KVORPoint2D> newtonStep(Gk_Flat3 const& frame, KVORPoint3D const& target) {
  std::optional<KVORPoint2D> const step = newtonStepScaled(frame, target, 1.0);
  if (step) return step;
  double const size = std::max({largestOf(frame.elem(0, 0)), largestOf(target),
                                largestOf(frame.elem(1, 0)), largestOf(frame.elem(0, 1))});
  double const scale = norbel::exactScaleToOne(size);
  if (scale == 1.0) return std::nullopt;
  return newtonStepScaled(frame, target, scale);
}

}  // namespace

KVORPoint2D Gk_BaseSurface3::invertNewton(KVORPoint3D const& point, Gk_Flat3* flat,
                                          KVORPoint2D start) const {
  KVORPoint3D const target = point;  // It may be an element of the frame.
  std::optional<Gk_Flat3> ownFrame;
  Gk_Flat3& frame = norbel::newtonFrame(flat, ownFrame);

  KVORPoint2D uv = start;
  for (int i = 0; i < norbel::kMaxNewtonSteps; ++i) {
    eval(uv, &frame);
    std::optional<KVORPoint2D> const step = newtonStep(frame, target);
    if (!step) break;
    uv += *step;
  }
  return uv;
}
