#include <norbel/base/arc_tangent.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The two builds must take the same steps: this file is compiled without contracting products and
// sums, so the fused build differs from the plain one only where it asks for a fused step.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NORBEL_CAN_FUSE 1
#define NORBEL_FUSED [[gnu::target("fma")]]
#else
#define NORBEL_CAN_FUSE 0
#define NORBEL_FUSED
#endif

namespace norbel::arc_tangent {
namespace {

/// The ordinary path holds while the larger side lies in this range, and the smaller is 0 or at
/// least `kSmallestLow`: there the remainder of a division of one side by the other is exact.
constexpr double kSmallest = 0x1p-900;
constexpr double kLargest = 0x1p990;
constexpr double kSmallestLow = 0x1p-1015;

/// An octant's angle, k·π/4 plus `sign`·atan r, with k·π/4 as a double and the rest of it.
struct Octant {
  double head;
  double tail;
  double sign;
};

/// By whether |y| > |x|, whether x is negative, and whether the smaller side is at least half the
/// larger: then r is (low − high)/(low + high), and π/4 more is due.
constexpr Octant kOctants[8] = {{0.0, 0.0, 1.0},                                      // k = 0
                                {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55, 1.0},   // 1
                                {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},  // 4
                                {0x1.2d97c7f3321d2p+1, 0x1.a79394c9e8a0ap-54, -1.0},  // 3
                                {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -1.0},  // 2
                                {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55, -1.0},  // 1
                                {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, 1.0},   // 2
                                {0x1.2d97c7f3321d2p+1, 0x1.a79394c9e8a0ap-54, 1.0}};  // 3

/// `value` where a ≥ b, else 0, without a branch.
[[gnu::always_inline]] inline double onlyWhereAtLeast(double a, double b, double value) {
#ifdef __SSE2__
  return _mm_cvtsd_f64(_mm_and_pd(_mm_cmpge_sd(_mm_set_sd(a), _mm_set_sd(b)), _mm_set_sd(value)));
#else
  return a >= b ? value : 0.0;
#endif
}

/// `angle`, which is not negative, with the sign of `y`.
[[gnu::always_inline]] inline double withSignOf(double y, double angle) {
#ifdef __SSE2__
  __m128d const sign = _mm_and_pd(_mm_set_sd(y), _mm_set_sd(-0.0));
  return _mm_cvtsd_f64(_mm_xor_pd(_mm_set_sd(angle), sign));
#else
  return std::copysign(angle, y);
#endif
}

/// numerator − r·sum, exactly, for r the rounded quotient of the two, which a double holds.
template <bool kFused>
[[gnu::always_inline]] inline double remainderOf(double numerator, double sum, double r) {
  if constexpr (kFused) {
    return __builtin_fma(-r, sum, numerator);
  } else {
    // The rounding error of r·sum, by halving each factor into 26 and 27 bits.
    auto const split = [](double v, double& high, double& low) {
      double const spread = 134217729.0 * v;  // 2^27 + 1
      high = spread - (spread - v);
      low = v - high;
    };
    double rHigh, rLow, sumHigh, sumLow;
    split(r, rHigh, rLow);
    split(sum, sumHigh, sumLow);
    double const product = r * sum;
    double const error =
        ((rHigh * sumHigh - product) + rHigh * sumLow + rLow * sumHigh) + rLow * sumLow;
    return (numerator - product) - error;
  }
}

/// (atan √s − √s)/(s·√s) on [0, 1/4], a minimax polynomial of degree 11 in s whose relative
/// error is below 2.2e-16, its first coefficient −1/3. In three interleaved chains, so that the
/// chain of dependent steps stays short.
[[gnu::always_inline]] inline double cubicShare(double s) {
  double const s2 = s * s;
  double const s3 = s2 * s;
  double const a =
      ((0x1.5f0ca94db88fcp-5 * s3 + -0x1.110050139c613p-4) * s3 + 0x1.c71c7175985cfp-4) * s3 +
      -0x1.5555555555554p-2;
  double const b =
      ((-0x1.dad711a1aad53p-6 * s3 + 0x1.e097daf366bd6p-5) * s3 + -0x1.745d0acd2a879p-4) * s3 +
      0x1.9999999998e1ep-3;
  double const c =
      ((0x1.6e223c4a0744ep-7 * s3 + -0x1.a68ce95f1e69cp-5) * s3 + 0x1.3b128fb54d8a0p-4) * s3 +
      -0x1.24924924082f7p-3;
  return a + b * s + c * s2;
}

double ofExtremes(double y, double x);

template <bool kFused>
[[gnu::always_inline]] inline double angle(double y, double x) {
  double const ax = std::abs(x);
  double const ay = std::abs(y);
  double const high = std::max(ax, ay);
  double const low = std::min(ax, ay);
  bool const isOrdinary = high >= kSmallest && high <= kLargest &&
                          (low >= kSmallestLow || low == 0.0) && !std::isunordered(x, y);
  if (!isOrdinary) [[unlikely]]
    return ofExtremes(y, x);

  // Within the octant, atan(low/high) is atan r with r = low/high while low is below half of high,
  // and π/4 + atan r beyond, with r = (low − high)/(low + high) in [−1/3, 0]. There low − high is
  // exact, and the sum is carried as a double and its rounding error.
  double const twiceLow = low + low;
  double const wideLow = onlyWhereAtLeast(twiceLow, high, low);
  double const numerator = low - onlyWhereAtLeast(twiceLow, high, high);
  double const sum = high + wideLow;
  double const sumError = wideLow - (sum - high);
  double const r = numerator / sum;
  // What r lacks of numerator/(sum + sumError).
  double const lack = (remainderOf<kFused>(numerator, sum, r) - r * sumError) / sum;

  // The angle is the octant's multiple of π/4 plus or minus r + r·s·P(s), with s = r², and the
  // lack, scaled by atan's derivative 1/(1 + s). All but the polynomial is summed while it is being
  // evaluated.
  Octant const& octant = kOctants[4 * (ay > ax) + 2 * std::signbit(x) + (twiceLow >= high)];
  double const s = r * r;
  double const along = octant.sign * r;
  double const head = octant.head + along;
  double const rest =
      ((octant.head - head) + along) + octant.tail + octant.sign * (lack * (1.0 - s));
  return withSignOf(y, head + (rest + (along * s) * cubicShare(s)));
}

/// Where the ordinary path does not hold: a NaN, an infinity, two zeros, or sides too small or too
/// large for its exact products.
double ofExtremes(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  // Against an infinity, a finite side counts as a zero of its sign, and infinities as ones.
  if (std::isinf(x) || std::isinf(y)) {
    auto const unit = [](double v) { return std::copysign(std::isinf(v) ? 1.0 : 0.0, v); };
    return plain(unit(y), unit(x));
  }
  if (x == 0.0 && y == 0.0) return std::copysign(std::signbit(x) ? std::numbers::pi : 0.0, y);

  // Powers of two scale both sides exactly, except a side so much the smaller that its angle
  // against the other rounds to nothing anyway: so it may also count as a zero.
  double const high = std::max(std::abs(x), std::abs(y));
  if (high < kSmallest) return plain(y * 0x1p600, x * 0x1p600);
  if (high > kLargest) return plain(y * 0x1p-512, x * 0x1p-512);
  if (high > 0x1p890) {
    bool const isSteep = std::abs(y) > std::abs(x);
    return plain(isSteep ? y : std::copysign(0.0, y), isSteep ? std::copysign(0.0, x) : x);
  }
  return plain(y * 0x1p100, x * 0x1p100);
}

}  // namespace

double plain(double y, double x) { return angle<false>(y, x); }

NORBEL_FUSED double fused(double y, double x) {
#if NORBEL_CAN_FUSE
  return angle<true>(y, x);
#else
  return angle<false>(y, x);
#endif
}

bool canFuse() {
#if NORBEL_CAN_FUSE
  __builtin_cpu_init();  // Asked once, perhaps while other libraries are still being loaded.
  return __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

}  // namespace norbel::arc_tangent

double norbel::arcTangent(double y, double x) {
  static auto* const chosen = arc_tangent::canFuse() ? arc_tangent::fused : arc_tangent::plain;
  return chosen(y, x);
}
