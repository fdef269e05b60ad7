// The raw-array curve constructors, and what a converter does next with the curve.
//
// Input, as numbers (see fuzz.h):
//   dimension (2 or 3), degree, point count, break count, periodic flag, rational flag
//   the coordinates, point by point; the weights when rational; the break values; the
//   multiplicities
//   then steps until the input ends, each a code and its arguments:
//     0 t          evaluate the definition and the curve object at t, with derivatives
//     1 x y [z]    invert the point (two coordinates in 2D)
//     2 t times    insert a knot
//     3 times      elevate the degree
//     4 t          split
//     5 a b        cut out the piece over [a, b]
//     6            reverse
//     7 t          cut a closed curve open at t
//     8            extend a closed curve by a period layer at each end, and trim it back
//     9 a b        reparametrise onto [a, b]
//     10 a b       in 3D, extend to [a, b], and trim back to the domain it had
//     11 a b       in 3D, trim to [a, b]
//     12 ratio     make the joints tangent-continuous, as the repair of a file's curve does
//     13 tol       in 2D, merge with its reversed copy, which starts where it ends
//
// Checked: a query (evaluation, inversion) leaves a deep copy of the curve equal; on a curve whose
// points are finite and below 1e100, a point within the domain is finite, and so is the parameter
// of a point below 1e100; an open curve answers within its domain; an edit keeps the homogeneous
// shape, compared at parameters between the knots, within 1e-9 of the largest coordinate (and,
// after an elevation of a curve flagged closed, the closure tolerance of its size, by which its
// ends are made to meet), on domains however short, also where the edit lands within the knot
// tolerance of a break; a closed curve cut open at a parameter of its domain starts and ends at
// the curve's point there; a reparametrised curve has the new ends exactly and every break at its
// exact image, to a few units in the last place; an extension or a trim keeps the shape within
// the domains that it shares with the curve, and a curve trimmed back after an extension is the
// curve again; a repaired curve keeps its domain and stays finite; a merged curve keeps the shape
// of the first over its domain. Not checked: answers far outside the domain, where
// the end spans may overflow; points that lie near overflow, whose distances do.
#include <norbel/bspline/KVORBSpline3DExtender.h>
#include <norbel/bspline/KVORBSplineDiscUtil.h>
#include <norbel/bspline/KVORBSplineMergeUtil2D.h>
#include <norbel/bspline/KVORBSplineSplitUtil.h>
#include <norbel/curves/KVORBSCurve.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fuzz.h"

namespace {

constexpr int kMaxPoints = 64;
constexpr int kMaxBreaks = 40;
constexpr int kMaxDegree = 12;
constexpr int kSamplesPerSpan = 3;

template <int Dim>
using Spline = norbel::BSpline<norbel::Weighted<Dim>>;

/// The largest magnitude of a control point's component, at least 1.
template <class Kind, int Dim = Kind::kDimension>
double scaleOf(norbel::BSpline<Kind> const& spline) {
  double scale = 1.0;
  for (typename Kind::Element const& point : spline.controlPoints()) {
    for (int i = 0; i < Kind::Element::kSize; ++i) scale = std::max(scale, std::abs(point[i]));
  }
  return scale;
}

/// How far an elevation may move the end of a curve flagged closed to meet its start: the closure
/// tolerance of its size, at most the position tolerance of twice its largest coordinate, in
/// homogeneous terms at the weight of its last point.
template <class Kind>
double closureSlack(norbel::BSpline<Kind> const& spline) {
  double largest = 0.0;
  for (typename Kind::Element const& point : spline.controlPoints()) {
    auto const position = point.GetCoords();
    for (int i = 0; i < Kind::kDimension; ++i) {
      if (std::isfinite(position[i])) largest = std::max(largest, std::abs(position[i]));
    }
  }
  return 2.0 * Gk_Def::FuzzPos * largest * spline.controlPoints().back().GetWeight();
}

/// Whether an edit can be held to the shape: the points are finite and far from overflow, and so
/// are the ends of the domain.
template <class Kind, int Dim = Kind::kDimension>
bool isEditable(norbel::BSpline<Kind> const& spline) {
  bool const finite = std::ranges::all_of(
      spline.controlPoints(), [](auto const& point) { return fuzz::isFinitePoint(point); });
  if (spline.isEmpty() || !finite || scaleOf(spline) > 1e100) return false;
  Gk_Domain const domain = spline.domain();
  return std::isfinite(domain.low()) && std::isfinite(domain.high()) && domain.length() > 0.0 &&
         std::abs(domain.low()) < 1e100 && std::abs(domain.high()) < 1e100;
}

/// Whether evaluation can be held to finite answers: an editable spline whose domain is not
/// shorter than a millionth.
template <class Kind, int Dim = Kind::kDimension>
bool isTame(norbel::BSpline<Kind> const& spline) {
  return isEditable(spline) && spline.domain().length() > 1e-6;
}

/// Parameters between the knots of [a, b], each farther than twice the knot tolerance from every
/// break, since a query nearer to one answers as at that break.
template <class Kind, int Dim = Kind::kDimension>
std::vector<double> samplesOf(norbel::BSpline<Kind> const& spline, double a, double b) {
  double const clearance = 2 * spline.knots().tolerance();
  std::vector<double> knots{a};
  for (Gk_BreakPt const& knot : spline.knots().breaks()) {
    if (knot.value > a && knot.value < b) knots.push_back(knot.value);
  }
  knots.push_back(b);
  std::vector<double> samples;
  for (std::size_t i = 0; i + 1 < knots.size() && samples.size() < 96; ++i) {
    for (int j = 1; j <= kSamplesPerSpan; ++j) {
      double const t = knots[i] + (knots[i + 1] - knots[i]) * j / (kSamplesPerSpan + 1);
      if (t - knots[i] > clearance && knots[i + 1] - t > clearance) samples.push_back(t);
    }
  }
  return samples;
}

template <class Point>
bool isNear(Point const& a, Point const& b, double tol) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!(std::abs(a[i] - b[i]) <= tol)) return false;
  }
  return true;
}

/// Whether `edited` at t is `source` at map(t) for every sample t of [a, b].
template <class Kind, int Dim = Kind::kDimension>
bool keepsShape(norbel::BSpline<Kind> const& edited, norbel::BSpline<Kind> const& source, double a,
                double b, double sign = 1.0, double slack = 0.0) {
  double const tol = 1e-9 * scaleOf(source) + slack;
  std::vector<double> const samples = samplesOf(edited, a, b);
  return std::ranges::all_of(
      samples, [&](double t) { return isNear(edited.eval(t), source.eval(sign * t), tol); });
}

/// Whether `mapped` has the ends a and b exactly, and each break at the image of the break of
/// `source` under the linear map of its domain onto [a, b], to a few units in the last place.
inline bool mapsBreaks(Gk_Partition const& mapped, Gk_Partition const& source, double a, double b) {
  Gk_Domain const from = source.domain();
  if (mapped.breakCount() != source.breakCount()) return false;
  if (mapped.domain().low() != a || mapped.domain().high() != b) return false;
  long double const scale =
      (static_cast<long double>(b) - a) / (static_cast<long double>(from.high()) - from.low());
  for (int i = 0; i < source.breakCount(); ++i) {
    long double const exact = a + (static_cast<long double>(source.value(i)) - from.low()) * scale;
    double const grain = 1e-15 * std::max(std::abs(static_cast<double>(exact)), b - a);
    if (!(std::abs(mapped.value(i) - exact) <= grain)) return false;
  }
  return true;
}

template <class Kind, int Dim = Kind::kDimension>
void query(norbel::BSpline<Kind> const& spline, double t) {
  norbel::BSpline<Kind> const before = spline.Copy();
  bool const expectFinite = isTame(spline) && spline.domain().isContained(t);

  typename Kind::Element const point = spline.eval(t);
  fuzz::expect(fuzz::sameSpline(spline, before), "evaluation leaves the curve as it was");
  fuzz::expect(!expectFinite || fuzz::isFinitePoint(point), "a point in the domain is finite");

  typename Kind::Element derivatives[4];
  spline.evalDeriv(t, derivatives);
  fuzz::expect(fuzz::sameSpline(spline, before), "derivatives leave the curve as they were");
  fuzz::expect(!expectFinite || fuzz::isFinitePoint(derivatives[0]),
               "the point with derivatives is finite");

  auto const curve = KVORHandle<norbel::BSCurve<Dim>>(new norbel::BSCurve<Dim>(spline));
  norbel::CurveDerivatives<Dim> record(3);
  curve->eval(t, &record);
  fuzz::expect(fuzz::sameSpline(spline, before), "a curve's evaluation leaves it as it was");
}

template <class Kind, int Dim = Kind::kDimension>
void invert(norbel::BSpline<Kind> const& spline, norbel::Point<Dim> const& point) {
  norbel::BSpline<Kind> const before = spline.Copy();
  auto const curve = KVORHandle<norbel::BSCurve<Dim>>(new norbel::BSCurve<Dim>(spline));
  double const t = curve->invert(point);
  fuzz::expect(fuzz::sameSpline(spline, before), "inversion leaves the curve as it was");
  fuzz::expect(!isTame(spline) || !fuzz::isModerate(point) || std::isfinite(t),
               "a point on a finite curve inverts to a finite parameter");
  Gk_Domain const domain = spline.domain();
  fuzz::expect(spline.isEmpty() || spline.isPeriodic() || !std::isfinite(t) ||
                   (domain.low() <= t && t <= domain.high()),
               "an open curve answers within its domain");
}

/// The curve extended to [a, b], checked, and trimmed back to its domain, checked.
Spline<3> extended(Spline<3> const& spline, double a, double b) {
  if (!(a < b) || !isEditable(spline) || std::abs(a) > 1e100 || std::abs(b) > 1e100) return spline;
  Gk_Domain const domain = spline.domain();
  Spline<3> longer;
  KVORBSpline3DExtender(spline).Extend(Gk_Domain(a, b), longer);
  if (longer.isEmpty()) return spline;
  double const low = std::max(domain.low(), longer.domain().low());
  double const high = std::min(domain.high(), longer.domain().high());
  fuzz::expect(!(low < high) || keepsShape(longer, spline, low, high),
               "an extended curve keeps the shape within the domain");
  Spline<3> back;
  KVORBSpline3DExtender(longer).Trim(domain, back);
  fuzz::expect(
      back.isEmpty() || keepsShape(back, spline, back.domain().low(), back.domain().high()),
      "an extended curve trimmed back is the curve");
  return back.isEmpty() ? spline : back;
}

/// The curve trimmed to [a, b], checked.
Spline<3> trimmed(Spline<3> const& spline, double a, double b) {
  if (!(a < b) || !isEditable(spline)) return spline;
  Spline<3> piece;
  KVORBSpline3DExtender(spline).Trim(Gk_Domain(a, b), piece);
  if (piece.isEmpty()) return spline;
  fuzz::expect(
      spline.isPeriodic() || keepsShape(piece, spline, piece.domain().low(), piece.domain().high()),
      "a trimmed curve keeps the shape");
  return piece;
}

/// The curve merged in order with its reversed copy, which starts where it ends, checked.
Spline<2> mergedWithItsReverse(Spline<2> const& spline, double tol) {
  if (!isTame(spline) || !(tol >= 0.0) || !(tol < 1e100)) return spline;
  Spline<2> reversed = spline.Copy();
  reversed.reverse();
  Spline<2> const merged = KVORBSplineMergeUtil2D(spline.Copy(), reversed).merge(true, tol);
  if (merged.isEmpty()) return spline;
  Gk_Domain const domain = spline.domain();
  double const size = 1e-9 * scaleOf(spline);
  fuzz::expect(std::ranges::all_of(samplesOf(spline, domain.low(), domain.high()),
                                   [&](double t) {
                                     return isNear(merged.eval(t).GetCoords(),
                                                   spline.eval(t).GetCoords(), size);
                                   }),
               "a merged curve keeps the shape of the first over its domain");
  return merged;
}

template <int Dim>
void run(fuzz::Input& in) {
  int const degree = in.count(-1, kMaxDegree);
  int const pointCount = in.count(0, kMaxPoints);
  int const breakCount = in.count(0, kMaxBreaks);
  bool const periodic = in.flag();
  bool const rational = in.flag();
  // Arrays of exactly the sizes given, so that any read past them is caught.
  std::vector<double> coordinates(static_cast<std::size_t>(Dim * pointCount));
  std::vector<double> weights(static_cast<std::size_t>(pointCount));
  std::vector<double> values(static_cast<std::size_t>(breakCount));
  std::vector<int> multiplicities(static_cast<std::size_t>(breakCount));
  in.reals(coordinates);
  if (rational) in.reals(weights);
  in.reals(values);
  for (int& multiplicity : multiplicities) multiplicity = in.count(-1, kMaxDegree + 1);

  Spline<Dim> spline(norbel::BSplineDef<norbel::Weighted<Dim>>(
      degree, pointCount, coordinates.data(), breakCount, values.data(), multiplicities.data(),
      rational ? weights.data() : nullptr, periodic));

  for (int step = 0; step < 16 && !in.empty(); ++step) {
    Spline<Dim> const source = spline.Copy();
    Gk_Domain const domain = spline.domain();
    bool const tame = isTame(spline);
    bool const editable = isEditable(spline);
    int const code = in.count(0, 13);
    switch (code) {
      case 0: query(spline, in.real()); break;
      case 1: {
        norbel::Point<Dim> point;
        for (int i = 0; i < Dim; ++i) point[i] = in.real();
        invert(spline, point);
        break;
      }
      case 2: {
        double const t = in.real();
        int const times = in.count(-1, kMaxDegree + 1);
        spline.insertKnot(t, times);
        fuzz::expect(!editable || keepsShape(spline, source, domain.low(), domain.high()),
                     "an insertion keeps the shape");
        break;
      }
      case 3:
        // The ends of a curve flagged closed are made to meet, which moves them by up to the
        // closure tolerance of its size.
        spline.degreeElevate(in.count(-1, 4));
        fuzz::expect(!tame || keepsShape(spline, source, domain.low(), domain.high(), 1.0,
                                         source.isPeriodic() ? closureSlack(source) : 0.0),
                     "an elevation keeps the shape");
        break;
      case 4: {
        double const t = in.real();
        Spline<Dim> left, right;
        norbel::SplitUtil<norbel::Weighted<Dim>>(spline).split(t, left, right);
        if (editable) {
          fuzz::expect(
              left.isEmpty() || keepsShape(left, source, left.domain().low(), left.domain().high()),
              "the left piece of a split keeps the shape");
          fuzz::expect(right.isEmpty() ||
                           keepsShape(right, source, right.domain().low(), right.domain().high()),
                       "the right piece of a split keeps the shape");
        }
        if (!right.isEmpty()) spline = right;
        break;
      }
      case 5: {
        double const a = in.real();
        double const b = in.real();
        Spline<Dim> piece =
            norbel::SplitUtil<norbel::Weighted<Dim>>(spline).subset(Gk_Domain(a, b));
        fuzz::expect(!editable || spline.isPeriodic() || piece.isEmpty() ||
                         keepsShape(piece, source, piece.domain().low(), piece.domain().high()),
                     "a piece keeps the shape");
        if (!piece.isEmpty()) spline = piece;
        break;
      }
      case 6:
        spline.reverse();
        fuzz::expect(!tame || keepsShape(spline, source, -domain.high(), -domain.low(), -1.0),
                     "a reversed curve runs backwards");
        break;
      case 7: {
        double const t = in.real();
        Spline<Dim> open = spline.splitOpen(t);
        if (editable && !open.isEmpty() && domain.isContained(t)) {
          double const tol = 1e-9 * scaleOf(source) + closureSlack(source);
          // In Cartesian terms: past a clamped seam the weights may have grown alike.
          auto const atCut = source.eval(open.domain().low()).GetCoords();
          fuzz::expect(isNear(open.eval(open.domain().low()).GetCoords(), atCut, tol) &&
                           isNear(open.eval(open.domain().high()).GetCoords(), atCut, tol),
                       "a curve cut open starts and ends where it was cut");
        }
        if (!open.isEmpty()) spline = open;
        break;
      }
      case 8:
        if (!spline.isPeriodic()) break;
        spline.makePeriodic();
        fuzz::expect(!editable || keepsShape(spline, source, domain.low(), domain.high()),
                     "the extended form of a closed curve keeps the shape");
        spline.makeOpen(domain.low(), domain.high());
        fuzz::expect(!editable || keepsShape(spline, source, domain.low(), domain.high()),
                     "a closed curve trimmed back keeps the shape");
        break;
      case 9: {
        double const a = in.real();
        double const b = in.real();
        spline.reparametrize(Gk_Domain(a, b));
        fuzz::expect(!editable || !(b > a) || std::abs(b) > 1e100 || std::abs(a) > 1e100 ||
                         mapsBreaks(spline.knots(), source.knots(), a, b),
                     "a reparametrised curve has its breaks at their images");
        break;
      }
      case 10:
      case 11: {
        double const a = in.real();
        double const b = in.real();
        if constexpr (Dim == 3)
          spline = code == 10 ? extended(spline, a, b) : trimmed(spline, a, b);
        break;
      }
      case 12: {
        norbel::DiscUtil<norbel::Weighted<Dim>>(&spline, in.real()).makeG1();
        fuzz::expect(!editable || (spline.domain().low() == domain.low() &&
                                   spline.domain().high() == domain.high()),
                     "a repaired curve keeps its domain");
        fuzz::expect(!editable || std::ranges::all_of(
                                      spline.controlPoints(),
                                      [](auto const& point) { return fuzz::isFinitePoint(point); }),
                     "a repaired curve is finite");
        break;
      }
      case 13: {
        double const tol = in.real();
        if constexpr (Dim == 2) spline = mergedWithItsReverse(spline, tol);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  if (in.count(2, 3) == 2) {
    run<2>(in);
  } else {
    run<3>(in);
  }
  return 0;
}
