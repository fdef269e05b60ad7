/*
 * Checks control polygons and nets, whose plain copies share their points while Copy() gives
 * separate ones. The typed tests spell a sequence as a word, edit it and read the word back, so
 * one expected string serves points, weighted points and rows alike. The others mostly compare
 * weighted results with the same operation on single points, and use `reported` to check what
 * operands of unequal length raise. Edits that must not reach an operand start from Copy().
 */
#include <norbel/base/KVORMorph.h>
#include <norbel/bspline/KVORPolygonNet.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/matchers.h"
#include "support/reports.h"

namespace {

// Sequences are written as words: a letter is a point, or a row of two points; '.' is a new one.

template <int Dim>
void set(norbel::Point<Dim>& point, char letter) {
  // 'a' becomes (97, 98, 99) in 3D, so coordinate 0 alone gives the letter back.
  for (int i = 0; i < Dim; ++i) point[i] = letter + i;
}

template <int Dim>
void set(norbel::WeightPoint<Dim>& point, char letter) {
  for (int i = 0; i < Dim; ++i) point[i] = letter + i;
  point.SetWeight(2.0);
}

template <class Point>
void set(norbel::Polygon<Point>& row, char letter) {
  row.array().resize(2);
  set(row[0], letter);
  set(row[1], '!');
}

char letterOf(auto const& point) { return point.Length() == 0.0 ? '.' : char(point[0]); }

template <class Point>
char letterOf(norbel::Polygon<Point> const& row) {
  // A grown net holds rows without points, so row[0] must not be read before this test.
  return row.empty() ? '.' : letterOf(row[0]);
}

template <class Sequence>
Sequence spelled(std::string_view word) {
  Sequence sequence;
  sequence.endGrow(static_cast<int>(word.size()));
  for (int i = 0; i < sequence.size(); ++i) set(sequence[i], word[i]);
  return sequence;
}

std::string wordOf(auto const& sequence) {
  std::string word;
  for (auto const& element : sequence) word += letterOf(element);
  return word;
}

template <class Sequence>
class ControlSequence : public testing::Test {};

using Sequences =
    testing::Types<KVORPolygon2D, KVORPolygon3D, KVORPolygonWeight2D, KVORPolygonWeight3D,
                   KVORPolygonNetWeight2D, KVORPolygonNetWeight3D>;
TYPED_TEST_SUITE(ControlSequence, Sequences, );

TYPED_TEST(ControlSequence, EveryHolderSeesEditsButACopyDoesNot) {
  auto sequence = spelled<TypeParam>("abc");
  // Both holders share the elements of `sequence`. Copy() must separate a net down to the points
  // of its rows, or the 'x' set below would show in `copy`.
  TypeParam const holder = sequence;
  TypeParam const arrayHolder(sequence.array());
  TypeParam const copy = sequence.Copy();

  set(sequence[0], 'x');
  // The inserted value is an element of the sequence itself and must survive the making of room:
  // "xbc" becomes "xcbc".
  sequence.insert(1, sequence[2]);
  EXPECT_TRUE(sequence.frontGrow(2) && sequence.endGrow(1));
  EXPECT_EQ(wordOf(holder), "..xcbc.");
  // This gives ".cbcx..", and the shrinking below leaves "cbcx". Counts of zero or less then
  // succeed without any change.
  sequence.reverse();
  EXPECT_TRUE(sequence.frontShrink(1) && sequence.endShrink(2));
  EXPECT_TRUE(sequence.frontGrow(-1) && sequence.endGrow(0) && sequence.endShrink(-1));
  EXPECT_EQ(wordOf(arrayHolder), "cbcx");

  // A negative count builds an empty sequence. The assignment rebinds `sequence` and leaves the
  // holders their elements.
  sequence = TypeParam(-3, copy[0]);
  EXPECT_EQ(sequence.size(), 0);
  EXPECT_EQ(wordOf(holder), "cbcx");
  EXPECT_EQ(wordOf(copy), "abc");
}

TYPED_TEST(ControlSequence, ContinuesItsPeriodAndIsTrimmedBack) {
  struct Case {
    char const* before;
    int count;
    int period;
    char const* after;
  };
  // Each added element repeats the one a period away. For "abcab" with period 3, indices -2 and -1
  // repeat 1 and 2, giving "bc" in front, and 5 and 6 repeat 2 and 3, giving "ca" behind. Where
  // the count exceeds the period, added elements are repeated in turn.
  for (auto const& [before, count, period, after] : {
           Case{"abcab", 2, 3, "bcabcabca"},
           Case{"abcde", 2, 4, "cdabcdebc"},
           Case{"abc", 3, 3, "abcabcabc"},
           Case{"abcabca", 4, 3, "cabcabcabcabcab"},  // A period below the degree.
           Case{"aa", 3, 1, "aaaaaaaa"},
           Case{"abc", 0, 2, "abc"},
           Case{"", 0, 0, ""},
       }) {
    auto sequence = spelled<TypeParam>(before);
    sequence.makePeriodic(count, period);
    EXPECT_EQ(wordOf(sequence), after);
    sequence.makeOpen(count, count);
    EXPECT_EQ(wordOf(sequence), before);
  }
  auto uneven = spelled<TypeParam>("abcde");
  // The first count is for the front: swapped, the two would leave "cd".
  uneven.makeOpen(1, 2);
  EXPECT_EQ(wordOf(uneven), "bc");
}

TYPED_TEST(ControlSequence, ComparesPositions) {
  auto const of = spelled<TypeParam>;
  EXPECT_TRUE(of("abca").isClosed());
  EXPECT_FALSE(of("aab").isClosed());
  EXPECT_FALSE(of("").isClosed());

  EXPECT_TRUE(of("").IsWithinTolerance(of(""), 0.0));
  // One letter's step is √2 in 2D and √3 in 3D; even halved by the weight 2 it stays between 0.5
  // and 2.0.
  EXPECT_TRUE(of("abc").IsWithinTolerance(of("abd"), 2.0));
  EXPECT_FALSE(of("abc").IsWithinTolerance(of("abd"), 0.5));
  EXPECT_FALSE(of("ab").IsWithinTolerance(of("abc"), 2.0));
}

// `true` marks the coordinates as a Cartesian position, so kA is the homogeneous (2, 4, 6, 2). A
// double holds such numbers exactly, which lets most results be compared without a tolerance.
KVORWeightPoint3D const kA({1, 2, 3}, 2, true), kB({-4, 0, 5}, 0.5, true), kC({7, 1, -2}, 3, true);

bool holds(KVORPolygonWeight3D const& polygon, KVORPolygonWeight3D const& expected) {
  return std::ranges::equal(polygon, expected);
}

TEST(Polygon, ArithmeticIsHomogeneousAndLeavesItsOperands) {
  KVORPolygonWeight3D const a{kA, kB}, b{kC, kA};
  EXPECT_TRUE(holds(a + b, {kA + kC, kB + kA}));
  EXPECT_TRUE(holds(a - b, {kA - kC, kB - kA}));
  EXPECT_TRUE(holds(3.0 * a, {3.0 * kA, 3.0 * kB}));
  EXPECT_TRUE(holds(a / 4.0, {kA / 4.0, kB / 4.0}));
  EXPECT_TRUE(holds(a, {kA, kB}) && holds(b, {kC, kA}));
}

// A temporary operand may lend its points to the result, which must then be what the operation on
// copies gives; but not where another holder still reads them.
TEST(Polygon, ATemporaryLendsItsPointsOnlyWhenNoOneElseHoldsThem) {
  using Row = KVORPolygonWeight3D;
  struct Case {
    char const* name;
    Row (*combine)(Row&&, Row const&);
    Row (*expected)(Row const&, Row const&);
  };
  Case const cases[] = {
      {"a + b", [](Row&& a, Row const& b) { return std::move(a) + b; },
       [](Row const& a, Row const& b) { return a + b; }},
      {"b + a", [](Row&& a, Row const& b) { return b + std::move(a); },
       [](Row const& a, Row const& b) { return b + a; }},
      {"a - b", [](Row&& a, Row const& b) { return std::move(a) - b; },
       [](Row const& a, Row const& b) { return a - b; }},
      {"b - a", [](Row&& a, Row const& b) { return b - std::move(a); },
       [](Row const& a, Row const& b) { return b - a; }},
      {"0.3 a", [](Row&& a, Row const&) { return 0.3 * std::move(a); },
       [](Row const& a, Row const&) { return 0.3 * a; }},
      {"a / 7", [](Row&& a, Row const&) { return std::move(a) / 7.0; },
       [](Row const& a, Row const&) { return a / 7.0; }},
  };
  Row const a{kA, kB, kC}, b{kC, kA, kB};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Row const expected = c.expected(a, b);
    Row own = a.Copy();
    // Taken before the move and compared only as an address: if it is unchanged, the result reuses
    // the operand's storage.
    KVORWeightPoint3D const* const points = own.array().data();
    Row const lent = c.combine(std::move(own), b);
    EXPECT_TRUE(holds(lent, expected));
    EXPECT_EQ(lent.array().data(), points);

    Row shared = a.Copy();
    // This second holder must prevent the reuse, although the operand still arrives as a
    // temporary; otherwise `holder` would read the result.
    Row const holder = shared;
    EXPECT_TRUE(holds(c.combine(std::move(shared), b), expected));
    EXPECT_TRUE(holds(holder, a));
  }
  // The result is as long as the first operand: a longer one keeps its tail, a shorter one ignores
  // the rest of the second. Addition reports as 180, subtraction as 170.
  EXPECT_TRUE(holds(Row{kA, kB} + Row{kC}, {kA + kC, kB}));
  EXPECT_TRUE(holds(Row{kC} - Row{kA, kB}, {kC - kA}));
  EXPECT_TRUE(reported({"KVORPolygonWeight3D:180", "KVORPolygonWeight3D:170"}));
}

TEST(Polygon, ArithmeticStopsAtTheShorterOperand) {
  KVORPolygonWeight3D const three{kA, kB, kC}, two{kC, kC};
  EXPECT_TRUE(holds(three + two, {kA + kC, kB + kC, kC}));
  EXPECT_TRUE(holds(three - two, {kA - kC, kB - kC, kC}));
  EXPECT_TRUE(holds(two + three, {kC + kA, kC + kB}));
  EXPECT_TRUE(
      reported({"KVORPolygonWeight3D:180", "KVORPolygonWeight3D:170", "KVORPolygonWeight3D:180"}));

  KVORPolygonWeight3D scaled = three.Copy();
  // Points without a factor stay as they are and surplus factors are ignored: kA gets 2 / 4, kB 3
  // / 1 and kC only 1 / 2. Too few and too many are both reported.
  scaled *= KVORDynamicArray<double>{2.0, 3.0};
  scaled /= KVORDynamicArray<double>{4.0, 1.0, 2.0, 9.0};
  EXPECT_TRUE(holds(scaled, {0.5 * kA, 3.0 * kB, 0.5 * kC}));
  EXPECT_TRUE(reported({"KVORPolygon:145", "KVORPolygon:155"}));

  KVORPolygonNetWeight3D net{three.Copy(), two.Copy()};
  // Each factor scales a whole row. Row 0 gets 2 · 3 / 2 = 3 and row 1 only this 3; the two
  // shorter lists below are the ones reported.
  net *= KVORDynamicArray<double>{2.0, 3.0};
  net *= KVORDynamicArray<double>{3.0};
  net /= KVORDynamicArray<double>{2.0};
  EXPECT_TRUE(holds(net[0], 3.0 * three) && holds(net[1], 3.0 * two));
  EXPECT_TRUE(reported({"KVORPolygonNet:146", "KVORPolygonNet:156"}));
}

TEST(PolygonNet, ComputesAlikeAsAConcreteAndAsAnAbstractNet) {
  auto const compute = [](auto& net, auto const& other) {
    // `other` has one point, so only the first point of row 0 meets it: 6kA, 6kA + kC, 3kA +
    // 0.5kC, 3kA - 0.5kC, then negated.
    net *= 6.0;
    net += other;
    net /= 2.0;
    net -= other;
    // Unary minus works in place and returns the net itself, so this check also performs the last
    // step.
    EXPECT_EQ(&-net, &net);
  };
  KVORPolygonNetWeight3D const other{{kC}};
  KVORPolygonNetWeight3D concrete{{kA, kB}, {kC, kA}};
  KVORPolygonNetWeight3D abstract = concrete.Copy();
  compute(concrete, other);
  compute(static_cast<KVORPolygonNet&>(abstract), other);
  for (KVORPolygonNetWeight3D const& net : {concrete, abstract}) {
    EXPECT_TRUE(holds(net[0], {0.5 * kC - 3.0 * kA, -3.0 * kB}));
    EXPECT_TRUE(holds(net[1], {-3.0 * kC, -3.0 * kA}));
  }
}

TEST(PolygonNet, RowsShareThePointsThatTheyWereMadeFrom) {
  KVORPolygonWeight3D row{kA, kB};
  KVORPolygonNetWeight3D net(2, row);
  net.add(row);
  net.makePeriodic(1, 2);
  // Every row of the copy has its own points, so the edit of copy[1][1] stays in row 1, although
  // all five rows came from one.
  KVORPolygonNetWeight3D copy = net.Copy();

  row[0] = kC;
  copy[1][1] = kC;
  ASSERT_EQ(net.size(), 5);
  for (int i = 0; i < net.size(); ++i) {
    EXPECT_TRUE(holds(net[i], {kC, kB})) << i;
    EXPECT_TRUE(holds(copy[i], {kA, i == 1 ? kC : kB})) << i;
  }
}

TEST(PolygonNet, TransformsEveryPoint) {
  KVORAffine3D const turn = KVORMorph3D({1, 2, 3}, 0.7).affine();
  KVORMorph3D const morph(turn, {5, 6, 7}, 2.0);
  KVORPolygonNetWeight3D const net{{kA, kB}, {kC, kA}};
  KVORPolygonNetWeight3D turned = net.Copy(), moved = net.Copy(), scaled = net.Copy();
  turned.Transform(turn);
  // The flag chooses between mapping points as positions and as vectors; the weight stays the same
  // either way.
  moved.Transform(morph, false);
  scaled.Transform(morph, true);
  for (int i : {0, 1}) {
    for (int j : {0, 1}) {
      KVORPoint3D const position = net[i][j].GetCoords();
      double const weight = net[i][j].GetWeight();
      EXPECT_TRUE(isNear(turned[i][j], {turn * position, weight, true}));
      EXPECT_TRUE(isNear(moved[i][j], {morph.mapPosition(position), weight, true}));
      EXPECT_TRUE(isNear(scaled[i][j], {morph.mapVector(position), weight, true}));
    }
  }
}

TEST(PolygonNet, DumpsRowsAndPointsOneLevelDeeperEach) {
  KVORPolygonNetWeight2D const net{{KVORWeightPoint2D({1, 2}, 3, false)}, {}};
  // An empty row still prints its header and the blank line that ends each row.
  EXPECT_EQ(dumped(net),
            "#KVORPolygonNetWeight2D : 2\n"
            "  #  KVORPolygonWeight2D : 1\n"
            "    (1, 2, 3)\n\n"
            "  #  KVORPolygonWeight2D : 0\n\n");
  EXPECT_EQ(dumped(KVORPolygon3D{{1, 2, 3}}), "#KVORPolygon3D : 1\n  (1, 2, 3)\n");
}

}  // namespace
