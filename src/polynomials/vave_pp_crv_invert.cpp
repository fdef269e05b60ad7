#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

constexpr int kMaxArcSteps = 10;
constexpr int kMaxCurveSteps = 50;

/// The parameter at which the polygon over equal steps comes nearest to q; the end if the polygon
/// is a single point.
template <class Curve>
double nearestOnPolygon(Curve const& curve, int segments, VAVE_Point const& q) {
  Gk_Domain const domain = domainOf(curve.GetInterval());
  double nearest = domain.high();
  double leastDistance = std::numeric_limits<double>::infinity();

  VAVE_Point to = curve.Eval(domain.low());
  for (int i = 0; i < segments; ++i) {
    VAVE_Point const from = std::exchange(to, curve.Eval(domain.locate((i + 1.0) / segments)));
    VAVE_Point const chord = to - from;
    double const squaredLength = chord * chord;
    if (squaredLength == 0.0) continue;

    VAVE_Point const offset = q - from;
    double const ratio = std::clamp(offset * chord / squaredLength, 0.0, 1.0);
    double const distance = distanceBetween(offset, ratio * chord);
    if (distance < leastDistance) {
      leastDistance = distance;
      nearest = domain.locate((i + ratio) / segments);
    }
  }
  return nearest;
}

struct NewtonRules {
  int maxSteps;
  int order;        ///< The derivatives in use: 2 damps the step by the curvature.
  double minSpeed;  ///< A shorter tangent ends the iteration.
};

/// The step in t that removes the tangential part of `miss`; none without a usable tangent.
std::optional<double> newtonStep(VAVE_PP_Arc const* arc, double t, VAVE_Point const& miss,
                                 NewtonRules const& rules) {
  VAVE_Point derivatives[2];
  if (!arc || rules.order < 1 || !arc->EvalDeriv(t, rules.order, derivatives)) return std::nullopt;
  double const speed = derivatives[0].Length();
  if (speed == 0.0 || speed < rules.minSpeed) return std::nullopt;

  VAVE_Point const tangent = derivatives[0] / speed;
  double step = miss * tangent / speed;
  if (rules.order == 2) {
    VAVE_Point const bend = derivatives[1] - (derivatives[1] * tangent) * tangent;
    step /= 1.0 + std::abs(bend * miss) / (speed * speed);
  }
  return step * (arc->m_EndParam - arc->m_StartParam);
}

/// A step back goes at most half of the way just made, so that oscillations die out.
double dampReversal(double step, double previous) {
  bool const reverses = previous != 0.0 && (previous > 0.0) != (step > 0.0);
  return reverses && std::abs(step) > 0.5 * std::abs(previous) ? -0.5 * previous : step;
}

struct Foot {
  double t;
  VAVE_Point point;
  VAVE_Point miss;
};

/// Newton's iteration from `guess`; the nearest of all points that it meets is the answer.
/// `arcHolding(t)` is the arc that gives the derivatives at t.
template <class Curve, class ArcHolding>
Foot newton(Curve const& curve, ArcHolding arcHolding, NewtonRules const& rules,
            VAVE_Point const& q, double guess) {
  Gk_Domain const domain = domainOf(curve.GetInterval());
  auto const footAt = [&](double t) {
    VAVE_Point const point = curve.Eval(t);
    return Foot{t, point, q - point};
  };

  Foot foot = footAt(domain.stick(guess));
  Foot best = foot;
  double step = 0.0;
  for (int i = 0; i < rules.maxSteps && foot.miss.Length() >= VAVE_Shared::GetZero(); ++i) {
    auto const proposed = newtonStep(arcHolding(foot.t), foot.t, foot.miss, rules);
    if (!proposed) break;
    step = dampReversal(*proposed, step);
    double const next = domain.stick(foot.t + step);
    if (!(std::abs(step) >= Gk_Def::FuzzKnot) || next == foot.t) break;

    foot = footAt(next);
    if (foot.miss.Length() <= best.miss.Length()) best = foot;
  }
  return best;
}

/// Chords per arc in the second try: enough that each arc of a polynomial of this degree has a
/// chord near every one of its feet.
int secondTryChords(VAVE_PP_Arc const& arc) { return 2 * std::max(arc.m_Degree, 1) + 2; }

/// The length of coefficient k of `p`.
double lengthOf(power_basis::ConstPolynomial p, int k) {
  double sum = 0.0;
  for (int d = 0; d < p.dim; ++d) sum += p[k][d] * p[k][d];
  return std::sqrt(sum);
}

/// The second try on one arc: Newton on the arc alone from the foot on each chord near which the
/// arc may come nearer to q than `best`, judged by `curve`'s points, which just past a joint are
/// those of the earlier arc. The bounds are strict: the arc lies within Σ|aₖ| (k ≥ 1) of a₀, and
/// within h²/8 · Σ k(k − 1)|aₖ| of a chord over h of its fraction. A foot replaces `best` only when
/// it is nearer by more than rounding, so that a right first answer stays as it was.
template <class Curve>
void searchArc(Curve const& curve, VAVE_PP_Arc const& arc, VAVE_Point const& q, Foot& best) {
  double bestDistance = best.miss.Length();
  power_basis::ConstPolynomial const p = polynomialOf(arc);
  if (p.dim != q.m_Dim) return;
  double reach = 0.0, bend = 0.0;
  for (int k = 1; k <= p.degree; ++k) {
    double const length = lengthOf(p, k);
    reach += length;
    bend += k * (k - 1) * length;
  }
  double fromStart = 0.0;
  for (int d = 0; d < p.dim; ++d) fromStart += (q[d] - p[0][d]) * (q[d] - p[0][d]);
  if (std::sqrt(fromStart) - reach >= bestDistance) return;

  NewtonRules const rules{kMaxCurveSteps, std::min(arc.m_Degree, 2), VAVE_Shared::GetZero()};
  auto const thisArc = [&arc](double) { return &arc; };
  int const chords = secondTryChords(arc);
  double const sag = bend / (8.0 * chords * chords);
  VAVE_Point to = pointAtFraction(arc, 0.0);
  for (int i = 0; i < chords && bestDistance >= VAVE_Shared::GetZero(); ++i) {
    VAVE_Point const from = std::exchange(to, pointAtFraction(arc, (i + 1.0) / chords));
    VAVE_Point const chord = to - from;
    VAVE_Point const offset = q - from;
    double const squaredLength = chord * chord;
    double const ratio =
        squaredLength > 0.0 ? std::clamp(offset * chord / squaredLength, 0.0, 1.0) : 0.0;
    if (!(distanceBetween(offset, ratio * chord) - sag < bestDistance)) continue;

    double const start =
        arc.m_StartParam + (i + ratio) / chords * (arc.m_EndParam - arc.m_StartParam);
    Foot foot = newton(arc, thisArc, rules, q, start);
    if constexpr (!std::is_same_v<Curve, VAVE_PP_Arc>) {
      foot.point = curve.Eval(foot.t);
      foot.miss = q - foot.point;
    }
    double const distance = foot.miss.Length();
    if (distance < bestDistance * (1.0 - 1e-9)) {
      best = std::move(foot);
      bestDistance = distance;
    }
  }
}

/// The first try from `guess`, then, unless it met q, the second try on each arc in `arcs`.
template <class Curve, class ArcHolding, class Arcs>
double invert(Curve const& curve, ArcHolding arcHolding, NewtonRules const& rules,
              VAVE_Point const& q, double guess, VAVE_Point* nearest, Arcs arcs) {
  Foot best = newton(curve, arcHolding, rules, q, guess);
  if (best.miss.Length() >= VAVE_Shared::GetZero()) {
    arcs([&](VAVE_PP_Arc const& arc) { searchArc(curve, arc, q, best); });
  }
  if (nearest) *nearest = std::move(best.point);
  return best.t;
}

VAVE_PP_Arc coordinateArc(VAVE_PP_Arc const& arc, int coordinate) {
  std::unique_ptr<double[]> const values(arc.Get1DimCoeff(coordinate));
  return VAVE_PP_Arc(arc.m_Degree, arc.m_StartParam, arc.m_EndParam, arc.m_IsRational, values.get(),
                     nullptr, nullptr, nullptr);
}

}  // namespace

double VAVE_PP_Arc::GuessParam(VAVE_Point const& q) const {
  return IsDegenerate() ? m_EndParam : nearestOnPolygon(*this, m_Degree + 1, q);
}

double VAVE_PP_Arc::Invert(VAVE_Point const& q, double guess, VAVE_Point* nearest) const {
  NewtonRules const rules{kMaxArcSteps, std::min(m_Degree, 2), VAVE_Shared::GetZero()};
  auto const thisArc = [this](double) { return this; };
  auto const arcs = [this](auto&& search) { search(*this); };
  return invert(*this, thisArc, rules, q, guess, nearest, arcs);
}

double VAVE_PP_Arc::Invert(VAVE_Point const& q, VAVE_Point* nearest) const {
  return Invert(q, GuessParam(q), nearest);
}

double VAVE_PP_Arc::InvertForValue(int coordinate, double value, double guess) const {
  return coordinateArc(*this, coordinate).Invert(VAVE_Point(1, &value), guess, nullptr);
}

double VAVE_PP_Arc::InvertForValue(int coordinate, double value) const {
  return coordinateArc(*this, coordinate).Invert(VAVE_Point(1, &value), nullptr);
}

double VAVE_PP_Crv::GuessParam(VAVE_Point const& q) const {
  if (!arcAt(0) || IsDegenerate()) return GetInterval().m_Low;
  return nearestOnPolygon(*this, (GetMaxDegree() + 1) * NumArcs(), q);
}

double VAVE_PP_Crv::Invert(VAVE_Point const& q, double guess, VAVE_Point* nearest) const {
  if (!arcAt(0)) {
    if (nearest) nearest->setDim(0);
    return 0.0;
  }
  int const order = std::min(GetMinDegree(), 2);
  NewtonRules const rules{kMaxCurveSteps, order, order == 1 ? VAVE_Shared::GetZero() : 0.0};
  auto const arcHolding = [this](double t) { return arcAt(firstArcHolding(t, 0.0)); };
  auto const arcs = [this](auto&& search) {
    for (int i = 0; i < NumArcs(); ++i) {
      if (VAVE_PP_Arc const* arc = arcAt(i)) search(*arc);
    }
  };
  return invert(*this, arcHolding, rules, q, guess, nearest, arcs);
}

double VAVE_PP_Crv::Invert(VAVE_Point const& q, VAVE_Point* nearest) const {
  return Invert(q, GuessParam(q), nearest);
}
