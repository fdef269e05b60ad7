#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <cmath>
#include <optional>

#include "surfaces/newton_frame.h"

namespace {

bool isNegligible(double x) { return Gk_Func::equal(x, 0.0, Gk_Def::FuzzReal); }

/// Newton's step towards a stationary point of ½|S − target|²; none when the target is reached, the
/// Hessian is singular, or the step vanishes or is not finite.
std::optional<KVORPoint2D> newtonStep(Gk_Flat3 const& frame, KVORPoint3D const& target) {
  KVORPoint3D const r = frame.elem(0, 0) - target;
  if (isNegligible(r.Length())) return std::nullopt;

  KVORPoint3D const& su = frame.elem(1, 0);
  KVORPoint3D const& sv = frame.elem(0, 1);
  double const huu = su * su + r * frame.elem(2, 0);
  double const huv = su * sv + r * frame.elem(1, 1);
  double const hvv = sv * sv + r * frame.elem(0, 2);
  double const det = huu * hvv - huv * huv;
  if (isNegligible(det)) return std::nullopt;

  double const bu = -(r * su);
  double const bv = -(r * sv);
  KVORPoint2D const step((hvv * bu - huv * bv) / det, (huu * bv - huv * bu) / det);
  double const length = std::abs(step[0]) + std::abs(step[1]);
  if (isNegligible(length) || !std::isfinite(length)) return std::nullopt;
  return step;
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
