/*
 * Checks the tridiagonal systems of cubic spline interpolation and their solver.
 * Gk_InterpPartition turns knots into rows of lower, diagonal and upper coefficients and notes the
 * row of each break. The solver's apply takes control points through those rows to curve points,
 * and solve goes back. Expected values often come from a second way of computing them, such as
 * deBoor or a plain product of the rows. The flag given to apply and solve tells whether the
 * corner coefficients couple the first and last points.
 */
#include <norbel/bspline/KVORTriDiagSolver.h>
#include <norbel/bspline/gk_interppartition.h>

#include <array>
#include <utility>
#include <vector>

#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

KVORPolygonWeight3D randomPoints(Random& random, int count) {
  KVORPolygonWeight3D points;
  for (int i = 0; i < count; ++i) points.add({random.point<3>(), random.real(0.5, 2.0), true});
  return points;
}

// The size is asserted before anything is indexed. A failure there ends this helper but not the
// test that called it.
void expectSame(KVORPolygonWeight3D const& actual, KVORPolygonWeight3D const& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int i = 0; i < actual.size(); ++i) EXPECT_TRUE(isNear(actual[i], expected[i])) << i;
}

/// Clamped cubic knots with uneven spans and breaks of every multiplicity.
Gk_Partition randomClampedKnots(Random& random, int inner) {
  Gk_Partition knots = knotsOf(3, {{-1, 3}});
  for (int i = 0; i <= inner; ++i) {
    // Each break lies at least 0.2 past the one before, so the values rise strictly. With inner =
    // 0 the loop adds just the clamped end, which leaves a single span.
    knots.append(knots.value(i) + random.real(0.2, 2.0), i == inner ? 3 : random.integer(1, 3));
  }
  return knots;
}

// The exact counterpart of expectSame, for results that must agree without a tolerance.
void expectIdentical(KVORPolygonWeight3D const& actual, KVORPolygonWeight3D const& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
}

TEST(InterpolationSystem, LaysOutPointsAndTangentsByMultiplicity) {
  using Row = std::array<double, 3>;
  constexpr Row kI{0, 1, 0};
  struct Case {
    Gk_Partition knots;
    std::vector<int> rowOfBreak;
    std::vector<Row> rows;
  };
  // There is one row for each control point: 3 + 1 + 1 + 3 = 8 knots give 6 rows. A simple break
  // takes one row that mixes three points, with coefficients that add up to 1, as in 1/4 + 7/12 +
  // 1/6. A double break takes two rows; with spans of 1 and 2 around it, its curve point is 2/3 of
  // one control point and 1/3 of the next. A triple break takes three rows that each name a single
  // point.
  Case const cases[] = {
      {knotsOf(3, {{0, 3}, {1, 1}, {2, 1}, {3, 3}}),
       {0, 2, 3, 5},
       {kI, kI, {1. / 4, 7. / 12, 1. / 6}, {1. / 6, 7. / 12, 1. / 4}, kI, kI}},
      {knotsOf(3, {{0, 3}, {1, 2}, {3, 3}}), {0, 3, 5}, {kI, kI, kI, {2. / 3, 1. / 3, 0}, kI, kI}},
      {knotsOf(3, {{0, 3}, {1, 1}, {2, 3}, {4, 3}}),
       {0, 2, 4, 7},
       {kI, kI, {1. / 4, 1. / 2, 1. / 4}, kI, kI, kI, kI, kI}},
      {knotsOf(3, {{0, 3}, {1, 3}}), {0, 3}, {kI, kI, kI, kI}},
      {Gk_Partition(), {}, {}},
      {knotsOf(3, {}), {}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(dumped(c.knots));
    Gk_InterpPartition const partition(c.knots, false);
    Gk_TriDiagSys const& system = partition.system;
    EXPECT_EQ(std::vector(partition.rowOfBreak.begin(), partition.rowOfBreak.end()), c.rowOfBreak);
    ASSERT_EQ(system.size(), std::ssize(c.rows));
    for (int r = 0; r < system.size(); ++r) {
      // Packing the three coefficients into a point lets one comparison cover the whole row.
      EXPECT_TRUE(isNear(KVORPoint3D(system.lower[r], system.diagonal[r], system.upper[r]),
                         KVORPoint3D(c.rows[r][0], c.rows[r][1], c.rows[r][2]), 1e-15));
    }
  }
}

TEST(InterpolationSystem, IsSafeToBuildOnUnclampedKnots) {
  // A cubic with n knots has n - 2 control points, so these give 9, 0 and 5 rows. The coefficients
  // are only required to be finite; their values are not checked.
  for (Gk_Partition const& knots : {uniformKnots(3, -2, 8), uniformKnots(3, 0, 1),
                                    knotsOf(3, {{0, 3}, {1, 1}, {2, 1}, {3, 2}})}) {
    Gk_InterpPartition const partition(knots, true);
    EXPECT_EQ(partition.system.size(), knots.n_knots() - 2);
    for (double entry : partition.system.diagonal) EXPECT_TRUE(std::isfinite(entry));
  }
}

TEST(InterpolationSystem, WritesAStaircase) {
  Gk_TriDiagSys system;
  // The lower coefficient is the row number, so the first figure of each printed line tells which
  // row it is.
  for (int r = 0; r < 4; ++r) system.addEquation(r, 0.5, 7);
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  EXPECT_TRUE(system.debug(out));

  std::string const gap = dumped(KVORStreamFormatter::separator());
  std::string const rest = gap + "0.5" + gap + "7\n";
  // Rows 0 and 1 start at the margin, and a later row r is indented by 6 (r - 1) spaces.
  EXPECT_EQ(stream.str(), "0" + rest + "1" + rest + "      2" + rest + "            3" + rest);
}

TEST(TriDiagSolver, TakesControlPointsToCurvePointsAndBack) {
  Random random;
  for (int trial = 0; trial < 40; ++trial) {
    Gk_Partition const knots = randomClampedKnots(random, 2 * trial);
    Gk_InterpPartition const partition(knots, false);
    // The last break owns the last row, which also keeps the row numbers used as indices below
    // within b.
    ASSERT_EQ(partition.system.size(), partition.rowOfBreak.back() + 1);

    KVORTriDiagSolverWeightPoint3D const solver(partition.system);
    KVORPolygonWeight3D const x = randomPoints(random, knots.pointCount());
    KVORPolygonWeight3D const b = solver.apply(x, false);
    for (int i = 0; i < knots.breakCount(); ++i) {
      // Only the rows of breaks hold points on the curve; the rows between them are covered by
      // solving back to x.
      EXPECT_TRUE(isNear(b[partition.rowOfBreak[i]], deBoor(knots, x, knots.value(i))));
    }
    expectSame(solver.solve(b, false), x);
    // On clamped knots the first row has no lower and the last row no upper coefficient, so the
    // periodic solve has nothing to wrap and must agree.
    expectSame(solver.solve(b, true), x);
  }
}

// The pivots that a system keeps with its rows give to the bit what elimination of the rows alone
// gives: after the rows were built from knots, added one by one, or reversed with their knots.
TEST(TriDiagSolver, SolvesAlikeWithTheSystemsOwnPivotsOrWithout) {
  Random random;
  for (int trial = 0; trial < 20; ++trial) {
    Gk_InterpPartition partition(randomClampedKnots(random, 3 * trial), false);
    Gk_TriDiagSys const& built = partition.system;
    ASSERT_NE(built.pivots(), nullptr);

    KVORTriDiagSolverWeightPoint3D added, written;
    for (int r = 0; r < built.size(); ++r) {
      added.addEquation(built.lower[r], built.diagonal[r], built.upper[r]);
      // Filling the arrays directly bypasses addEquation, so written has no stored pivots and must
      // eliminate from the rows alone.
      written.lower.add(built.lower[r]);
      written.diagonal.add(built.diagonal[r]);
      written.upper.add(built.upper[r]);
    }
    EXPECT_EQ(written.pivots(), nullptr);

    KVORPolygonWeight3D const b = randomPoints(random, built.size());
    KVORPolygonWeight3D const x = written.solve(b, false);
    expectIdentical(KVORTriDiagSolverWeightPoint3D(built).solve(b, false), x);
    expectIdentical(added.solve(b, false), x);

    // built refers to the system inside partition, so the comparisons with it have to be finished
    // before this reverses the rows. The system built afresh from the reversed knots then gives
    // the expected result.
    partition.reverse();
    Gk_InterpPartition const fresh(partition.Copy(), false);
    expectIdentical(KVORTriDiagSolverWeightPoint3D(partition.system).solve(b, false),
                    KVORTriDiagSolverWeightPoint3D(fresh.system).solve(b, false));
  }
}

/// Rows of random points, all as long, with an empty row beyond them.
KVORPolygonNetWeight3D randomRows(Random& random, int rows, int length) {
  KVORPolygonNetWeight3D net;
  for (int r = 0; r < rows; ++r) net.add(randomPoints(random, length));
  // This row has no equation of its own. The solver must carry it over, still empty, so that input
  // and result have the same size.
  net.add(KVORPolygonWeight3D());
  return net;
}

// Rows are solved column by column as points are, to the bit: into new rows, or into the rows of a
// net handed over for the solve, unless another holder still reads the net or one of its rows.
TEST(TriDiagSolver, SolvesRowsAsColumnsOfPointsAndInTheirOwnStorageOnlyWhenNoOneElseHoldsThem) {
  Random random;
  Gk_TriDiagSys oneRow;
  oneRow.addEquation(0.5, 3.0, 0.25);
  for (int trial = 0; trial < 12; ++trial) {
    // The first trial covers a system of one row, and the later ones use systems built from knots.
    Gk_TriDiagSys const system =
        trial == 0 ? oneRow : Gk_InterpPartition(randomClampedKnots(random, trial), false).system;
    int const rows = system.size();
    SCOPED_TRACE(rows);
    KVORTriDiagSolverWeightPoint3D const points(system);
    norbel::TriDiagSolver<norbel::Rows3D> const solver(system);
    KVORPolygonNetWeight3D const b = randomRows(random, rows, 1 + trial % 5);

    KVORPolygonNetWeight3D const x = solver.solve(b, false);
    ASSERT_EQ(x.size(), b.size());
    EXPECT_TRUE(x.back().empty());
    for (int j = 0; j < b[0].size(); ++j) {
      KVORPolygonWeight3D column;
      for (int r = 0; r < rows; ++r) column.add(b[r][j]);
      KVORPolygonWeight3D const solved = points.solve(column, false);
      for (int r = 0; r < rows; ++r) EXPECT_EQ(x[r][j], solved[r]) << r << ", " << j;
    }

    KVORPolygonNetWeight3D own = b.Copy();
    // Noted before the net is moved away: finding the same address in the result shows that the
    // row's storage was reused.
    KVORWeightPoint3D const* const firstRow = own[0].array().data();
    KVORPolygonNetWeight3D const inPlace = solver.solve(std::move(own), false);
    EXPECT_EQ(inPlace[0].array().data(), firstRow);
    for (int r = 0; r < b.size(); ++r) expectIdentical(inPlace[r], x[r]);

    KVORPolygonNetWeight3D sharedNet = b.Copy();
    KVORPolygonNetWeight3D const netHolder = sharedNet;
    KVORPolygonNetWeight3D sharedRow = b.Copy();
    // Holds only the last filled row, so a solver that looked just at the net or its first row
    // would miss this holder and overwrite its points.
    KVORPolygonWeight3D const rowHolder = sharedRow[rows - 1];
    for (KVORPolygonNetWeight3D* held : {&sharedNet, &sharedRow}) {
      KVORPolygonNetWeight3D const solved = solver.solve(std::move(*held), false);
      for (int r = 0; r < b.size(); ++r) expectIdentical(solved[r], x[r]);
    }
    // Both holders must still read the right-hand side and not the solution.
    for (int r = 0; r < b.size(); ++r) expectIdentical(netHolder[r], b[r]);
    expectIdentical(rowHolder, b[rows - 1]);
  }
}

TEST(TriDiagSolver, UsesTheCornersOnlyWhenPeriodic) {
  Random random;
  // At n = 2 both neighbours of a point are the same other point, so a corner and an inner
  // coefficient act on it together.
  for (int n = 2; n <= 11; ++n) {
    SCOPED_TRACE(n);
    KVORTriDiagSolverWeightPoint3D solver;
    for (int r = 0; r < n; ++r) {
      // The diagonal is at least 2.5, while the other two add up to at most 2 in size. The rows
      // are thus strictly diagonally dominant, and elimination works without exchanging rows.
      solver.addEquation(random.real(0.1, 1.0), random.real(2.5, 4.0), random.real(-1.0, -0.1));
    }
    KVORPolygonWeight3D const x = randomPoints(random, n);
    KVORPolygonWeight3D b;
    for (int r = 0; r < n; ++r) {
      // The indices wrap around: the lower coefficient of row 0 meets the last point, and the
      // upper one of the last row meets the first.
      b.add(solver.lower[r] * x[(r + n - 1) % n] + solver.diagonal[r] * x[r] +
            solver.upper[r] * x[(r + 1) % n]);
    }
    expectSame(solver.apply(x, true), b);
    expectSame(solver.solve(b, true), x);

    // Taking away the two wrapped terms gives the right-hand side for the same rows without
    // corners.
    b.front() -= solver.lower.front() * x.back();
    b.back() -= solver.upper.back() * x.front();
    expectSame(solver.apply(x, false), b);
    expectSame(solver.solve(b, false), x);
  }
}

TEST(TriDiagSolver, CopesWithOneRowNoRowsAndTooFewPoints) {
  KVORWeightPoint3D const p({1, 2, 3}, 2, true);
  KVORWeightPoint3D const zero;
  KVORTriDiagSolverWeightPoint3D solver;
  // Without rows the result is as long as the input and holds zero points.
  expectSame(solver.apply({p, p}, true), {zero, zero});
  expectSame(solver.solve_corner({p}), {zero});

  solver.addEquation(1, 4, 2);
  // A single periodic row wraps onto its own point, so apply adds up 1 + 4 + 2 = 7, while solve
  // divides by the diagonal 4.
  expectSame(solver.apply({p}, true), {7 * p});
  expectSame(solver.solve({p}, true), {p / 4});

  solver.addEquation(1, 4, 2);
  // Two rows but one point: the answer is a zero point for the one given, together with a report.
  expectSame(solver.solve({p}, true), {zero});
  EXPECT_TRUE(reportedThat("fewer points"));
}

}  // namespace
