/*
 * Checks that the tridiagonal solver and the cubic interpolator for whole rows of points do to
 * each column what their single-curve counterparts do. The tests also pin down sharing: the solver
 * must leave its input alone, whereas the interpolator writes into the net it was given, and
 * several curves can use one partition.
 */
#include <norbel/nets/KVORBInterpPolygon.h>

#include "support/matchers.h"
#include "support/splines.h"

namespace {

KVORPolygonWeight3D column(KVORPolygonNetWeight3D const& net, int j) {
  KVORPolygonWeight3D points;
  for (KVORPolygonWeight3D const& row : net) points.add(row[j]);
  return points;
}

void expectColumn(KVORPolygonNetWeight3D const& net, int j, KVORPolygonWeight3D const& expected) {
  // A failed size check leaves this helper but not the calling test, which goes on to its next
  // column.
  ASSERT_EQ(net.size(), expected.size());
  for (int i = 0; i < net.size(); ++i) EXPECT_TRUE(isNear(net[i][j], expected[i])) << i;
}

KVORBSplineDefPolygon3D sampleRows() {
  return splineOn<norbel::Rows3D>(knotsOf(3, {{0, 3}, {1, 2}, {1.4, 1}, {3, 3}, {3.5, 3}}), true);
}

TEST(RowSolver, SolvesEachColumnAndSharesNothingWithItsInput) {
  // Sizes 1 and 2 are edge cases of a periodic system: the equations before and after a given one
  // are then the same equation.
  for (int n : {1, 2, 5}) {
    KVORPolygonNetWeight3D input = sampleRows().controlPoints();
    input.endShrink(input.size() - n);
    KVORPolygonNetWeight3D const before = input.Copy();
    Gk_TriDiagSys system;
    for (int r = 0; r < n; ++r) system.addEquation(0.3 + 0.1 * r, 2.0 + r, -0.7);
    KVORTriDiagSolverPolygonWeight3D const rowSolver(system);
    KVORTriDiagSolverWeightPoint3D const pointSolver(system);

    for (bool periodic : {false, true}) {
      KVORPolygonNetWeight3D product = rowSolver.apply(input, periodic);
      KVORPolygonNetWeight3D solution = rowSolver.solve(input, periodic);
      for (int j = 0; j < input[0].size(); ++j) {
        expectColumn(product, j, pointSolver.apply(column(before, j), periodic));
        expectColumn(solution, j, pointSolver.solve(column(before, j), periodic));
      }
      // Scaling the results in place would show up in `input` if they shared rows with it.
      product *= 2.0;
      solution *= 2.0;
      expectColumn(input, 0, column(before, 0));
    }
  }
}

template <class Interpolator>
void estimateAndReverse(Interpolator& interpolator) {
  interpolator.computeBeginTangent();
  interpolator.computeMinusTangent(1);
  // Break 3 of the sample has multiplicity 3, a corner for a cubic, so its tangents before and
  // after are estimated separately.
  interpolator.computeMinusTangent(3);
  interpolator.computePlusTangent(3);
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  interpolator.reverse();
}

TEST(RowInterpolation, InterpolatesEachColumnInTheCallersNet) {
  KVORBSplineDefPolygon3D const source = sampleRows();
  Gk_Partition const& knots = source.knots();

  // All tangent rows start as one and the same row.
  KVORPolygonNetWeight3D const net(knots.pointCount(), KVORPolygonWeight3D(3, {}));
  KVORBInterpPolygonWeight3D interpolator(knots.Copy(), net, false, false);
  for (int i = 0; i < knots.breakCount(); ++i) {
    interpolator.iPoint(i) = deBoor(source, knots.value(i));
  }
  // Copied once the points are set but before any tangent is estimated, because the estimates land
  // in `net` and the single curves must start from the same state.
  KVORPolygonNetWeight3D const given = net.Copy();
  estimateAndReverse(interpolator);

  for (int j = 0; j < 3; ++j) {
    KVORBInterpWeightPoint3D curve(knots.Copy(), column(given, j), false, false);
    estimateAndReverse(curve);
    expectColumn(net, j, curve.rows);
    expectColumn(interpolator.bspline().controlPoints(), j, curve.bspline().controlPoints());
  }
}

TEST(RowInterpolation, ReproducesAnyCubic) {
  for (auto const& [name, rows] : sampleSplines<norbel::Rows3D>()) {
    if (rows.degree() != 3) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(sameShape(KVORBInterpPolygonWeight3D(rows).bspline(), rows));
  }
}

TEST(RowInterpolation, ReversesManyCurvesOnOnePartition) {
  KVORBSplineDefPolygon3D const source = sampleRows();
  Gk_InterpPartition partition(source.knots().Copy(), false);
  KVORPolygonNetWeight3D curves;
  for (int j = 0; j < 3; ++j) {
    curves.add(
        KVORBInterpWeightPoint3D(partition, column(source.controlPoints(), j), false, true).rows);
  }

  // The shared partition is reversed once, after all the curves are built. Each curve below then
  // reverses just its rows, as reversing the partition again would turn it back.
  partition.reverse();
  for (int j = 0; j < 3; ++j) {
    KVORBInterpWeightPoint3D curve(partition, curves[j], false, false);
    EXPECT_TRUE(curve.partition.system.diagonal.sharesWith(partition.system.diagonal));
    curve.reverseRows();
    // Reversal negates the parameter, so the source's value at 0.8 is found at −0.8.
    EXPECT_TRUE(isNear(deBoor(curve.bspline(), -0.8), deBoor(source, 0.8)[j]));
  }
}

}  // namespace
