/*
 * Does the algebra of affine maps of the (u, v) plane, in which each of two rows gives one image
 * coordinate as a·u + b·v + c. Inverting, composing and classifying a map all work on these rows,
 * and cases without an answer go to `report`.
 */
#include <norbel/bspline/gk_bilinmap.h>

#include "PrivateInterfaces/check.h"

namespace {

using norbel::Check;
using norbel::report;

constexpr Check kSingularInversion{"gk_bilinmap", 76, "a singular map cannot invert a point"};
constexpr Check kNoInverse{"gk_bilinmap", 141, "a singular map has no inverse"};
constexpr Check kNoOrientation{"gk_bilinmap", 285, "a singular map has no orientation"};
constexpr Check kMixedDirections{"gk_bilinmap", 313,
                                 "the map neither keeps u and v apart nor exchanges them"};
constexpr Check kNoStreamForm{"gk_bilinmap", 321, "a parameter-plane map has no stream form"};

/// The row that gives `row` of the image under `first`.
Gk_LinMapExt rowAfter(Gk_LinMapExt const& row, Gk_BiLinMap const& first) {
  // Substitutes the image under `first` into `row`, so the shifts of `first` are scaled too: u row
  // (2, 0, 1) after u row (3, 0, 5) gives 6u + 11.
  auto const [a, b, c] = row;
  return {a * first.uRow.uCoefficient + b * first.vRow.uCoefficient,
          a * first.uRow.vCoefficient + b * first.vRow.vCoefficient,
          c + a * first.uRow.shift + b * first.vRow.shift};
}

}  // namespace

// Each coefficient may differ by the tolerance, so equality is not transitive.
bool Gk_LinMapExt::operator==(Gk_LinMapExt const& other) const {
  return Gk_Func::equal(uCoefficient, other.uCoefficient, Gk_Def::FuzzReal) &&
         Gk_Func::equal(vCoefficient, other.vCoefficient, Gk_Def::FuzzReal) &&
         Gk_Func::equal(shift, other.shift, Gk_Def::FuzzReal);
}

void Gk_BiLinMap::reportSingularInversion() { report(kSingularInversion); }

Gk_BiLinMap Gk_BiLinMap::inverse() const {
  double const det = determinant();
  if (isZero(det)) report(kNoInverse);

  // Snapping to 0.0 also removes the -0.0 that negating a zero coefficient leaves. The shifts are
  // not snapped.
  auto const coefficient = [det](double cofactor) {
    double const quotient = cofactor / det;
    return isZero(quotient) ? 0.0 : quotient;
  };
  auto const [a, b, c] = uRow;
  auto const [d, e, f] = vRow;
  // Cofactors over the determinant: u' = 2u + 4 with v' = v has determinant 2 and inverts to u =
  // u'/2 - 2.
  return {{coefficient(e), coefficient(-b), (b * f - c * e) / det},
          {coefficient(-d), coefficient(a), (c * d - a * f) / det}};
}

Gk_BiLinMap& Gk_BiLinMap::compose(Gk_BiLinMap const& other, bool otherAfter) {
  Gk_BiLinMap const& first = otherAfter ? *this : other;
  Gk_BiLinMap const& last = otherAfter ? other : *this;
  // Both rows are computed before the assignment, because `first` or `last` refers to this map,
  // and `other` may as well.
  return *this = Gk_BiLinMap(rowAfter(last.uRow, first), rowAfter(last.vRow, first));
}

bool Gk_BiLinMap::isForward() const {
  double const det = determinant();
  if (isZero(det)) report(kNoOrientation);
  // Exchanging u and v has determinant -1, so it is not forward.
  return det > 0.0;
}

bool Gk_BiLinMap::isCross() const {
  auto const takesOnlyU = [](Gk_LinMapExt const& row) {
    return !isZero(row.uCoefficient) && isZero(row.vCoefficient);
  };
  auto const takesOnlyV = [](Gk_LinMapExt const& row) {
    return isZero(row.uCoefficient) && !isZero(row.vCoefficient);
  };
  // Shifts and signs play no part here; only which parameter each row depends on counts.
  bool const straight = takesOnlyU(uRow) && takesOnlyV(vRow);
  bool const crossed = takesOnlyV(uRow) && takesOnlyU(vRow);
  if (!straight && !crossed) report(kMixedDirections);
  return crossed;
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_BiLinMap const&) {
  report(kNoStreamForm);
  return out;
}
