/*
 * Builds sample input for surface tests and checks evaluation, inversion and spline nets
 * numerically, returning a gtest result that names the place of the first mismatch. The derivative
 * check compares a frame element with the central difference of the element one order lower, so an
 * error shows up at the order where it starts. Both net checks share one walk over the net's
 * parameters and differ only in how they find the surface point to compare with. Where a check
 * must prove that a surface wrote its frame, the frame is filled with junk first.
 */
#include "support/surfaces.h"

#include <algorithm>
#include <functional>

#include "support/matchers.h"

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// The allowance grows with the expected length but does not drop below tol: with tol 1e-6, a
// vector of length 50 may be off by 5e-5, one of length 0.01 still by 1e-6.
AssertionResult isRelativelyNear(KVORPoint3D const& actual, KVORPoint3D const& expected,
                                 double tol) {
  return isNear(actual, expected, tol * std::max(1.0, expected.Length()));
}

Gk_Flat3 frameAt(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv, int size) {
  Gk_Flat3 frame(size);
  surface.eval(uv, &frame);
  return frame;
}

/// Element (i, j) as the central difference of the one below it, in u if there is one.
KVORPoint3D centralDifference(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv, int i, int j) {
  // A central difference errs by about the square of the step, 1e-10 here, plus rounding of about
  // 1e-16 / 1e-5 = 1e-11 for values near 1. A much smaller step would let the rounding take over.
  constexpr double kStep = 1e-5;
  if (i + j == 0) return surface.eval(uv);

  // Element (2, 1) is differenced in u from (1, 1), and (0, 2) in v from (0, 1).
  KVORPoint2D const step = i > 0 ? KVORPoint2D(kStep, 0) : KVORPoint2D(0, kStep);
  auto const below = [&](KVORPoint2D const& at) {
    return frameAt(surface, at, i + j).elem(i > 0 ? i - 1 : i, i > 0 ? j : j - 1);
  };
  return (below(uv + step) - below(uv - step)) / (2 * kStep);
}

using NetCheck = std::function<AssertionResult(KVORPoint2D const& uv, KVORPoint3D const& point)>;

AssertionResult holdsAllOver(KVORBSplineNetDef3D const& net, NetCheck const& check) {
  constexpr int kPerSpan = 2;
  // A walk over no points would succeed, so an empty net has to fail on its own.
  if (net.isEmpty()) return AssertionFailure() << "the net is empty";

  for (KVORPoint2D const& uv : sampleParameters(net, net.span(), kPerSpan)) {
    if (auto result = check(uv, pointOn(net, uv)); !result) {
      return result << " at " << uv << " of the net";
    }
  }
  return AssertionSuccess();
}

}  // namespace

KVORMorph3D skewMorph(double scale, bool mirror) {
  KVORAffine3D reflection;
  if (mirror) reflection.SetColumn(1, {0, -1, 0});
  KVORMorph3D const rotation({1, 2, -0.7}, 0.9);
  return {rotation.affine() * reflection, {1.5, -2, 0.75}, scale};
}

std::vector<KVORPoint2D> sampleParameters(Gk_Span const& span) {
  std::vector<KVORPoint2D> parameters;
  for (double const s : {0.043, 0.271, 0.487, 0.713, 0.962}) {
    for (double const t : {0.067, 0.389, 0.641, 0.929}) {
      parameters.emplace_back(span.uDomain.locate(s), span.vDomain.locate(t));
    }
  }
  return parameters;
}

Gk_Flat3 dirtyFrame(int size) {
  Gk_Flat3 frame(size);
  frame.fill({777, -888, 999});
  return frame;
}

AssertionResult frameMatchesDifferences(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv,
                                        int order, double tol) {
  // Size 0 skips the element loops and tests only the returned point. With order 2 the last size
  // is 3, which covers (0, 0), (0, 1), (0, 2), (1, 0), (1, 1) and (2, 0).
  for (int size = 0; size <= order + 1; ++size) {
    Gk_Flat3 frame = dirtyFrame(size);
    if (auto result = isRelativelyNear(surface.eval(uv, &frame), surface.eval(uv), 1e-12);
        !result) {
      return result << " for the point at " << uv << " with a frame of size " << size;
    }
    for (int i = 0; i < size; ++i) {
      for (int j = 0; i + j < size; ++j) {
        KVORPoint3D const expected = centralDifference(surface, uv, i, j);
        if (auto result = isRelativelyNear(frame.elem(i, j), expected, tol); !result) {
          return result << " for element (" << i << ", " << j << ") of " << size << " at " << uv;
        }
      }
    }
  }
  return AssertionSuccess();
}

AssertionResult invertsBack(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv, double height,
                            double tol) {
  KVORPoint3D const foot = surface.eval(uv);
  KVORPoint3D const point = foot + height * frameAt(surface, uv, 2).normal();
  KVORPoint2D const found = surface.invert(point);
  // Points are compared, not parameters, because a period or a pole lets different parameters name
  // the same point.
  if (auto result = isNear(surface.eval(found), foot, tol); !result) {
    return result << " at " << found << ", for the foot at " << uv;
  }

  // Tangents are taken at the found parameters for the same reason: at a pole they differ from
  // those at uv although the point agrees.
  Gk_Flat3 const expected = frameAt(surface, found, 2);
  for (int size = 1; size <= 3; ++size) {
    Gk_Flat3 frame = dirtyFrame(size);
    AssertionResult result = isNear(surface.invert(point, &frame), found, tol);
    // Later checks run only while the result is still a success, so the message of the first
    // failure survives.
    if (result) result = isNear(frame.elem(0, 0), foot, tol);
    if (result && size > 1) result = isRelativelyNear(frame.elem(1, 0), expected.elem(1, 0), tol);
    if (result && size > 1) result = isRelativelyNear(frame.elem(0, 1), expected.elem(0, 1), tol);
    if (!result) return result << " with a frame of size " << size << ", for the foot at " << uv;
  }
  return AssertionSuccess();
}

AssertionResult sameSurface(Gk_BaseSurface3 const& actual, Gk_BaseSurface3 const& expected,
                            Gk_Span const& span, KVORMorph3D const& morph, double tol) {
  for (KVORPoint2D const& uv : sampleParameters(span)) {
    if (auto result = isNear(actual.eval(uv), morph.mapPosition(expected.eval(uv)), tol); !result) {
      return result << " at " << uv;
    }
  }
  return AssertionSuccess();
}

AssertionResult netLiesOn(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& surface,
                          double tol) {
  return holdsAllOver(net, [&](KVORPoint2D const&, KVORPoint3D const& point) {
    // The net's own parameters are ignored here; the point is projected onto the surface and must
    // not move.
    return isNear(point, surface.eval(surface.invert(point)), tol);
  });
}

AssertionResult netFollows(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& surface,
                           double tol) {
  return holdsAllOver(net, [&](KVORPoint2D const& uv, KVORPoint3D const& point) {
    return isNear(point, surface.eval(uv), tol);
  });
}
