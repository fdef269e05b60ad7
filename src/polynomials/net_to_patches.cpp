/*
 * Splits a spline surface into one polynomial patch per pair of u and v knot spans. The net is
 * first made nonrational, then cut into strips along u, and each strip is transposed and cut along
 * v. The patches stay in smart pointers until the output array exists, and only then pass to the
 * caller as raw pointers.
 */
#include <norbel/polynomials/vave_bs_net_util.h>
#include <norbel/polynomials/vave_pp_surf.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "polynomials/bezier_segments.h"

using namespace norbel;

namespace {

constexpr int kDim = 3;

using Patches = std::vector<std::unique_ptr<VAVE_PP_Patch>>;

/// Writes the points of `rows` column after column.
void transposeInto(power_basis::ConstPolynomial rows, double* columns) {
  for (int offset = 0; offset < rows.dim; offset += kDim) {
    for (int i = 0; i <= rows.degree; ++i) columns = std::copy_n(rows[i] + offset, kDim, columns);
  }
}

// Each u span is cut out once, as a strip of whole rows. The columns of that strip are the control
// points of a spline along v, whose segments are Bezier nets in which u runs fastest.
Patches patchesOf(KVORBSplineNetDef3D const& net, std::vector<KnotSpan> const& uSpans,
                  std::vector<KnotSpan> const& vSpans) {
  int const p = net.uDegree();
  int const q = net.vDegree();
  std::size_t const rowLength = static_cast<std::size_t>(net.vSize()) * kDim;
  std::vector<double> points;
  points.reserve(net.uSize() * rowLength);
  for (KVORPolygonWeight3D const& row : net.controlNet()) appendPositions(row, points);

  std::vector<double> stripRows((p + 1) * rowLength);
  std::vector<double> stripColumns(stripRows.size());
  // A whole row counts as one point of high dimension, so one cut serves all columns. With p = 3,
  // q = 2 and 5 points along v, the strip has 4 rows of 15 numbers; transposed, it is 5 points of
  // 12, and each v segment takes 3 of those.
  power_basis::Polynomial const strip{stripRows.data(), p, net.vSize() * kDim};
  VAVE_Bez_CntrMat const bezier(p, q, kDim, nullptr);

  Patches patches;
  patches.reserve(uSpans.size() * vSpans.size());
  for (KnotSpan const& u : uSpans) {
    cutSegment(net.uKnots(), u, points.data(), strip);
    transposeInto(strip, stripColumns.data());
    for (KnotSpan const& v : vSpans) {
      cutSegment(net.vKnots(), v, stripColumns.data(), {bezier.m_pCntrPts, q, (p + 1) * kDim});
      // With v in the inner loop, the patch of spans i and j stands at i · (number of v spans) +
      // j.
      patches.push_back(
          std::make_unique<VAVE_PP_Patch>(u.start, u.end, v.start, v.end, false, bezier));
    }
  }
  return patches;
}

}  // namespace

void GetPPFromGkBs3(KVORBSplineNetDef3D const& net, VAVE_PP_Patch*** patches, int* numU,
                    int* numV) {
  *patches = nullptr;
  *numU = *numV = 0;
  // An empty net leaves a null array and zero counts, which were set beforehand.
  if (net.isEmpty()) return;

  KVORBSplineNetDef3D const polynomial = VAVE_BSNetUtil3(net).makeNonRat();
  std::vector<KnotSpan> const uSpans = spansOf(polynomial.uKnots());
  std::vector<KnotSpan> const vSpans = spansOf(polynomial.vKnots());
  Patches made = patchesOf(polynomial, uSpans, vSpans);

  *patches = new VAVE_PP_Patch*[made.size()];
  // The array is allocated while `made` still owns the patches, so a failed allocation does not
  // leak them.
  std::ranges::transform(made, *patches, [](auto& patch) { return patch.release(); });
  *numU = static_cast<int>(uSpans.size());
  *numV = static_cast<int>(vSpans.size());
}
