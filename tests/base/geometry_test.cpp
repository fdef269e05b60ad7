/*
 * Tests points, weighted points, morphs, boxes and matrices against values worked out by hand or a
 * second route to the same result. Exact comparison is used where the arithmetic leaves no
 * rounding, and isNear elsewhere. The random morphs come from skewMorph, so the general case is
 * tested and not just rotations.
 */
#include <norbel/base/KVORBox.h>
#include <norbel/base/KVORMatrix.h>
#include <norbel/base/KVORMorph.h>

#include "support/matchers.h"
#include "support/random.h"

namespace {

// Must stay a compile error, since the assignment would silently drop the weight.
static_assert(!std::is_assignable_v<KVORPoint3D&, KVORWeightPoint3D>);

template <int Dim>
norbel::Morph<Dim> skewMorph(Random& random) {
  norbel::Affine<Dim> affine;
  // Shifting each column by its own random vector leaves them in general neither perpendicular nor
  // of equal length.
  for (int i = 0; i < Dim; ++i) affine.SetColumn(i, affine.GetColumn(i) + random.point<Dim>(0.4));
  return {affine, random.point<Dim>(5.0), random.real(0.5, 3.0)};
}

TEST(Point, NormalizesVectorsOfAnySize) {
  // Squaring these sizes fails in both directions: 5e-324 squared is 0 and 1e200 squared is
  // infinite, so a plain square root of the sum would not do.
  for (double const size : {1.0, 1e-160, 5e-324, 1e200}) {
    EXPECT_TRUE(isNear(KVORPoint3D(3 * size, 0, -4 * size).Normalize(), {0.6, 0, -0.8})) << size;
  }
  EXPECT_EQ(KVORPoint2D().Normalize(), KVORPoint2D());
}

TEST(Point, OrthogonalizeGivesAUnitPerpendicular) {
  // An axis, equal components, a nearly vanishing component and a tiny vector.
  for (KVORPoint3D const& v : {KVORPoint3D(0, 0, 7), {1, 1, 1}, {-2, 1e-9, 0}, {0, 1e-200, 0}}) {
    EXPECT_NEAR(v.Orthogonalize().Length(), 1.0, 1e-15);
    EXPECT_NEAR(v.Orthogonalize() * v.Normalize(), 0.0, 1e-15);
  }
}

TEST(WeightPoint, WorksThroughTheAbstractPointWeightIncluded) {
  KVORWeightPoint3D point;
  KVORWeightPoint3D const other({1, 2, 3}, 2.0, true);
  KVORPoint& abstract = point;
  // Position (1, 2, 3) with weight 2 is held as (2, 4, 6, 2). Doubled and divided by 8 it is (0.5,
  // 1, 1.5, 0.5); subtracting and negating gives (1.5, 3, 4.5, 1.5), which is the same position
  // again.
  abstract = other;
  abstract += other;
  abstract /= 8.0;
  abstract.Substract(other);
  abstract.Negate();
  EXPECT_EQ(dumped(abstract), "(1.5, 3, 4.5, 1.5)");
  EXPECT_TRUE(abstract.IsWithinTolerance(other, 0.0));
}

TEST(WeightPoint, WeightZeroIsAVector) {
  KVORWeightPoint3D vector({3, 0, 4}, 0.0, false);
  EXPECT_EQ(vector.GetCoords(), KVORPoint3D(3, 0, 4));
  // The shift by 9 must not act on a vector; only the scale does, taking the length from 5 to 10.
  vector.Transform(KVORMorph3D({}, {9, 9, 9}, 2.0), false);
  EXPECT_EQ(vector.Length(), 10.0);
}

TEST(WeightPoint, TransformsAsItsPositionDoes) {
  Random random;
  KVORMorph3D const morph = skewMorph<3>(random);
  for (bool const asVector : {false, true}) {
    KVORPoint3D position(1, -2, 3);
    KVORWeightPoint3D weighted(position, -2.5, true);
    position.Transform(morph, asVector);
    weighted.Transform(morph, asVector);
    EXPECT_TRUE(isNear(weighted, {position, -2.5, true}));
  }
}

template <int Dim>
void expectCompositionAndInverse() {
  Random random;
  auto const first = skewMorph<Dim>(random);
  auto const second = skewMorph<Dim>(random);
  auto const p = random.point<Dim>();
  // The receiver is applied first: first.multiply(second) equals mapping by first and then by
  // second.
  EXPECT_TRUE(
      isNear(first.multiply(second).mapPosition(p), second.mapPosition(first.mapPosition(p))));
  EXPECT_TRUE(isNear(first.inverse().mapPosition(first.mapPosition(p)), p));
}

TEST(Morph, MultiplyRunsTheReceiverFirstAndInverseUndoesASkewMap) {
  expectCompositionAndInverse<2>();
  expectCompositionAndInverse<3>();
}

TEST(Morph, RotatesRightHandedAndKnowsAMirror) {
  // A third of a turn about the diagonal carries x to y, y to z and z to x, so (1, 2, 3) becomes
  // (3, 1, 2). Turning the other way would give (2, 3, 1).
  KVORMorph3D const turn({5, 5, 5}, Gk_Def::KVOR2PI / 3);
  EXPECT_TRUE(isNear(turn.mapPosition({1, 2, 3}), {3, 1, 2}));
  EXPECT_TRUE(isNear(turn.affine().GetRow(0), {0, 0, 1}));
  EXPECT_FALSE(turn.isMirror());

  KVORAffine3D flip;
  // Reversing one column makes the determinant negative; the turn and the scale of 2 leave its
  // sign alone.
  flip.SetColumn(1, {0, -1, 0});
  EXPECT_TRUE(turn.multiply({flip, {}, 2.0}).isMirror());
}

TEST(Box, HoldsOnlyWhatItWasGiven) {
  KVORBox3D box;
  // An empty box must add nothing, not even the origin.
  box.ExtendTo(KVORBox3D());
  EXPECT_TRUE(box.IsEmpty());
  box.ExtendTo(KVORPoint3D(5, 6, 7));
  box.ExtendTo(KVORBox3D(KVORPoint3D(9, 2, 8), KVORPoint3D(6, 3, 7)));
  EXPECT_EQ(box.low(), KVORPoint3D(5, 2, 7));
  EXPECT_EQ(box.high(), KVORPoint3D(9, 6, 8));
  // The corners are out of order in y, so the box has to sort each coordinate: y runs from 0 to 1.
  box.Set({1, 1, 1}, {2, 0, 2});
  EXPECT_EQ(box.high(), KVORPoint3D(2, 1, 2));
  box.Reset();
  EXPECT_EQ(box.high(), KVORPoint3D());
}

TEST(Matrix, CopiesAreIndependentOnAndOffTheHeap) {
  KVORMatrixOfKVORPoint3D copy;
  // One copy is reused for 6, 20, 20, 14 and 2 elements, so assignment meets growing, equal and
  // shrinking sizes.
  for (auto [rows, columns] : {std::pair{2, 3}, {4, 5}, {5, 4}, {7, 2}, {1, 2}}) {
    KVORMatrixOfKVORPoint3D matrix(rows, columns);
    matrix.elem(0, columns - 1) = {1, 2, 3};
    copy = matrix;
    // Overwriting the source would show in the copy if they shared storage.
    matrix.fill({9, 9, 9});
    copy.transpose();
    EXPECT_EQ(copy.uSize(), columns);
    EXPECT_EQ(copy.elem(columns - 1, 0), KVORPoint3D(1, 2, 3));
    EXPECT_EQ(copy.elem(0, rows - 1), KVORPoint3D());
  }
}

}  // namespace
