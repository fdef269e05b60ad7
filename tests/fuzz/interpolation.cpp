// Cubic interpolation of a converter's samples: the knots from its parameters and multiplicities,
// the rows from its points and tangents, and the spline that passes through them.
//
// Input, as numbers (see fuzz.h):
//   dimension (2 or 3), break count, row count, tangent rule
//   the break values; the multiplicities
//   the rows, row by row (two or three coordinates and a weight each)
// The tangent rule: 0 takes the tangent rows as they are, 1 estimates the two end tangents, 2
// estimates every tangent that the knots give a row.
//
// Checked: on knots clamped with three knots at each end whose inner breaks are simple and lie
// apart, and rows that are finite and below 1e100, as many as the knots imply, the spline is
// finite and passes through every point row at its break within 1e-9 of its largest coordinate.
// Not checked: other knots, which no interpolation row layout fits; rows far from overflow, whose
// sums do.
#include <norbel/bspline/KVORBInterp.h>

#include <algorithm>
#include <vector>

#include "fuzz.h"

namespace {

constexpr int kMaxBreaks = 64;
constexpr int kMaxRows = 3 * kMaxBreaks;

template <int Dim>
void interpolate(fuzz::Input& in, int breakCount, int rowCount, int rule) {
  using Point = norbel::WeightPoint<Dim>;
  std::vector<double> values(breakCount);
  std::vector<int> multiplicities(breakCount);
  in.reals(values);
  for (int& multiplicity : multiplicities) multiplicity = in.count(-1, 5);
  Gk_Partition const knots(3, values.data(), breakCount, multiplicities.data(), breakCount, false,
                           Gk_Def::FuzzKnot);

  norbel::Polygon<Point> rows;
  for (int r = 0; r < rowCount; ++r) {
    Point point;
    for (int c = 0; c < Point::kSize; ++c) point[c] = in.real();
    rows.add(point);
  }

  norbel::BInterp<norbel::Weighted<Dim>> interpolator(knots, rows, false, false);
  int const last = interpolator.partition.interpolationCount() - 1;

  // The tangent rules and their conversion write the rows that the knots imply, which the caller
  // supplies; the solve itself tells too few rows.
  if (last < 0 || rows.size() <= interpolator.partition.rowOfBreak[last]) {
    fuzz::expect(interpolator.bspline().controlPoints().size() == rows.size(),
                 "a refused solve gives as many points as rows");
    return;
  }
  if (rule == 1) {
    if (interpolator.hasPlusTangent(0)) interpolator.computeBeginTangent();
    if (interpolator.hasMinusTangent(last)) interpolator.computeEndTangent();
  } else if (rule == 2 && last > 0) {
    for (int i = 0; i <= last; ++i) {
      if (interpolator.hasMinusTangent(i)) interpolator.computeMinusTangent(i);
      if (interpolator.hasPlusTangent(i)) interpolator.computePlusTangent(i);
    }
  }
  norbel::Polygon<Point> const given = rows.Copy();
  interpolator.fixTangents();
  norbel::BSplineDef<norbel::Weighted<Dim>> const spline = interpolator.bspline();

  bool const isTame =
      fuzz::isPlainCubic(knots) && rows.size() == knots.pointCount() &&
      std::ranges::all_of(rows, [](Point const& row) { return fuzz::isModerate(row); });
  if (!isTame) return;

  double scale = 1.0;
  for (Point const& point : spline.controlPoints()) {
    fuzz::expect(fuzz::isFinitePoint(point), "the interpolating spline is finite");
    for (int c = 0; c < Point::kSize; ++c) scale = std::max(scale, std::abs(point[c]));
  }
  auto const isNear = [&](Point const& a, Point const& b) {
    for (int c = 0; c < Point::kSize; ++c) {
      if (!(std::abs(a[c] - b[c]) <= 1e-9 * scale)) return false;
    }
    return true;
  };
  for (int i = 0; i <= last; ++i) {
    Point const& wanted = given[interpolator.partition.rowOfBreak[i]];
    Point const reached = spline.eval(interpolator.paramValue(i));
    fuzz::expect(isNear(reached, wanted), "the spline meets each point");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  int const dimension = in.count(2, 3);
  int const breakCount = in.count(0, kMaxBreaks);
  int const rowCount = in.count(0, kMaxRows);
  int const rule = in.count(0, 2);
  if (dimension == 2) {
    interpolate<2>(in, breakCount, rowCount, rule);
  } else {
    interpolate<3>(in, breakCount, rowCount, rule);
  }
  return 0;
}
