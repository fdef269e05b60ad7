/*
 * Handles a box in the parameter plane as two independent domains, u and v. Each operation runs on
 * both and joins the answers: OR for changes, AND for containment and sameness.
 */
#include <norbel/bspline/gk_span.h>

#include <cmath>

bool Gk_Span::extend(KVORPoint2D const& p) {
  // Both domains are extended before the OR, whose short circuit would otherwise skip v.
  bool const uChanged = uDomain.extend(p[0]);
  bool const vChanged = vDomain.extend(p[1]);
  return uChanged || vChanged;
}

bool Gk_Span::extend(Gk_Span const& other) {
  bool const uChanged = uDomain.extend(other.uDomain);
  bool const vChanged = vDomain.extend(other.vDomain);
  return uChanged || vChanged;
}

Gk_Span Gk_Span::intersection(Gk_Span const& other) const {
  return {uDomain.intersection(other.uDomain), vDomain.intersection(other.vDomain)};
}

bool Gk_Span::isInside(Gk_Span const& outer) const {
  return uDomain.isInside(outer.uDomain) && vDomain.isInside(outer.vDomain);
}

bool Gk_Span::Contains(Gk_Span const& inner) const {
  return uDomain.isContained(inner.uDomain) && vDomain.isContained(inner.vDomain);
}

bool Gk_Span::IsSameAs(Gk_Span const& other, double tol) const {
  return uDomain.isSame(other.uDomain, tol) && vDomain.isSame(other.vDomain, tol);
}

KVORPoint2D Gk_Span::getExtents() const {
  return {std::abs(uDomain.length()), std::abs(vDomain.length())};
}

KVORPoint2D Gk_Span::corner(int i) const {
  if (i < 0 || i > 3) return {};
  // The corners run round the box: 0 is (low, low), 1 (high, low), 2 (high, high), 3 (low, high).
  bool const uHigh = i == 1 || i == 2;
  bool const vHigh = i >= 2;
  return {uHigh ? uDomain.high() : uDomain.low(), vHigh ? vDomain.high() : vDomain.low()};
}

void Gk_Span::GetDoubles(double* u, double* v) const {
  u[0] = uDomain.low();
  u[1] = uDomain.high();
  v[0] = vDomain.low();
  v[1] = vDomain.high();
}

void Gk_Span::apply(Gk_BiLinMap const& map) {
  // Built on the side because corner() still reads the old domains; corners 0 and 2 together hold
  // both ends of each.
  Gk_Span image;
  image.extend(map.apply(corner(0)));
  image.extend(map.apply(corner(2)));
  *this = image;
}
