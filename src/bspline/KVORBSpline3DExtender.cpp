#include <norbel/bspline/KVORBSpline3DExtender.h>
#include <norbel/bspline/KVORBSplineSplitUtil.h>

#include <algorithm>

namespace {

bool isBefore(double a, double b) {
  return Gk_Func::lesseq(a, b, Gk_Def::FuzzReal) && !Gk_Func::equal(a, b, Gk_Def::FuzzReal);
}

/// De Boor's algorithm on the first span: each pass puts t in place of one more of the knots up to
/// the start of the domain. Point j ends as the blossom at (t, …, t, k[p], …, k[p + j − 1]).
KVORBSpline3D withStartAt(double t, KVORBSpline3D const& curve) {
  int const p = curve.degree();
  KVORDynamicArray<double> k = curve.knots().knotList(false);
  KVORPolygonWeight3D q = curve.controlPoints().Copy();

  // Surplus knots at the start of the domain make spans without a length, and without a polynomial.
  double const start = k[p - 1] + curve.knots().tolerance();
  auto const idle = static_cast<int>(std::upper_bound(&k[p], k.end() - p, start) - &k[p]);
  k.remove(0, idle);
  q.frontShrink(idle);

  for (int pass = 0; pass < p; ++pass) {
    for (int j = 0; j < p - pass; ++j) {
      double const alpha = (t - k[p + j]) / (k[j + pass] - k[p + j]);
      q[j] = (1.0 - alpha) * q[j + 1] + alpha * q[j];
    }
  }
  std::fill_n(k.begin(), p, t);
  return {{p, k.data(), k.size(), false, Gk_Def::FuzzKnot}, std::move(q), false};
}

KVORBSpline3D reversed(KVORBSpline3D const& curve) {
  KVORBSpline3D copy = curve.Copy();
  // A file may hold more points than it uses, and those must not come to the front.
  copy.controlPoints().array().resize(copy.knots().pointCount());
  copy.reverse();
  return copy;
}

struct Pieces {
  KVORBSpline3D low;
  KVORBSpline3D high;
};

/// Refines the curve's storage at t. A piece without a length is the empty curve.
Pieces piecesAt(double t, KVORBSpline3D curve) {
  curve.setPeriodicFlag(false);  // Either form of a closed curve is also a sound open one.
  Pieces pieces;
  KVORBSplineSplitUtilWeight3D(std::move(curve)).split(t, pieces.low, pieces.high);
  return pieces;
}

}  // namespace

bool KVORBSpline3DExtender::Extend(Gk_Domain const& target, KVORBSpline3D& out) const {
  Gk_Domain const domain = curve_.domain();
  out = curve_.Copy();
  if (isBefore(domain.high(), target.high())) ExtendHigh(target.high(), out);
  if (isBefore(target.low(), domain.low())) ExtendLow(target.low(), out);
  return true;
}

bool KVORBSpline3DExtender::Trim(Gk_Domain const& target, KVORBSpline3D& out) const {
  Gk_Domain const domain = curve_.domain();
  out = curve_.Copy();
  if (isBefore(target.high(), domain.high())) out = piecesAt(target.high(), out).low;
  if (isBefore(domain.low(), target.low())) out = piecesAt(target.low(), out).high;
  return true;
}

bool KVORBSpline3DExtender::ExtendLow(double t, KVORBSpline3D& curve) {
  if (!curve.isEmpty()) curve = withStartAt(t, curve);
  return true;
}

bool KVORBSpline3DExtender::ExtendHigh(double t, KVORBSpline3D& curve) {
  if (!curve.isEmpty()) curve = reversed(withStartAt(-t, reversed(curve)));
  return true;
}
