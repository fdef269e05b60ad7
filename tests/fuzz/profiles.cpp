// The surfaces built on a profile curve, spun about an axis or swept along a vector, and offsets of
// them, with the queries that a converter asks next.
//
// Input, as numbers (see fuzz.h):
//   kind (0 spun, 1 swept, 2 an offset of a spun surface, 3 an offset of a swept surface)
//   profile kind (0 line, 1 ellipse, 2 B-spline), then its numbers:
//     line: root, direction; ellipse: centre, major axis, minor axis (three numbers each)
//     B-spline: degree (1 to 3), point count (degree + 1 to 8), rational (flag), the coordinates
//     (three per point), the weights when rational; its knots are clamped and evenly spaced
//   spun: axis root, axis direction (three numbers each), low and high end of its domain of u;
//   swept: direction (three numbers); an offset then reads its distance
//   then steps until the input ends, each a code and its arguments:
//     0 u v        evaluate at (u, v), with derivatives
//     1 x y z      invert the point
//     2 a b c d    the net of the span [a, b] × [c, d]
//
// Checked: on a definition of numbers below 1e100, whose reports the constructors did not raise,
// and whose axis has a length that can be measured, as a spun surface takes for granted, points
// and derivatives at parameters below 1e100, within the domain of a B-spline profile, and the
// parameters of points below 1e100 are finite, and so are the nets of spans below 1e100 that are
// no longer than 100 in u; and a spun or swept surface of a line or an ellipse, whose numbers lie
// within [1e-50, 1e50] of each other, inverts the points that it evaluates at parameters below
// 100, and within the range of u that a spun surface uses, to points within 1e-9 of them,
// relative to its size. Weights count among the numbers, from 1e-100. Not checked: numbers nearer
// overflow, whose squares do; a B-spline profile far outside its domain, where its end spans may
// overflow; and the feet on B-spline profiles or offsets, which may lie on any of several sheets.
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <algorithm>
#include <vector>

#include "fuzz.h"

namespace {

constexpr double kModerate = 1e100;
constexpr int kMaxPoints = 8;

class CountReports final : public Gk_ReportHandler {
 public:
  void report(Gk_Report const&) override { ++count; }
  int count = 0;
};

/// Every number that the definition was read from, to judge what it may be held to.
struct Numbers {
  double read(fuzz::Input& in) { return values.emplace_back(in.real()); }
  KVORPoint3D point(fuzz::Input& in) {
    double const x = read(in);
    double const y = read(in);
    return {x, y, read(in)};
  }
  bool moderate() const {
    return std::ranges::all_of(values, [](double x) { return std::abs(x) < kModerate; });
  }
  /// The largest of them when their nonzero sizes lie within [1e-50, 1e50]; else 0.
  double exactSize() const {
    double largest = 0.0;
    double smallest = HUGE_VAL;
    for (double const x : values) {
      largest = std::max(largest, std::abs(x));
      if (x != 0.0) smallest = std::min(smallest, std::abs(x));
    }
    return largest < 1e50 && smallest > 1e-50 ? largest : 0.0;
  }
  std::vector<double> values;
};

KVORBaseCurve3DHandle readProfile(fuzz::Input& in, Numbers& numbers) {
  switch (in.count(0, 2)) {
    case 0: {
      KVORPoint3D const root = numbers.point(in);
      return new KVORLine3D(root, numbers.point(in));
    }
    case 1: {
      KVORPoint3D const center = numbers.point(in);
      KVORPoint3D const major = numbers.point(in);
      return new KVOREllipse3D(center, major, numbers.point(in));
    }
    default: {
      int const degree = in.count(1, 3);
      int const count = in.count(degree + 1, kMaxPoints);
      bool const rational = in.flag();
      std::vector<double> coordinates(3 * static_cast<std::size_t>(count));
      std::vector<double> weights(static_cast<std::size_t>(count));
      for (double& x : coordinates) x = numbers.read(in);
      if (rational) {
        for (double& w : weights) w = numbers.read(in);
      }
      std::vector<double> breaks;
      std::vector<int> multiplicities;
      for (int i = 0; i <= count - degree; ++i) {
        breaks.push_back(i);
        multiplicities.push_back(i == 0 || i == count - degree ? degree : 1);
      }
      KVORBSplineDef3D const spline(
          degree, count, coordinates.data(), static_cast<int>(breaks.size()), breaks.data(),
          multiplicities.data(), rational ? weights.data() : nullptr, false);
      if (spline.isEmpty()) return nullptr;
      return new KVORBSCurve3D(KVORBSCurveDef3D(spline));
    }
  }
}

/// Whether the weights of a rational profile lie within [1e-100, 1e100], so that the quotients of
/// its derivatives do not overflow.
bool hasModerateWeights(KVORBaseCurve3DHandle const& profile) {
  auto const* const spline = dynamic_cast<KVORBSCurve3D const*>(profile.get());
  return !spline || std::ranges::all_of(spline->getData().controlPoints(), [](auto const& point) {
    double const w = point.GetWeight();
    return w > 1e-100 && w < 1e100;
  });
}

bool isBelow(KVORPoint3D const& p, double bound) {
  return std::abs(p[0]) < bound && std::abs(p[1]) < bound && std::abs(p[2]) < bound;
}

/// What the queries may be held to.
struct Promise {
  bool sound;            ///< Numbers below 1e100, and no report.
  Gk_Domain uRange;      ///< Where u is held to finite answers.
  Gk_Domain exactRange;  ///< Where its evaluated points must invert to themselves.
  double exactSize;      ///< When not 0, evaluated points invert to themselves within 1e-9 of this.
};

void query(Gk_BaseSurface3 const& surface, fuzz::Input& in, Promise const& promise) {
  bool const sound = promise.sound;
  double const exactSize = promise.exactSize;
  for (int step = 0; step < 16 && !in.empty(); ++step) {
    switch (in.count(0, 2)) {
      case 0: {
        double const u = in.real();
        double const v = in.real();
        if (!(std::abs(u) < kModerate && std::abs(v) < kModerate)) break;
        if (!promise.uRange.isContained(u)) break;
        Gk_Flat3 frame(2);
        KVORPoint3D const p = surface.eval({u, v}, &frame);
        fuzz::expect(!sound || (fuzz::isFinitePoint(p) && fuzz::isFinitePoint(frame.elem(1, 0)) &&
                                fuzz::isFinitePoint(frame.elem(0, 1))),
                     "a sound surface answers finite points and derivatives");
        if (sound && exactSize > 0.0 && promise.exactRange.isContained(u) && std::abs(v) < 100) {
          KVORPoint3D const foot = surface.eval(surface.invert(p));
          double scale = exactSize;
          for (int i = 0; i < 3; ++i) scale = std::max(scale, std::abs(p[i]));
          fuzz::expect((foot - p).Length() <= 1e-9 * scale,
                       "a sound surface inverts its own points to themselves");
        }
        break;
      }
      case 1: {
        double const x = in.real();
        double const y = in.real();
        KVORPoint3D const point(x, y, in.real());
        if (!isBelow(point, kModerate)) break;
        KVORPoint2D const uv = surface.invert(point);
        fuzz::expect(!sound || fuzz::isFinitePoint(uv),
                     "a sound surface inverts to finite parameters");
        break;
      }
      default: {
        double span[4];
        in.reals(span);
        bool const moderate =
            std::ranges::all_of(span, [](double x) { return std::abs(x) < kModerate; });
        if (!moderate || !(span[0] < span[1]) || !(span[2] < span[3]) || span[1] - span[0] > 100) {
          break;
        }
        KVORBSplineNetDef3D const net =
            surface.bspline(Gk_Span({span[0], span[1]}, {span[2], span[3]}));
        fuzz::expect(!sound || std::ranges::all_of(net.controlPoints(),
                                                   [](auto const& row) {
                                                     for (int i = 0; i < row.size(); ++i) {
                                                       if (!fuzz::isFinitePoint(row[i])) {
                                                         return false;
                                                       }
                                                     }
                                                     return true;
                                                   }),
                     "the net of a sound surface is finite");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static CountReports reports;
  Gk_ErrMgr::setHandler(&reports);
  reports.count = 0;
  fuzz::Input in(data, size);
  int const kind = in.count(0, 3);
  Numbers numbers;
  KVORBaseCurve3DHandle const profile = readProfile(in, numbers);
  bool const analyticProfile = profile && profile->GetKVORCurveType() != KVORCurveType::kBSpline;

  Gk_BaseSurface3Handle surface;
  // A spun surface inverts within the range of u that it uses.
  Gk_Domain exactRange(-100, 100);
  bool hasAxis = true;
  if (kind % 2 == 0) {
    KVORPoint3D const root = numbers.point(in);
    KVORPoint3D const direction = numbers.point(in);
    hasAxis = std::isnormal(direction * direction);
    double const low = numbers.read(in);
    double const high = numbers.read(in);
    surface = new Gk_SpunSurface3(Gk_SpunSurface3Def(profile, root, direction, {low, high}));
    exactRange = low < high ? exactRange.intersection({low, high}) : Gk_Domain();
  } else {
    surface = new Gk_SweptSurface3(Gk_SweptSurface3Def(profile, numbers.point(in)));
  }
  if (kind >= 2) {
    surface = new Gk_OffsetSurface3(Gk_OffsetSurface3Def(surface, numbers.read(in)));
  }
  bool const sound =
      profile && hasAxis && numbers.moderate() && hasModerateWeights(profile) && reports.count == 0;
  Gk_Domain const uRange =
      analyticProfile || !profile ? Gk_Domain(-kModerate, kModerate) : profile->principalRange();
  query(*surface, in,
        {sound, uRange, exactRange, kind < 2 && analyticProfile ? numbers.exactSize() : 0.0});
  return 0;
}
