/*
 * Compares knots and splines bit for bit, tests cubic knots for one layout, and installs a report
 * handler that drops what it gets. A spline comparison settles knots, periodic flag and point
 * count first, then takes each control point, or row of points, down to samePoint. Zeros of
 * opposite sign therefore differ, while two NaNs match.
 */
#include "fuzz.h"

#include <norbel/bspline/kinds.h>

#include <cmath>

namespace fuzz {
namespace {

class Silence final : public Gk_ReportHandler {
  void report(Gk_Report const&) override {}
};

template <class Element>
bool sameElement(Element const& a, Element const& b) {
  // An element with a size is a row of points; sizes must agree before b is indexed by a's range.
  if constexpr (requires { a.size(); }) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
      if (!samePoint(a[i], b[i])) return false;
    }
    return true;
  } else {
    return samePoint(a, b);
  }
}

}  // namespace

bool isPlainCubic(Gk_Partition const& knots) {
  int const last = knots.breakCount() - 1;
  // Fewer than two breaks are turned away before the end breaks are read.
  if (knots.degree() != 3 || last < 1) return false;
  if (knots.multiplicity(0) != 3 || knots.multiplicity(last) != 3) return false;
  double const low = knots.value(0);
  double const high = knots.value(last);
  if (!std::isfinite(low) || !std::isfinite(high) || !(std::abs(low) < 1e100) ||
      !(std::abs(high) < 1e100) || !(high - low > 0.0)) {
    return false;
  }
  // Runs through the last break so that the closing gap is measured too. Over [0, 1], breaks 0,
  // 0.5, 1 pass, but an inner break at 1e-7 fails, its gap being under 1e-6.
  for (int i = 1; i <= last; ++i) {
    bool const isInner = i < last;
    if (isInner && knots.multiplicity(i) != 1) return false;
    if (!(knots.value(i) - knots.value(i - 1) > 1e-6 * (high - low))) return false;
  }
  return true;
}

bool sameKnots(Gk_Partition const& a, Gk_Partition const& b) {
  if (a.degree() != b.degree() || !same(a.tolerance(), b.tolerance()) ||
      a.breakCount() != b.breakCount()) {
    return false;
  }
  for (int i = 0; i < a.breakCount(); ++i) {
    if (!same(a.value(i), b.value(i)) || a.multiplicity(i) != b.multiplicity(i)) return false;
  }
  return true;
}

template <class Kind>
bool sameSpline(norbel::BSplineDef<Kind> const& a, norbel::BSplineDef<Kind> const& b) {
  if (!sameKnots(a.knots(), b.knots()) || a.isPeriodic() != b.isPeriodic() ||
      a.controlPoints().size() != b.controlPoints().size()) {
    return false;
  }
  for (int i = 0; i < a.controlPoints().size(); ++i) {
    if (!sameElement(a.controlPoint(i), b.controlPoint(i))) return false;
  }
  return true;
}

// The template's body is visible only here, so another kind of spline needs its own instantiation.
template bool sameSpline(norbel::BSplineDef<norbel::Weighted2D> const&,
                         norbel::BSplineDef<norbel::Weighted2D> const&);
template bool sameSpline(norbel::BSplineDef<norbel::Weighted3D> const&,
                         norbel::BSplineDef<norbel::Weighted3D> const&);
// For a net this covers only knots(); the caller compares vKnots() separately.
template bool sameSpline(norbel::BSplineDef<norbel::Rows3D> const&,
                         norbel::BSplineDef<norbel::Rows3D> const&);

void silenceReports() {
  // Static, because the handler is passed by address and must outlive this call.
  static Silence silence;
  Gk_ErrMgr::setHandler(&silence);
}

}  // namespace fuzz
