/*
 * Joins a grid of patches into one surface and passes each evaluation to the patch that holds its
 * parameters. The surface owns the patches once adopt has taken them, but not the array that lists
 * them. Column and row strips let the same code look up indices, cut iso curves and close joints
 * in u and in v. A surface built from patches closes its inner joints before its ends are judged;
 * one built from a net takes its end conditions from the net.
 */
#include <norbel/polynomials/vave_pp_surf.h>

#include <algorithm>

#include "PrivateInterfaces/check.h"
#include "polynomials/patch_strips.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

constexpr Check kNoPatchesGiven{kSource, 1309, "a surface needs at least one patch"};
constexpr Check kSurfaceIsEmpty{kSource, 1391, "the surface has no patches"};
constexpr Check kNoSuchColumn{kSource, 1392, "the u index is out of range"};
constexpr Check kNoSuchRow{kSource, 1393, "the v index is out of range"};
constexpr Check kPointIsNot3D{kSource, 1952, "the point does not have three coordinates"};

}  // namespace

VAVE_PP_Surf::VAVE_PP_Surf(KVORBSplineNetDef3D const& net)
    : m_UEndCond(net.isUPeriodic() ? kPeriodic : kOpen),
      m_VEndCond(net.isVPeriodic() ? kPeriodic : kOpen) {
  VAVE_PP_Patch** grid = nullptr;
  int numU = 0;
  int numV = 0;
  GetPPFromGkBs3(net, &grid, &numU, &numV);
  // This frees the array alone; adopt takes over the patches.
  std::unique_ptr<VAVE_PP_Patch*[]> const array(grid);
  adopt(numU, numV, grid);
}

VAVE_PP_Surf::VAVE_PP_Surf(int numU, int numV, VAVE_PP_Patch* const* grid) {
  // Adopted before anything can abort, so that unwinding deletes them.
  adopt(numU, numV, grid);
  require(!m_pPatches.empty(), kNoPatchesGiven);
  Make_G0_Continuous();
  SetEndCond();
}

VAVE_PP_Surf::~VAVE_PP_Surf() = default;

void VAVE_PP_Surf::adopt(int numU, int numV, VAVE_PP_Patch* const* grid) {
  // Without a usable grid the members keep their initial values, so m_pPatches stays empty.
  if (numU < 1 || numV < 1 || !grid) return;
  // Widened before multiplying: 50000 by 50000 patches would overflow a 32-bit int.
  m_pPatches = decltype(m_pPatches)(grid, grid + static_cast<std::ptrdiff_t>(numU) * numV);
  m_NumU = numU;
  m_NumV = numV;
}

VAVE_PP_Patch* VAVE_PP_Surf::GetPatch(int i, int j) const {
  require(!m_pPatches.empty(), kSurfaceIsEmpty);
  require(i >= 0 && i < m_NumU, kNoSuchColumn);
  require(j >= 0 && j < m_NumV, kNoSuchRow);
  return patchAt(i, j);
}

VAVE_UVBox VAVE_PP_Surf::GetUVBox() const {
  VAVE_PP_Patch const* const first = patchAt(0, 0);
  VAVE_PP_Patch const* const last = patchAt(m_NumU - 1, m_NumV - 1);
  if (!first || !last) return {0.0, 0.0, 0.0, 0.0};
  // Relies on the parameters rising from the first patch to the last.
  return {first->m_UStartParam, first->m_VStartParam, last->m_UEndParam, last->m_VEndParam};
}

int VAVE_PP_Surf::GetUPatchIndex(double u) const { return columns().indexOf(u); }
int VAVE_PP_Surf::GetVPatchIndex(double v) const { return rows().indexOf(v); }

VAVE_PP_Patch const* VAVE_PP_Surf::patchHolding(double u, double v) const {
  return patchAt(GetUPatchIndex(u), GetVPatchIndex(v));
}

VAVE_Point* VAVE_PP_Surf::Eval(double u, double v) const {
  VAVE_PP_Patch const* const patch = patchHolding(u, v);
  return patch ? patch->Eval(u, v) : nullptr;
}

int VAVE_PP_Surf::Eval(double u, double v, double* out) const {
  VAVE_PP_Patch const* const patch = patchHolding(u, v);
  // The result is 1, with out left untouched, when no patch holds the parameters.
  if (!patch) return 1;
  VAVE_Point const point = pointAt(*patch, u, v);
  require(point.m_Dim == 3, kPointIsNot3D);
  std::copy_n(point.m_pCoords, point.m_Dim, out);
  return 0;
}

bool VAVE_PP_Surf::EvalUDeriv(double u, double v, int order, VAVE_Point* out) const {
  VAVE_PP_Patch const* const patch = patchHolding(u, v);
  return patch && patch->EvalUDeriv(u, v, order, out);
}

bool VAVE_PP_Surf::EvalVDeriv(double u, double v, int order, VAVE_Point* out) const {
  VAVE_PP_Patch const* const patch = patchHolding(u, v);
  return patch && patch->EvalVDeriv(u, v, order, out);
}

VAVE_Point VAVE_PP_Surf::EvalNormal(double u, double v) const {
  VAVE_PP_Patch const* const patch = patchHolding(u, v);
  return patch ? patch->EvalNormal(u, v) : VAVE_Point(3);
}

void VAVE_PP_Surf::EvalNormal(double u, double v, double* out) const {
  VAVE_Point const normal = EvalNormal(u, v);
  // The length is that of the patch normal, which is shorter than 1 unless the tangents are
  // perpendicular.
  std::copy_n(normal.m_pCoords, normal.m_Dim, out);
}

VAVE_PP_Crv* VAVE_PP_Surf::MakeCrvUIsoparam(double u) const {
  return columns().isoCurve(u).release();
}

VAVE_PP_Crv* VAVE_PP_Surf::MakeCrvVIsoparam(double v) const { return rows().isoCurve(v).release(); }

// Backwards, so that each patch is snapped onto neighbours that will not move again.
int VAVE_PP_Surf::Make_G0_Continuous() {
  for (int i = m_NumU - 1; i >= 0; --i) {
    for (int j = m_NumV - 1; j >= 0; --j) {
      // For 2 by 2 patches the order is (1, 1), (1, 0), (0, 1), (0, 0). In the last column i + 1
      // equals m_NumU, so snap is also called with an index past the grid.
      columns().snap(i, i + 1, j);
      rows().snap(j, j + 1, i);
    }
  }
  return 0;
}

void VAVE_PP_Surf::SetEndCond() {
  columns().settle(m_UEndCond);
  rows().settle(m_VEndCond);
}

void VAVE_PP_Surf::apply(KVORMorph3D const& morph) {
  // Both sides of a joint get the same morph, so patches that met still meet; the end conditions
  // are not judged again.
  for (auto const& patch : m_pPatches) {
    if (patch) patch->apply(morph);
  }
}
