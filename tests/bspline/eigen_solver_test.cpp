/*
 * Solves random, hand-worked and non-square matrices and checks the results against the definition
 * of an eigenpair. Column j of the vector matrix belongs to eigenvalue j.
 */
#include <norbel/bspline/gk_eigensolver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/random.h"
#include "support/reports.h"

namespace {

TEST(EigenSolver, DiagonalisesTheUpperTriangle) {
  Random random;
  for (int n : {0, 1, 2, 3, 4, 7, 10, 20}) {
    for (double size : {1.0, 1e-30, 1e30}) {
      SCOPED_TRACE(testing::Message() << "order " << n << ", size " << size);
      KVORMatrixOfdouble a(n, n);
      // The lower triangle gets values of its own, so a solver that read it would fail the check
      // below, which mirrors the upper triangle through min and max.
      for (int i = 0; i < n * n; ++i) a.elem(i / n, i % n) = random.real(-size, size);

      Gk_EigenSolver solver(a);
      solver.solve();
      ASSERT_EQ(solver.eigenValues().size(), n);
      KVORMatrixOfdouble const& v = solver.eigenVectors();
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          double image = 0.0, overlap = 0.0;
          for (int k = 0; k < n; ++k) {
            image += a.elem(std::min(i, k), std::max(i, k)) * v.elem(k, j);
            overlap += v.elem(k, i) * v.elem(k, j);
          }
          EXPECT_NEAR(image, solver.eigenValues()[j] * v.elem(i, j), 1e-13 * size);
          EXPECT_NEAR(overlap, i == j ? 1.0 : 0.0, 1e-13);
        }
      }
    }
  }
}

TEST(EigenSolver, KeepsTheOrderOfTheDiagonal) {
  KVORMatrixOfdouble a(3, 3);
  a.elem(0, 0) = 9.0;
  a.elem(1, 1) = a.elem(2, 2) = 2.0;
  a.elem(1, 2) = 1.0;
  Gk_EigenSolver solver(a);
  solver.solve();

  // The block of 2s with 1 beside them has the eigenvalues 2 - 1 and 2 + 1, so values sorted by
  // size would fail. Row j of the table is eigenvector j, the transpose of the solver's layout.
  double const r = std::sqrt(0.5);
  double const values[] = {9, 1, 3};
  double const vectors[3][3] = {{1, 0, 0}, {0, r, -r}, {0, r, r}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_DOUBLE_EQ(solver.eigenValues()[j], values[j]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(solver.eigenVectors().elem(i, j), vectors[j][i], 1e-15);
  }
}

TEST(EigenSolver, LeavesAMatrixThatIsNotSquare) {
  for (int rows : {2, 3}) {
    // The shapes are 2 by 3 and 3 by 2, and the report is due before solve runs.
    Gk_EigenSolver solver(KVORMatrixOfdouble(rows, 5 - rows, 1.0));
    EXPECT_TRUE(reported({"gk_eigensolver:39"}));
    solver.solve();
    EXPECT_EQ(std::ranges::count(solver.eigenValues(), 0.0), rows);
  }
}

}  // namespace
