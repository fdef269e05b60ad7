/*
 * Edits and converts a B-spline surface whose control points, knots and multiplicities are held as
 * plain arrays. Control points are stored with v running fastest, so work in one direction sees
 * the net as rows with their own point and row steps. Knot removal runs on the arrays in place
 * through light views, and the surface then takes its new counts from the result. Removal in v
 * also shortens each stored row, so the rows must be packed while the old v count is still known.
 */
#include <norbel/polynomials/vave_bs_surf.h>

#include "polynomials/plain_spline.h"

using namespace norbel;

namespace {

constexpr char kSource[] = "vave_bs_surf";
constexpr Check kTooFewCoordinates{kSource, 1, "the control points have too few coordinates"};

// The three checks take consecutive numbers: 236 gives 236, 237 and 238, and 279 gives 279, 280
// and 281.
constexpr RemovalRules rulesReportingFrom(int number) {
  return {
      .atTolerance = AtTolerance::kKeep,
      .copiesKeptByThinning = 0,
      .notBeforeEnd = {kSource, number, "the knot does not lie before the end of the domain"},
      .tooManyCopies = {kSource, number + 1, "the knot has fewer copies than are to be removed"},
      .notAfterStart = {kSource, number + 2,
                        "the knot does not lie after the start of the domain"}};
}

constexpr RemovalRules kURules = rulesReportingFrom(236);
constexpr RemovalRules kVRules = rulesReportingFrom(279);

/// A view of a control net in which v runs fastest.
struct PlainNet {
  double* values;
  int dim;
  int uCount;
  int vCount;

  // Neighbours in u lie a whole row of v apart: with vCount 4 and dim 3 that is 12 doubles,
  // against 3 between neighbours in v. Widening before the multiplication keeps the product out of
  // int.
  std::ptrdiff_t uStride() const { return std::ptrdiff_t{vCount} * dim; }
  // A change in u touches vCount separate rows, and one in v touches uCount rows; the two views
  // swap the point step and the row step.
  ControlRows alongU() const { return {values, dim, vCount, uStride(), dim}; }
  ControlRows alongV() const { return {values, dim, uCount, dim, uStride()}; }

  /// Moves the rows together, once each has only that many points left.
  void packRows(int pointsLeft) const {
    // With nothing removed the rows are already contiguous.
    if (pointsLeft == vCount) return;
    std::ptrdiff_t const length = std::ptrdiff_t{pointsLeft} * dim;
    // Row 0 is already in place. With vCount 5, pointsLeft 4 and dim 3, row 1 moves from offset 15
    // to 12 and row 2 from 30 to 24. Source and target may overlap, which std::copy allows here
    // because the target starts before the source; rows must go in ascending order so that none is
    // overwritten before it has moved.
    for (int i = 1; i < uCount; ++i) {
      double const* const row = values + i * uStride();
      std::copy(row, row + length, values + i * length);
    }
  }
};

// The view points into the surface's own array, so writing through it changes the surface even
// though s is const. Its counts are those at the time of the call.
PlainNet netOf(VAVE_BS_Surf const& s) {
  return {s.m_pCtrlPts, s.m_Dim, s.m_NumUCtrlPts, s.m_NumVCtrlPts};
}

PlainKnots uKnotsOf(VAVE_BS_Surf const& s) {
  return {s.m_UDegree, s.m_NumUCtrlPts, s.m_NumUKnots, s.m_pUKnots, s.m_pUMults};
}

PlainKnots vKnotsOf(VAVE_BS_Surf const& s) {
  return {s.m_VDegree, s.m_NumVCtrlPts, s.m_NumVKnots, s.m_pVKnots, s.m_pVMults};
}

// Points dropped in u are whole rows at the end of the net, so nothing has to move.
void takeUCounts(VAVE_BS_Surf& s, PlainKnots const& knots) {
  s.m_NumUCtrlPts = knots.pointCount;
  s.m_NumUKnots = knots.breakCount;
}

void takeVCounts(VAVE_BS_Surf& s, PlainKnots const& knots) {
  // This must come before the new v count is stored, because netOf takes the old row length from
  // it.
  netOf(s).packRows(knots.pointCount);
  s.m_NumVCtrlPts = knots.pointCount;
  s.m_NumVKnots = knots.breakCount;
}

// Negative point counts become 0, so two of them cannot multiply to a positive size.
std::ptrdiff_t numbersInNet(int uCount, int vCount, int dim) {
  return std::ptrdiff_t{std::max(uCount, 0)} * std::max(vCount, 0) * dim;
}

}  // namespace

VAVE_BS_Surf::VAVE_BS_Surf(int uDegree, int vDegree, int numUCtrlPts, int numVCtrlPts, int dim,
                           bool rational, double const* ctrlPts, int numUKnots, int numVKnots,
                           int const* uMults, int const* vMults, double const* uKnots,
                           double const* vKnots, bool uClosed, bool vClosed, bool uPeriodic,
                           bool vPeriodic)
    : ctrlPts_(copyOfArray(ctrlPts, numbersInNet(numUCtrlPts, numVCtrlPts, dim))),
      uMults_(copyOfArray(uMults, numUKnots)),
      vMults_(copyOfArray(vMults, numVKnots)),
      uKnots_(copyOfArray(uKnots, numUKnots)),
      vKnots_(copyOfArray(vKnots, numVKnots)),
      m_UDegree(uDegree),
      m_VDegree(vDegree),
      m_NumUCtrlPts(std::max(numUCtrlPts, 0)),
      m_NumVCtrlPts(std::max(numVCtrlPts, 0)),
      m_Dim(std::max(dim, 0)),
      m_IsRational(rational),
      m_NumUKnots(std::max(numUKnots, 0)),
      m_NumVKnots(std::max(numVKnots, 0)),
      m_IsUClosed(uClosed),
      m_IsVClosed(vClosed),
      m_IsUPeriodic(uPeriodic),
      m_IsVPeriodic(vPeriodic) {}

VAVE_BS_Surf::~VAVE_BS_Surf() = default;

double* VAVE_BS_Surf::GetUKnotVector(bool full) const {
  return uKnotsOf(*this).newKnotVector(full);
}

double* VAVE_BS_Surf::GetVKnotVector(bool full) const {
  return vKnotsOf(*this).newKnotVector(full);
}

// Works on the caller's arrays, not on a surface. The return value is always 0; the number of
// removals arrives in *removed.
int VAVE_BS_Surf::RemoveSurfUKnot(int dim, int numUCtrlPts, int numVCtrlPts, int degree,
                                  double* knots, double* ctrlPts, double u, int r, int times,
                                  int multiplicity, int* removed) {
  PlainNet const net{ctrlPts, dim, numUCtrlPts, numVCtrlPts};
  *removed = removeKnot(degree, numUCtrlPts, knots, net.alongU(), kURules.atTolerance,
                        {u, r, multiplicity}, times);
  return 0;
}

int VAVE_BS_Surf::RemoveSurfVKnot(int dim, int numUCtrlPts, int numVCtrlPts, int degree,
                                  double* knots, double* ctrlPts, double v, int r, int times,
                                  int multiplicity, int* removed) {
  PlainNet const net{ctrlPts, dim, numUCtrlPts, numVCtrlPts};
  *removed = removeKnot(degree, numVCtrlPts, knots, net.alongV(), kVRules.atTolerance,
                        {v, r, multiplicity}, times);
  // Leaves the caller a contiguous net with numVCtrlPts - *removed points in each row.
  net.packRows(numVCtrlPts - *removed);
  return 0;
}

void VAVE_BS_Surf::RemoveIthUKnotJtimes(int i, int j) {
  takeUCounts(*this, lowerBreak(uKnotsOf(*this), netOf(*this).alongU(), kURules, i, j));
}

void VAVE_BS_Surf::RemoveIthVKnotJtimes(int i, int j) {
  // lowerBreak finishes before takeVCounts starts, so the surface still has its old row length
  // when the rows are packed.
  takeVCounts(*this, lowerBreak(vKnotsOf(*this), netOf(*this).alongV(), kVRules, i, j));
}

void VAVE_BS_Surf::RemoveAllExtraUKnots() {
  takeUCounts(*this, thinBreaks(uKnotsOf(*this), netOf(*this).alongU(), kURules));
}

void VAVE_BS_Surf::RemoveAllExtraVKnots() {
  takeVCounts(*this, thinBreaks(vKnotsOf(*this), netOf(*this).alongV(), kVRules));
}

void VAVE_BS_Surf::RemoveAllExtraKnots() {
  RemoveAllExtraUKnots();
  // Starts from the counts that the u pass has just stored.
  RemoveAllExtraVKnots();
}

KVORBSplineNetDef3D VAVE_BS_Surf::GetGkBsSurf(double knotTolerance) const {
  // A rational point needs x, y, z and a weight, hence 4 numbers instead of 3. With fewer, the
  // result is an empty net definition.
  if (!require(m_Dim >= (m_IsRational ? 4 : 3), kTooFewCoordinates)) return {};

  KVORPolynetWeightPoint3D net(m_NumUCtrlPts, m_NumVCtrlPts, {});
  double const* coords = m_pCtrlPts;
  for (KVORPolygonWeight3D& row : net) {
    for (KVORWeightPoint3D& point : row) {
      point = weightedPoint<3>(coords, m_IsRational);
      // Steps by the stored dimension, so numbers beyond those read are skipped. Walking u rows
      // outside and v points inside matches the storage order.
      coords += m_Dim;
    }
  }
  return {uKnotsOf(*this).partition(knotTolerance), vKnotsOf(*this).partition(knotTolerance), net,
          m_IsUClosed || m_IsUPeriodic, m_IsVClosed || m_IsVPeriodic};
}
