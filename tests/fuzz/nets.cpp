// The raw-array net constructor, and what a converter does next with the surface.
//
// Input, as numbers (see fuzz.h):
//   u degree, v degree, u count, v count, u break count, v break count, u periodic, v periodic,
//   collapse flag, rational flag
//   the coordinates, row after row (three per point); the weights when rational; the u break
//   values; the u multiplicities; the v break values; the v multiplicities
//   then steps until the input ends, each a code and its arguments:
//     0 u v        evaluate the net and the surface at (u, v), with derivatives
//     1 x y z      invert the point on the surface
//     2 u times    insert a knot in u
//     3 times      elevate the degree in u
//     4 a b        cut out the piece over [a, b] in u
//     5 a b c d    cut out the piece over [a, b] × [c, d]
//     6            reverse u;  7: reverse v;  8: exchange u and v
//     9 u v order  the derivatives of that order (−2 to 4) at (u, v)
//     10 a b c d   extend to the span [a, b] × [c, d], and trim back to the span it had
//     11 a b c d   trim to the span [a, b] × [c, d]
//     12 ratio     make the joints tangent-continuous, as the repair of a file's surface does
//
// Checked: a query leaves a deep copy of the net equal; on a net whose points are finite and below
// 1e100, a point inside the span is finite, and so are the parameters of a point; an insertion, an
// elevation and a reversal keep the homogeneous shape at parameters between the knots, and so do an
// insertion and the pieces of an open net on spans however short, also where a knot or a cut lands
// within the knot tolerance of a break; an extension or a trim keeps the shape within the span that
// it shares with the net, and a net trimmed back after an extension is the net again; a repaired
// net keeps its span and stays finite. Not checked: answers far outside the span, where the outer
// patches may overflow; points that lie near overflow, whose distances do.
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/nets/KVORBSplineSurfExtender.h>
#include <norbel/nets/gk_bsplnetdiscutil.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <vector>

#include "fuzz.h"

namespace {

using Net = KVORBSplineNetPoint3D;

constexpr int kMaxRows = 16;
constexpr int kMaxBreaks = 16;
constexpr int kMaxDegree = 8;
/// Below this size inversion is held to finite answers.
constexpr double kSmall = 1e100;

bool sameNet(Net const& a, Net const& b) {
  return fuzz::sameSpline<norbel::Rows3D>(a, b) && fuzz::sameKnots(a.vKnots(), b.vKnots()) &&
         a.isVPeriodic() == b.isVPeriodic();
}

double scaleOf(Net const& net) {
  double scale = 1.0;
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    for (KVORWeightPoint3D const& point : row) {
      for (int i = 0; i < 4; ++i) scale = std::max(scale, std::abs(point[i]));
    }
  }
  return scale;
}

bool isTameDomain(Gk_Domain const& domain, double shortest) {
  return domain.length() > shortest && std::abs(domain.low()) < 1e100 &&
         std::abs(domain.high()) < 1e100;
}

/// Whether the points are finite and far from overflow, and the domains no shorter than `shortest`.
bool isTame(Net const& net, double shortest = 1e-6) {
  bool const finite = std::ranges::all_of(net.controlNet(), [](KVORPolygonWeight3D const& row) {
    return std::ranges::all_of(row, [](auto const& point) { return fuzz::isFinitePoint(point); });
  });
  return !net.isEmpty() && finite && scaleOf(net) < 1e100 && isTameDomain(net.domain(), shortest) &&
         isTameDomain(net.vKnots().domain(), shortest);
}

/// Whether an edit can be held to the shape, on domains however short.
bool isEditable(Net const& net) { return isTame(net, 0.0); }

/// Parameters between the knots, each farther than twice the knot tolerance from every break.
std::vector<double> samplesOf(Gk_Partition const& knots) {
  Gk_Domain const domain = knots.domain();
  std::vector<double> values{domain.low()};
  for (Gk_BreakPt const& knot : knots.breaks()) {
    if (knot.value > domain.low() && knot.value < domain.high()) values.push_back(knot.value);
  }
  values.push_back(domain.high());
  std::vector<double> samples;
  double const clearance = 2 * knots.tolerance();
  for (std::size_t i = 0; i + 1 < values.size() && samples.size() < 12; ++i) {
    double const t = values[i] + 0.37 * (values[i + 1] - values[i]);
    if (t - values[i] > clearance && values[i + 1] - t > clearance) samples.push_back(t);
  }
  return samples;
}

/// Whether `edited` at (u, v) is `source` at (su·u, sv·v) between the knots of `edited`, or those
/// of them that lie `within` a span.
bool keepsShape(Net const& edited, Net const& source, double su = 1.0, double sv = 1.0,
                Gk_Span const* within = nullptr) {
  double const tol = 1e-9 * scaleOf(source);
  for (double const u : samplesOf(edited.uKnots())) {
    for (double const v : samplesOf(edited.vKnots())) {
      if (within && !(within->uDomain.isContained(u) && within->vDomain.isContained(v))) continue;
      KVORWeightPoint3D const a = edited.eval({u, v});
      KVORWeightPoint3D const b = source.eval({su * u, sv * v});
      for (int i = 0; i < 4; ++i) {
        if (!(std::abs(a[i] - b[i]) <= tol)) return false;
      }
    }
  }
  return true;
}

/// Whether `piece` follows `source`; a piece of a closed net may run on past the seam.
bool isPieceOf(Net const& piece, Net const& source) {
  return piece.isEmpty() || source.isUPeriodic() || source.isVPeriodic() ||
         keepsShape(piece, source);
}

void query(Net const& net, KVORPoint2D const& uv) {
  Net const before = net.Copy();
  bool const expectFinite =
      isTame(net) && net.domain().isContained(uv[0]) && net.vKnots().domain().isContained(uv[1]);

  KVORWeightPoint3D const point = net.eval(uv);
  fuzz::expect(sameNet(net, before), "evaluation leaves the net as it was");
  fuzz::expect(!expectFinite || fuzz::isFinitePoint(point), "a point in the span is finite");

  KVORMatrixOfKVORWeightPoint3D const derivatives = net.evalDeriv(uv, 2);
  fuzz::expect(sameNet(net, before), "derivatives leave the net as they were");

  Gk_BaseSurface3Handle const surface = new Gk_BSSurface3(Gk_BSSurface3Def(net));
  Gk_Flat3 flat(2);
  surface->eval(uv, &flat);
  fuzz::expect(sameNet(net, before), "a surface's evaluation leaves it as it was");
}

void invert(Net const& net, KVORPoint3D const& point) {
  Net const before = net.Copy();
  Gk_BaseSurface3Handle const surface = new Gk_BSSurface3(Gk_BSSurface3Def(net));
  KVORPoint2D const uv = surface->invert(point);
  fuzz::expect(sameNet(net, before), "inversion leaves the net as it was");
  bool const small = isTame(net) && scaleOf(net) < kSmall && std::abs(point[0]) < kSmall &&
                     std::abs(point[1]) < kSmall && std::abs(point[2]) < kSmall;
  fuzz::expect(!small || fuzz::isFinitePoint(uv),
               "a point on a finite net inverts to finite parameters");
}

bool isFinite(Net const& net) {
  return std::ranges::all_of(net.controlPoints(), [](auto const& row) {
    for (int i = 0; i < row.size(); ++i) {
      if (!fuzz::isFinitePoint(row[i])) return false;
    }
    return true;
  });
}

/// The net extended to `target`, checked, and trimmed back to its span, checked.
Net extended(Net const& net, Gk_Span const& target) {
  bool const moderate =
      std::abs(target.uDomain.low()) < 1e100 && std::abs(target.uDomain.high()) < 1e100 &&
      std::abs(target.vDomain.low()) < 1e100 && std::abs(target.vDomain.high()) < 1e100;
  if (!moderate || !(target.uDomain.low() < target.uDomain.high()) ||
      !(target.vDomain.low() < target.vDomain.high())) {
    return net;
  }
  Gk_Span const span(net.domain(), net.vKnots().domain());
  Net longer;
  KVORBSplineSurfExtender(net).ExtendUV(target, longer);
  if (longer.isEmpty()) return net;
  fuzz::expect(keepsShape(longer, net, 1.0, 1.0, &span), "an extended net keeps the shape within");
  Net back;
  KVORBSplineSurfExtender(longer).TrimUV(span, back);
  if (back.isEmpty()) return net;
  fuzz::expect(keepsShape(back, net, 1.0, 1.0, &span), "an extended net trimmed back is the net");
  return back;
}

/// The net trimmed to `target`, checked.
Net trimmed(Net const& net, Gk_Span const& target) {
  Net piece;
  KVORBSplineSurfExtender(net).TrimUV(target, piece);
  if (piece.isEmpty()) return net;
  fuzz::expect(net.isUPeriodic() || net.isVPeriodic() || keepsShape(piece, net),
               "a trimmed net keeps the shape");
  return piece;
}

void readBreaks(fuzz::Input& in, std::vector<double>& values, std::vector<int>& multiplicities) {
  in.reals(values);
  for (int& multiplicity : multiplicities) multiplicity = in.count(-1, kMaxDegree + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  int const uDegree = in.count(-1, kMaxDegree);
  int const vDegree = in.count(-1, kMaxDegree);
  int const uCount = in.count(0, kMaxRows);
  int const vCount = in.count(0, kMaxRows);
  int const uBreakCount = in.count(0, kMaxBreaks);
  int const vBreakCount = in.count(0, kMaxBreaks);
  bool const uPeriodic = in.flag();
  bool const vPeriodic = in.flag();
  bool const collapse = in.flag();
  bool const rational = in.flag();
  // Arrays of exactly the sizes given, so that any read past them is caught.
  auto const points = static_cast<std::size_t>(uCount * vCount);
  std::vector<double> coordinates(3 * points);
  std::vector<double> weights(points);
  std::vector<double> uValues(static_cast<std::size_t>(uBreakCount));
  std::vector<int> uMultiplicities(uValues.size());
  std::vector<double> vValues(static_cast<std::size_t>(vBreakCount));
  std::vector<int> vMultiplicities(vValues.size());
  in.reals(coordinates);
  if (rational) in.reals(weights);
  readBreaks(in, uValues, uMultiplicities);
  readBreaks(in, vValues, vMultiplicities);

  Net net(KVORBSplineNetDef3D(uDegree, vDegree, uCount, vCount, coordinates.data(),
                              rational ? weights.data() : nullptr, uBreakCount, uValues.data(),
                              uMultiplicities.data(), vBreakCount, vValues.data(),
                              vMultiplicities.data(), uPeriodic, vPeriodic, collapse));

  for (int step = 0; step < 12 && !in.empty(); ++step) {
    Net const source = net.Copy();
    bool const tame = isTame(net);
    bool const editable = isEditable(net);
    int const code = in.count(0, 12);
    switch (code) {
      case 0: {
        double const u = in.real();
        query(net, {u, in.real()});
        break;
      }
      case 1: {
        double xyz[3];
        in.reals(xyz);
        invert(net, {xyz[0], xyz[1], xyz[2]});
        break;
      }
      case 2: {
        double const u = in.real();
        int const times = in.count(-1, kMaxDegree + 1);
        KVORBSplinePolygon3D(net).insertKnot(u, times);
        fuzz::expect(!editable || keepsShape(net, source), "an insertion keeps the shape");
        break;
      }
      case 3: {
        KVORBSplinePolygon3D rows(net);
        if (rows.degreeElevate(in.count(-1, 3))) {
          net = Net(rows, net.isVPeriodic(), net.vKnots());
          fuzz::expect(!tame || keepsShape(net, source), "an elevation keeps the shape");
        }
        break;
      }
      case 4: {
        double const a = in.real();
        Net piece = net.uSubset(Gk_Domain(a, in.real()));
        fuzz::expect(!editable || isPieceOf(piece, source), "a piece in u keeps the shape");
        fuzz::expect(!editable || keepsShape(net, source), "a cut in u keeps the shape");
        if (!piece.isEmpty()) net = piece;
        break;
      }
      case 5: {
        double range[4];
        in.reals(range);
        Net piece =
            net.subset(Gk_Span(Gk_Domain(range[0], range[1]), Gk_Domain(range[2], range[3])));
        fuzz::expect(!editable || isPieceOf(piece, source), "a piece keeps the shape");
        if (!piece.isEmpty()) net = piece;
        break;
      }
      case 6:
        net.reverseU();
        fuzz::expect(!tame || keepsShape(net, source, -1.0, 1.0), "u runs backwards");
        break;
      case 7:
        net.reverseV();
        fuzz::expect(!tame || keepsShape(net, source, 1.0, -1.0), "v runs backwards");
        break;
      case 8: net = net.transpose(); break;
      case 9: {
        double const u = in.real();
        double const v = in.real();
        int const order = in.count(-2, 4);
        KVORMatrixOfKVORWeightPoint3D const derivatives = net.evalDeriv({u, v}, order);
        fuzz::expect(derivatives.uSize() == std::max(order + 1, 0) &&
                         derivatives.vSize() == derivatives.uSize(),
                     "the derivatives fill a square of the order asked");
        fuzz::expect(sameNet(net, source), "derivatives leave the net as they were");
        break;
      }
      case 10:
      case 11: {
        double range[4];
        in.reals(range);
        Gk_Span const target(Gk_Domain(range[0], range[1]), Gk_Domain(range[2], range[3]));
        if (editable) net = code == 10 ? extended(net, target) : trimmed(net, target);
        break;
      }
      case 12: {
        Gk_BSplNetDiscUtil(&net, in.real()).makeG1();
        fuzz::expect(!editable || (net.domain().low() == source.domain().low() &&
                                   net.domain().high() == source.domain().high() &&
                                   net.vKnots().domain().low() == source.vKnots().domain().low() &&
                                   net.vKnots().domain().high() == source.vKnots().domain().high()),
                     "a repaired net keeps its span");
        fuzz::expect(!editable || isFinite(net), "a repaired net is finite");
        break;
      }
    }
  }
  return 0;
}
