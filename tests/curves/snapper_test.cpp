/*
 * Checks how points and unit vectors snap to targets, first through a controller directly and then
 * through snapper objects. The stack test follows order and ownership with a log to which its
 * snappers write when asked and when destroyed. The last two tests cover a point snapper before
 * and after it has a controller, and a snapper that takes one direction's component out of a
 * vector.
 */
#include <norbel/curves/KVORSnapper.h>

#include <memory>
#include <string>

#include "curves/callers_curve.h"
#include "support/matchers.h"

namespace {

template <class>
class Snapping : public testing::Test {};
TYPED_TEST_SUITE(Snapping, Dimensions);

TYPED_TEST(Snapping, APointSnapsInAllCoordinatesOrInNone) {
  constexpr int Dim = TypeParam::value;
  norbel::SnapController<Dim> const controller;
  auto const target = pointOf<Dim>(1, 2, 3), near = target + pointOf<Dim>(9e-6, -9e-6, 9e-6);
  for (int i = 0; i < Dim; ++i) {
    // One coordinate at a time is put 2e-5 off while the others stay within 9e-6; the refused
    // point must come back unchanged, not partly snapped.
    auto far = near;
    far[i] = target[i] + 2e-5;
    auto point = far;
    EXPECT_FALSE(controller.snapPos(target, &point));
    EXPECT_EQ(point, far);
  }
  auto point = near;
  EXPECT_TRUE(controller.snapPos(target, &point));
  EXPECT_EQ(point, target);
}

TYPED_TEST(Snapping, AUnitVectorSnapsToTheTargetOrItsPerpendicular) {
  constexpr int Dim = TypeParam::value;
  struct Controller : norbel::SnapController<Dim> {
    bool isOrthoSnap() const override { return ortho; }
    bool ortho = true;
  } controller;
  auto const target = pointOf<Dim>(0.6, 0.8), across = pointOf<Dim>(0.8, -0.6);
  double const tol = Dim == 3 ? Gk_Def::FuzzReal : Gk_Def::FuzzSnap;

  for (auto const& exact : {target, -target, pointOf<Dim>(0.6, -0.8), across}) {
    auto vector = exact + 0.9 * tol * target;
    EXPECT_TRUE(controller.snapUnitVec(target, &vector));
    EXPECT_TRUE(isNear(vector, exact, 1e-15));

    // Twice the tolerance is refused, where 0.9 of it was accepted above, which pins the limit
    // between the two.
    auto const far = exact + 2.0 * tol * target;
    vector = far;
    EXPECT_FALSE(controller.snapUnitVec(target, &vector));
    EXPECT_EQ(vector, far);
  }

  controller.ortho = false;
  auto vector = across;
  EXPECT_FALSE(controller.snapUnitVec(target, &vector));
}

/// Writes its letter into a log whenever it is asked to snap, and its capital when it dies.
template <int Dim>
struct LoggingSnapper : norbel::Snapper<Dim> {
  LoggingSnapper(char letter, std::string& log) : letter(letter), log(log) {}
  ~LoggingSnapper() override { log += static_cast<char>(letter - 'a' + 'A'); }

  bool snapPoint(norbel::Point<Dim>*) override {
    log += letter;
    // Only 'b' reports a snap, so the log shows whether the stack goes on asking after a success.
    return letter == 'b';
  }
  bool snapUnitVector(norbel::Point<Dim>* vector) override { return snapPoint(vector); }

  char letter;
  std::string& log;
};

TYPED_TEST(Snapping, AStackAsksEverySnapperAndOwnsThem) {
  constexpr int Dim = TypeParam::value;
  std::string log;
  norbel::SnapController<Dim> controller;
  norbel::Point<Dim> value;
  {
    norbel::SnapperStack<Dim> stack;
    EXPECT_EQ(stack.pop(), nullptr);
    stack.push(nullptr);
    stack.push(new LoggingSnapper<Dim>('a', log));
    EXPECT_FALSE(stack.snapPoint(&value));
    for (char const letter : {'b', 'c', 'd'}) stack.push(new LoggingSnapper<Dim>(letter, log));
    stack.setCntl(&controller);
    // The temporary pointer owns the popped snapper and destroys it at the end of this statement,
    // which adds the D to the log. It was pushed before setCntl ran, so the controller must reach
    // snappers already held.
    EXPECT_EQ(std::unique_ptr<norbel::Snapper<Dim>>(stack.pop())->getCntl(), &controller);
    EXPECT_EQ(std::exchange(log, ""), "aD");

    EXPECT_TRUE(stack.snapPoint(&value));
    EXPECT_TRUE(stack.snapUnitVector(&value));
  }
  // In space the stack asks the newest first, in the plane the oldest first, and destruction
  // follows the same order.
  EXPECT_EQ(log, Dim == 3 ? "cbacbaCBA" : "abcabcABC");
}

TEST(PointSnapper, NeedsAController) {
  KVORPointSnapper3D snapper({1, 2, 3});
  KVORPoint3D point(1, 2, 3 + 1e-6);
  EXPECT_FALSE(snapper.snapPoint(&point));
  KVORSnapController3D controller;
  snapper.setCntl(&controller);
  EXPECT_TRUE(snapper.snapPoint(&point));
  EXPECT_EQ(point, KVORPoint3D(1, 2, 3));
}

TEST(OrthogonalSnapper, RemovesTheMeasuredComponentSnappedOrNot) {
  KVORPoint3D const a(1, 0, 0);
  for (double const lean : {-1e-4, -1e-2}) {
    KVORPoint3D b(lean, 1, 0);
    KVORUnitVectorOrthogonalSnapper3D const snapper(a, b, 1e-3);
    // Both leans are negative, so this comparison stands for a magnitude below 1e-3: -1e-4 snaps
    // and -1e-2 does not, yet apply clears the component in both cases.
    EXPECT_EQ(snapper.isSnapped(), lean > -1e-3);
    snapper.apply(a, &b);
    EXPECT_EQ(b, KVORPoint3D(0, 1, 0));
  }
}

}  // namespace
