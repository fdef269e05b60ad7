// Bicubic interpolation of a converter's grid of samples: the knots from its parameters and
// multiplicities in u and in v, the slots from its points and tangents, and the net that passes
// through them.
//
// Input, as numbers (see fuzz.h):
//   u break count, v break count, u periodic (flag), v periodic (flag), tangent rule
//   the u break values and multiplicities; the v break values and multiplicities
//   the slots, row by row, as many as the knots lay out (three coordinates and a weight each)
// The tangent rule: 0 takes the slots as they are, 1 estimates the end tangents in u and in v, 2
// estimates every tangent that the knots give a slot.
//
// Checked: on knots clamped with three knots at each end whose inner breaks are simple and lie
// apart, in either direction, open nets and slots that are finite and below 1e100, the net is
// finite and passes through every point slot at its pair of breaks within 1e-9 of its largest
// coordinate. Not checked: other knots, which no slot layout fits; slots far from overflow,
// whose sums do.
#include <norbel/nets/KVORBInterpNet.h>

#include <algorithm>
#include <vector>

#include "fuzz.h"

namespace {

constexpr int kMaxBreaks = 12;

Gk_Partition readKnots(fuzz::Input& in, int breakCount) {
  std::vector<double> values(breakCount);
  std::vector<int> multiplicities(breakCount);
  in.reals(values);
  for (int& multiplicity : multiplicities) multiplicity = in.count(-1, 5);
  return {3, values.data(), breakCount, multiplicities.data(), breakCount, false, Gk_Def::FuzzKnot};
}

void estimateTangents(KVORBInterpNetWeightPoint3D& interpolator, int rule) {
  for (bool const inU : {true, false}) {
    Gk_InterpPartition const knots(inU ? interpolator.uKnots() : interpolator.vKnots(),
                                   inU ? interpolator.isUPeriodic() : interpolator.isVPeriodic());
    int const last = knots.interpolationCount() - 1;
    if (last < 1) continue;
    if (rule == 1) {
      if (knots.hasPlusTangent(0)) interpolator.computeBeginTangent(inU);
      if (knots.hasMinusTangent(last)) interpolator.computeEndTangent(inU);
      continue;
    }
    for (int i = 0; i <= last; ++i) {
      if (knots.hasMinusTangent(i)) interpolator.computeMinusTangent(inU, i);
      if (knots.hasPlusTangent(i)) interpolator.computePlusTangent(inU, i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  int const uBreaks = in.count(0, kMaxBreaks);
  int const vBreaks = in.count(0, kMaxBreaks);
  bool const uPeriodic = in.flag();
  bool const vPeriodic = in.flag();
  int const rule = in.count(0, 2);
  Gk_Partition const u = readKnots(in, uBreaks);
  Gk_Partition const v = readKnots(in, vBreaks);
  // As many slots as the knots lay out, which the interpolator takes for granted.
  Gk_InterpPartition const uSlots(u, uPeriodic);
  Gk_InterpPartition const vSlots(v, vPeriodic);
  if (uSlots.interpolationCount() < 1 || vSlots.interpolationCount() < 1) return 0;
  int const rows = uSlots.rowOfBreak[uSlots.interpolationCount() - 1] + 1;
  int const columns = vSlots.rowOfBreak[vSlots.interpolationCount() - 1] + 1;
  if (rows < 1 || columns < 1 || rows > 4 * kMaxBreaks || columns > 4 * kMaxBreaks) return 0;

  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  bool moderate = true;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      for (int c = 0; c < KVORWeightPoint3D::kSize; ++c) net[i][j][c] = in.real();
      moderate = moderate && fuzz::isModerate(net[i][j]);
    }
  }
  KVORPolynetWeightPoint3D const given = net.Copy();
  KVORBInterpNetWeightPoint3D interpolator(u, v, net, uPeriodic, vPeriodic);
  if (rule > 0) estimateTangents(interpolator, rule);
  interpolator.fixTangents(true);
  interpolator.fixTangents(false);
  KVORBSplineNetDef3D const surface = interpolator.bsplineNet();

  if (!moderate || uPeriodic || vPeriodic || !fuzz::isPlainCubic(u) || !fuzz::isPlainCubic(v))
    return 0;
  double scale = 1.0;
  for (auto const& row : surface.controlPoints()) {
    for (int j = 0; j < row.size(); ++j) {
      fuzz::expect(fuzz::isFinitePoint(row[j]), "the interpolating net is finite");
      for (int c = 0; c < KVORWeightPoint3D::kSize; ++c) {
        scale = std::max(scale, std::abs(row[j][c]));
      }
    }
  }
  for (int i = 0; i < uSlots.interpolationCount(); ++i) {
    for (int j = 0; j < vSlots.interpolationCount(); ++j) {
      KVORWeightPoint3D const& wanted = given[uSlots.rowOfBreak[i]][vSlots.rowOfBreak[j]];
      KVORWeightPoint3D const reached = surface.eval({uSlots.paramValue(i), vSlots.paramValue(j)});
      bool near = true;
      for (int c = 0; c < KVORWeightPoint3D::kSize; ++c) {
        near = near && std::abs(reached[c] - wanted[c]) <= 1e-9 * scale;
      }
      fuzz::expect(near, "the net meets each point");
    }
  }
  return 0;
}
