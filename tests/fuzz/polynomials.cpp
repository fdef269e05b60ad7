// The power-basis forms: curves made of arcs or of a B-spline, and surfaces made of a net, with
// what a converter asks of them.
//
// Input, as numbers (see fuzz.h):
//   kind (0 a curve of arcs, 1 a curve of a B-spline, 2 a surface of a B-spline net, 3 a long
//   curve of arcs)
//   arcs: dimension (1 to 4), rational (flag), arc count; for each arc its degree, start and end,
//   and (degree + 1) · dimension coefficients, a₀ first, each one's coordinates together
//   B-spline: degree, point count, break count, rational (flag); the coordinates (three per point);
//   the weights when rational; the break values; the multiplicities
//   net: u degree, v degree, u count, v count, u break count, v break count; the coordinates, row
//   after row; the u break values and multiplicities; the v break values and multiplicities
//   then steps until the input ends, each a code and its arguments. For a curve:
//     0 t          evaluate, with derivatives
//     1 q…         invert a point of the curve's dimension
//     2 a b        the B-spline form of the piece over [a, b]
//     3 a b        bounds and area of the piece over [a, b]
//     4            reverse
//     5 s c        change the parameter t to s·t + c
//     6 q…         snap the curve onto a point
//   For a long curve: the arcs as above and a period; the arcs repeat, each time a period later,
//   until there are thousands; then parameters until the input ends, each an arc index and an
//   offset from the end of that arc.
//   For a surface:
//     0 u v        evaluate, with derivatives and normal
//     1 u          the curve along v at u;  2 v: the curve along u at v
//     3 a b c d    the B-spline form of the box [a, c] × [b, d]
//
// Checked: a query leaves a deep copy of the curve equal; on arcs whose coefficients and ranges are
// below 1e100, a point, a parameter, an area and a B-spline form within the interval are finite;
// the B-spline form of a curve that comes from a B-spline, or of a piece of it, is that curve
// within twice the tolerance of the power-basis library (and rounding at the size of its
// coordinates) at parameters between its knots; building a surface leaves its net as it was, and
// the B-spline form of a box is finite. Not checked: the B-spline forms of arcs that do not meet,
// which only approximate them, nor those of a B-spline with a knot above its degree, whose jump
// the form closes; answers outside the interval, which extrapolate. A long curve finds for each
// parameter the arc that a scan of its arcs finds.
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_pp_surf.h>
#include <norbel/polynomials/vave_util_module.h>
#include <norbel/polynomials/vave_utilities.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fuzz.h"

namespace {

constexpr int kMaxArcs = 8;
constexpr int kMaxDegree = 10;
constexpr int kMaxPoints = 32;
constexpr int kMaxBreaks = 16;
constexpr int kMaxRows = 6;
constexpr double kModerate = 1e100;
constexpr double kLibraryTolerance = 1e-3;

bool isModerate(double x) { return std::abs(x) < kModerate; }

bool sameArc(VAVE_PP_Arc const& a, VAVE_PP_Arc const& b) {
  if (a.m_Degree != b.m_Degree || a.m_Dim != b.m_Dim || a.m_IsRational != b.m_IsRational ||
      !fuzz::same(a.m_StartParam, b.m_StartParam) || !fuzz::same(a.m_EndParam, b.m_EndParam)) {
    return false;
  }
  int const count = (a.m_Degree + 1) * a.m_Dim;
  for (int i = 0; i < count; ++i) {
    if (!fuzz::same(a.m_pCoeffs[i], b.m_pCoeffs[i])) return false;
  }
  return true;
}

bool sameCurve(VAVE_PP_Crv const& a, VAVE_PP_Crv const& b) {
  if (a.NumArcs() != b.NumArcs() || a.IsClosed() != b.IsClosed()) return false;
  for (int i = 0; i < a.NumArcs(); ++i) {
    if (!sameArc(*a.GetArc(i), *b.GetArc(i))) return false;
  }
  return true;
}

/// Whether every coefficient and range is far from overflow, and each arc has a length.
bool isTame(VAVE_PP_Crv const& curve) {
  for (int i = 0; i < curve.NumArcs(); ++i) {
    VAVE_PP_Arc const& arc = *curve.GetArc(i);
    if (!isModerate(arc.m_StartParam) || !isModerate(arc.m_EndParam) ||
        !(arc.m_EndParam - arc.m_StartParam > 1e-6)) {
      return false;
    }
    if (!std::all_of(arc.m_pCoeffs, arc.m_pCoeffs + (arc.m_Degree + 1) * arc.m_Dim, isModerate)) {
      return false;
    }
  }
  return curve.NumArcs() > 0;
}

bool isFinite(VAVE_Point const& point) {
  return std::all_of(point.m_pCoords, point.m_pCoords + point.m_Dim,
                     [](double x) { return std::isfinite(x); });
}

template <class Spline>
bool isFiniteSpline(Spline const& spline) {
  return std::ranges::all_of(spline.controlPoints(), [](auto const& point) {
    if constexpr (requires { point.size(); }) {
      return std::ranges::all_of(point, [](auto const& p) { return fuzz::isFinitePoint(p); });
    } else {
      return fuzz::isFinitePoint(point);
    }
  });
}

/// The arcs, which the caller adopts, and their dimension.
std::vector<VAVE_PP_Arc*> readArcList(fuzz::Input& in, int& dim) {
  dim = in.count(1, 4);
  bool const rational = in.flag();
  std::vector<VAVE_PP_Arc*> arcs(static_cast<std::size_t>(in.count(1, kMaxArcs)));
  for (VAVE_PP_Arc*& arc : arcs) {
    int const degree = in.count(0, kMaxDegree);
    double const start = in.real();
    double const end = in.real();
    std::vector<double> coefficients(static_cast<std::size_t>((degree + 1) * dim));
    in.reals(coefficients);
    arc = VAVE_PP_Arc::Create_VAVE_PP_Arc(degree, start, end, rational, dim, coefficients.data());
  }
  return arcs;
}

std::unique_ptr<VAVE_PP_Crv> readArcs(fuzz::Input& in) {
  int dim = 0;
  std::vector<VAVE_PP_Arc*> const arcs = readArcList(in, dim);
  return std::make_unique<VAVE_PP_Crv>(static_cast<int>(arcs.size()), arcs.data(), dim);
}

/// Enough arcs for a curve to index them for long searches.
constexpr int kLongCurveArcs = 2100;

void runLongCurve(fuzz::Input& in) {
  int dim = 0;
  std::vector<VAVE_PP_Arc*> arcs = readArcList(in, dim);
  double const period = in.real();
  std::size_t const pattern = arcs.size();
  for (std::size_t k = pattern; k < kLongCurveArcs; ++k) {
    VAVE_PP_Arc* const arc = new VAVE_PP_Arc(*arcs[k % pattern]);
    double const shift = static_cast<double>(k / pattern) * period;
    arc->m_StartParam += shift, arc->m_EndParam += shift;
    arcs.push_back(arc);
  }
  VAVE_PP_Crv const curve(static_cast<int>(arcs.size()), arcs.data(), dim);

  // The curve keeps these arcs: the scan reads them as they are now.
  double const zero = VAVE_Shared::GetZero();
  auto const scan = [&](double t) {
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      if (arcs[i]->m_StartParam - t <= zero && t - arcs[i]->m_EndParam <= zero) {
        return static_cast<int>(i);
      }
    }
    return 0;
  };
  for (int step = 0; step < 12 && !in.empty(); ++step) {
    int const i = in.count(0, kLongCurveArcs - 1);
    double const t = arcs[i]->m_EndParam + in.real();
    fuzz::expect(curve.GetArcIndex(t) == scan(t), "a long curve finds the arc that a scan finds");
  }
}

KVORBSplineDef3D readSpline(fuzz::Input& in) {
  int const degree = in.count(-1, kMaxDegree);
  int const pointCount = in.count(0, kMaxPoints);
  int const breakCount = in.count(0, kMaxBreaks);
  bool const rational = in.flag();
  std::vector<double> coordinates(3 * static_cast<std::size_t>(pointCount));
  std::vector<double> weights(static_cast<std::size_t>(pointCount));
  std::vector<double> values(static_cast<std::size_t>(breakCount));
  std::vector<int> multiplicities(values.size());
  in.reals(coordinates);
  if (rational) in.reals(weights);
  in.reals(values);
  for (int& multiplicity : multiplicities) multiplicity = in.count(-1, kMaxDegree + 1);
  return {degree,
          pointCount,
          coordinates.data(),
          breakCount,
          values.data(),
          multiplicities.data(),
          rational ? weights.data() : nullptr,
          false};
}

bool isTame(KVORBSplineDef3D const& spline) {
  // A knot above the degree makes a jump, which a chain of arcs closes at its joint by design.
  for (Gk_BreakPt const& knot : spline.knots().breaks()) {
    if (knot.multiplicity > spline.degree()) return false;
  }
  if (spline.isEmpty() || !isModerate(spline.domain().low()) ||
      !isModerate(spline.domain().high())) {
    return false;
  }
  return std::ranges::all_of(spline.controlPoints(), [](KVORWeightPoint3D const& point) {
    return isModerate(point[0]) && isModerate(point[1]) && isModerate(point[2]) && point[3] == 1.0;
  });
}

/// Whether `form` runs through `source`'s points between its knots within twice the library's
/// tolerance, and rounding at the size of its coordinates, over [a, b].
bool follows(KVORBSplineDef3D const& form, KVORBSplineDef3D const& source, double a, double b) {
  if (form.isEmpty()) return true;
  double scale = 0.0;
  for (KVORWeightPoint3D const& point : source.controlPoints()) {
    scale = std::max({scale, std::abs(point[0]), std::abs(point[1]), std::abs(point[2])});
  }
  double const tol = 2 * kLibraryTolerance + 1e-9 * scale;
  std::vector<double> values{a};
  for (Gk_BreakPt const& knot : form.knots().breaks()) {
    if (knot.value > a && knot.value < b) values.push_back(knot.value);
  }
  values.push_back(b);
  for (std::size_t i = 0; i + 1 < values.size() && i < 32; ++i) {
    for (double const f : {0.25, 0.5, 0.75}) {
      double const t = values[i] + f * (values[i + 1] - values[i]);
      KVORPoint3D const p = form.eval(t).GetCoords();
      KVORPoint3D const q = source.eval(t).GetCoords();
      if (!(p.DistanceTo(q) <= tol)) return false;
    }
  }
  return true;
}

VAVE_Point readPoint(fuzz::Input& in, int dim) {
  VAVE_Point point(dim);
  for (int i = 0; i < dim; ++i) point[i] = in.real();
  return point;
}

void runCurve(fuzz::Input& in, VAVE_PP_Crv& curve, KVORBSplineDef3D const* source) {
  int const dim = std::max(curve.GetDim(), 1);
  for (int step = 0; step < 12 && !in.empty(); ++step) {
    VAVE_PP_Crv const before(curve);
    bool const tame = isTame(curve);
    VAVE_Interval const interval = curve.GetInterval();
    auto const inside = [&](double t) { return t >= interval.m_Low && t <= interval.m_High; };
    switch (in.count(0, 6)) {
      case 0: {
        double const t = in.real();
        VAVE_Point const point = curve.Eval(t);
        VAVE_Point derivatives[2];
        curve.EvalDeriv(t, 2, derivatives);
        fuzz::expect(sameCurve(curve, before), "evaluation leaves the curve as it was");
        fuzz::expect(!tame || !inside(t) || isFinite(point), "a point in the interval is finite");
        break;
      }
      case 1: {
        VAVE_Point const q = readPoint(in, dim);
        VAVE_Point nearest;
        double const t = curve.Invert(q, &nearest);
        fuzz::expect(sameCurve(curve, before), "inversion leaves the curve as it was");
        fuzz::expect(!tame || !isFinite(q) || std::isfinite(t),
                     "a finite point inverts to a finite parameter");
        break;
      }
      case 2: {
        double const a = in.real();
        double const b = in.real();
        KVORBSplineDef3D const form = curve.GetGkBs3(a, b);
        fuzz::expect(sameCurve(curve, before), "a B-spline form leaves the curve as it was");
        fuzz::expect(!tame || !inside(a) || !inside(b) || isFiniteSpline(form),
                     "a B-spline form within the interval is finite");
        if (source && isTame(*source) && inside(a) && inside(b) && a < b && !form.isEmpty()) {
          fuzz::expect(follows(form, *source, form.domain().low(), form.domain().high()),
                       "the B-spline form of a piece follows the curve");
        }
        break;
      }
      case 3: {
        double const a = in.real();
        double const b = in.real();
        std::unique_ptr<VAVE_Interval[]> const bounds(curve.FindBound(a, b));
        double const area = curve.GetUArea(a, b);
        fuzz::expect(sameCurve(curve, before), "bounds leave the curve as they were");
        fuzz::expect(
            !tame || !inside(a) || !inside(b) || !(a < b) || dim < 2 || std::isfinite(area),
            "an area within the interval is finite");
        break;
      }
      case 4:
        curve.Reverse();
        source = nullptr;
        break;
      case 5: {
        double const scale = in.real();
        double const shift = in.real();
        if (scale > 0) curve.Reparameterize(scale, shift);
        source = nullptr;
        break;
      }
      case 6: {
        VAVE_Point const q = readPoint(in, dim);
        double t = 0;
        curve.SnapTo(q, &t, 0.1, true);
        source = nullptr;
        break;
      }
    }
  }
}

/// Whether the net is sound and its points are finite and far from overflow.
bool isTame(KVORBSplineNetDef3D const& net) {
  return !net.isEmpty() &&
         std::ranges::all_of(net.controlNet(), [](KVORPolygonWeight3D const& row) {
           return std::ranges::all_of(row, [](KVORWeightPoint3D const& point) {
             return isModerate(point[0]) && isModerate(point[1]) && isModerate(point[2]);
           });
         });
}

KVORBSplineNetDef3D readNet(fuzz::Input& in) {
  int const uDegree = in.count(-1, kMaxDegree);
  int const vDegree = in.count(-1, kMaxDegree);
  int const uCount = in.count(0, kMaxRows);
  int const vCount = in.count(0, kMaxRows);
  int const uBreakCount = in.count(0, kMaxBreaks);
  int const vBreakCount = in.count(0, kMaxBreaks);
  std::vector<double> coordinates(3 * static_cast<std::size_t>(uCount * vCount));
  std::vector<double> uValues(static_cast<std::size_t>(uBreakCount));
  std::vector<int> uMultiplicities(uValues.size());
  std::vector<double> vValues(static_cast<std::size_t>(vBreakCount));
  std::vector<int> vMultiplicities(vValues.size());
  in.reals(coordinates);
  in.reals(uValues);
  for (int& multiplicity : uMultiplicities) multiplicity = in.count(-1, kMaxDegree + 1);
  in.reals(vValues);
  for (int& multiplicity : vMultiplicities) multiplicity = in.count(-1, kMaxDegree + 1);
  return {uDegree,
          vDegree,
          uCount,
          vCount,
          coordinates.data(),
          nullptr,
          uBreakCount,
          uValues.data(),
          uMultiplicities.data(),
          vBreakCount,
          vValues.data(),
          vMultiplicities.data(),
          false,
          false,
          false};
}

void runSurface(fuzz::Input& in) {
  KVORBSplineNetDef3D const net = readNet(in);
  KVORBSplineNetDef3D const before = net.Copy();
  VAVE_PP_Surf surface(net);
  fuzz::expect(fuzz::sameSpline<norbel::Rows3D>(net, before) &&
                   fuzz::sameKnots(net.vKnots(), before.vKnots()),
               "a surface leaves its net as it was");
  for (int step = 0; step < 8 && !in.empty(); ++step) {
    switch (in.count(0, 3)) {
      case 0: {
        double const u = in.real();
        double const v = in.real();
        std::unique_ptr<VAVE_Point> const point(surface.Eval(u, v));
        VAVE_Point derivatives[2];
        surface.EvalUDeriv(u, v, 2, derivatives);
        surface.EvalVDeriv(u, v, 2, derivatives);
        surface.EvalNormal(u, v);
        break;
      }
      case 1: std::unique_ptr<VAVE_PP_Crv>(surface.MakeCrvUIsoparam(in.real())); break;
      case 2: std::unique_ptr<VAVE_PP_Crv>(surface.MakeCrvVIsoparam(in.real())); break;
      case 3: {
        double box[4];
        in.reals(box);
        KVORBSplineNetDef3D const form = surface.GetGkBsSurf(box[0], box[1], box[2], box[3]);
        bool const tame = std::ranges::all_of(box, isModerate) && isTame(net);
        fuzz::expect(!tame || isFiniteSpline(form), "a B-spline form of a surface is finite");
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  switch (in.count(0, 3)) {
    case 0: runCurve(in, *readArcs(in), nullptr); break;
    case 3: runLongCurve(in); break;
    case 1: {
      KVORBSplineDef3D const spline = readSpline(in);
      KVORBSplineDef3D const before = spline.Copy();
      VAVE_PP_Crv curve(spline);
      fuzz::expect(fuzz::sameSpline(spline, before), "a curve leaves its B-spline as it was");
      if (isTame(spline) && curve.NumArcs() > 0) {
        fuzz::expect(
            follows(curve.GetGkBs3(), spline, spline.domain().low(), spline.domain().high()),
            "the B-spline form of a curve from a B-spline follows it");
      }
      runCurve(in, curve, &spline);
      break;
    }
    default: runSurface(in); break;
  }
  return 0;
}
