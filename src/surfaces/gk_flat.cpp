/*
 * Keeps a surface point and its partial derivatives in a matrix, where element (i, j) is the
 * derivative taken i times in u and j times in v, together with a normal that is worked out on
 * demand. An evaluator fills the elements directly or has them divided out of homogeneous
 * derivatives; changes of parameters and of space then rewrite them in place. The cached normal is
 * state beside the matrix, so whatever alters the tangents has to consider it too.
 */
#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_flat.h>

#include <algorithm>

#include "PrivateInterfaces/check.h"

namespace {

using norbel::Check;
using norbel::require;

constexpr Check kTooFewRows{"gk_surfdir", 137, "the frame has too few rows for the derivatives"};
constexpr Check kTooFewColumns{"gk_surfdir", 138,
                               "the frame has too few columns for the derivatives"};

/// n choose k for 0 ≤ k ≤ n. Up to second derivatives it takes no call.
double binomial(int n, int k) {
  if (k == 0 || k == n) return 1.0;
  return k == 1 ? n : Gk_Func::binCoeff(n, k);
}

/// Derivative (k, l) of S = A/w from those below it, by Leibniz's rule for A = w·S. `inverse` is
/// 1/w.
KVORPoint3D quotientDerivative(KVORMatrixOfKVORWeightPoint3D const& homogeneous,
                               KVORMatrixOfKVORPoint3D const& s, int k, int l, double inverse) {
  KVORPoint3D rest = homogeneous.elem(k, l).GetWeightedCoords();
  for (int i = 0; i <= k; ++i) {
    // For i = 0 the inner loop starts at 1, because the term (0, 0) holds the unknown derivative
    // itself. What remains needs only lower derivatives: for (2, 0) it subtracts 2·w10·S10 and
    // w20·S00.
    for (int j = i == 0 ? 1 : 0; j <= l; ++j) {
      double const factor = binomial(k, i) * binomial(l, j) * homogeneous.elem(i, j).GetWeight();
      rest -= factor * s.elem(k - i, l - j);
    }
  }
  return inverse * rest;
}

}  // namespace

Gk_Flat3::Gk_Flat3(KVORPoint3D const& point, KVORPoint3D const& du, KVORPoint3D const& dv)
    : Gk_Flat3(2) {
  elem(0, 0) = point;
  elem(1, 0) = du;
  elem(0, 1) = dv;
}

Gk_Flat3::Gk_Flat3(KVORPoint3D const& point, KVORPoint3D const& du, KVORPoint3D const& dv,
                   KVORPoint3D const& normal)
    : Gk_Flat3(point, du, dv) {
  setNormal(normal);
}

// The normal is stored as given, neither scaled to unit length nor compared with the tangents.
Gk_Flat3::Gk_Flat3(KVORMatrixOfKVORPoint3D const& elements, KVORPoint3D const& normal)
    : KVORMatrixOfKVORPoint3D(elements), normal_(normal), normalValid_(true) {}

KVORPoint3D Gk_Flat3::normal() const {
  if (normalValid_) return normal_;
  // Without tangents the zero vector is returned but not cached, so a later call tries again.
  if (!hasTangents()) return {};

  normal_ = KVORPoint3D::VectorProduct(elem(1, 0), elem(0, 1));
  // A cross product no longer than the tolerance is not divided, which avoids blowing up noise or
  // dividing by zero; it is cached at its own length.
  if (double const length = normal_.Length(); length > Gk_Def::FuzzReal) normal_ /= length;
  normalValid_ = true;
  return normal_;
}

void Gk_Flat3::flipNormal() {
  if (normalValid_ || hasTangents()) setNormal(-normal());
}

void Gk_Flat3::apply(Gk_BiLinMap const& map) {
  // This must precede the transposition: an uncached normal is computed from the tangents here,
  // and swapping them first would already have reversed its sign.
  if (!map.isForward()) flipNormal();
  bool const swaps = map.isCross();
  if (swaps) transpose();

  // By the chain rule each derivative is divided by the coefficient once per differentiation, so
  // neither coefficient may be zero. With 2 in u and 4 in v, unswapped, element (1, 1) is
  // multiplied by 1/8 and (2, 0) by 1/4.
  double const perU = 1.0 / (swaps ? map.uRow.vCoefficient : map.uRow.uCoefficient);
  double const perV = 1.0 / (swaps ? map.vRow.uCoefficient : map.vRow.vCoefficient);
  double rowFactor = 1.0;
  for (int i = 0; i < uSize(); ++i) {
    double columnFactor = 1.0;
    for (int j = 0; j < vSize(); ++j) {
      elem(i, j) *= rowFactor * columnFactor;
      columnFactor *= perV;
    }
    rowFactor *= perU;
  }
}

void Gk_Flat3::apply(KVORMorph3D const& morph) {
  if (uSize() == 0) return;
  for (int i = 0; i < uSize(); ++i) {
    // The flag is false for the point alone, since derivatives are vectors and must not pick up a
    // translation.
    for (int j = 0; j < vSize(); ++j) elem(i, j).Transform(morph, i + j > 0);
  }
  if (normalValid_) normal_ = morph.mapVector(normal_);
}

void Gk_Flat3::extractDeriv(KVORMatrixOfKVORWeightPoint3D const& homogeneous) {
  require(uSize() >= homogeneous.uSize(), kTooFewRows);
  require(vSize() >= homogeneous.vSize(), kTooFewColumns);

  // The row count alone sets the highest total order; elements with k + l above it are left as
  // they were.
  int const order = homogeneous.uSize() - 1;
  int const rows = std::min(uSize(), homogeneous.uSize());
  int const columns = std::min(vSize(), homogeneous.vSize());
  // The weight at the point must not be zero, as every result is multiplied by this reciprocal.
  double const inverse = 1.0 / homogeneous.elem(0, 0).GetWeight();
  if (order == 1 && rows == 2 && columns == 2) {
    // The usual frame, with the sums of Leibniz's rule written out.
    KVORPoint3D const point = inverse * homogeneous.elem(0, 0).GetWeightedCoords();
    auto const first = [&](KVORWeightPoint3D const& derivative) {
      return inverse * (derivative.GetWeightedCoords() - derivative.GetWeight() * point);
    };
    elem(0, 0) = point;
    elem(1, 0) = first(homogeneous.elem(1, 0));
    elem(0, 1) = first(homogeneous.elem(0, 1));
    return;
  }
  if (order == 2 && rows == 3 && columns == 3) {
    // The frame of Newton's method: the terms of Leibniz's rule in the order of the general loop,
    // in plain numbers.
    auto const h = [&](int k, int l) { return &homogeneous.elem(k, l)[0]; };
    auto const w = [&](int k, int l) { return homogeneous.elem(k, l).GetWeight(); };
    // The factor 2 is the binomial coefficient of the mixed term in a second derivative.
    double const twiceW01 = 2.0 * w(0, 1);
    double const twiceW10 = 2.0 * w(1, 0);
    double s[3], sv[3], svv[3], su[3], suv[3], suu[3];
    // Each line uses results of earlier ones, so sv must come before svv, and su before suv and
    // suu.
    for (int c = 0; c < 3; ++c) {
      s[c] = h(0, 0)[c] * inverse;
      sv[c] = (h(0, 1)[c] - w(0, 1) * s[c]) * inverse;
      svv[c] = (h(0, 2)[c] - twiceW01 * sv[c] - w(0, 2) * s[c]) * inverse;
      su[c] = (h(1, 0)[c] - w(1, 0) * s[c]) * inverse;
      suv[c] = (h(1, 1)[c] - w(0, 1) * su[c] - w(1, 0) * sv[c] - w(1, 1) * s[c]) * inverse;
      suu[c] = (h(2, 0)[c] - twiceW10 * su[c] - w(2, 0) * s[c]) * inverse;
    }
    elem(0, 0) = {s[0], s[1], s[2]};
    elem(0, 1) = {sv[0], sv[1], sv[2]};
    elem(0, 2) = {svv[0], svv[1], svv[2]};
    elem(1, 0) = {su[0], su[1], su[2]};
    elem(1, 1) = {suv[0], suv[1], suv[2]};
    elem(2, 0) = {suu[0], suu[1], suu[2]};
    return;
  }
  // Ascending k and l ensure that the lower derivatives read by the quotient rule are already in
  // this matrix.
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l < columns && k + l <= order; ++l) {
      elem(k, l) = quotientDerivative(homogeneous, *this, k, l, inverse);
    }
  }
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Flat3 const& flat) {
  out << out.margin() << "Gk_Flat3 : " << flat.uSize() << out.endLine();
  norbel::Indent const indent(out);
  for (int i = 0; i < flat.uSize(); ++i) {
    out << out.margin();
    for (int j = 0; j < flat.vSize(); ++j) out << flat.elem(i, j) << out.separator();
    out << out.endLine();
  }
  // Prints the stored normal without computing it.
  return out << out.margin() << "Normal: " << flat.normal_ << out.endLine();
}
