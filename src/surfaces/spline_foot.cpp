#include "surfaces/spline_foot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "PrivateInterfaces/bezier_pieces.h"

namespace norbel {
namespace {

constexpr int kCodesOnStack = 2048;

/// The parameters that the `order` control points from `first` on govern, in short-form knots.
Gk_Domain windowRange(Gk_Partition const& knots, int first) {
  int const last = first + knots.degree();
  return {knots.knot(last - 1), knots.knot(last)};
}

/// The codes of one row, each the common bits of the `order` points from it on. Codes are kept
/// wider than a byte, which the compiler would take to alias everything.
void screenRow(BallScreen<3> const& screen, KVORPolygonWeight3D const& row, int order,
               std::uint32_t* windowed, int windows, std::uint32_t* scratch) {
  BallScreen<3> const local = screen;
  KVORWeightPoint3D const* const points = row.begin();
  for (int j = 0, size = row.size(); j < size; ++j) scratch[j] = local.boxCode(points[j]);
  for (int j = 0; j < windows; ++j) {
    std::uint32_t common = scratch[j];
    for (int k = 1; k < order; ++k) common &= scratch[j + k];
    windowed[j] = common;
  }
}

/// The distance from `point` to the box of the span's control points; infinite when they all lie
/// beyond the screen's plane.
double boxDistance(KVORBSplineNetDef3D const& net, int row, int column, KVORPoint3D const& point,
                   BallScreen<3> const& screen) {
  PointBox<3> box;
  bool isBeyond = true;
  for (int i = row; i <= row + net.uDegree(); ++i) {
    KVORPolygonWeight3D const& points = net.controlNet()[i];
    for (int j = column; j <= column + net.vDegree(); ++j) {
      isBeyond = isBeyond && screen.isBeyondPlane(points[j]);
      box.add(points[j].GetCoords());
    }
  }
  return isBeyond ? std::numeric_limits<double>::infinity() : box.distanceTo(point);
}

}  // namespace

NetSpans spansNear(KVORBSplineNetDef3D const& net, KVORPoint3D const& point, double radius,
                   KVORPoint3D const* foot) {
  NetSpans spans;
  int const uOrder = net.uDegree() + 1;
  int const vOrder = net.vDegree() + 1;
  int const rowCount = net.uSize();
  int const columnCount = net.vSize();
  int const vWindows = columnCount - vOrder + 1;
  if (uOrder < 2 || vOrder < 2 || rowCount < uOrder || vWindows < 1) return spans;

  // A ring of the windowed codes of the last `uOrder` rows: a span's code is their common bits.
  BallScreen<3> const screen(point, radius, foot);
  SmallArray<std::uint32_t, kCodesOnStack> ring(uOrder * vWindows);
  SmallArray<std::uint32_t, kCodesOnStack> scratch(columnCount);
  for (int r = 0; r < rowCount; ++r) {
    KVORPolygonWeight3D const& row = net.controlNet()[r];
    if (row.size() != columnCount) return spans;
    screenRow(screen, row, vOrder, &ring[(r % uOrder) * vWindows], vWindows, scratch.data());
    int const first = r - uOrder + 1;
    if (first < 0) continue;
    Gk_Domain const uRange = windowRange(net.uKnots(), first);
    if (!(uRange.length() > 0.0)) continue;
    for (int j = 0; j < vWindows; ++j) {
      std::uint32_t common = ring[j];
      for (int k = 1; k < uOrder; ++k) common &= ring[k * vWindows + j];
      if (common != 0) continue;
      Gk_Domain const vRange = windowRange(net.vKnots(), j);
      if (!(vRange.length() > 0.0)) continue;
      double const bound = boxDistance(net, first, j, point, screen);
      if (bound < radius) spans.add({first, j, {uRange, vRange}, bound});
    }
  }
  std::sort(spans.begin(), spans.end(), [](NetSpan const& a, NetSpan const& b) {
    if (a.bound != b.bound) return a.bound < b.bound;
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return spans;
}

namespace {

constexpr int kComponents = 4;
constexpr int kMostPatches = 4000;
constexpr int kPatchesBeforeWalk = 256;
constexpr int kMostDepth = 60;
constexpr int kPointsOnStack = 4096;
constexpr int kPatchesOnStack = 128;
constexpr int kMostCertifiedDegree = 9;
/// A point nearer than the best foot by less than this share of the position tolerance is taken as
/// near as it. Distances change slowly about a foot, so one that is farther by the tolerance
/// itself may lie far from the nearest foot, at another on the surface.
constexpr double kNearerShare = 1e-3;
/// The halvings of a patch around a foot inside the net's span before the proof by convexity is
/// tried on it too.
constexpr int kInnerFootDepth = 6;
/// The share of a span's parameters on either side of the best foot, in each direction, that the
/// patch around the foot keeps where the span as a whole is not shown to hold no nearer point.
constexpr double kAroundFootShare = 0.125;
/// The deepest patches whose bound looks for a line beside the best foot that keeps them away.
constexpr int kMostTurnedDepth = 1;
/// Weights farther apart than this inside a patch, once its corners are evened, leave the proof on
/// the patch around a foot untried.
constexpr double kMostEvenedWeightRatio = 2.0;
/// The most steps that bring the tangent plane of a convex patch to its lowest place.
constexpr int kPlaneSteps = 4;
constexpr double kCertifiedReach = 0.5;
/// The rounding of a coefficient of the squared distance made from control points, as a share of
/// the largest squared offset.
constexpr double kNoiseShare = 256.0 * std::numeric_limits<double>::epsilon();
/// How far the rounding kept by a halved polynomial may outweigh that of one made anew.
constexpr double kInheritedNoise = 8.0;
/// Ahead of a patch's polynomial: the halvings since it was made (negative for none), its largest
/// squared offset and its largest squared weight.
constexpr int kPolynomialHeader = 3;
constexpr int kPolynomialsOnStack = 4096;

/// The binomial coefficients up to twice the highest degree that is certified, and their
/// reciprocals: Pascal's triangle, exact in doubles at these sizes.
struct Binomials {
  static constexpr int kSide = 2 * kMostCertifiedDegree + 1;

  constexpr Binomials() {
    for (int n = 0; n < kSide; ++n) {
      value[n][0] = value[n][n] = 1.0;
      for (int k = 1; k < n; ++k) value[n][k] = value[n - 1][k - 1] + value[n - 1][k];
      for (int k = 0; k <= n; ++k) reciprocal[n][k] = 1.0 / value[n][k];
    }
  }

  double value[kSide][kSide] = {};
  double reciprocal[kSide][kSide] = {};
};

constexpr Binomials kBinomials;

/// The Bernstein polynomials of `degree` at `s`, their slopes and, unless `curvatures` is null,
/// their curvatures.
void bernstein(int degree, double s, double* values, double* slopes, double* curvatures) {
  // Those of each degree from the one before, by the triangle of de Casteljau; the slopes and
  // curvatures are differences of those of one and two degrees less.
  for (int k = 0; k <= degree; ++k) slopes[k] = 0.0;
  if (curvatures) std::fill_n(curvatures, degree + 1, 0.0);
  values[0] = 1.0;
  for (int p = 1; p <= degree; ++p) {
    if (curvatures && p == degree - 1) {
      for (int k = 0; k <= p - 1; ++k) {
        curvatures[k] += values[k];
        curvatures[k + 1] -= 2 * values[k];
        curvatures[k + 2] += values[k];
      }
    }
    if (p == degree) {
      for (int k = 0; k < p; ++k) {
        slopes[k] -= values[k];
        slopes[k + 1] += values[k];
      }
    }
    values[p] = 0.0;
    for (int k = p; k > 0; --k) values[k] = (1.0 - s) * values[k] + s * values[k - 1];
    values[0] *= 1.0 - s;
  }
  for (int k = 0; k <= degree; ++k) slopes[k] *= degree;
  if (curvatures) {
    for (int k = 0; k <= degree; ++k) curvatures[k] *= degree * (degree - 1.0);
  }
}

/// The Bernstein polynomials of `degree`, at most the highest certified, at one half.
void halfBasis(int degree, double* values) {
  double const scale = std::ldexp(1.0, -degree);
  for (int k = 0; k <= degree; ++k) values[k] = scale * kBinomials.value[degree][k];
}

/// Raises the degree of the `count` Bernstein coefficients from `c` on, `stride` apart, by one,
/// in place: the curve stays, and its coefficients, each a mean of two, come nearer to it.
void raiseDegree(double* c, int count, int stride) {
  c[count * stride] = c[(count - 1) * stride];
  for (int i = count - 1; i > 0; --i) {
    double const share = static_cast<double>(i) / count;
    c[i * stride] = share * c[(i - 1) * stride] + (1.0 - share) * c[i * stride];
  }
}

using Coefficients = double[2 * kMostCertifiedDegree + 1][2 * kMostCertifiedDegree + 1];

/// The least second differences of Bernstein coefficients along each direction and the greatest
/// mixed one in size: times 2m(2m − 1), 2n(2n − 1) and 2m·2n, bounds of the second derivatives.
struct SecondDifferences {
  double leastUU, leastVV, mostUV;
};

/// Those of the Bernstein coefficients `g`, of degrees 2m and 2n.
SecondDifferences secondDifferences(Coefficients const& g, int m, int n) {
  int const rows = 2 * m + 1;
  int const columns = 2 * n + 1;
  SecondDifferences at{std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(), 0.0};
  for (int k = 0; k + 2 < rows; ++k) {
    for (int l = 0; l < columns; ++l) {
      at.leastUU = std::min(at.leastUU, g[k + 2][l] - 2 * g[k + 1][l] + g[k][l]);
    }
  }
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l + 2 < columns; ++l) {
      at.leastVV = std::min(at.leastVV, g[k][l + 2] - 2 * g[k][l + 1] + g[k][l]);
    }
  }
  for (int k = 0; k + 1 < rows; ++k) {
    for (int l = 0; l + 1 < columns; ++l) {
      at.mostUV =
          std::max(at.mostUV, std::abs(g[k + 1][l + 1] - g[k + 1][l] - g[k][l + 1] + g[k][l]));
    }
  }
  return at;
}

/// Whether the function of the Bernstein coefficients `g`, of degrees 2m and 2n, is shown convex:
/// its second derivatives in s and t, and its mixed one, are Bernstein polynomials of the
/// differences of `g`; raised to the degrees of `g`, their coefficients at each place make a
/// matrix, and the Hessian, a mean of those with weights that are positive and sum to 1, is
/// positive definite where each of them is, with `noise` taken off.
bool isConvex(Coefficients const& g, int m, int n, double noise, SecondDifferences const& whole) {
  if (m < 1 || n < 1) return false;
  int const rows = 2 * m + 1;
  int const columns = 2 * n + 1;
  // The second derivatives are these differences times 2m(2m − 1), 2n(2n − 1) and 2m·2n.
  double const uScale = 2.0 * m * (2.0 * m - 1);
  double const vScale = 2.0 * n * (2.0 * n - 1);
  double const mixedScale = 4.0 * m * n;
  auto const isPositiveDefinite = [&](double uuValue, double vvValue, double uvValue) {
    double const a = uScale * (uuValue - 4 * noise);
    double const c = vScale * (vvValue - 4 * noise);
    double const b = mixedScale * (std::abs(uvValue) + 4 * noise);
    return a > 0.0 && c > 0.0 && a * c > b * b;
  };
  // Mostly the least of each second difference against the greatest mixed one is enough.
  if (isPositiveDefinite(whole.leastUU, whole.leastVV, whole.mostUV)) return true;
  // Raising keeps the end coefficients, so the corners can refuse before any raising.
  for (int corner = 0; corner < 4; ++corner) {
    int const k = corner & 1 ? rows - 1 : 0;
    int const l = corner & 2 ? columns - 1 : 0;
    int const ku = std::min(k, rows - 3);
    int const lv = std::min(l, columns - 3);
    int const kx = std::min(k, rows - 2);
    int const lx = std::min(l, columns - 2);
    if (!isPositiveDefinite(g[ku + 2][l] - 2 * g[ku + 1][l] + g[ku][l],
                            g[k][lv + 2] - 2 * g[k][lv + 1] + g[k][lv],
                            g[kx + 1][lx + 1] - g[kx + 1][lx] - g[kx][lx + 1] + g[kx][lx])) {
      return false;
    }
  }

  Coefficients uu;
  Coefficients vv;
  Coefficients uv;
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l < columns; ++l) {
      if (k + 2 < rows) uu[k][l] = g[k + 2][l] - 2 * g[k + 1][l] + g[k][l];
      if (l + 2 < columns) vv[k][l] = g[k][l + 2] - 2 * g[k][l + 1] + g[k][l];
      if (k + 1 < rows && l + 1 < columns) {
        uv[k][l] = g[k + 1][l + 1] - g[k + 1][l] - g[k][l + 1] + g[k][l];
      }
    }
  }
  constexpr int kStride = 2 * kMostCertifiedDegree + 1;
  for (int l = 0; l < columns; ++l) {
    raiseDegree(&uu[0][l], rows - 2, kStride);
    raiseDegree(&uu[0][l], rows - 1, kStride);
  }
  for (int k = 0; k < rows; ++k) {
    raiseDegree(vv[k], columns - 2, 1);
    raiseDegree(vv[k], columns - 1, 1);
  }
  for (int l = 0; l + 1 < columns; ++l) raiseDegree(&uv[0][l], rows - 1, kStride);
  for (int k = 0; k < rows; ++k) raiseDegree(uv[k], columns - 1, 1);
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l < columns; ++l) {
      if (!isPositiveDefinite(uu[k][l], vv[k][l], uv[k][l])) return false;
    }
  }
  return true;
}

/// The value of a polynomial at a place, with its first and second derivatives there.
struct Taylor {
  double value, s, t, ss, st, tt;
};

/// That of the function of the Bernstein coefficients `g`, of degrees 2m and 2n, at (s, t).
Taylor taylorAt(Coefficients const& g, int m, int n, double s, double t) {
  constexpr int kSide = 2 * kMostCertifiedDegree + 1;
  double u[3][kSide];
  double v[3][kSide];
  bernstein(2 * m, s, u[0], u[1], u[2]);
  bernstein(2 * n, t, v[0], v[1], v[2]);
  Taylor at{};
  for (int k = 0; k <= 2 * m; ++k) {
    double across[3] = {};
    for (int l = 0; l <= 2 * n; ++l) {
      for (int d = 0; d < 3; ++d) across[d] += g[k][l] * v[d][l];
    }
    at.value += u[0][k] * across[0];
    at.s += u[1][k] * across[0];
    at.t += u[0][k] * across[1];
    at.ss += u[2][k] * across[0];
    at.st += u[1][k] * across[1];
    at.tt += u[0][k] * across[2];
  }
  return at;
}

/// The least value over the unit square of the tangent plane of a polynomial at (s, t).
double planeLowest(Taylor const& at, double s, double t) {
  return at.value + std::min(-at.s * s, at.s * (1.0 - s)) + std::min(-at.t * t, at.t * (1.0 - t));
}

/// A Newton step towards the least value of a convex polynomial over the unit square, from (s, t)
/// in it: a parameter on a side that the slope pushes against stays there, and the other takes
/// the step along that side alone. False where no step is left: at the least value, or where the
/// polynomial does not curve upwards.
bool heldNewtonStep(Taylor const& at, double& s, double& t) {
  bool const sHeld = (s <= 0.0 && at.s > 0.0) || (s >= 1.0 && at.s < 0.0);
  bool const tHeld = (t <= 0.0 && at.t > 0.0) || (t >= 1.0 && at.t < 0.0);
  if (sHeld && tHeld) return false;
  if (sHeld || tHeld) {
    double const curve = sHeld ? at.tt : at.ss;
    if (!(curve > 0.0)) return false;
    double& free = sHeld ? t : s;
    free = std::clamp(free - (sHeld ? at.t : at.s) / curve, 0.0, 1.0);
    return true;
  }
  double const det = at.ss * at.tt - at.st * at.st;
  if (!(det > 0.0)) return false;
  double const ds = (at.tt * at.s - at.st * at.t) / det;
  double const dt = (at.ss * at.t - at.st * at.s) / det;
  s = std::clamp(s - ds, 0.0, 1.0);
  t = std::clamp(t - dt, 0.0, 1.0);
  return true;
}

/// A quadratic c + x·cx + y·cy + ½·x²·cxx + x·y·cxy + ½·y²·cyy.
struct Quadratic {
  double c, cx, cy, cxx, cxy, cyy;

  double at(double x, double y) const {
    return c + x * (cx + 0.5 * x * cxx + y * cxy) + y * (cy + 0.5 * y * cyy);
  }

  /// Its least value over [x0, x1] × [y0, y1]: at a corner, at the lowest place of a side along
  /// which it curves upwards, or inside, where it is convex.
  double leastOver(double x0, double x1, double y0, double y1) const {
    double least = std::min({at(x0, y0), at(x0, y1), at(x1, y0), at(x1, y1)});
    if (cyy > 0.0) {
      for (double const x : {x0, x1})
        least = std::min(least, at(x, std::clamp(-(cy + cxy * x) / cyy, y0, y1)));
    }
    if (cxx > 0.0) {
      for (double const y : {y0, y1})
        least = std::min(least, at(std::clamp(-(cx + cxy * y) / cxx, x0, x1), y));
    }
    double const det = cxx * cyy - cxy * cxy;
    if (cxx > 0.0 && det > 0.0) {
      double const x = (cxy * cy - cyy * cx) / det;
      double const y = (cxy * cx - cxx * cy) / det;
      if (x0 <= x && x <= x1 && y0 <= y && y <= y1) least = std::min(least, at(x, y));
    }
    return least;
  }
};

/// The least value over the unit square that a polynomial may take, from its value and slopes at
/// (s, t) and bounds of its second derivatives over the square: uu and vv at least, uv at most in
/// size. By Taylor's expansion with its remainder, at (s, t) + (x, y) it is at least
///   value + slopes·(x, y) + ½·uu·x² + ½·vv·y² − uv·|x·y|,
/// a quadratic in each quarter about (s, t), where the sign of x·y is fixed.
double curvedLowest(Taylor const& at, double s, double t, double uu, double uv, double vv) {
  double least = std::numeric_limits<double>::infinity();
  for (int quarter = 0; quarter < 4; ++quarter) {
    bool const right = quarter & 1;
    bool const up = quarter & 2;
    double const sign = right == up ? 1.0 : -1.0;
    Quadratic const bound{at.value, at.s, at.t, uu, -sign * uv, vv};
    least = std::min(least, bound.leastOver(right ? 0.0 : -s, right ? 1.0 - s : 0.0, up ? 0.0 : -t,
                                            up ? 1.0 - t : 0.0));
  }
  return least;
}

/// Weights of the two ends of a patch less than 2 to the power of this times its degree apart
/// leave it halved at its middle.
constexpr int kEvenWeightsExponent = 1;
/// The least share of a patch's parameters that a cut leaves on either side.
constexpr double kLeastCutShare = 0x1p-20;

/// Where to cut the patch of `rows` × `columns` homogeneous points across its rows, or across its
/// columns: at the middle, unless the weights at one end, in sum, outweigh those at the other.
/// Weights w_ij·c^i give the same surface at the parameter σ with s = cσ / (1 − σ + cσ); the c that
/// makes the ends weigh alike puts the middle of σ, where the surface's own middle lies, at s =
/// c/(1 + c). Halving the patch at s = 1/2 instead would shrink its hull by little more than one
/// point a time, for as many times as the weights are powers of two apart.
double cutShare(double const* points, int rows, int columns, bool acrossRows) {
  int const degree = (acrossRows ? rows : columns) - 1;
  int const across = acrossRows ? columns : rows;
  double first = 0.0;
  double last = 0.0;
  for (int k = 0; k < across; ++k) {
    first += points[(acrossRows ? k : k * columns) * kComponents + 3];
    last += points[(acrossRows ? degree * columns + k : k * columns + degree) * kComponents + 3];
  }
  double const even = std::ldexp(1.0, kEvenWeightsExponent * degree);
  if (first < even * last && last < even * first) return 0.5;
  // Weights that are not positive leave the middle too.
  if (!(first > 0.0 && last > 0.0 && std::isfinite(first / last))) return 0.5;
  double const c = std::pow(first / last, 1.0 / degree);
  return std::clamp(c / (1.0 + c), kLeastCutShare, 1.0 - kLeastCutShare);
}

/// De Casteljau's cut at `share`, which at the middle is exact.
void cut(double* points, double* second, int order, int stride, int components, double share) {
  if (share == 0.5) {
    halve(points, second, order, stride, components);
  } else {
    split(points, second, order, stride, components, share);
  }
}

/// A symmetric 2 × 2 matrix.
struct Symmetric {
  double uu, uv, vv;

  double least() const {
    return 0.5 * (uu + vv) - std::sqrt(0.25 * (uu - vv) * (uu - vv) + uv * uv);
  }
  double greatest() const {
    return 0.5 * (uu + vv) + std::sqrt(0.25 * (uu - vv) * (uu - vv) + uv * uv);
  }
};

/// The inverse [[p, 0], [q, r]] of the lower Cholesky factor of a 2 × 2 matrix G: it takes a
/// symmetric matrix to what it is in parameters η = Lᵀ·Δ, in which G is the identity.
struct Unscale {
  Symmetric of(Symmetric const& s) const {
    return {p * p * s.uu, p * (q * s.uu + r * s.uv),
            q * q * s.uu + 2.0 * q * r * s.uv + r * r * s.vv};
  }

  double lengthOf(double u, double v) const {
    double const a = p * u;
    double const b = q * u + r * v;
    return std::sqrt(a * a + b * b);
  }

  /// The largest factor by which it may lengthen a matrix's entries.
  double gain() const { return p * p + q * q + r * r; }

  double p, q, r;
};

constexpr int kPatchSide = kMostCertifiedDegree + 1;
using PatchScalars = double[kPatchSide + 1][kPatchSide + 1];

/// Raises each of `rows` rows of `count` coefficients, `stride` apart along a row and `rowStride`
/// from row to row, by `times` degrees.
void raiseRows(double* c, int rows, int count, int rowStride, int stride, int times) {
  for (int k = 0; k < rows; ++k) {
    for (int step = 0; step < times; ++step) raiseDegree(c + k * rowStride, count + step, stride);
  }
}

/// A Bézier patch of degrees m and n around the parameters (s0, t0) of a foot F of a point: the
/// offsets H = W − w·F of its homogeneous points, and what they give at (s0, t0).
class FootPatch {
 public:
  FootPatch(double const* points, int m, int n, double s0, double t0, KVORPoint3D const& foot)
      : points_(points), m_(m), n_(n), foot_(foot) {
    double uValues[kPatchSide], uSlopes[kPatchSide];
    double vValues[kPatchSide], vSlopes[kPatchSide];
    bernstein(m, s0, uValues, uSlopes, nullptr);
    bernstein(n, t0, vValues, vSlopes, nullptr);
    double at[3] = {}, alongU[3] = {}, alongV[3] = {};
    for (int i = 0; i <= m; ++i) {
      for (int j = 0; j <= n; ++j) {
        double const* const q = point(i, j);
        wLeast_ = std::min(wLeast_, q[3]);
        wMost_ = std::max(wMost_, q[3]);
        double const value = uValues[i] * vValues[j];
        double const slopeU = uSlopes[i] * vValues[j];
        double const slopeV = uValues[i] * vSlopes[j];
        for (int c = 0; c < 3; ++c) {
          double const h = q[c] - q[3] * foot[c];
          largest_ = std::max(largest_, std::abs(q[c]) + std::abs(q[3] * foot[c]));
          at[c] += value * h;
          alongU[c] += slopeU * h;
          alongV[c] += slopeV * h;
        }
      }
    }
    at_ = {at[0], at[1], at[2]};
    alongU_ = {alongU[0], alongU[1], alongU[2]};
    alongV_ = {alongV[0], alongV[1], alongV[2]};
  }

  int m() const { return m_; }
  int n() const { return n_; }
  double wLeast() const { return wLeast_; }
  double wMost() const { return wMost_; }
  /// H at (s0, t0), and its slopes there.
  KVORPoint3D const& at() const { return at_; }
  KVORPoint3D const& alongU() const { return alongU_; }
  KVORPoint3D const& alongV() const { return alongV_; }
  /// The rounding of a coefficient of H, and so of a sum of them with weights that sum to 1.
  double rounding() const { return 2.0 * std::numeric_limits<double>::epsilon() * largest_; }
  double degrees() const { return m_ + n_ + 2.0; }

  /// The coefficients of a·H, which are a·W − w·(a·F).
  void along(KVORPoint3D const& a, PatchScalars& into) const {
    double const a0 = a[0], a1 = a[1], a2 = a[2];
    double const atFoot = a0 * foot_[0] + a1 * foot_[1] + a2 * foot_[2];
    for (int i = 0; i <= m_; ++i) {
      for (int j = 0; j <= n_; ++j) {
        double const* const q = point(i, j);
        into[i][j] = a0 * q[0] + a1 * q[1] + a2 * q[2] - q[3] * atFoot;
      }
    }
  }

 private:
  double const* point(int i, int j) const { return points_ + (i * (n_ + 1) + j) * kComponents; }

  double const* points_;
  int m_, n_;
  KVORPoint3D foot_;
  double wLeast_ = std::numeric_limits<double>::infinity();
  double wMost_ = 0.0;
  double largest_ = 0.0;
  KVORPoint3D at_, alongU_, alongV_;
};

/// The Bernstein coefficients, of degrees m − 1 and n, of the slope along u of the polynomial of
/// `c`, of degrees m and n; then the same along v.
void slopeAlongU(PatchScalars const& c, int m, int n, PatchScalars& into) {
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j <= n; ++j) into[i][j] = m * (c[i + 1][j] - c[i][j]);
  }
}

void slopeAlongV(PatchScalars const& c, int m, int n, PatchScalars& into) {
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j < n; ++j) into[i][j] = n * (c[i][j + 1] - c[i][j]);
  }
}

/// The least eigenvalue over the patch, in the parameters η, of the symmetric part of Rᵀ·H', from
/// the Bernstein coefficients of the matrix raised to degrees m and n; as soon as one of them lies
/// below `floor`, that one.
double leastGrowth(FootPatch const& patch, KVORPoint3D const& ru, KVORPoint3D const& rv,
                   Unscale const& unscale, double floor) {
  int const m = patch.m();
  int const n = patch.n();
  PatchScalars a[2];
  patch.along(ru, a[0]);
  patch.along(rv, a[1]);
  PatchScalars slopes[2][2];  // By reading, then by direction.
  for (int k = 0; k < 2; ++k) {
    slopeAlongU(a[k], m, n, slopes[k][0]);
    slopeAlongV(a[k], m, n, slopes[k][1]);
    raiseRows(&slopes[k][0][0][0], n + 1, m, 1, kPatchSide + 1, 1);
    raiseRows(&slopes[k][1][0][0], m + 1, n, kPatchSide + 1, 1, 1);
  }
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= n; ++j) {
      Symmetric const s{slopes[0][0][i][j], 0.5 * (slopes[0][1][i][j] + slopes[1][0][i][j]),
                        slopes[1][1][i][j]};
      least = std::min(least, unscale.of(s).least());
      if (!(least > floor)) return least;
    }
  }
  return least;
}

/// The greatest eigenvalue over the patch, in the parameters η, of the Hessian of e·H.
double greatestBend(FootPatch const& patch, KVORPoint3D const& e, Unscale const& unscale) {
  int const m = patch.m();
  int const n = patch.n();
  PatchScalars z;
  patch.along(e, z);
  // Of degrees m − 2 and n, m − 1 and n − 1, m and n − 2; a degree below 0 is the polynomial 0.
  PatchScalars uu;
  PatchScalars uv;
  PatchScalars vv;
  if (m < 2) std::fill(&uu[0][0], &uu[0][0] + (m + 1) * (kPatchSide + 1), 0.0);
  if (n < 2) std::fill(&vv[0][0], &vv[0][0] + (m + 1) * (kPatchSide + 1), 0.0);
  for (int i = 0; i + 1 < m; ++i) {
    for (int j = 0; j <= n; ++j)
      uu[i][j] = m * (m - 1.0) * (z[i + 2][j] - 2.0 * z[i + 1][j] + z[i][j]);
  }
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      uv[i][j] =
          m * static_cast<double>(n) * (z[i + 1][j + 1] - z[i + 1][j] - z[i][j + 1] + z[i][j]);
    }
  }
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j + 1 < n; ++j)
      vv[i][j] = n * (n - 1.0) * (z[i][j + 2] - 2.0 * z[i][j + 1] + z[i][j]);
  }
  constexpr int kStride = kPatchSide + 1;
  if (m >= 2) raiseRows(&uu[0][0], n + 1, m - 1, 1, kStride, 2);
  if (n >= 2) raiseRows(&vv[0][0], m + 1, n - 1, kStride, 1, 2);
  raiseRows(&uv[0][0], n, m, 1, kStride, 1);
  raiseRows(&uv[0][0], m + 1, n, kStride, 1, 1);
  double greatest = -std::numeric_limits<double>::infinity();
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= n; ++j) {
      greatest = std::max(greatest, unscale.of({uu[i][j], uv[i][j], vv[i][j]}).greatest());
    }
  }
  return greatest;
}

/// The slopes R of H at the foot with their parts along e taken off, and what takes matrices to
/// the parameters η in which R·Δ has the length of η.
struct Reading {
  KVORPoint3D u;
  KVORPoint3D v;
  Unscale unscale;
};

/// None where the slopes across e are parallel, as at a pole.
std::optional<Reading> readingAcross(FootPatch const& patch, KVORPoint3D const& e) {
  KVORPoint3D const ru = patch.alongU() - (patch.alongU() * e) * e;
  KVORPoint3D const rv = patch.alongV() - (patch.alongV() * e) * e;
  double const l11 = std::sqrt(ru * ru);
  if (!(l11 > 0.0)) return std::nullopt;
  double const l21 = (ru * rv) / l11;
  double const l22Square = rv * rv - l21 * l21;
  if (!(l22Square > 1e-12 * (rv * rv))) return std::nullopt;
  double const l22 = std::sqrt(l22Square);
  return Reading{ru, rv, {1.0 / l11, -l21 / (l11 * l22), 1.0 / l22}};
}

/// How the part of the offsets across e grows along a step of length ρ in the parameters η: at
/// least by `growth`·ρ less `offset`; and what weighs the depth towards the point against it,
/// `pull` times the depth, with `spare` to spare.
struct Lateral {
  double growth;
  double offset;
  double pull;
  double spare;
};

/// How deep towards the point the offsets come at most: `offset` + `slope`·ρ + ½·`bend`·ρ².
struct Depth {
  double offset;
  double slope;
  double bend;
};

/// Whether (growth·ρ − offset)₊² − pull·depth(ρ) + spare stays positive for every ρ ≥ 0: below
/// ρ = offset/growth, where the growth may not show yet, and beyond, where it is a quadratic
/// whose least value is enough to look at.
bool staysOutsideBall(Lateral const& lateral, Depth const& depth) {
  double const within = lateral.offset / lateral.growth;
  double const deepest = depth.offset + depth.slope * within + 0.5 * depth.bend * within * within;
  if (!(lateral.spare > lateral.pull * deepest)) return false;
  double const a2 = lateral.growth * lateral.growth - 0.5 * lateral.pull * depth.bend;
  if (!(a2 > 1e-6 * lateral.growth * lateral.growth)) return false;
  double const a1 = lateral.growth * lateral.offset + 0.5 * lateral.pull * depth.slope;
  double const a0 = lateral.offset * lateral.offset - lateral.pull * depth.offset + lateral.spare;
  return a0 - a1 * a1 / a2 > 0.0;
}

/// Whether the Bézier patch of `points`, of degrees m and n in homogeneous coordinates, holds no
/// point nearer to `point` than `foot`, at the parameters (s0, t0) of the patch, by more than
/// `margin`, shown without halving the patch.
///
/// With e the unit vector from the foot F to the point at distance d, and H = W − w·F, the patch
/// comes nearer than r = d − margin just where |H − w·d·e|² < r²w². Split H into Z = e·H and its
/// part Y across e. Take parameters η in which R·Δ has the length of η, R being H' at the foot's
/// parameters x0 with its part along e taken off. Along the segment from x0 to x = x0 + Δ, Y then
/// grows at least by the least eigenvalue λ of the symmetric part of Rᵀ·H', and Z at most by its
/// slope γ at x0 and half the greatest eigenvalue μ of its Hessian. The eigenvalues are bounded
/// over the patch by those of the Bernstein coefficients of the matrices, and w by its own. With
/// h the offsets at x0 and ρ = |η|, |H − w·d·e|² − r²w² is at least
///   (λρ − h_Y)² − 2d·w_max·(h_Z + γρ + ½μρ²) + (d² − r²)·w_min²,
/// a quadratic in ρ whose least value is enough to look at. That holds on the patch around a foot
/// wherever the patch does not fold back across the tangent plane there and curves less than the
/// point is far, and its weights do not vary much: often on whole spans.
bool isNearestOnPatch(double const* points, int m, int n, double s0, double t0,
                      KVORPoint3D const& point, KVORPoint3D const& foot, double margin) {
  if (m < 1 || n < 1 || m > kMostCertifiedDegree || n > kMostCertifiedDegree) return false;
  KVORPoint3D const away = point - foot;
  double const d = away.Length();
  double const r = d - margin;
  if (!(r > 0.0)) return false;
  KVORPoint3D const e = away / d;
  FootPatch const patch(points, m, n, s0, t0, foot);
  if (!(patch.wLeast() > 0.0)) return false;
  std::optional<Reading> const reading = readingAcross(patch, e);
  if (!reading) return false;

  // The roundings of the coefficients and of their differences, in the parameters η.
  Unscale const& unscale = reading->unscale;
  double const rounding = patch.rounding();
  double const degrees = patch.degrees();
  double const growthRounding = unscale.gain() * 8.0 * degrees * degrees * rounding *
                                (reading->u.Length() + reading->v.Length());
  double const lambda =
      leastGrowth(patch, reading->u, reading->v, unscale, growthRounding) - growthRounding;
  if (!(lambda > 0.0)) return false;
  double const bendRounding = unscale.gain() * 8.0 * (degrees * degrees) * (degrees * degrees);
  double const offsetRounding = 4.0 * degrees * rounding;
  Depth const depth{std::abs(patch.at() * e) + offsetRounding,
                    unscale.lengthOf(patch.alongU() * e, patch.alongV() * e) +
                        offsetRounding * std::sqrt(unscale.gain()),
                    std::max(0.0, greatestBend(patch, e, unscale) + bendRounding * rounding)};
  return staysOutsideBall({lambda, patch.at().Length() + offsetRounding, 2.0 * d * patch.wMost(),
                           margin * (d + r) * patch.wLeast() * patch.wLeast()},
                          depth);
}

/// The same as `isNearestOnPatch`, on the patch with its weights evened out. The surface over the
/// patch stays as it is when each weight w_ij and its point are multiplied by α^i·β^j and the
/// parameters s taken to s / (s + α(1 − s)), t likewise. With α and β against the change of the
/// corner weights along each direction, the weights vary less, and so does their slope, which in
/// homogeneous coordinates hides the growth of the surface across the normal. The offsets at the
/// foot are measured afresh, so that rounding in the change only makes the proof more cautious.
bool isNearestOnEvenedPatch(double const* points, int m, int n, double s0, double t0,
                            KVORPoint3D const& point, KVORPoint3D const& foot, double margin) {
  if (m < 1 || n < 1 || m > kMostCertifiedDegree || n > kMostCertifiedDegree) return false;
  auto const weight = [&](int i, int j) { return points[(i * (n + 1) + j) * kComponents + 3]; };
  double const w00 = weight(0, 0);
  double const wm0 = weight(m, 0);
  double const w0n = weight(0, n);
  double const wmn = weight(m, n);
  if (!(std::min({w00, wm0, w0n, wmn}) > 0.0)) return false;
  if (w00 == wm0 && w00 == w0n && w00 == wmn) {
    return isNearestOnPatch(points, m, n, s0, t0, point, foot, margin);
  }
  double const alpha = std::pow(w00 * w0n / (wm0 * wmn), 0.5 / m);
  double const beta = std::pow(w00 * wm0 / (w0n * wmn), 0.5 / n);
  double evened[kPatchSide * kPatchSide * kComponents];
  double lightest = std::numeric_limits<double>::infinity();
  double heaviest = 0.0;
  double alongU = 1.0;
  for (int i = 0; i <= m; ++i, alongU *= alpha) {
    double factor = alongU;
    for (int j = 0; j <= n; ++j, factor *= beta) {
      int const at = (i * (n + 1) + j) * kComponents;
      for (int c = 0; c < kComponents; ++c) evened[at + c] = factor * points[at + c];
      lightest = std::min(lightest, evened[at + 3]);
      heaviest = std::max(heaviest, evened[at + 3]);
    }
  }
  // Weights that stay far apart inside the patch once its corners are evened hide the growth:
  // the proof then all but never holds, and is not worth its cost.
  if (!(heaviest < kMostEvenedWeightRatio * lightest)) return false;
  return isNearestOnPatch(evened, m, n, s0 / (s0 + alpha * (1.0 - s0)),
                          t0 / (t0 + beta * (1.0 - t0)), point, foot, margin);
}

/// Whether the proof on a patch around a foot may hold on the whole Bézier patch of `points`, of
/// degrees m and n: tried at its middle against a point just off it along the normal there. Where
/// it fails even there, the patch folds back or its weights hide the growth wherever the foot is.
bool provesAroundMiddle(double const* points, int m, int n) {
  if (m < 1 || n < 1 || m > kMostCertifiedDegree || n > kMostCertifiedDegree) return false;
  double uValues[kPatchSide], uSlopes[kPatchSide];
  double vValues[kPatchSide], vSlopes[kPatchSide];
  bernstein(m, 0.5, uValues, uSlopes, nullptr);
  bernstein(n, 0.5, vValues, vSlopes, nullptr);
  double h[kComponents] = {}, hu[kComponents] = {}, hv[kComponents] = {};
  PointBox<3> box;
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= n; ++j) {
      double const* const q = points + (i * (n + 1) + j) * kComponents;
      if (!(q[3] > 0.0)) return false;
      box.add(KVORPoint3D(q[0] / q[3], q[1] / q[3], q[2] / q[3]));
      for (int c = 0; c < kComponents; ++c) {
        h[c] += uValues[i] * vValues[j] * q[c];
        hu[c] += uSlopes[i] * vValues[j] * q[c];
        hv[c] += uValues[i] * vSlopes[j] * q[c];
      }
    }
  }
  KVORPoint3D const foot(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
  KVORPoint3D const su = (KVORPoint3D(hu[0], hu[1], hu[2]) - hu[3] * foot) / h[3];
  KVORPoint3D const sv = (KVORPoint3D(hv[0], hv[1], hv[2]) - hv[3] * foot) / h[3];
  KVORPoint3D const normal = KVORPoint3D::VectorProduct(su, sv);
  double const size = (box.high - box.low).Length();
  if (!(normal.Length() > 0.0) || !(size > 0.0)) return false;
  double const off = 1e-4 * size;
  return isNearestOnEvenedPatch(points, m, n, 0.5, 0.5, foot + (off / normal.Length()) * normal,
                                foot, 1e-3 * off);
}

struct Patch {
  Gk_Span range;
  int depth;
  int slot;
  double bound;  ///< As the aim was when it was found.
  int aim;
};

class PatchSearch {
 public:
  PatchSearch(Gk_BaseSurface3 const& surface, KVORBSplineNetDef3D const& net,
              KVORPoint3D const& point, Foot best, KVORPoint3D const& bestPoint, double tol,
              Refiner const& refine)
      : surface_(surface),
        net_(net),
        point_(point),
        rows_(net.uDegree() + 1),
        columns_(net.vDegree() + 1),
        size_(rows_ * columns_ * kComponents),
        polynomialSize_(rows_ > kMostCertifiedDegree + 1 || columns_ > kMostCertifiedDegree + 1
                            ? 0
                            : kPolynomialHeader + 2 * (2 * rows_ - 1) * (2 * columns_ - 1)),
        best_(best),
        margin_(kNearerShare * tol),
        tol_(tol),
        refine_(refine),
        foot_(bestPoint) {
    aimAtFoot();
  }

  void add(KVORBSplineNetDef3D const& net, NetSpan const& span) {
    int const slot = acquire();
    double* const points = at(slot);
    if (polynomialSize_ > 0) polynomial(slot)[0] = -1.0;
    if (span.bezier) {
      std::copy_n(span.bezier, size_, points);
    } else {
      for (int i = 0; i < rows_; ++i) {
        KVORPolygonWeight3D const& row = net.controlNet()[span.row + i];
        for (int j = 0; j < columns_; ++j) {
          for (int c = 0; c < kComponents; ++c) {
            points[(i * columns_ + j) * kComponents + c] = row[span.column + j][c];
          }
        }
      }
      // The hull of the span's own control points holds that of its Bézier points.
      if (!mayHoldNearer(slot)) {
        free_.add(slot);
        return;
      }
      if (span.uMatrix && span.vMatrix) {
        applyBezierMatrix(span.vMatrix, columns_, points, kComponents, kComponents, rows_,
                          columns_ * kComponents);
        applyBezierMatrix(span.uMatrix, rows_, points, columns_ * kComponents, kComponents,
                          columns_, kComponents);
      } else {
        toBezier(net.vKnots(), span.column, points, kComponents, kComponents, rows_,
                 columns_ * kComponents);
        toBezier(net.uKnots(), span.row, points, columns_ * kComponents, kComponents, columns_,
                 kComponents);
      }
    }
    // Near a foot that is the nearest point, the span around it mostly needs no halving, and
    // where it does, mostly a small patch around the foot needs none.
    Patch const whole{span.range, 0, slot, 0.0, -1};
    if (!holdsBest(whole.range) || rows_ > kMostCertifiedDegree + 1 ||
        columns_ > kMostCertifiedDegree + 1 || showsNearer(whole)) {
      offer(whole);
      return;
    }
    if (span.mayProveWhole && isShownNearestAroundBest(whole)) {
      free_.add(slot);
      return;
    }
    offerAroundBest(whole);
  }

  /// Takes the best foot downhill as far as it goes: where many patches have not found a nearer one
  /// than the best, the surface mostly crowds around the point in a valley that steps cut short for
  /// being slow do not follow to its end, and no halving resolves soon.
  void walkOn(Refiner const& polish) {
    KVORPoint2D const walked = polish(best_.uv, net_.span());
    KVORPoint3D const reached = surface_.eval(walked);
    double const distance = reached.DistanceTo(point_);
    if (distance < best_.distance) {
      best_ = {walked, distance};
      foot_ = reached;
      aimAtFoot();
    }
  }

  Foot run(Refiner const& polish) {
    int processed = 0;
    for (; stack_.size() > 0 && processed < kMostPatches; ++processed) {
      if (processed == kPatchesBeforeWalk) walkOn(polish);
      if (processed >= kPatchesBeforeWalk && isSettled()) return best_;
      visit(takeLeastBound());
    }
    // Where the budget runs out, the surface mostly crowds around the point in a narrow curved
    // valley, which the halving of patches resolves slowly and a long walk of Newton's steps from
    // the best foot follows to its end.
    if (stack_.size() > 0) {
      KVORPoint2D const walked = polish(best_.uv, net_.span());
      double const distance = surface_.eval(walked).DistanceTo(point_);
      if (distance < best_.distance) best_ = {walked, distance};
    }
    return best_;
  }

 private:
  double* at(int slot) { return pool_.begin() + slot * size_; }

  /// Whether no waiting patch may hold a point nearer than the best by the tolerance. The heap's
  /// top holds the least bound of all that wait, each a bound of the distance over its patch
  /// whatever foot it was measured against, and every patch let go held no point nearer by the
  /// margin: the best is then the nearest within the tolerance. Along a ridge where the surface
  /// keeps about the distance of the best, as round the axis of a cylinder, that holds long before
  /// the margin does, which wants patches a thirtieth as wide.
  bool isSettled() const { return !(stack_.begin()->bound < best_.distance - tol_); }

  /// The parameter of a patch over `range` at which the net has `t`.
  static double patch(Gk_Domain const& range, double t) {
    return std::clamp((t - range.low()) / range.length(), 0.0, 1.0);
  }

  double* polynomial(int slot) { return polynomials_.begin() + slot * polynomialSize_; }

  /// The rounding that the coefficients of the patch's polynomial may hold, at radius `r`: that of
  /// their making, and of each halving since, a few roundings of the largest coefficient.
  double inheritedNoise(double const* poly, double r) const {
    double const perHalving = 2.0 * (rows_ + columns_) * std::numeric_limits<double>::epsilon();
    return (poly[1] + r * r * poly[2]) * (kNoiseShare + poly[0] * perHalving);
  }

  /// Makes the patch's polynomials from its control points: the Bernstein coefficients, of twice
  /// its degrees, of |H|² and of w², with H = W − w·point in homogeneous coordinates. Each is a
  /// weighted mean of the products of pairs of control points.
  void computePolynomial(int slot) {
    int const m = rows_ - 1;
    int const n = columns_ - 1;
    int const gColumns = 2 * n + 1;
    double const* const points = at(slot);
    double* const poly = polynomial(slot);
    // Each component of each point scaled by its Bernstein factor, the rows of a component apart
    // from those of the others, so that the products below run along rows.
    constexpr int kSide = kMostCertifiedDegree + 1;
    double scaled[4][kSide][kSide];
    double largestOffset = 0.0;
    double largestWeight = 0.0;
    for (int i = 0; i <= m; ++i) {
      for (int j = 0; j <= n; ++j) {
        double const* const h = points + (i * columns_ + j) * kComponents;
        double const factor = kBinomials.value[m][i] * kBinomials.value[n][j];
        double square = 0.0;
        for (int c = 0; c < 3; ++c) {
          double const offset = h[c] - h[3] * point_[c];
          square += offset * offset;
          scaled[c][i][j] = factor * offset;
        }
        scaled[3][i][j] = factor * h[3];
        largestOffset = std::max(largestOffset, square);
        largestWeight = std::max(largestWeight, h[3] * h[3]);
      }
    }
    poly[0] = 0.0;
    poly[1] = largestOffset;
    poly[2] = largestWeight;

    // A pair of rows adds the products of their points to the row of their sum, and the pair the
    // other way round adds the same.
    constexpr int kMostSide = 2 * kMostCertifiedDegree + 1;
    double offsets[kMostSide][kMostSide];
    double weights[kMostSide][kMostSide];
    for (int k = 0; k <= 2 * m; ++k) {
      std::fill(offsets[k], offsets[k] + gColumns, 0.0);
      std::fill(weights[k], weights[k] + gColumns, 0.0);
    }
    for (int i = 0; i <= m; ++i) {
      for (int i2 = i; i2 <= m; ++i2) {
        double const twice = i2 == i ? 1.0 : 2.0;
        for (int j = 0; j <= n; ++j) {
          double const x[4] = {twice * scaled[0][i][j], twice * scaled[1][i][j],
                               twice * scaled[2][i][j], twice * scaled[3][i][j]};
          double* const offsetRow = offsets[i + i2] + j;
          double* const weightRow = weights[i + i2] + j;
          for (int j2 = 0; j2 <= n; ++j2) {
            offsetRow[j2] +=
                x[0] * scaled[0][i2][j2] + x[1] * scaled[1][i2][j2] + x[2] * scaled[2][i2][j2];
            weightRow[j2] += x[3] * scaled[3][i2][j2];
          }
        }
      }
    }
    double* const terms = poly + kPolynomialHeader;
    for (int k = 0; k <= 2 * m; ++k) {
      for (int l = 0; l < gColumns; ++l) {
        double const mean = kBinomials.reciprocal[2 * m][k] * kBinomials.reciprocal[2 * n][l];
        terms[2 * (k * gColumns + l)] = mean * offsets[k][l];
        terms[2 * (k * gColumns + l) + 1] = mean * weights[k][l];
      }
    }
  }

  /// Cuts the polynomials of the patch in `slot`, if it has them, as its control points were: the
  /// first part stays, the second goes to `other`.
  void cutPolynomial(int slot, int other, bool acrossRows, double share) {
    if (polynomialSize_ == 0) return;
    double* const poly = polynomial(slot);
    double* const second = polynomial(other);
    second[0] = poly[0];
    if (!(poly[0] >= 0.0)) return;
    poly[0] = second[0] = poly[0] + 1.0;
    second[1] = poly[1];
    second[2] = poly[2];
    int const gRows = 2 * rows_ - 1;
    int const gColumns = 2 * columns_ - 1;
    double* const terms = poly + kPolynomialHeader;
    double* const into = second + kPolynomialHeader;
    if (acrossRows) {
      cut(terms, into, gRows, 2 * gColumns, 2 * gColumns, share);
      return;
    }
    for (int k = 0; k < gRows; ++k) {
      cut(terms + 2 * k * gColumns, into + 2 * k * gColumns, gColumns, 2, 2, share);
    }
  }

  /// Whether `a` waits behind `b`: by a greater bound, or a deeper one among equals. Taking the
  /// deepest first would let one span, whose points crowd around a near foot that is not the
  /// nearest, use up the search before a span that holds the point is opened.
  static bool waitsBehind(Patch const& a, Patch const& b) {
    return a.bound > b.bound || (a.bound == b.bound && a.depth > b.depth);
  }

  /// The waiting patch of the least bound, the shallowest among equals. The waiting patches form a
  /// heap: where the surface crowds around the point, thousands of them wait, and a scan of all of
  /// them for each would cost more than the rest of the search.
  Patch takeLeastBound() {
    std::pop_heap(stack_.begin(), stack_.end(), waitsBehind);
    return stack_.pop();
  }

  int acquire() {
    if (free_.size() > 0) return free_.pop();
    int const slot = slots_++;
    // Each use of a slot writes all its points, and marks its polynomials as not made yet.
    pool_.extend(size_);
    if (polynomialSize_ > 0) polynomials_.extend(polynomialSize_)[0] = -1.0;
    return slot;
  }

  /// The frame of the line from the point to the best foot, when there is one.
  void aimAtFoot() {
    ++aims_;
    KVORPoint3D const away = foot_ - point_;
    hasAim_ = best_.distance > 0.0 && away.Length() > 0.0;
    if (!hasAim_) return;
    along_ = away / away.Length();
    across_ = along_.Orthogonalize();
    beside_ = KVORPoint3D::VectorProduct(along_, across_);
  }

  /// No point of the patch is nearer than this: the distance to the box of its hull, or to the
  /// box of the hull in the frame of the line from the point to the best foot, or, for a patch no
  /// deeper than `kMostTurnedDepth`, to the half-space beyond a line across that line's foot that
  /// turns from it towards the middle of the hull. That last sees a large patch beside the foot
  /// whose box, in a frame not turned its way, reaches round the foot; deeper patches are small.
  double bound(int slot, int depth) const {
    double const* const points = pool_.begin() + slot * size_;
    int const count = rows_ * columns_;
    PointBox<3> box;
    double nearest = std::numeric_limits<double>::infinity();
    double low[2] = {nearest, nearest};
    double high[2] = {-nearest, -nearest};
    SmallArray<double, 2 * kPatchSide * kPatchSide> sideways(hasAim_ ? 2 * count : 0);
    for (int k = 0; k < count; ++k) {
      double const* const h = points + k * kComponents;
      double const w = h[3];
      if (!(w > 0.0)) return 0.0;
      double const inverse = 1.0 / w;
      KVORPoint3D const q(h[0] * inverse, h[1] * inverse, h[2] * inverse);
      box.add(q);
      if (!hasAim_) continue;
      KVORPoint3D const offset = q - point_;
      nearest = std::min(nearest, offset * along_);
      sideways[2 * k] = offset * across_;
      sideways[2 * k + 1] = offset * beside_;
      for (int c = 0; c < 2; ++c) {
        low[c] = std::min(low[c], sideways[2 * k + c]);
        high[c] = std::max(high[c], sideways[2 * k + c]);
      }
    }
    double const boxed = box.distanceTo(point_);
    if (!hasAim_) return boxed;
    double const deep = std::pow(std::max(nearest, 0.0), 2);
    double gapSquare = 0.0;
    for (int c = 0; c < 2; ++c) gapSquare += std::pow(std::max({low[c], -high[c], 0.0}), 2);
    double const framed = std::sqrt(deep + gapSquare);
    if (depth > kMostTurnedDepth || framed >= best_.distance - margin_) {
      return std::max(boxed, framed);
    }
    double const middle[2] = {0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1])};
    double const length = std::hypot(middle[0], middle[1]);
    if (!(length > 0.0)) return std::max(boxed, framed);
    double const toward[2] = {middle[0] / length, middle[1] / length};
    double beyond = std::numeric_limits<double>::infinity();
    for (int k = 0; k < count; ++k) {
      beyond = std::min(beyond, sideways[2 * k] * toward[0] + sideways[2 * k + 1] * toward[1]);
    }
    gapSquare = std::max(gapSquare, std::pow(std::max(beyond, 0.0), 2));
    return std::max(boxed, std::sqrt(deep + gapSquare));
  }

  bool mayHoldNearer(int slot) const { return bound(slot, 0) < best_.distance - margin_; }

  /// The distance from the point to the middle of the patch, which lies on the surface; 0 where
  /// its weight is not positive. For degrees up to the highest that is certified.
  double middleDistance(int slot) const {
    double const* const points = pool_.begin() + slot * size_;
    double uHalf[kMostCertifiedDegree + 1];
    double vHalf[kMostCertifiedDegree + 1];
    halfBasis(rows_ - 1, uHalf);
    halfBasis(columns_ - 1, vHalf);
    double h[kComponents] = {};
    for (int i = 0; i < rows_; ++i) {
      for (int j = 0; j < columns_; ++j) {
        double const factor = uHalf[i] * vHalf[j];
        double const* const q = points + (i * columns_ + j) * kComponents;
        for (int c = 0; c < kComponents; ++c) h[c] += factor * q[c];
      }
    }
    if (!(h[3] > 0.0)) return 0.0;
    return KVORPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]).DistanceTo(point_);
  }

  /// Whether the parameters of the best foot lie in `range`, its edges included.
  bool holdsBest(Gk_Span const& range) const {
    return range.uDomain.low() <= best_.uv[0] && best_.uv[0] <= range.uDomain.high() &&
           range.vDomain.low() <= best_.uv[1] && best_.uv[1] <= range.vDomain.high();
  }

  /// Whether the patch is shown to hold no point nearer than the best by `tol` without halving
  /// it. With H = W − w·point in homogeneous coordinates and r the best distance less `tol`,
  /// g = |H|² − r²w² is a polynomial of twice the degrees that is negative just where the surface
  /// comes nearer than r. Where its Bernstein coefficients are all positive, so is g. Where the
  /// coefficients of its second derivatives show it convex over the patch, g lies above its tangent
  /// plane at the parameters of the patch nearest to those of the best foot, and it is enough that
  /// this plane stays positive over the patch. Near a foot that is a true minimum these hold on
  /// patches far larger than those whose hulls stay out of the ball, the patch around the foot and
  /// those beside it.
  bool isCertifiedBeyond(Patch const& patch) {
    int const m = rows_ - 1;
    int const n = columns_ - 1;
    if (m > kMostCertifiedDegree || n > kMostCertifiedDegree) return false;
    double const r = best_.distance - margin_;
    if (!(r > 0.0)) return false;
    // A hull that reaches far into the ball holds a nearer point more often than not; but not one
    // around the best foot, whose hull always reaches in, and where g is mostly convex, unless the
    // middle of the patch already lies in the ball.
    if (patch.bound < kCertifiedReach * r &&
        !(holdsBest(patch.range) && !(middleDistance(patch.slot) < r))) {
      return false;
    }

    double const* const points = pool_.begin() + patch.slot * size_;
    double largest = 0.0;
    for (int k = 0; k < rows_ * columns_; ++k) {
      double const* const h = points + k * kComponents;
      if (!(h[3] > 0.0)) return false;
      double square = r * r * h[3] * h[3];
      for (int c = 0; c < 3; ++c) square += std::pow(h[c] - h[3] * point_[c], 2);
      largest = std::max(largest, square);
    }
    // A polynomial halved from that of a larger patch keeps the rounding of its coefficients,
    // which are larger; where that outweighs the rounding of this patch's own, it is made anew.
    double const* poly = polynomial(patch.slot);
    if (!(poly[0] >= 0.0) || inheritedNoise(poly, r) > kInheritedNoise * kNoiseShare * largest) {
      computePolynomial(patch.slot);
    }
    constexpr int kMostSide = 2 * kMostCertifiedDegree + 1;
    int const gRows = 2 * m + 1;
    int const gColumns = 2 * n + 1;
    double g[kMostSide][kMostSide];
    double const* const terms = poly + kPolynomialHeader;
    double const rr = r * r;
    for (int k = 0; k < gRows; ++k) {
      for (int l = 0; l < gColumns; ++l) {
        double const* const pair = terms + 2 * (k * gColumns + l);
        g[k][l] = pair[0] - rr * pair[1];
      }
    }

    // Rounding of a coefficient stays below this; each difference and evaluation adds a few.
    double const noise = inheritedNoise(poly, r);
    double lowestCoefficient = std::numeric_limits<double>::infinity();
    for (int k = 0; k < gRows; ++k) {
      for (int l = 0; l < gColumns; ++l) lowestCoefficient = std::min(lowestCoefficient, g[k][l]);
    }
    if (lowestCoefficient > 4 * noise) return true;

    Gk_Domain const& uRange = patch.range.uDomain;
    Gk_Domain const& vRange = patch.range.vDomain;
    // A convex function lies above its tangent plane at any point of the patch; at the point
    // nearest to the best foot, where g is least, the plane is the likeliest to stay positive.
    double s = std::clamp((best_.uv[0] - uRange.low()) / uRange.length(), 0.0, 1.0);
    double t = std::clamp((best_.uv[1] - vRange.low()) / vRange.length(), 0.0, 1.0);
    if (!(s >= 0.0 && t >= 0.0)) return false;
    // Where the foot lies on a side of the patch and the distance still falls beyond it, the
    // slope there lifts g over the patch; its curvature, bounded from the coefficients, takes off
    // at most a quadratic, whatever its sign.
    double const needed = 4.0 * (m + n + 2) * noise;
    Taylor at = taylorAt(g, m, n, s, t);
    SecondDifferences const whole = secondDifferences(g, m, n);
    double const curved =
        curvedLowest(at, s, t, 2.0 * m * (2.0 * m - 1) * (whole.leastUU - 4 * noise),
                     4.0 * m * n * (whole.mostUV + 4 * noise),
                     2.0 * n * (2.0 * n - 1) * (whole.leastVV - 4 * noise));
    if (curved > needed) return true;
    if (!isConvex(g, m, n, noise, whole)) return false;

    // Newton's steps on g, held in the patch, come nearer to its least value there, where the
    // plane is flattest. Every plane lies below a convex g, so the highest of them bounds it.
    double lowest = planeLowest(at, s, t);
    for (int step = 0; step < kPlaneSteps && !(lowest > needed); ++step) {
      if (!heldNewtonStep(at, s, t)) break;
      at = taylorAt(g, m, n, s, t);
      lowest = std::max(lowest, planeLowest(at, s, t));
    }
    return lowest > needed;
  }

  /// Whether the patch holds the best foot and is shown to hold no point nearer than it.
  bool isNearestAroundBest(Patch const& patch) const {
    if (rows_ > kMostCertifiedDegree + 1 || columns_ > kMostCertifiedDegree + 1) return false;
    // The middle of the patch lies on the surface, and a middle nearer than the best refutes it.
    return holdsBest(patch.range) && !(middleDistance(patch.slot) < best_.distance - margin_) &&
           isShownNearestAroundBest(patch);
  }

  /// Whether the patch, which holds the best foot, is shown to hold no point nearer than it.
  bool isShownNearestAroundBest(Patch const& patch) const {
    return isNearestOnEvenedPatch(pool_.begin() + patch.slot * size_, rows_ - 1, columns_ - 1,
                                  PatchSearch::patch(patch.range.uDomain, best_.uv[0]),
                                  PatchSearch::patch(patch.range.vDomain, best_.uv[1]), point_,
                                  foot_, margin_);
  }

  /// Whether the middle or a corner of the patch, which lie on the surface but where it jumps,
  /// comes nearer than the best: then a nearer foot lies elsewhere.
  bool showsNearer(Patch const& patch) const {
    double const r = best_.distance - margin_;
    if (middleDistance(patch.slot) < r) return true;
    for (int corner = 0; corner < 4; ++corner) {
      std::optional<KVORPoint3D> const q = cornerPoint(patch.slot, corner);
      if (q && q->DistanceTo(point_) < r) return true;
    }
    return false;
  }

  /// The point of the surface at a corner of the patch, the first bit of `corner` for the end of
  /// its rows and the second for that of its columns; none where its weight is not positive.
  std::optional<KVORPoint3D> cornerPoint(int slot, int corner) const {
    int const i = corner & 1 ? rows_ - 1 : 0;
    int const j = corner & 2 ? columns_ - 1 : 0;
    double const* const h = pool_.begin() + slot * size_ + (i * columns_ + j) * kComponents;
    if (!(h[3] > 0.0)) return std::nullopt;
    return KVORPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
  }

  /// Whether the patch holds the best foot, which lies inside the net's span, and is one of the
  /// first few halvings. About a foot where the distance has no slope, the proof by the growth of
  /// the offsets mostly holds on patches as large as that by convexity, which then costs more than
  /// it saves; but not where the surface is as far from the point all round the foot, as about
  /// the centre of a sphere, which the Bernstein coefficients of the squared distance show.
  bool isAroundInnerFoot(Patch const& patch) const {
    if (patch.depth >= kInnerFootDepth) return false;
    Gk_Span const span = net_.span();
    auto const isInside = [](Gk_Domain const& domain, double t) {
      return domain.low() < t && t < domain.high();
    };
    return holdsBest(patch.range) && isInside(span.uDomain, best_.uv[0]) &&
           isInside(span.vDomain, best_.uv[1]);
  }

  /// Whether the patch may hold a nearer point, with its bound brought up to the present aim.
  bool mayHoldNearer(Patch& patch) const {
    if (patch.aim != aims_) {
      patch.bound = bound(patch.slot, patch.depth);
      patch.aim = aims_;
    }
    return patch.bound < best_.distance - margin_;
  }

  void offer(Patch patch) {
    if (mayHoldNearer(patch)) {
      stack_.add(patch);
      std::push_heap(stack_.begin(), stack_.end(), waitsBehind);
    } else {
      free_.add(patch.slot);
    }
  }

  /// The corners lie on the surface.
  void tryCorners(Patch const& patch) {
    for (int corner = 0; corner < 4; ++corner) {
      std::optional<KVORPoint3D> const q = cornerPoint(patch.slot, corner);
      if (!q || !(q->DistanceTo(point_) < best_.distance - margin_)) continue;
      KVORPoint2D uv(corner & 1 ? patch.range.uDomain.high() : patch.range.uDomain.low(),
                     corner & 2 ? patch.range.vDomain.high() : patch.range.vDomain.low());
      // A corner is kept at the distance that evaluation gives it. At a break where the surface
      // jumps, as at a knot repeated beyond the degree, the corner of the span before it is a
      // limit that evaluation never gives; the nearest parameters inside the patch come nearest
      // to it, and a descent starts from there.
      double atCorner = surface_.eval(uv).DistanceTo(point_);
      if (!(atCorner < best_.distance - margin_)) {
        uv = insideCorner(patch.range, corner);
        atCorner = surface_.eval(uv).DistanceTo(point_);
        if (!(atCorner < best_.distance - margin_)) continue;
      }
      KVORPoint2D const found = refine_(uv, patch.range);
      double const distance = surface_.eval(found).DistanceTo(point_);
      Foot const nearer = distance < atCorner ? Foot{found, distance} : Foot{uv, atCorner};
      if (nearer.distance < best_.distance) {
        best_ = nearer;
        foot_ = surface_.eval(best_.uv);
        aimAtFoot();
      }
    }
  }

  /// The parameters next to a corner of `range` inside it, one step of the doubles in each
  /// direction.
  static KVORPoint2D insideCorner(Gk_Span const& range, int corner) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    Gk_Domain const& u = range.uDomain;
    Gk_Domain const& v = range.vDomain;
    return {corner & 1 ? std::nextafter(u.high(), -kInfinity) : std::nextafter(u.low(), kInfinity),
            corner & 2 ? std::nextafter(v.high(), -kInfinity) : std::nextafter(v.low(), kInfinity)};
  }

  /// Whether the patch reaches farther along its columns, from row to row, than along its rows: by
  /// how far the control points of each polygon in a direction get from its first. The chord from
  /// end to end would take a polygon that comes back to its start, as a loop over a short span
  /// does, for no length at all, and the patch would be cut the other way for ever.
  bool splitsAcrossRows(double const* points) const {
    auto const cartesian = [&](int k) {
      double const* const h = points + k * kComponents;
      double const inverse = 1.0 / h[3];
      return KVORPoint3D(h[0] * inverse, h[1] * inverse, h[2] * inverse);
    };
    auto const squared = [](KVORPoint3D const& a, KVORPoint3D const& b) {
      return (a - b) * (a - b);
    };
    SmallArray<KVORPoint3D, kMostCertifiedDegree + 1> firstRow(columns_);
    double alongU = 0.0;
    double alongV = 0.0;
    for (int i = 0; i < rows_; ++i) {
      KVORPoint3D const first = cartesian(i * columns_);
      for (int j = 0; j < columns_; ++j) {
        KVORPoint3D const q = j == 0 ? first : cartesian(i * columns_ + j);
        if (i == 0) firstRow[j] = q;
        alongV = std::max(alongV, squared(q, first));
        alongU = std::max(alongU, squared(q, firstRow[j]));
      }
    }
    return alongU >= alongV;
  }

  /// Whether to cut the patch across its rows: as its control polygons reach, unless its
  /// parameters that way have no double between their ends and the other way do. Cut where the
  /// parameters do not part, the halves keep the same corners, and the search learns nothing.
  bool cutsAcrossRows(Gk_Span const& range, double const* points) const {
    auto const parts = [](Gk_Domain const& domain) {
      double const middle = 0.5 * (domain.low() + domain.high());
      return domain.low() < middle && middle < domain.high();
    };
    bool const uParts = parts(range.uDomain);
    bool const vParts = parts(range.vDomain);
    if (uParts != vParts) return uParts;
    return splitsAcrossRows(points);
  }

  /// Cuts the patch at the share `share` of its parameters along u when `acrossRows`, else along
  /// v: the first part stays in its slot, and the second, which this returns, takes a new one.
  /// The bounds of both are left to be worked out.
  Patch cutOff(Patch& patch, bool acrossRows, double share) {
    int const other = acquire();
    double* const points = at(patch.slot);
    double* const second = at(other);
    cutPolynomial(patch.slot, other, acrossRows, share);
    Patch next{patch.range, patch.depth, other, 0.0, -1};
    patch.aim = -1;
    Gk_Domain& firstRange = acrossRows ? patch.range.uDomain : patch.range.vDomain;
    Gk_Domain& nextRange = acrossRows ? next.range.uDomain : next.range.vDomain;
    Gk_Domain const whole = firstRange;
    double const middle =
        share == 0.5 ? 0.5 * (whole.low() + whole.high()) : whole.low() + share * whole.length();
    firstRange = {whole.low(), middle};
    nextRange = {middle, whole.high()};
    if (acrossRows) {
      // The rows lie one after another, so all their components are cut at once.
      cut(points, second, rows_, columns_ * kComponents, columns_ * kComponents, share);
    } else {
      for (int i = 0; i < rows_; ++i) {
        int const row = i * columns_ * kComponents;
        cut(points + row, second + row, columns_, kComponents, kComponents, share);
      }
    }
    return next;
  }

  /// Offers the patch of a span that holds the best foot as a smaller patch around the foot,
  /// dropped where it is shown to hold no nearer point, and the rest of the span in up to four
  /// pieces beside it. Over a whole span the slope of the weights or a second wave of the surface
  /// mostly hide that no point is nearer; over a small patch around the foot they do not, and the
  /// hulls of the pieces beside it mostly stay out of the ball. Where the small patch is not shown
  /// to hold no nearer point either, the span is offered whole: its halving follows the surface
  /// better than cuts at even shares of its parameters.
  void offerAroundBest(Patch const& whole) {
    int const kept = acquire();
    std::copy_n(at(whole.slot), size_, at(kept));
    if (polynomialSize_ > 0) polynomial(kept)[0] = -1.0;
    Patch middle = whole;
    middle.depth = 1;
    Patch pieces[4];
    int pieceCount = 0;
    for (int direction = 0; direction < 2; ++direction) {
      bool const alongU = direction == 0;
      double const foot =
          patch(alongU ? middle.range.uDomain : middle.range.vDomain, best_.uv[direction]);
      double const high = foot + kAroundFootShare;
      double const low = foot - kAroundFootShare;
      if (high < 1.0) pieces[pieceCount++] = cutOff(middle, alongU, high);
      if (low > 0.0) {
        Patch const inner = cutOff(middle, alongU, low / std::min(high, 1.0));
        pieces[pieceCount++] = middle;
        middle = inner;
      }
    }
    bool const isShown = isNearestAroundBest(middle);
    free_.add(middle.slot);
    if (!isShown) {
      for (int k = 0; k < pieceCount; ++k) free_.add(pieces[k].slot);
      offer({whole.range, whole.depth, kept, 0.0, -1});
      return;
    }
    free_.add(kept);
    for (int k = 0; k < pieceCount; ++k) offer(pieces[k]);
  }

  void visit(Patch patch) {
    if (!mayHoldNearer(patch)) {
      free_.add(patch.slot);
      return;
    }
    tryCorners(patch);
    if (patch.depth >= kMostDepth || !mayHoldNearer(patch) || isNearestAroundBest(patch) ||
        (!isAroundInnerFoot(patch) && isCertifiedBeyond(patch))) {
      free_.add(patch.slot);
      return;
    }
    double const* const points = at(patch.slot);
    bool const acrossRows = cutsAcrossRows(patch.range, points);
    double const share = cutShare(points, rows_, columns_, acrossRows);
    Patch first = patch;
    ++first.depth;
    Patch const next = cutOff(first, acrossRows, share);
    Patch halves[2] = {first, next};
    for (Patch& half : halves) mayHoldNearer(half);
    // The nearer half goes last, to be taken first.
    bool const secondIsNearer = halves[1].bound < halves[0].bound;
    offer(halves[secondIsNearer ? 0 : 1]);
    offer(halves[secondIsNearer ? 1 : 0]);
  }

  Gk_BaseSurface3 const& surface_;
  KVORBSplineNetDef3D const& net_;
  KVORPoint3D point_;
  int rows_;
  int columns_;
  int size_;
  int polynomialSize_;
  Foot best_;
  double margin_;
  double tol_;
  Refiner const& refine_;
  KVORPoint3D foot_;  ///< The surface point of the best foot.
  bool hasAim_ = false;
  int aims_ = 0;
  KVORPoint3D along_;
  KVORPoint3D across_;
  KVORPoint3D beside_;
  Pile<double, kPointsOnStack> pool_;
  Pile<double, kPolynomialsOnStack> polynomials_;
  Pile<Patch, kPatchesOnStack> stack_;
  Pile<int, kPatchesOnStack> free_;
  int slots_ = 0;
};

}  // namespace

bool mayProveAroundFoot(double const* bezier, int uDegree, int vDegree) {
  return provesAroundMiddle(bezier, uDegree, vDegree);
}

Foot searchPatches(Gk_BaseSurface3 const& surface, KVORBSplineNetDef3D const& net,
                   KVORPoint3D const& point, NetSpans& spans, Foot best,
                   KVORPoint3D const& bestPoint, double tol, Refiner const& refine,
                   Refiner const& polish) {
  PatchSearch search(surface, net, point, best, bestPoint, tol, refine);
  for (NetSpan const& span : spans) search.add(net, span);
  return search.run(polish);
}

}  // namespace norbel
