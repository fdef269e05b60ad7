#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <limits>

#include "PrivateInterfaces/check.h"
#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

constexpr Check kNoArcsGiven{"vave_pp_crv", 1204, "a curve needs at least one arc"};
constexpr Check kCurveIsEmpty{"vave_pp_crv", 1830, "the curve has no arcs"};
constexpr Check kNoSuchArc{"vave_pp_crv", 1831, "the arc index is out of range"};

/// The first of the ascending ends that is not below t, or else the last. The loop has no branch to
/// mispredict.
int firstEndReaching(std::vector<double> const& ends, double t) {
  std::size_t first = 0;
  for (std::size_t count = ends.size(); count > 1; count -= count / 2) {
    first += ends[first + count / 2 - 1] < t ? count / 2 : 0;
  }
  return static_cast<int>(first);
}

}  // namespace

VAVE_PP_Crv::VAVE_PP_Crv(int count, VAVE_PP_Arc* const* arcs, int dim) {
  // Adopted before anything can abort, so that unwinding deletes them.
  if (arcs) adopt(count, arcs);
  require(NumArcs() > 0, kNoArcsGiven);
  Make_G0_Continuous();
  SetEndCond(dim);
}

VAVE_PP_Crv::VAVE_PP_Crv(VAVE_PP_Crv const& other) : EndCond_Type(other.EndCond_Type) {
  m_pArcs.reserve(other.m_pArcs.size());
  for (auto const& arc : other.m_pArcs) {
    m_pArcs.push_back(arc ? std::make_unique<VAVE_PP_Arc>(*arc) : nullptr);
  }
  indexArcEnds();
}

VAVE_PP_Crv::~VAVE_PP_Crv() = default;

void VAVE_PP_Crv::adopt(int count, VAVE_PP_Arc* const* arcs) {
  m_pArcs = std::vector<std::unique_ptr<VAVE_PP_Arc>>(arcs, arcs + std::max(count, 0));
  indexArcEnds();
}

void VAVE_PP_Crv::indexArcEnds() {
  m_ArcEnds.resize(m_pArcs.size());
  double end = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < NumArcs(); ++i) {
    if (m_pArcs[i]) end = std::max(end, m_pArcs[i]->m_EndParam);
    m_ArcEnds[i] = end;
  }
}

bool VAVE_PP_Crv::arcHolds(int i, double t, double tol) const {
  VAVE_PP_Arc const* const arc = arcAt(i);
  return arc && arc->m_StartParam - t <= tol && t - arc->m_EndParam <= tol;
}

int VAVE_PP_Crv::firstArcHolding(double t, double tol) const {
  int const hint = firstEndReaching(m_ArcEnds, t - tol);
  if (arcHolds(hint, t, tol)) {
    // Only near the start of this arc can an earlier one hold t too.
    if (t - m_pArcs[hint]->m_StartParam > tol || !arcHolds(hint - 1, t, tol)) return hint;
  }
  for (int i = 0; i < NumArcs(); ++i) {
    if (arcHolds(i, t, tol)) return i;
  }
  return kNoArc;
}

int VAVE_PP_Crv::lastArcHolding(double t, double tol) const {
  int last = firstArcHolding(t, tol);
  if (last == kNoArc) return kNoArc;
  for (int i = last + 1; i < NumArcs(); ++i) {
    if (!m_pArcs[i]) continue;
    if (!arcHolds(i, t, tol)) break;
    last = i;
  }
  return last;
}

VAVE_PP_Arc* VAVE_PP_Crv::GetArc(int i) const {
  require(NumArcs() > 0, kCurveIsEmpty);
  require(i >= 0 && i < NumArcs(), kNoSuchArc);
  return arcAt(i);
}

int VAVE_PP_Crv::GetArcIndex(double t) const {
  return std::max(firstArcHolding(t, VAVE_Shared::GetZero()), 0);
}

VAVE_Interval VAVE_PP_Crv::GetInterval() const {
  VAVE_PP_Arc const* const first = arcAt(0);
  VAVE_PP_Arc const* const last = arcAt(NumArcs() - 1);
  return first && last ? VAVE_Interval(first->m_StartParam, last->m_EndParam) : VAVE_Interval();
}

int VAVE_PP_Crv::GetDim() const { return arcAt(0) ? arcAt(0)->m_Dim : 0; }

bool VAVE_PP_Crv::IsRational() const { return arcAt(0) && arcAt(0)->m_IsRational; }

bool VAVE_PP_Crv::Is3DCurve() const { return GetDim() == (IsRational() ? 4 : 3); }

int VAVE_PP_Crv::GetMaxDegree() const {
  int degree = 0;
  for (auto const& arc : m_pArcs) {
    if (arc) degree = std::max(degree, arc->m_Degree);
  }
  return degree;
}

int VAVE_PP_Crv::GetMinDegree() const {
  int degree = arcAt(0) ? arcAt(0)->m_Degree : 0;
  for (auto const& arc : m_pArcs) {
    if (arc) degree = std::min(degree, arc->m_Degree);
  }
  return degree;
}

bool VAVE_PP_Crv::IsDegenerate() const {
  return std::ranges::all_of(m_pArcs, [](auto const& arc) { return !arc || arc->IsDegenerate(); });
}

double VAVE_PP_Crv::principalParam(double t) const {
  if (!IsClosed()) return t;
  auto const [start, end] = GetInterval();
  return Gk_Domain(start, end, 0.0).principalParam(t);
}

VAVE_Point VAVE_PP_Crv::Eval(double t) const {
  if (!arcAt(0)) return {};
  t = principalParam(t);
  VAVE_PP_Arc const* const arc = arcAt(firstArcHolding(t, VAVE_Shared::GetZero()));
  return arc ? pointAtFraction(*arc, fractionOf(*arc, t)) : VAVE_Point(GetDim());
}

int VAVE_PP_Crv::Eval(double t, int* dim, double** coords) const {
  VAVE_Point const point = Eval(t);
  *dim = point.m_Dim;
  *coords = new double[point.m_Dim];
  std::copy_n(point.m_pCoords, point.m_Dim, *coords);
  return 0;
}

bool VAVE_PP_Crv::EvalDeriv(double t, int order, VAVE_Point* out) const {
  t = principalParam(t);
  VAVE_PP_Arc const* const arc = arcAt(firstArcHolding(t, 0.0));
  return arc && arc->EvalDeriv(t, order, out);
}

void VAVE_PP_Crv::Reverse() {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->Reverse();
  }
  std::ranges::reverse(m_pArcs);
  indexArcEnds();
}

void VAVE_PP_Crv::ReverseU() {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->ReverseU();
  }
}

void VAVE_PP_Crv::Reparameterize(double scale, double shift) {
  Gk_LinMap const map(scale, shift);
  for (auto const& arc : m_pArcs) {
    if (!arc) continue;
    arc->SetStartParam(map.apply(arc->m_StartParam));
    arc->SetEndParam(map.apply(arc->m_EndParam));
  }
  indexArcEnds();
}

void VAVE_PP_Crv::apply(KVORMorph3D const& morph) {
  for (auto const& arc : m_pArcs) {
    if (arc) arc->apply(morph);
  }
}
