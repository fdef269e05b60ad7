/*
 * Closes the joints of a piecewise curve and classifies how its ends meet. Between consecutive
 * arcs the earlier one is moved; the joint from the last arc back to the first is left to
 * SetEndCond. The condition stored there also tells the kink search whether to visit that closing
 * joint.
 */
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>

#include "polynomials/arc_geometry.h"

using namespace norbel;

void VAVE_PP_Crv::Make_G0_Continuous() {
  for (int i = 0; i + 1 < NumArcs(); ++i) {
    if (m_pArcs[i] && m_pArcs[i + 1]) m_pArcs[i]->SnapEndTo(startOf(*m_pArcs[i + 1]));
  }
}

void VAVE_PP_Crv::SetEndCond(int dim) {
  EndCond_Type = kOpen;
  VAVE_PP_Arc const* const first = arcAt(0);
  VAVE_PP_Arc* const last = arcAt(NumArcs() - 1);
  if (!first || !last) return;
  if (NumArcs() == 1 && first->m_Degree == 1) return;

  double const tol = VAVE_Shared::GetTol();
  auto const [low, high] = GetInterval();
  VAVE_Point const start = Eval(low);
  VAVE_Point const end = Eval(high);
  double const gap = distanceBetween(end, start);
  // Negated so that a NaN gap also leaves the curve open.
  if (!(gap <= tol)) return;

  VAVE_Point const middle = Eval(0.5 * (low + high));
  // A curve shrunk to a point has no gap either, yet it stays open.
  bool const collapsed = distanceBetween(middle, start) < tol && distanceBetween(middle, end) < tol;
  if (collapsed) return;

  if (Is3DCurve() && gap > Gk_Def::FuzzReal) last->SnapEndTo(startOf(*first));
  // The tangents are compared after the snap, which may have turned the end of the last arc.
  EndCond_Type = tangentsAgree(low, high, dim) ? kPeriodic : kClosed;
}

bool VAVE_PP_Crv::tangentsAgree(double a, double b, int dim) const {
  auto const unitTangent = [&](double t) {
    VAVE_Point tangent(std::max(dim, GetDim()));
    EvalDeriv(t, 1, &tangent);
    tangent.Normalize();
    return tangent;
  };
  return unitTangent(a) == unitTangent(b);
}

bool VAVE_PP_Crv::IsClosed(double a, double b) const {
  return IsClosed() && distanceBetween(Eval(a), Eval(b)) <= VAVE_Shared::GetZero();
}

bool VAVE_PP_Crv::IsPeriodic(double a, double b) const {
  return IsPeriodic() && IsClosed(a, b) && tangentsAgree(a, b, GetDim());
}

KVORDynamicArray<int> VAVE_PP_Crv::GetG1DiscArcIndices(double tol) const {
  KVORDynamicArray<int> kinks;
  // With three arcs a closed curve has three joints, the last comparing arc 2 with arc 0; an open
  // one has two.
  int const joints = IsClosed() ? NumArcs() : NumArcs() - 1;
  for (int i = 0; i < joints; ++i) {
    VAVE_PP_Arc const* const before = arcAt(i);
    VAVE_PP_Arc const* const after = arcAt((i + 1) % NumArcs());
    if (!before || !after) continue;
    VAVE_Point const jump =
        unitTangentAtFraction(*after, 0.0) - unitTangentAtFraction(*before, 1.0);
    if (jump.Length() > tol) kinks.add(i);
  }
  return kinks;
}
