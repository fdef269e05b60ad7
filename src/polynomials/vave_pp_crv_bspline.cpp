#include <norbel/polynomials/vave_bs_util.h>
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>

#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

using BezierPieces = std::vector<std::unique_ptr<VAVE_Bez_CntrPts>>;

/// Owns the array into which a kernel curve was cut, but not the arcs.
struct ArcArray {
  template <class Kind>
  explicit ArcArray(BSplineDef<Kind> const& curve) {
    VAVE_PP_Arc** array = nullptr;
    PiecewiseUtil<Kind>::getPiecewiseFromGkBs(curve, &array, &count);
    arcs.reset(array);
  }

  std::unique_ptr<VAVE_PP_Arc*[]> arcs;
  int count = 0;
};

void closeJoint(VAVE_Bez_CntrPts& before, VAVE_Bez_CntrPts& after) {
  VAVE_Point const end = before.GetIthCtrlPt(before.m_Degree);
  VAVE_Point const start = after.GetIthCtrlPt(0);
  if (distanceBetween(end, start) >= Gk_Def::FuzzReal) {
    VAVE_Point const middle = 0.5 * (end + start);
    before.SetIthCtrlPt(middle, before.m_Degree);
    after.SetIthCtrlPt(middle, 0);
  }
}

/// Closes the joints and lays the points end to end, so that each joint keeps only its later one.
void chain(BezierPieces const& pieces, double* points) {
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    VAVE_Bez_CntrPts& piece = *pieces[k];
    if (k + 1 < pieces.size()) closeJoint(piece, *pieces[k + 1]);
    points = std::copy_n(piece.m_pCntrPts, (piece.m_Degree + 1) * piece.m_Dim, points);
    points -= piece.m_Dim;
  }
}

}  // namespace

/// What a range takes of one arc.
struct VAVE_PP_Crv::Piece {
  VAVE_PP_Arc const* arc;
  VAVE_Interval part;  ///< In the arc's own parameters.
  double knot;         ///< Where the piece starts, in the parameters of the range.

  bool missesArc() const {
    return part.m_Low >= arc->m_EndParam || part.m_High <= arc->m_StartParam;
  }

  VAVE_Bez_CntrPts* newBezier(int degree) const {
    bool const isWhole = part.m_Low == arc->m_StartParam && part.m_High == arc->m_EndParam;
    return isWhole ? arc->GetBezCntrPts(degree)
                   : arc->GetBezCntrPts(part.m_Low, part.m_High, degree);
  }
};

VAVE_PP_Crv::VAVE_PP_Crv(KVORBSplineDef3D const& curve) {
  ArcArray const array(curve);
  adopt(array.count, array.arcs.get());
  SetEndCond(3);
}

VAVE_PP_Crv::VAVE_PP_Crv(KVORBSplineDef2D const& curve) {
  ArcArray const array(curve);
  adopt(array.count, array.arcs.get());
  SetEndCond(2);
}

// A range that starts at a joint starts on the later arc, so that the earlier one adds no piece
// without length. Yet an arc shorter than the tolerance is geometry too: a range that holds some
// curve steps back onto an earlier arc as long as both what it would leave out and what it takes of
// that arc are wider than a knot.
int VAVE_PP_Crv::firstArcOfPiece(int first, double a, double tol) const {
  auto const leavesOut = [&](int i) {
    return m_pArcs[i]->m_StartParam - a > Gk_Def::FuzzKnot && arcHolds(i - 1, a, tol) &&
           m_pArcs[i - 1]->m_EndParam - a > Gk_Def::FuzzKnot;
  };
  while (first > 0 && arcAt(first) && leavesOut(first)) --first;
  return first;
}

int VAVE_PP_Crv::lastArcOfPiece(int last, double b, double tol) const {
  auto const leavesOut = [&](int i) {
    return b - m_pArcs[i]->m_EndParam > Gk_Def::FuzzKnot && arcHolds(i + 1, b, tol) &&
           b - m_pArcs[i + 1]->m_StartParam > Gk_Def::FuzzKnot;
  };
  while (last + 1 < NumArcs() && arcAt(last) && leavesOut(last)) ++last;
  return last;
}

// On a closed curve, index n + k stands for arc k one period later.
auto VAVE_PP_Crv::piecesOver(double a, double b) const -> std::vector<Piece> {
  int const n = NumArcs();
  if (n == 0 || !(a < b) || !std::isfinite(b - a)) return {};
  Gk_Domain const domain = domainOf(GetInterval());
  double const period = domain.length();
  double const tol = std::min(VAVE_Shared::GetZero(), period * Gk_Def::FuzzSnap / n);
  auto const isPastSeam = [&](double t) { return IsClosed() && t - domain.high() > tol; };

  double const delay = isPastSeam(b) && domain.high() - a <= tol ? period : 0.0;
  double const from = a - delay;
  bool const wraps = isPastSeam(b - delay);
  double const to = b - delay - (wraps ? period : 0.0);

  int first = std::max(lastArcHolding(from, tol), 0);
  int holdingEnd = firstArcHolding(to, tol);
  if (!arcAt(first) || (wraps && holdingEnd == kNoArc)) return {};
  int last = holdingEnd == kNoArc ? n - 1 : holdingEnd + (wraps ? n : 0);
  if (first <= last) {
    first = firstArcOfPiece(first, from, tol);
    if (holdingEnd != kNoArc) last += lastArcOfPiece(holdingEnd, to, tol) - holdingEnd;
  }

  std::vector<Piece> pieces;
  for (int k = first; k <= last; ++k) {
    VAVE_PP_Arc const* const arc = arcAt(k % n);
    if (!arc) continue;
    double const shift = delay + (k < n ? 0.0 : period);
    Piece const piece{arc,
                      {k == first ? from : arc->m_StartParam, k == last ? to : arc->m_EndParam},
                      k == first ? a : arc->m_StartParam + shift};
    if ((k == first || k == last) && piece.missesArc()) return {};
    pieces.push_back(piece);
  }
  return pieces;
}

VAVE_BS_Crv* VAVE_PP_Crv::GetBsCrv(double a, double b) const {
  std::vector<Piece> const pieces = piecesOver(a, b);
  if (pieces.empty()) return nullptr;

  VAVE_PP_Arc const& firstArc = *pieces.front().arc;
  int degree = 1;
  for (Piece const& piece : pieces) {
    if (piece.arc->m_Dim != firstArc.m_Dim) return nullptr;
    degree = std::max(degree, piece.arc->m_Degree);
  }

  BezierPieces beziers;
  std::vector<double> knots;
  for (Piece const& piece : pieces) {
    beziers.emplace_back(piece.newBezier(degree));
    knots.push_back(piece.knot);
  }
  knots.push_back(b);
  std::vector<int> multiplicities(knots.size(), degree);
  multiplicities.front() = multiplicities.back() = degree + 1;

  int const count = static_cast<int>(pieces.size());
  auto spline = std::make_unique<VAVE_BS_Crv>(
      degree, count * degree + 1, firstArc.m_Dim, firstArc.m_IsRational, count + 1, nullptr,
      multiplicities.data(), knots.data(), IsClosed(a, b), IsPeriodic(a, b));
  chain(beziers, spline->m_pCtrlPts);
  return spline.release();
}

void VAVE_PP_Crv::FixCtrlPtAtBezierJoint(VAVE_Bez_CntrPts* const* pieces, int count) const {
  for (int k = 0; k + 1 < count; ++k) {
    if (pieces[k] && pieces[k + 1]) closeJoint(*pieces[k], *pieces[k + 1]);
  }
}

KVORBSplineDef3D VAVE_PP_Crv::GetGkBs3(double a, double b) const {
  std::unique_ptr<VAVE_BS_Crv> const spline(GetBsCrv(a, b));
  if (!spline) return {};
  spline->RemoveAllExtraKnots();
  return spline->GetGkBs3();
}

KVORBSplineDef2D VAVE_PP_Crv::GetGkBs2(double a, double b) const {
  std::unique_ptr<VAVE_BS_Crv> const spline(GetBsCrv(a, b));
  return spline ? spline->GetGkBs2() : KVORBSplineDef2D();
}

KVORBSplineDef3D VAVE_PP_Crv::GetGkBs3() const {
  auto const [start, end] = GetInterval();
  return GetGkBs3(start, end);
}

KVORBSplineDef2D VAVE_PP_Crv::GetGkBs2() const {
  auto const [start, end] = GetInterval();
  return GetGkBs2(start, end);
}
