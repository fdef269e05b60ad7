/*
 * Treats a patch surface as a row of strips across one direction, so that the same code serves u
 * and v. Searches map a parameter or a range to strips, and `isoCurve` uses one to extract a curve
 * across all patches of a strip. `settle` compares the two outer boundaries through such curves
 * and, if the surface is closed, snaps the last strip onto the first. Patches may be null, so the
 * searches step over strips whose first patch is missing.
 */
#include "polynomials/patch_strips.h"

#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "polynomials/arc_geometry.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

constexpr int kIsoCurveDim = 3;

// This form yields exactly `end` at fraction 1, where adding a rounded length to `start` could
// overshoot the interval.
VAVE_Point pointAtFraction(VAVE_PP_Crv const& curve, double fraction) {
  auto const [start, end] = curve.GetInterval();
  return curve.Eval((1.0 - fraction) * start + fraction * end);
}

}  // namespace

/// Bisects over the strips that have a range; the last strip when none qualifies.
template <class Reaches>
int VAVE_PP_Surf::Strips::firstStripWhoseEnd(Reaches reaches) const {
  int found = std::max(count() - 1, 0);
  for (int low = 0, high = found; low < high;) {
    int const middle = low + (high - low) / 2;
    int probe = middle;
    while (probe < high && !patch(probe, 0)) ++probe;
    // No strip from `middle` up to `high` has a range, so only those below remain.
    if (probe == high) {
      high = middle;
    } else if (reaches(range(probe).m_High)) {
      found = probe;
      high = middle;
    } else {
      low = probe + 1;
    }
  }
  return found;
}

// A parameter on a break belongs to the strip after it: with ends 1, 2, 3 and 4, parameter 2 gives
// strip 2.
int VAVE_PP_Surf::Strips::indexOf(double parameter) const {
  return firstStripWhoseEnd([=](double end) { return parameter < end; });
}

// Both scans pass over a strip that the range only touches within the tolerance, which shrinks to
// the narrowest strip on the way.
int VAVE_PP_Surf::Strips::firstStripAfter(double low) const {
  double tol = VAVE_Shared::GetZero();
  for (int i = 0; i + 1 < count(); ++i) {
    if (!patch(i, 0)) continue;
    tol = std::min(tol, lengthOf(range(i)));
    // The first test is needed for a strip no wider than the tolerance: if the range starts
    // exactly there, the remaining length equals `tol` and fails the second.
    if (low <= range(i).m_Low || range(i).m_High - low > tol) return i;
  }
  return count() - 1;
}

/// −1 when `high` lies off a surface of several strips.
int VAVE_PP_Surf::Strips::lastStripBefore(double high) const {
  if (count() == 1) return 0;
  double tol = VAVE_Shared::GetZero();
  for (int i = count() - 1; i >= 0; --i) {
    if (!patch(i, 0)) continue;
    auto const [start, end] = range(i);
    tol = std::min(tol, end - start);
    if (i == count() - 1 && high - end > tol) return -1;
    if (high >= end || high - start > tol || (i == 0 && start - high <= tol)) return i;
  }
  return -1;
}

StripRun VAVE_PP_Surf::Strips::runOver(double low, double high) const {
  // The difference is not finite if either bound is NaN or infinite, so one test covers both.
  if (count() == 0 || !std::isfinite(high - low) || high <= low) return {};
  int const first = firstStripAfter(low);
  int const last = lastStripBefore(high);
  if (last < first) return {};

  // Strips with breaks 0, 1, 2 and 3 and a range from 0.5 to 2.5 give first strip 0 and breaks
  // 0.5, 1, 2 and 2.5.
  StripRun run{first, {low}};
  for (int i = first + 1; i <= last; ++i) {
    if (!patch(i, 0)) return {};
    run.breaks.push_back(range(i).m_Low);
  }
  run.breaks.push_back(high);
  return run;
}

std::unique_ptr<VAVE_PP_Crv> VAVE_PP_Surf::Strips::isoCurve(double parameter) const {
  if (count() == 0) return nullptr;
  // Unlike in `indexOf`, a parameter on a break takes the strip before it, whose end boundary is
  // then evaluated.
  int const i =
      firstStripWhoseEnd([=](double end) { return parameter - end <= VAVE_Shared::GetZero(); });

  std::vector<VAVE_PP_Arc*> arcs(patchesPerStrip());
  for (int k = 0; k < patchesPerStrip(); ++k) {
    if (patch(i, k)) arcs[k] = isoArc(*patch(i, k), direction_, parameter).release();
  }
  return std::make_unique<VAVE_PP_Crv>(patchesPerStrip(), arcs.data(), kIsoCurveDim);
}

void VAVE_PP_Surf::Strips::snap(int i, int next, int k) const {
  if (!patch(i, k) || !patch(next, k)) return;
  snapEnd(*patch(i, k), direction_, startEdge(*patch(next, k), direction_).get());
}

// A condition already set to closed is snapped without comparing the boundaries.
void VAVE_PP_Surf::Strips::settle(EndCond& condition) const {
  if (condition == kUndecided) {
    condition = !isSingleLinearSpan() && boundariesMeet() ? kClosed : kOpen;
  }
  if (condition != kClosed) return;
  for (int k = 0; k < patchesPerStrip(); ++k) snap(count() - 1, 0, k);
}

// A single linear span whose two boundaries coincide would have no extent between them, so it does
// not count as closed.
bool VAVE_PP_Surf::Strips::isSingleLinearSpan() const {
  if (count() != 1) return false;
  for (int k = 0; k < patchesPerStrip(); ++k) {
    if (patch(0, k) && degreeOf(*patch(0, k), direction_) != 1) return false;
  }
  return true;
}

bool VAVE_PP_Surf::Strips::boundariesMeet() const {
  // Without all four corners there are no two whole boundaries to compare.
  int const last = count() - 1;
  int const top = patchesPerStrip() - 1;
  if (!patch(0, 0) || !patch(0, top) || !patch(last, 0) || !patch(last, top)) return false;

  auto const start = isoCurve(range(0).m_Low);
  auto const end = isoCurve(rangeOf(*patch(last, top), direction_).m_High);
  auto const meetAt = [&](double fraction) {
    return distanceBetween(pointAtFraction(*start, fraction), pointAtFraction(*end, fraction)) <=
           VAVE_Shared::GetTol();
  };
  // The middle tells apart boundaries that share only their end points, such as two arcs that
  // enclose a lens.
  return meetAt(0.0) && meetAt(0.5) && meetAt(1.0);
}
