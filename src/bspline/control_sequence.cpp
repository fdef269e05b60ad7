/*
 * Gives polygons and nets their shared arithmetic, comparison, periodic extension and output. The
 * loops reach elements through the `element` overloads, so one template handles points and rows.
 * On a net, an operation calls the same operation on each row, which comes back to this template
 * and runs over the row's points.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/base/gk_def.h>
#include <norbel/bspline/KVORPolygonNet.h>

#include <algorithm>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

KVORPoint& element(KVORPolygon& polygon, int i) { return polygon.GetPoint(i); }
KVORPoint const& element(KVORPolygon const& polygon, int i) { return polygon.GetPoint(i); }
KVORPolygon& element(KVORPolygonNet& net, int i) { return net.GetPolygon(i); }
KVORPolygon const& element(KVORPolygonNet const& net, int i) { return net.GetPolygon(i); }

// Left undefined, so that a sequence type without its own check messages fails to compile.
template <class Sequence>
struct Checks;

template <>
struct Checks<KVORPolygon> {
  static constexpr Check kFactorCount{"KVORPolygon", 145, "points and factors differ in count"};
  static constexpr Check kDivisorCount{"KVORPolygon", 155, "points and divisors differ in count"};
};

template <>
struct Checks<KVORPolygonNet> {
  static constexpr Check kFactorCount{"KVORPolygonNet", 146, "rows and factors differ in count"};
  static constexpr Check kDivisorCount{"KVORPolygonNet", 156, "rows and divisors differ in count"};
};

int commonSize(auto const& a, auto const& b) { return std::min(a.size(), b.size()); }

/// Appended elements are repeated in their turn, so `count` may exceed the period.
void continueAtEnd(auto& sequence, int count, int period) {
  // The size is read anew for each element, so the source index moves along with the end. The
  // period must lie between 1 and the size at the start.
  for (int i = 0; i < count; ++i) sequence.add(element(sequence, sequence.size() - period));
}

}  // namespace

template <class Self, class Element>
void ControlSequence<Self, Element>::Dump(KVORStreamFormatter& out) const {
  for (int i = 0; i < size(); ++i) out << out.margin() << element(self(), i) << out.endLine();
}

template <class Self, class Element>
void ControlSequence<Self, Element>::Negate() {
  for (int i = 0, n = size(); i < n; ++i) element(self(), i).Negate();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator-() {
  // Negates the sequence itself and returns it, unlike the usual unary minus, which yields a new
  // value.
  Negate();
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator+=(Self const& other) {
  // With unequal lengths, the elements beyond the shorter sequence stay as they are.
  for (int i = 0, n = commonSize(*this, other); i < n; ++i) element(self(), i) += element(other, i);
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator-=(Self const& other) {
  for (int i = 0, n = commonSize(*this, other); i < n; ++i) element(self(), i) -= element(other, i);
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator*=(double factor) {
  for (int i = 0, n = size(); i < n; ++i) element(self(), i) *= factor;
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator/=(double divisor) {
  for (int i = 0, n = size(); i < n; ++i) element(self(), i) /= divisor;
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator*=(KVORDynamicArray<double> const& factors) {
  require(size() == factors.size(), Checks<Self>::kFactorCount);
  // The loop is bounded by the shorter count too, so that it stays within both arrays whatever the
  // check does on a mismatch.
  for (int i = 0, n = commonSize(*this, factors); i < n; ++i) element(self(), i) *= factors[i];
  return self();
}

template <class Self, class Element>
Self& ControlSequence<Self, Element>::operator/=(KVORDynamicArray<double> const& divisors) {
  require(size() == divisors.size(), Checks<Self>::kDivisorCount);
  for (int i = 0, n = commonSize(*this, divisors); i < n; ++i) element(self(), i) /= divisors[i];
  return self();
}

// Adds `count` elements at each end. A B C with count 1 and period 3 is reversed to C B A,
// continued to C B A C, reversed to C A B C, and continued to C A B C A.
template <class Self, class Element>
Self& ControlSequence<Self, Element>::makePeriodic(int count, int period) {
  // The front is the end of the reversed sequence.
  reverse();
  continueAtEnd(self(), count, period);
  reverse();
  continueAtEnd(self(), count, period);
  return self();
}

// Undoes `makePeriodic` when both arguments equal its count: C A B C A opened by 1 and 1 is A B C
// again. The back is counted on what remains after the front has gone.
template <class Self, class Element>
Self& ControlSequence<Self, Element>::makeOpen(int front, int back) {
  frontShrink(front);
  endShrink(back);
  return self();
}

template <class Self, class Element>
bool ControlSequence<Self, Element>::isClosed() const {
  int const last = size() - 1;
  // An empty sequence is not closed; the test on `last` also keeps element 0 from being read
  // there. A single element is compared with itself. In a net, the whole first and last rows are
  // compared, so rows of different lengths do not close.
  return last >= 0 && element(self(), 0).IsWithinTolerance(element(self(), last), Gk_Def::FuzzPos);
}

template <class Self, class Element>
bool ControlSequence<Self, Element>::IsWithinTolerance(Self const& other, double tol) const {
  int const n = size();
  // Different lengths never match, whatever the tolerance, and two empty sequences do. The
  // tolerance applies to each pair of elements, not to a sum over them.
  if (n != other.size()) return false;
  for (int i = 0; i < n; ++i) {
    if (!element(self(), i).IsWithinTolerance(element(other, i), tol)) return false;
  }
  return true;
}

template class ControlSequence<KVORPolygon, KVORPoint>;
template class ControlSequence<KVORPolygonNet, KVORPolygon>;

}  // namespace norbel

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORPolygon const& polygon) {
  polygon.Dump(out);
  return out;
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORPolygonNet const& net) {
  net.Dump(out);
  return out;
}
