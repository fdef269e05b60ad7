#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_partition.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PrivateInterfaces/basis.h"

namespace {

struct KnotCase {
  std::string name;
  int degree;
  std::vector<Gk_BreakPt> breaks;
};

/// Clamped and unclamped ends, uneven spans, inner knots of every multiplicity up to a corner,
/// and a single span.
std::vector<KnotCase> knotCases() {
  return {
      {"cubic, uneven", 3, {{-1.0, 3}, {-0.7, 1}, {0.1, 1}, {0.15, 1}, {2.0, 1}, {5.5, 3}}},
      {"cubic, double and corner",
       3,
       {{0.0, 3}, {0.3, 2}, {0.31, 1}, {0.9, 3}, {1.0, 1}, {4.0, 3}}},
      {"cubic, unclamped", 3, {{0.0, 1}, {1.0, 1}, {1.5, 1}, {3.0, 1}, {3.2, 1}, {7.0, 1}}},
      {"quadratic, one span", 2, {{2.0, 2}, {3.0, 2}}},
      {"linear", 1, {{0.0, 1}, {0.25, 1}, {0.26, 1}, {1.0, 1}}},
  };
}

/// Each knot, the middles and near sides of its spans, the ends and beyond them, and no number.
std::vector<double> sweepOf(Gk_Partition const& knots) {
  std::vector<double> at;
  for (double const knot : knots.knotValues()) {
    at.insert(at.end(), {knot, std::nextafter(knot, -1e300), std::nextafter(knot, 1e300)});
  }
  for (int i = 0; i + 1 < knots.n_knots(); ++i) {
    at.push_back(0.5 * (knots.knotValues()[i] + knots.knotValues()[i + 1]));
  }
  Gk_Domain const domain = knots.domain();
  double const reach = domain.length();
  at.insert(at.end(), {domain.low() - 0.5 * Gk_Def::FuzzKnot,
                       domain.high() + 0.5 * Gk_Def::FuzzKnot, domain.low() - reach,
                       domain.high() + 3.0 * reach, std::numeric_limits<double>::quiet_NaN()});
  return at;
}

// A search that starts from any span, however far from the answer, finds the span, the settled
// parameter and the basis that the search over all knots finds, to the bit.
TEST(SpanFromNeighbour, FindsWhatTheWholeSearchFinds) {
  for (auto const& [name, degree, breaks] : knotCases()) {
    SCOPED_TRACE(name);
    Gk_Partition const knots(degree, breaks, Gk_Def::FuzzKnot);
    ASSERT_TRUE(knots.hasSpan());
    for (double const t : sweepOf(knots)) {
      double searched = t;
      bool searchedOutside = false;
      int const expected = norbel::spanKnot(knots, searched, &searchedOutside);
      norbel::Basis const whole(knots, t);
      for (int near = -2; near <= knots.n_knots() + 2; ++near) {
        SCOPED_TRACE(testing::Message() << "t " << t << ", from knot " << near);
        double walked = t;
        bool walkedOutside = false;
        EXPECT_EQ(norbel::spanKnotFrom(knots, near, walked, &walkedOutside), expected);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(walked), std::bit_cast<std::uint64_t>(searched));
        EXPECT_EQ(walkedOutside, searchedOutside);

        int from = near;
        norbel::Basis const basis(knots, t, 0, from);
        EXPECT_EQ(from, expected);
        EXPECT_EQ(basis.first(), whole.first());
        EXPECT_EQ(basis.isOutside(), whole.isOutside());
        for (int i = 0; i < basis.size(); ++i) {
          EXPECT_EQ(std::bit_cast<std::uint64_t>(basis[i]), std::bit_cast<std::uint64_t>(whole[i]));
        }
      }
    }
  }
}

}  // namespace
