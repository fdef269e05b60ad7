#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <algorithm>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/least_correction.h"
#include "PrivateInterfaces/net_sweep.h"

using namespace norbel;

namespace {

constexpr int kAnchorsOnStack = 8;

/// Whether the net has every control point that the two bases weight.
bool holdsPatch(KVORPolygonNetWeight3D const& net, Basis const& u, Basis const& v) {
  if (!u.fits(net.size())) return false;
  for (int i = 0; i < u.size(); ++i) {
    if (!v.fits(net[u.first() + i].size())) return false;
  }
  return true;
}

// Outside a span the values grow large and cancel: the points of a row, and then the rows, are
// summed about an anchor, as `Basis::combineAbout` does.

[[gnu::noinline]] KVORWeightPoint3D sumAbout(KVORPolygonNetWeight3D const& net, Basis const& u,
                                             Basis const& v) {
  int const anchor = u.anchor();
  KVORWeightPoint3D const base = v.combineAbout(net[u.first() + anchor]);
  KVORWeightPoint3D sum = base;
  for (int i = 0; i < u.size(); ++i) {
    if (i != anchor) sum += u[i] * (v.combineAbout(net[u.first() + i]) - base);
  }
  return sum;
}

[[gnu::noinline]] void sumAbout(KVORPolygonNetWeight3D const& net, Basis const& u, Basis const& v,
                                int order, KVORMatrixOfKVORWeightPoint3D& derivatives) {
  int const anchor = u.anchor();
  SmallArray<KVORWeightPoint3D, kAnchorsOnStack> base(v.order() + 1);
  for (int l = 0; l <= v.order(); ++l) {
    base[l] = v.combineAbout(net[u.first() + anchor], l);
    derivatives.elem(0, l) = base[l];
  }
  for (int i = 0; i < u.size(); ++i) {
    if (i == anchor) continue;
    for (int l = 0; l <= v.order(); ++l) {
      KVORWeightPoint3D const alongV = v.combineAbout(net[u.first() + i], l) - base[l];
      for (int k = 0, last = std::min(u.order(), order - l); k <= last; ++k) {
        derivatives.elem(k, l) += u.row(k)[i] * alongV;
      }
    }
  }
}

/// The frame of Newton's method: the point and its derivatives to the second order inside a span,
/// summed in plain numbers in the order of the general sums of `evalDeriv`, and so to the bit.
/// `UOrder` and `VOrder` are the orders of the two bases, 1 or 2: a direction of degree 1 has no
/// second derivative, which stays zero.
template <int UOrder, int VOrder>
void secondOrderFrame(KVORPolygonNetWeight3D const& net, Basis const& u, Basis const& v,
                      KVORMatrixOfKVORWeightPoint3D& derivatives) {
  constexpr int kComponents = 4;
  constexpr int kTerms = 6;
  constexpr int kInU[kTerms] = {0, 1, 2, 0, 1, 0};
  constexpr int kInV[kTerms] = {0, 0, 0, 1, 1, 2};
  double sums[kTerms][kComponents] = {};
  for (int i = 0; i < u.size(); ++i) {
    KVORWeightPoint3D const* const points = net[u.first() + i].begin() + v.first();
    double along[VOrder + 1][kComponents];  // The row's sums along v, of each order.
    for (int l = 0; l <= VOrder; ++l) {
      std::span<double const> const factors = v.row(l);
      for (int c = 0; c < kComponents; ++c) along[l][c] = factors[0] * points[0][c];
      for (int j = 1; j < v.size(); ++j) {
        for (int c = 0; c < kComponents; ++c) along[l][c] += factors[j] * points[j][c];
      }
    }
    for (int t = 0; t < kTerms; ++t) {
      if (kInU[t] > UOrder || kInV[t] > VOrder) continue;
      double const pull = u.row(kInU[t])[i];
      for (int c = 0; c < kComponents; ++c) sums[t][c] += pull * along[kInV[t]][c];
    }
  }
  for (int t = 0; t < kTerms; ++t) {
    derivatives.elem(kInU[t], kInV[t]) =
        KVORWeightPoint3D({sums[t][0], sums[t][1], sums[t][2]}, sums[t][3], false);
  }
  derivatives.elem(1, 2) = KVORWeightPoint3D();
  derivatives.elem(2, 1) = KVORWeightPoint3D();
  derivatives.elem(2, 2) = KVORWeightPoint3D();
}

/// The frame of Newton's method for bases of orders 1 or 2; false for any other.
bool secondOrderFrame(KVORPolygonNetWeight3D const& net, Basis const& u, Basis const& v,
                      KVORMatrixOfKVORWeightPoint3D& derivatives) {
  switch (3 * u.order() + v.order()) {
    case 3 * 2 + 2: secondOrderFrame<2, 2>(net, u, v, derivatives); return true;
    case 3 * 1 + 2: secondOrderFrame<1, 2>(net, u, v, derivatives); return true;
    case 3 * 2 + 1: secondOrderFrame<2, 1>(net, u, v, derivatives); return true;
    case 3 * 1 + 1: secondOrderFrame<1, 1>(net, u, v, derivatives); return true;
    default: return false;
  }
}

/// The point that the two bases weight.
[[gnu::always_inline]] inline KVORWeightPoint3D pointOf(KVORPolygonNetWeight3D const& net,
                                                        Basis const& u, Basis const& v) {
  if (!holdsPatch(net, u, v)) return {};
  if (u.isOutside() || v.isOutside()) [[unlikely]]
    return sumAbout(net, u, v);

  KVORWeightPoint3D sum;
  for (int i = 0; i < u.size(); ++i) sum += u[i] * v.combine(net[u.first() + i]);
  return sum;
}

}  // namespace

[[gnu::flatten]] KVORWeightPoint3D KVORBSplineNetDef3D::eval(KVORPoint2D const& uv) const {
  return pointOf(controlNet(), Basis(uKnots(), uv[0]), Basis(vKnots(), uv[1]));
}

[[gnu::flatten]] KVORWeightPoint3D norbel::pointNear(KVORBSplineNetDef3D const& net,
                                                     KVORPoint2D const& uv,
                                                     std::array<int, 2>& near) {
  return pointOf(net.controlNet(), Basis(net.uKnots(), uv[0], 0, near[0]),
                 Basis(net.vKnots(), uv[1], 0, near[1]));
}

[[gnu::flatten]] void KVORBSplineNetDef3D::evalDeriv(
    KVORPoint2D const& uv, KVORMatrixOfKVORWeightPoint3D& derivatives) const {
  int const order = std::min(derivatives.uSize(), derivatives.vSize()) - 1;
  if (order < 0) return;  // An empty matrix asks for nothing.
  Basis const u(uKnots(), uv[0], order);
  Basis const v(vKnots(), uv[1], order);
  bool const holds = holdsPatch(controlNet(), u, v);
  bool const outside = u.isOutside() || v.isOutside();
  if (holds && !outside && order == 1 && u.order() == 1 && v.order() == 1 &&
      derivatives.uSize() == 2 && derivatives.vSize() == 2) {
    // The usual frame: the sums are kept apart from the matrix, which they cannot alias.
    KVORWeightPoint3D point, inU, inV;
    for (int i = 0; i < u.size(); ++i) {
      KVORPolygonWeight3D const& row = controlNet()[u.first() + i];
      KVORWeightPoint3D const alongV = v.combine(row);
      point += u[i] * alongV;
      inU += u.row(1)[i] * alongV;
      inV += u[i] * v.combine(row, 1);
    }
    derivatives.elem(0, 0) = point;
    derivatives.elem(1, 0) = inU;
    derivatives.elem(0, 1) = inV;
    derivatives.elem(1, 1) = KVORWeightPoint3D();
    return;
  }
  if (holds && !outside && order == 2 && derivatives.uSize() == 3 && derivatives.vSize() == 3 &&
      secondOrderFrame(controlNet(), u, v, derivatives)) {
    return;
  }

  derivatives.fill(KVORWeightPoint3D());
  if (!holds) return;
  if (outside) [[unlikely]] {
    sumAbout(controlNet(), u, v, order, derivatives);
    return;
  }

  for (int i = 0; i < u.size(); ++i) {
    KVORPolygonWeight3D const& row = controlNet()[u.first() + i];
    for (int l = 0; l <= v.order(); ++l) {
      KVORWeightPoint3D const alongV = v.combine(row, l);
      for (int k = 0, last = std::min(u.order(), order - l); k <= last; ++k) {
        derivatives.elem(k, l) += u.row(k)[i] * alongV;
      }
    }
  }
}

KVORMatrixOfKVORWeightPoint3D KVORBSplineNetDef3D::evalDeriv(KVORPoint2D const& uv,
                                                             int order) const {
  if (order < 0) return {};
  KVORMatrixOfKVORWeightPoint3D derivatives(order + 1, order + 1);
  evalDeriv(uv, derivatives);
  return derivatives;
}

// The pull of point (i, j) is the product of its pulls in u and in v, so the least correction of
// the net is the product of the least corrections of its two directions.
void KVORBSplineNetDef3D::adjustError(KVORPoint2D const& uv, KVORWeightPoint3D const& error) {
  auto const isShort = [&](auto const& row) { return row.size() < vKnots().pointCount(); };
  if (isEmpty() || std::ranges::any_of(controlNet(), isShort)) return;

  auto const weight = [&](int i, int j) { return controlPoint(i, j).GetWeight(); };
  auto const uShares = leastCorrection(uKnots(), uSize(), uv[0], isUPeriodic(), weight(0, 0),
                                       weight(uKnots().pointCount() - 1, 0));
  auto const vShares = leastCorrection(vKnots(), vSize(), uv[1], isVPeriodic(), weight(0, 0),
                                       weight(0, vKnots().pointCount() - 1));

  KVORWeightPoint3D const move = error;  // The argument may be one of the control points.
  for (auto const& [i, uFactor] : uShares) {
    for (auto const& [j, vFactor] : vShares) controlPoint(i, j) += (uFactor * vFactor) * move;
  }
}
