#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/conics.h"
#include "support/random.h"
#include "support/reports.h"

// Every analytic constructor either reports a definition that describes no curve or surface, or
// takes it and answers finite values at finite parameters and points. Reported or not, finite
// numbers never give NaN.
namespace {

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kEpsilon = std::numeric_limits<double>::epsilon();

/// A number as files carry them, and whether it can stand in a definition.
struct Magnitude {
  double value;
  bool sound;
};

/// Lengths and coordinates from the ordinary to the unmeasurable.
Magnitude const kMagnitudes[] = {{1.0, true},       {37.5, true},  {1e-3, true},    {1e-100, true},
                                 {1e100, true},     {0.0, false},  {1e-200, false}, {1e200, false},
                                 {HUGE_VAL, false}, {kNaN, false}, {-1e-320, false}};

template <int Dim>
bool isFinite(norbel::Point<Dim> const& p) {
  for (int i = 0; i < Dim; ++i) {
    if (!std::isfinite(p[i])) return false;
  }
  return true;
}

template <int Dim>
bool hasNaN(norbel::Point<Dim> const& p) {
  for (int i = 0; i < Dim; ++i) {
    if (std::isnan(p[i])) return true;
  }
  return false;
}

std::string text(KVORPoint3D const& p) {
  return "(" + testing::PrintToString(p[0]) + ", " + testing::PrintToString(p[1]) + ", " +
         testing::PrintToString(p[2]) + ") ";
}

/// Draws definitions: mostly sound ones, and one number or vector at fault in about half of them.
class Definitions {
 public:
  /// A surface swept from an ellipse measures fourth powers of its lengths, and so takes fewer.
  explicit Definitions(std::uint64_t seed, bool sweeps = false) : random_(seed), sweeps_(sweeps) {}

  /// A point; now and then far out, or with a coordinate that is not finite.
  template <int Dim>
  norbel::Point<Dim> point() {
    norbel::Point<Dim> p = random_.point<Dim>(10);
    if (maybeFault()) {
      double const faults[] = {kNaN, HUGE_VAL, -HUGE_VAL, 1e250};
      double const fault = faults[random_.integer(0, 3)];
      p[random_.integer(0, Dim - 1)] = fault;
      sound_ = sound_ && std::isfinite(fault);
    }
    return p;
  }

  /// A direction of any length, with a fault in its length or in one coordinate.
  template <int Dim>
  norbel::Point<Dim> vector() {
    norbel::Point<Dim> unit;
    do unit = random_.point<Dim>();
    while (unit.Length() < 0.2);
    unit = unit.Normalize();
    Magnitude const m = maybeFault() ? pick() : kMagnitudes[random_.integer(0, 4)];
    sound_ = sound_ && isSound(m);
    norbel::Point<Dim> v = m.value * unit;
    if (m.value == 0.0 || std::isnan(m.value)) v[random_.integer(0, Dim - 1)] = m.value;
    return v;
  }

  /// Another direction, along the first one now and then.
  template <int Dim>
  norbel::Point<Dim> other(norbel::Point<Dim> const& first) {
    if (random_.integer(0, 9) != 0) return vector<Dim>();
    if (isFinite(first) && first.Length() > 0) sound_ = false;
    return random_.real(-3, 3) * first;
  }

  /// A radius or a scale: a number of either sign, or now and then one that is zero or not finite
  /// or at either end of the range.
  double scalar() {
    if (!maybeFault()) return random_.real(0.1, 3) * (random_.integer(0, 1) ? 1 : -1);
    Magnitude const m = pick();
    sound_ = sound_ && (sweeps_ ? isSound(m) : std::isfinite(m.value) && m.value != 0.0);
    return m.value;
  }

  void begin() { sound_ = true; }
  bool sound() const { return sound_; }
  void fault() { sound_ = false; }
  Random& random() { return random_; }

 private:
  bool maybeFault() { return random_.integer(0, 5) == 0; }
  bool isSound(Magnitude const& m) const {
    return m.sound && !(sweeps_ && (std::abs(m.value) == 1e100 || std::abs(m.value) == 1e-100));
  }
  Magnitude pick() { return kMagnitudes[random_.integer(0, std::size(kMagnitudes) - 1)]; }

  Random random_;
  bool sweeps_;
  bool sound_ = true;
};

/// Claims the reports since the last claim, and checks that there are some, all from `source`,
/// exactly when the definition is not sound.
void expectReportedUnlessSound(bool sound, std::string const& source) {
  std::vector<std::string> const reports = takeReports();
  if (sound) {
    EXPECT_TRUE(reports.empty()) << reports.front();
    return;
  }
  EXPECT_FALSE(reports.empty());
  for (std::string const& report : reports) {
    EXPECT_TRUE(report.starts_with(source + ":") || report.starts_with("KVOREllipse3D:")) << report;
  }
}

/// What a curve answers at parameters and points: finite when sound, never NaN when finite.
template <int Dim, class Curve>
void expectCurveAnswers(Curve const& curve, bool sound, bool finite, double size) {
  Random random(3);
  for (double const t : {0.0, 0.7, -2.5, 4.0}) {
    norbel::Point<Dim> const p = curve.eval(t);
    EXPECT_TRUE(!sound || isFinite(p)) << "at " << t;
    EXPECT_TRUE(!finite || !hasNaN(p)) << "at " << t;
    norbel::Point<Dim> const near = p + random.point<Dim>(size);
    double const back = curve.invert(isFinite(near) ? near : random.point<Dim>(size));
    EXPECT_TRUE(!sound || std::isfinite(back));
    EXPECT_TRUE(!finite || !std::isnan(back));
  }
  EXPECT_TRUE(takeReports().empty()) << "queries report nothing";
}

/// The same of a surface, and of the frame of its first derivatives.
void expectSurfaceAnswers(Gk_BaseSurface3 const& surface, bool sound, bool finite, double size) {
  Random random(4);
  for (KVORPoint2D const& uv :
       {KVORPoint2D(0.0, 0.0), KVORPoint2D(0.3, 1.1), KVORPoint2D(-1.5, 4.0)}) {
    Gk_Flat3 frame(2);
    KVORPoint3D const p = surface.eval(uv, &frame);
    EXPECT_TRUE(!sound ||
                (isFinite(p) && isFinite(frame.elem(1, 0)) && isFinite(frame.elem(0, 1))));
    EXPECT_TRUE(!finite || !(hasNaN(p) || hasNaN(frame.elem(1, 0)) || hasNaN(frame.elem(0, 1))));
    KVORPoint3D const near = p + random.point<3>(size);
    KVORPoint2D const back = surface.invert(isFinite(near) ? near : random.point<3>(size));
    EXPECT_TRUE(!sound || isFinite(back));
    EXPECT_TRUE(!finite || !hasNaN(back));
  }
  EXPECT_TRUE(takeReports().empty()) << "queries report nothing";
}

double sizeOf(std::initializer_list<double> lengths) {
  double size = 1.0;
  for (double const l : lengths) {
    if (std::isfinite(l)) size = std::max(size, std::abs(l));
  }
  return std::min(size, 1e100);
}

bool allFinite(std::initializer_list<KVORPoint3D> points, std::initializer_list<double> numbers) {
  for (KVORPoint3D const& p : points) {
    if (!isFinite(p)) return false;
  }
  for (double const x : numbers) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

constexpr int kTrials = 300;

TEST(SoundDefinitions, LinesReportWhatDescribesNoLine) {
  Definitions draw(105);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const root = draw.point<3>();
    KVORPoint3D const direction = draw.vector<3>();
    bool const finite = allFinite({root, direction}, {});
    KVORLine3D const line(root, direction);
    expectReportedUnlessSound(draw.sound(), "KVORLine3D");
    expectCurveAnswers<3>(line, draw.sound(), finite, sizeOf({root.Length()}));

    KVORCurve3DHandle const registered = KVORCurve3D::Create(line.clone(), nullptr);
    double const t = registered->invert(root + KVORPoint3D(1, 2, 3));
    EXPECT_TRUE(!draw.sound() || std::isfinite(t));
    EXPECT_TRUE(!finite || !std::isnan(t));

    draw.begin();
    KVORPoint2D const root2 = draw.point<2>();
    KVORPoint2D const direction2 = draw.vector<2>();
    KVORLine2D const flat(root2, direction2);
    expectReportedUnlessSound(draw.sound(), "KVORLine2D");
    expectCurveAnswers<2>(flat, draw.sound(), isFinite(root2) && isFinite(direction2),
                          sizeOf({root2.Length()}));
  }
  // A line without a direction stays at its root point, also once registered.
  KVORCurve3DHandle const still = KVORCurve3D::Create(new KVORLine3D({1, 2, 3}, {}), nullptr);
  EXPECT_TRUE(reported({"KVORLine3D:21"}));
  EXPECT_EQ(still->invert({4, 5, 6}), 0.0);
  EXPECT_EQ(still->eval(2.0), KVORPoint3D(1, 2, 3));
}

TEST(SoundDefinitions, EllipsesReportWhatDescribesNoEllipse) {
  Definitions draw(108);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const center = draw.point<3>();
    KVORPoint3D const major = draw.vector<3>();
    KVORPoint3D const minor = draw.other<3>(major);
    KVOREllipse3D const ellipse(center, major, minor);
    // An ellipse no broader than the rounding of its length is a segment.
    bool const sound = draw.sound() && baseBreadth(ellipse) > kEpsilon;
    expectReportedUnlessSound(sound, "KVOREllipse3D");
    expectCurveAnswers<3>(ellipse, sound, allFinite({center, major, minor}, {}),
                          sizeOf({center.Length(), major.Length(), minor.Length()}));
  }
}

TEST(SoundDefinitions, PlanesReportWhatDescribesNoPlane) {
  Definitions draw(103);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const root = draw.point<3>();
    KVORPoint3D const u = draw.vector<3>();
    KVORPoint3D const v = draw.other<3>(u);
    Gk_Plane3 const plane(Gk_Plane3Def(root, u, v));
    expectReportedUnlessSound(draw.sound(), "gk_plane");
    expectSurfaceAnswers(plane, draw.sound(), allFinite({root, u, v}, {}),
                         sizeOf({root.Length(), u.Length(), v.Length()}));

    draw.begin();
    KVORPoint3D const normal = draw.vector<3>();
    Gk_Plane3 const byNormal(root, normal);
    bool const sound = draw.sound() && isFinite(root);
    expectReportedUnlessSound(sound, "gk_plane");
    expectSurfaceAnswers(byNormal, sound, allFinite({root, normal}, {}), sizeOf({root.Length()}));
  }
}

TEST(SoundDefinitions, ConesReportWhatDescribesNoCone) {
  Definitions draw(111, true);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const center = draw.point<3>();
    KVORPoint3D const major = draw.vector<3>();
    KVORPoint3D const minor = draw.other<3>(major);
    double const angle = draw.random().real(0, 1.5);
    bool const cylinder = draw.random().integer(0, 2) == 0;
    double const cosine = std::cos(angle);
    double const sine = cylinder ? 0.0 : std::sin(angle);
    double const scale = draw.scalar();
    SCOPED_TRACE(testing::Message() << text(center) << text(major) << text(minor) << cosine << " "
                                    << sine << " " << scale);
    Gk_Cone3 const cone(Gk_Cone3Def(KVOREllipseDef3D(center, major, minor), cosine, sine, scale));
    expectReportedUnlessSound(draw.sound(), "gk_cone");
    expectSurfaceAnswers(cone, draw.sound(), allFinite({center, major, minor}, {scale}),
                         sizeOf({center.Length(), major.Length(), minor.Length(), scale}));
  }
}

TEST(SoundDefinitions, EllipsoidsReportWhatDescribesNoEllipsoid) {
  Definitions draw(112);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const center = draw.point<3>();
    KVORPoint3D const x = draw.vector<3>();
    KVORPoint3D const y = draw.other<3>(x);
    KVORPoint3D const z =
        draw.random().integer(0, 9) == 0 ? (draw.fault(), 0.5 * x - 2.0 * y) : draw.vector<3>();
    Gk_Ellipsoid3 const ellipsoid(Gk_Ellipsoid3Def(center, x, y, z));
    bool const sound = draw.sound() && isFinite(z);
    expectReportedUnlessSound(sound, "gk_ellipsoid");
    expectSurfaceAnswers(ellipsoid, sound, allFinite({center, x, y, z}, {}),
                         sizeOf({center.Length(), x.Length(), y.Length(), z.Length()}));
  }
}

TEST(SoundDefinitions, ToriReportWhatDescribesNoTorus) {
  Definitions draw(205, true);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    draw.begin();
    KVORPoint3D const center = draw.point<3>();
    KVORPoint3D const major = draw.vector<3>();
    KVORPoint3D const minor = draw.other<3>(major);
    double const minorRadius = draw.scalar();
    SCOPED_TRACE(testing::Message() << text(center) << text(major) << text(minor) << minorRadius);
    Gk_Torus3 const torus(Gk_Torus3Def(KVOREllipseDef3D(center, major, minor), minorRadius,
                                       draw.random().integer(0, 1) == 1));
    expectReportedUnlessSound(draw.sound(), "gk_torus");
    expectSurfaceAnswers(torus, draw.sound(), allFinite({center, major, minor}, {minorRadius}),
                         sizeOf({center.Length(), major.Length(), minorRadius}));
  }
}

}  // namespace
