#pragma once

#include <norbel/base/gk_errmgr.h>
#include <norbel/bspline/KVORBSplineDef.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// What every fuzzing target shares: a reader of its input, the checks of its invariants, and the
// silence of the reports that hostile input is expected to raise.
//
// An input is text: tokens separated by white space. Each target reads numbers, counts and words
// from it in an order that the comment at the top of its file gives, so that a seed can be written
// by hand. A number is anything `strtod` reads ("nan", "-inf", "1e308", "0x1p-1074"); a token that
// is not a number reads as 0. A missing token reads as 0 or as an empty word.
namespace fuzz {

class Input {
 public:
  Input(std::uint8_t const* data, std::size_t size)
      : text_(reinterpret_cast<char const*>(data), size) {}

  bool empty() {
    skipBlanks();
    return at_ == text_.size();
  }

  std::string_view word() {
    skipBlanks();
    std::size_t const start = at_;
    while (at_ < text_.size() && !isBlank(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  double real() {
    std::string const token(word());
    char* end = nullptr;
    double const value = std::strtod(token.c_str(), &end);
    return end == token.c_str() ? 0.0 : value;
  }

  /// A whole number clamped into [low, high]; one that is not finite reads as `low`.
  int count(int low, int high) {
    double const value = real();
    if (!(value >= low)) return low;
    return value >= high ? high : static_cast<int>(value);
  }

  bool flag() { return real() != 0.0; }

  /// `n` numbers into `values`.
  void reals(std::span<double> values) {
    for (double& value : values) value = real();
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  void skipBlanks() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

/// Ends the run, so that the fuzzer keeps the input, when an invariant does not hold.
inline void expect(bool condition, char const* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
  std::abort();
}

/// The same number, bit for bit but for the payload of a NaN.
inline bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

template <class Point>
bool samePoint(Point const& a, Point const& b) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}

template <class Point>
bool isFinitePoint(Point const& point) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!std::isfinite(point[i])) return false;
  }
  return true;
}

/// Whether every component is below 1e100, so that distances and sums of a few of them stay finite.
template <class Point>
bool isModerate(Point const& point) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!(std::abs(point[i]) < 1e100)) return false;
  }
  return true;
}

/// Whether two knot vectors are equal in degree, tolerance and every break.
bool sameKnots(Gk_Partition const& a, Gk_Partition const& b);

/// Whether cubic knots are clamped with three knots at each end of a domain below 1e100, and their
/// inner breaks are simple and lie more than a millionth of it apart: the layout that
/// interpolation's rows fit.
bool isPlainCubic(Gk_Partition const& knots);

/// Whether two curves are equal in knots, flag and every control point.
template <class Kind>
bool sameSpline(norbel::BSplineDef<Kind> const& a, norbel::BSplineDef<Kind> const& b);

/// Takes the reports of failed checks, which hostile input raises by design, away from standard
/// error. Each target calls it first.
void silenceReports();

}  // namespace fuzz
