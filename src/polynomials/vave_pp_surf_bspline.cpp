#include <norbel/polynomials/vave_bs_net_util.h>
#include <norbel/polynomials/vave_bs_surf.h>
#include <norbel/polynomials/vave_pp_surf.h>

#include <algorithm>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "polynomials/patch_strips.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

constexpr Check kBadURange{kSource, 1486, "the u range is empty or ends off the surface"};
constexpr Check kBadVRange{kSource, 1489, "the v range is empty or ends off the surface"};
constexpr Check kUnlikePatches{kSource, 1490, "a patch is missing or has another dimension"};

/// One direction of a B-spline whose spans are Bezier pieces.
struct Spans : StripRun {
  int degree = 1;

  int breakCount() const { return static_cast<int>(breaks.size()); }
  int count() const { return breakCount() - 1; }
  int pointCount() const { return count() * degree + 1; }

  /// In full form.
  std::vector<int> multiplicities() const {
    std::vector<int> result(breaks.size(), degree);
    result.front() = result.back() = degree + 1;
    return result;
  }
};

/// The patches of those spans, v running fastest.
using Block = std::vector<VAVE_PP_Patch const*>;

/// Where patches share control points, the later one's stand.
std::vector<double> controlPointsOf(Block const& block, Spans const& u, Spans const& v) {
  int const dim = block.front()->m_Dim;
  std::vector<double> points(static_cast<std::size_t>(u.pointCount()) * v.pointCount() * dim);
  power_basis::Polynomial const net{points.data(), u.pointCount() - 1, v.pointCount() * dim};
  auto patch = block.begin();
  for (int i = 0; i < u.count(); ++i) {
    for (int j = 0; j < v.count(); ++j) {
      std::unique_ptr<VAVE_Bez_CntrMat> const bezier((*patch++)->GetBezCntrMat(u.degree, v.degree));
      power_basis::ConstPolynomial const rows{bezier->m_pCntrPts, u.degree, (v.degree + 1) * dim};
      for (int a = 0; a <= u.degree; ++a) {
        std::copy_n(rows[a], rows.dim, net[i * u.degree + a] + j * v.degree * dim);
      }
    }
  }
  return points;
}

KVORBSplineNetDef3D thinnedNet(std::unique_ptr<VAVE_BS_Surf> spline, double knotTolerance) {
  if (!spline) return {};
  spline->RemoveAllExtraKnots();
  return spline->GetGkBsSurf(knotTolerance);
}

}  // namespace

VAVE_BS_Surf* VAVE_PP_Surf::GetBsSurf(double uLow, double vLow, double uHigh, double vHigh) const {
  Spans u{columns().runOver(uLow, uHigh)};
  Spans v{rows().runOver(vLow, vHigh)};
  bool const hasColumns = require(!u.breaks.empty(), kBadURange);
  bool const hasRows = require(!v.breaks.empty(), kBadVRange);
  if (!hasColumns || !hasRows) return nullptr;

  VAVE_PP_Patch const* const first = patchAt(u.firstStrip, v.firstStrip);
  Block block;
  for (int i = 0; i < u.count(); ++i) {
    for (int j = 0; j < v.count(); ++j) {
      VAVE_PP_Patch const* const patch = patchAt(u.firstStrip + i, v.firstStrip + j);
      if (!require(patch && patch->m_Dim == first->m_Dim, kUnlikePatches)) return nullptr;
      u.degree = std::max(u.degree, patch->m_UDegree);
      v.degree = std::max(v.degree, patch->m_VDegree);
      block.push_back(patch);
    }
  }

  bool const wholeU = u.count() == m_NumU;
  bool const wholeV = v.count() == m_NumV;
  return new VAVE_BS_Surf(u.degree, v.degree, u.pointCount(), v.pointCount(), first->m_Dim,
                          first->m_IsRational, controlPointsOf(block, u, v).data(), u.breakCount(),
                          v.breakCount(), u.multiplicities().data(), v.multiplicities().data(),
                          u.breaks.data(), v.breaks.data(), wholeU && IsUClosed(),
                          wholeV && IsVClosed(), wholeU && IsUPeriodic(), wholeV && IsVPeriodic());
}

KVORBSplineNetDef3D VAVE_PP_Surf::GetGkBsSurf(double uLow, double vLow, double uHigh,
                                              double vHigh) const {
  return thinnedNet(std::unique_ptr<VAVE_BS_Surf>(GetBsSurf(uLow, vLow, uHigh, vHigh)),
                    Gk_Def::FuzzKnot);
}

KVORBSplineNetDef3D VAVE_PP_Surf::GetGkBsSurf(double tol, bool removeDegenerate) const {
  auto const [u, v] = GetUVBox();
  KVORBSplineNetDef3D net = thinnedNet(
      std::unique_ptr<VAVE_BS_Surf>(GetBsSurf(u.m_Low, v.m_Low, u.m_High, v.m_High)), tol);
  if (removeDegenerate) VAVE_BSNetUtil3(net).removeDegen();
  return net;
}
