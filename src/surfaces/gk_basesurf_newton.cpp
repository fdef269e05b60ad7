#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PrivateInterfaces/exact_scale.h"
#include "surfaces/newton_frame.h"

// Every test of the iteration compares like with like: lengths with a length of the problem, and
// the determinant with the products that it is the difference of. Scaling the surface and the
// point by any factor then changes nothing but rounding.

namespace {

/// Newton's step towards a stationary point of ½|S − target|², with the point, the target, the
/// derivatives and `reach` all times `scale`, which leaves the step as it is; none when the target
/// is within `Gk_Def::FuzzReal`·reach, the Hessian is singular next to its terms, or the step moves
/// the point along the tangents by no more than that distance, or is not finite. The sizes are
/// compared squared, and the terms of the determinant measured by their largest coordinates, which
/// needs no square root in the loop.
std::optional<KVORPoint2D> newtonStepScaled(Gk_Flat3 const& frame, KVORPoint3D const& target,
                                            double reach, double scale) {
  double const tol = Gk_Def::FuzzReal * scale * reach;
  double const tolSquared = tol * tol;
  KVORPoint3D const r = scale * (frame.elem(0, 0) - target);
  if (r * r <= tolSquared) return std::nullopt;

  KVORPoint3D const su = scale * frame.elem(1, 0);
  KVORPoint3D const sv = scale * frame.elem(0, 1);
  KVORPoint3D const suu = scale * frame.elem(2, 0);
  KVORPoint3D const suv = scale * frame.elem(1, 1);
  KVORPoint3D const svv = scale * frame.elem(0, 2);
  double const uu = su * su;
  double const vv = sv * sv;
  double const huu = uu + r * suu;
  double const huv = su * sv + r * suv;
  double const hvv = vv + r * svv;
  double const det = huu * hvv - huv * huv;

  // The sizes of its terms, each within a small factor: a determinant lost in their rounding is as
  // good as 0.
  constexpr double kDimension = 3;
  double const away = kDimension * norbel::largestCoordinate(r);
  double const uuTerm = uu + away * norbel::largestCoordinate(suu);
  double const vvTerm = vv + away * norbel::largestCoordinate(svv);
  double const uvBend = away * norbel::largestCoordinate(suv);
  double const terms = uuTerm * vvTerm + uu * vv + uvBend * uvBend;
  if (Gk_Func::equal(det, 0.0, Gk_Def::FuzzReal * terms)) return std::nullopt;

  double const bu = -(r * su);
  double const bv = -(r * sv);
  KVORPoint2D const step((hvv * bu - huv * bv) / det, (huu * bv - huv * bu) / det);
  double const moveSquared = step[0] * step[0] * uu + step[1] * step[1] * vv;
  if (moveSquared <= tolSquared || !std::isfinite(moveSquared)) return std::nullopt;
  return step;
}

/// The step, taken at about unit size where the squares of the point, the target and the tangents
/// would overflow or vanish. The scale is a power of two, so ordinary sizes stay bit for bit.
std::optional<KVORPoint2D> newtonStep(Gk_Flat3 const& frame, KVORPoint3D const& target,
                                      double reach) {
  double const size = std::max(
      {norbel::largestCoordinate(frame.elem(0, 0)), norbel::largestCoordinate(target),
       norbel::largestCoordinate(frame.elem(1, 0)), norbel::largestCoordinate(frame.elem(0, 1))});
  return newtonStepScaled(frame, target, reach, norbel::exactScaleToOne(size));
}

}  // namespace

KVORPoint2D Gk_BaseSurface3::invertNewton(KVORPoint3D const& point, Gk_Flat3* flat,
                                          KVORPoint2D start) const {
  KVORPoint3D const target = point;  // It may be an element of the frame.
  std::optional<Gk_Flat3> ownFrame;
  Gk_Flat3& frame = norbel::newtonFrame(flat, ownFrame);

  KVORPoint2D uv = start;
  double reach = 0.0;
  for (int i = 0; i < norbel::kMaxNewtonSteps; ++i) {
    eval(uv, &frame);
    if (i == 0) reach = norbel::newtonReach(frame.elem(0, 0), target);
    std::optional<KVORPoint2D> const step = newtonStep(frame, target, reach);
    if (!step) break;
    uv += *step;
  }
  return uv;
}
