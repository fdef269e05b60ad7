#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "arcs.h"

// Inversion on random chains of Bezier arcs: degrees 1 to 5, 1 to 12 arcs over uneven joints, about
// a fifth of the arcs between 1e-4 and 1e-2 long. Points are made from the control points by
// de Casteljau, so that the library's evaluation is not its own judge.
namespace {

struct Chain {
  std::vector<ControlPoints> pieces;
  std::vector<double> joints;
  VAVE_PP_Crv curve() const { return bezierCurve(pieces, joints); }
};

Chain randomChain(Random& random) {
  Chain chain;
  int const arcs = random.integer(1, 12);
  chain.joints.push_back(random.real(-5.0, 5.0));
  VAVE_Point start = pt({random.real(-1, 1), random.real(-1, 1), random.real(-1, 1)});
  for (int i = 0; i < arcs; ++i) {
    int const degree = random.integer(1, 5);
    double const size =
        random.real() < 0.2 ? std::pow(10.0, random.real(-4.0, -2.0)) : random.real(0.3, 2.0);
    ControlPoints piece{start};
    for (int k = 1; k <= degree; ++k) {
      piece.push_back(start + VAVE_Point(size * random.point<3>()));
    }
    start = piece.back();
    chain.pieces.push_back(piece);
    chain.joints.push_back(chain.joints.back() + std::pow(10.0, random.real(-3.0, 1.0)));
  }
  return chain;
}

VAVE_Point cross(VAVE_Point const& a, VAVE_Point const& b) {
  return pt({a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
}

VAVE_Point unit(VAVE_Point v) {
  v.Normalize();
  return v;
}

/// A unit normal at s and the radius of curvature there (infinite on a straight piece).
std::pair<VAVE_Point, double> normalAt(ControlPoints const& piece, double s) {
  VAVE_Point const d1 = deCasteljau(hodograph(piece), s);
  VAVE_Point const tangent = unit(d1);
  VAVE_Point bend = piece.size() > 2 ? deCasteljau(hodograph(hodograph(piece)), s) : pt({0, 0, 0});
  bend = bend - (bend * tangent) * tangent;
  double const curvature = bend.Length() / (d1 * d1);
  if (curvature > 1e-9) return {unit(bend), 1.0 / curvature};
  VAVE_Point const axis = std::abs(tangent[0]) < 0.5 ? pt({1, 0, 0}) : pt({0, 1, 0});
  return {unit(cross(tangent, axis)), INFINITY};
}

/// Counts the misses and keeps the first few for the message.
struct Misses {
  int count = 0;
  int trials = 0;
  std::ostringstream first;
  void check(bool ok, std::string const& what) {
    ++trials;
    if (ok) return;
    if (++count <= 5) first << what << "\n";
  }
};

template <class Curve>
double invertedDistance(Curve const& curve, VAVE_Point const& q, double* t = nullptr) {
  VAVE_Point nearest;
  double const found = curve.Invert(q, &nearest);
  if (t) *t = found;
  return (nearest - q).Length();
}

std::string describe(int chain, int arc, double s, double miss) {
  std::ostringstream out;
  out << "chain " << chain << ", arc " << arc << ", s " << s << ": off by " << miss;
  return out.str();
}

/// A fraction of piece i at sample k, moved by up to `jitter` of a sample step. The curve takes its
/// points from the earlier arc up to the VAVE zero past a joint, so fractions there go to the
/// joint.
double sampleAt(Chain const& chain, std::size_t i, int k, int samples, double jitter) {
  double const s = std::clamp(k + jitter, 0.0, 1.0 * samples) / samples;
  double const span = chain.joints[i + 1] - chain.joints[i];
  return i > 0 && s * span < 2 * VAVE_Shared::GetZero() ? 0.0 : s;
}

constexpr int kChains = 300;
constexpr int kSamples = 16;  ///< Per arc, joints and ends included.

TEST(ChainInversion, BringsEveryPointOfTheCurveBackToItself) {
  Random random(14);
  Misses misses;
  double const zero = VAVE_Shared::GetZero();
  for (int c = 0; c < kChains; ++c) {
    Chain const chain = randomChain(random);
    VAVE_PP_Crv const curve = chain.curve();
    auto const [low, high] = curve.GetInterval();
    for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
      for (int k = 0; k <= kSamples; ++k) {
        double const s = sampleAt(chain, i, k, kSamples, random.real(0.0, 0.5));
        VAVE_Point const q = deCasteljau(chain.pieces[i], s);
        double t = 0.0;
        double const miss = invertedDistance(curve, q, &t);
        misses.check(miss < zero, describe(c, static_cast<int>(i), s, miss));
        VAVE_Point again;
        misses.check(curve.Invert(q, &again) == t && isNear(again, curve.Eval(t), 0.0),
                     describe(c, static_cast<int>(i), s, -1) + " (not the same twice)");

        // From a guess at the far end of the curve.
        double const far = 2 * chain.joints[i] < low + high ? high : low;
        VAVE_Point fromFar;
        curve.Invert(q, far, &fromFar);
        misses.check((fromFar - q).Length() < zero,
                     describe(c, static_cast<int>(i), s, (fromFar - q).Length()) + " (far guess)");
      }
    }
  }
  EXPECT_EQ(misses.count, 0) << "of " << misses.trials << "\n" << misses.first.str();
}

TEST(ChainInversion, BringsPointsOffTheCurveBackToTheirFoot) {
  Random random(41);
  Misses misses;
  for (int c = 0; c < kChains; ++c) {
    Chain const chain = randomChain(random);
    VAVE_PP_Crv const curve = chain.curve();
    for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
      ControlPoints const& piece = chain.pieces[i];
      double const size = (piece.back() - piece.front()).Length() + (piece[1] - piece[0]).Length();
      for (int k = 1; k < kSamples; ++k) {
        double const s = sampleAt(chain, i, k, kSamples, random.real(-0.4, 0.4));
        if (s == 0.0) continue;
        auto const [normal, radius] = normalAt(piece, s);
        double const offset = 0.3 * std::min(radius, size) * (random.real() < 0.5 ? -1.0 : 1.0);
        VAVE_Point const foot = deCasteljau(piece, s);
        VAVE_Point const q = foot + offset * normal;
        double const miss = invertedDistance(curve, q);
        // Nearer than the foot is right too: another branch may pass closer.
        misses.check(miss <= std::abs(offset) * (1 + 1e-9) || miss < VAVE_Shared::GetZero(),
                     describe(c, static_cast<int>(i), s, miss - std::abs(offset)));
      }
    }
  }
  EXPECT_EQ(misses.count, 0) << "of " << misses.trials << "\n" << misses.first.str();
}

TEST(ChainInversion, BringsEveryPointOfAnArcBackToItself) {
  Random random(7);
  Misses misses;
  for (int c = 0; c < kChains; ++c) {
    Chain const chain = randomChain(random);
    for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
      VAVE_PP_Arc const arc = bezierArc(chain.pieces[i], chain.joints[i], chain.joints[i + 1]);
      for (int k = 0; k <= kSamples; ++k) {
        double const s = std::min(1.0, (k + random.real(0.0, 0.5)) / kSamples);
        VAVE_Point const q = deCasteljau(chain.pieces[i], s);
        double const miss = invertedDistance(arc, q);
        misses.check(miss < VAVE_Shared::GetZero(), describe(c, static_cast<int>(i), s, miss));
      }
    }
  }
  EXPECT_EQ(misses.count, 0) << "of " << misses.trials << "\n" << misses.first.str();
}

TEST(ChainInversion, SnapsAPointOfTheCurveWithoutBendingIt) {
  Random random(3);
  Misses misses;
  for (int c = 0; c < 100; ++c) {
    Chain const chain = randomChain(random);
    VAVE_PP_Crv const before = chain.curve();
    auto const [low, high] = before.GetInterval();
    for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
      double const s = sampleAt(chain, i, 1, 2, random.real(-0.8, 0.8));
      VAVE_PP_Crv snapped = chain.curve();
      double param = NAN;
      snapped.SnapTo(deCasteljau(chain.pieces[i], s), &param, 0.0, false);
      double moved = 0.0;
      for (int k = 0; k <= 200; ++k) {
        double const t = low + (high - low) * k / 200;
        moved = std::max(moved, (snapped.Eval(t) - before.Eval(t)).Length());
      }
      // The snap moves the point found by at most the VAVE zero, and the rest by a few times that.
      misses.check(moved < 4 * VAVE_Shared::GetZero(), describe(c, static_cast<int>(i), s, moved));
    }
  }
  EXPECT_EQ(misses.count, 0) << "of " << misses.trials << "\n" << misses.first.str();
}

}  // namespace
