/*
 * Moves points of arcs onto given targets by changing the polynomial coefficients in place.
 * Snapping a curve finds its nearest point, bends the arc that holds it, and then pulls the
 * adjoining arcs to the new ends of that arc. Gaps below the fuzz length are left alone.
 */
#include <norbel/polynomials/vave_pp_crv.h>

#include <optional>

#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

/// The chord between two unit vectors, of 2 at most, beyond which they count as opposed.
constexpr double kOpposedChord = 1.5;

/// The move from a point of an arc to `target`, in the arc's dimension; none if they coincide.
std::optional<VAVE_Point> gapFrom(VAVE_Point const& point, VAVE_Point const& target) {
  VAVE_Point gap = -1.0 * (point - target);
  if (gap.Length() >= Gk_Def::FuzzReal) return gap;
  return std::nullopt;
}

bool pullsEndBackwards(VAVE_PP_Arc const& arc, VAVE_Point const& gap) {
  if (arc.m_Degree == 1 || arc.m_Dim != 3 || gap.Length() <= Gk_Def::FuzzSnap) return false;
  // The chord is 2 sin(angle / 2), so 1.5 is passed at about 97 degrees: a sideways pull, with a
  // chord of 1.41, is still accepted.
  return distanceBetween(gap / gap.Length(), unitTangentAtFraction(arc, 1.0)) > kOpposedChord;
}

enum class Backwards { kRefuse, kAllow };

void snapEnd(VAVE_PP_Arc& arc, VAVE_Point const& target, Backwards backwards) {
  auto const gap = gapFrom(endOf(arc), target);
  if (!gap || (backwards == Backwards::kRefuse && pullsEndBackwards(arc, *gap))) return;
  power_basis::moveEnd(polynomialOf(arc), gap->m_pCoords);
}

void snapStart(VAVE_PP_Arc& arc, VAVE_Point const& target, Backwards backwards) {
  VAVE_Point const start = startOf(arc);
  VAVE_Point const end = endOf(arc);
  auto const gap = gapFrom(start, target);
  if (!gap) return;
  VAVE_Point const movedStart = start + *gap;
  // In the power basis the start is the constant term, so replacing it shifts the whole arc; the
  // end saved above is then put back.
  arc.SetStartCoeff(&movedStart);
  snapEnd(arc, end, backwards);
}

}  // namespace

bool VAVE_PP_Arc::SnapEndTo(VAVE_Point const& q) {
  snapEnd(*this, q, Backwards::kRefuse);
  return true;
}

bool VAVE_PP_Arc::SnapStartTo(VAVE_Point const& q) {
  snapStart(*this, q, Backwards::kRefuse);
  return true;
}

bool VAVE_PP_Arc::SnapTo(VAVE_Point const& q, double* /*param*/) {
  VAVE_Point nearest;
  double const s = fractionOf(*this, Invert(q, &nearest));
  if (auto const gap = gapFrom(nearest, q)) {
    power_basis::movePoint(polynomialOf(*this), s, gap->m_pCoords);
  }
  return true;
}

bool VAVE_PP_Crv::SnapTo(VAVE_Point const& q, double* param, double maxDist, bool limit) {
  VAVE_Point nearest;
  double const t = Invert(q, &nearest);
  // Set before the early returns, so a refused snap still reports the parameter found.
  if (param) *param = t;
  if (!arcAt(0)) return true;

  auto const gap = gapFrom(nearest, q);
  if (!gap) return true;
  if (limit && gap->Length() > maxDist) return false;

  int const i = GetArcIndex(t);
  m_pArcs[i]->SnapTo(q, nullptr);
  // A lone closed arc is its own neighbour, so its end condition is settled afresh instead.
  if (IsClosed() && NumArcs() == 1) {
    SetEndCond(GetDim());
  } else {
    reattachNeighbours(i);
  }
  return true;
}

// The joints must close whichever way they have moved, so here a pull backwards is allowed.
void VAVE_PP_Crv::reattachNeighbours(int i) {
  auto const neighbour = [&](int k) { return arcAt(IsClosed() ? (k + NumArcs()) % NumArcs() : k); };
  // In a closed curve of two arcs both neighbours are the same arc; snapStart keeps the end that
  // snapEnd has just placed.
  if (auto* before = neighbour(i - 1)) snapEnd(*before, startOf(*m_pArcs[i]), Backwards::kAllow);
  if (auto* after = neighbour(i + 1)) snapStart(*after, endOf(*m_pArcs[i]), Backwards::kAllow);
}
