/*
 * Moves points and unit vectors that almost match a target exactly onto it. A snapper supplies the
 * target, and its controller holds the tolerances and decides whether the value is close enough. A
 * stack passes each value through its entries in turn, so a later entry sees what an earlier one
 * has changed. Without a controller the snappers for single targets change nothing and return
 * false.
 */
#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORSnapper.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace norbel {
namespace {

/// `target` with the signs of `vector`, if the two differ in nothing else.
template <int Dim>
std::optional<Point<Dim>> matchUpToSigns(Point<Dim> target, Point<Dim> const& vector, double tol) {
  for (int i = 0; i < Dim; ++i) {
    // Signs are matched for each component on its own, so mirrored vectors match as well as
    // opposite ones: the target (0.6, 0.8) and a vector near (0.6, -0.8) give exactly (0.6, -0.8).
    if (Gk_Func::equal(target[i], vector[i], tol)) continue;
    if (!Gk_Func::equal(-target[i], vector[i], tol)) return std::nullopt;
    target[i] = -target[i];
  }
  return target;
}

}  // namespace

template <int Dim>
double SnapController<Dim>::getVecTol() const {
  return Dim == 3 ? Gk_Def::FuzzReal : Gk_Def::FuzzSnap;
}

template <int Dim>
double SnapController<Dim>::getPosTol() const {
  return Gk_Def::FuzzSnap;
}

template <int Dim>
bool SnapController<Dim>::isOrthoSnap() const {
  return true;
}

template <int Dim>
bool SnapController<Dim>::snapPos(Point<Dim> const& target, Point<Dim>* point) const {
  double const tol = getPosTol();
  for (int i = 0; i < Dim; ++i) {
    // The tolerance applies to each coordinate, not to the distance, and one miss leaves the whole
    // point as it was.
    if (!Gk_Func::equal(target[i], (*point)[i], tol)) return false;
  }
  *point = target;
  return true;
}

template <int Dim>
bool SnapController<Dim>::snapUnitVec(Point<Dim> const& target, Point<Dim>* vector) const {
  double const tol = getVecTol();
  if (auto const exact = matchUpToSigns(target, *vector, tol)) {
    *vector = *exact;
    return true;
  }
  double const along = target * *vector;
  bool const perpendicular = isOrthoSnap() && std::abs(along) < tol;
  // Subtracting the projection makes the vector exactly perpendicular only if the target has
  // length 1. With a tolerance of 0.01 and the target (1, 0, 0), the vector (0.001, 1, 0) becomes
  // (0, 1, 0). The result is not normalized again.
  if (perpendicular) *vector -= along * target;
  return perpendicular;
}

template <int Dim>
SnapController<Dim>* Snapper<Dim>::getCntl() const {
  return controller_;
}

template <int Dim>
void Snapper<Dim>::setCntl(SnapController<Dim>* controller) {
  controller_ = controller;
}

template <int Dim>
bool Snapper<Dim>::snapPoint(Point<Dim>*) {
  return false;
}

template <int Dim>
bool Snapper<Dim>::snapUnitVector(Point<Dim>*) {
  return false;
}

template <int Dim>
bool Snapper<Dim>::snapOnto(Point<Dim> const& target, Point<Dim>* point) const {
  SnapController<Dim> const* const controller = getCntl();
  return controller && controller->snapPos(target, point);
}

// The last entry pushed goes first in 3D and last in 2D. The order affects the result when several
// entries can change the same value. Null entries are skipped.
template <int Dim>
template <class Action>
void SnapperStack<Dim>::forEachEntry(Action action) {
  auto const unlessNull = [&](Entry const& entry) {
    if (entry.snapper) action(entry);
  };
  if constexpr (Dim == 3) {
    std::for_each(entries_.rbegin(), entries_.rend(), unlessNull);
  } else {
    std::for_each(entries_.begin(), entries_.end(), unlessNull);
  }
}

template <int Dim>
SnapperStack<Dim>::~SnapperStack() {
  forEachEntry([](Entry const& entry) {
    if (entry.owned) delete entry.snapper;
  });
}

// The stack takes ownership and deletes the snapper unless it is popped first. The controller is
// not handed on here, so a snapper pushed after `setCntl` keeps its own.
template <int Dim>
void SnapperStack<Dim>::push(Snapper<Dim>* snapper) {
  entries_.push_back({.snapper = snapper, .owned = true});
}

template <int Dim>
void SnapperStack<Dim>::pushMember(Snapper<Dim>& snapper) {
  entries_.push_back({.snapper = &snapper, .owned = false});
}

// Ownership of a snapper added with `push` passes to the caller, but one added with `pushMember`
// still belongs to its holder.
template <int Dim>
Snapper<Dim>* SnapperStack<Dim>::pop() {
  if (entries_.empty()) return nullptr;
  Snapper<Dim>* const top = entries_.back().snapper;
  entries_.pop_back();
  return top;
}

template <int Dim>
void SnapperStack<Dim>::setCntl(SnapController<Dim>* controller) {
  Snapper<Dim>::setCntl(controller);
  forEachEntry([&](Entry const& entry) { entry.snapper->setCntl(controller); });
}

template <int Dim>
bool SnapperStack<Dim>::snapPoint(Point<Dim>* point) {
  bool snapped = false;
  // The operator |= does not short-circuit, so later entries still run after one has snapped.
  forEachEntry([&](Entry const& entry) { snapped |= entry.snapper->snapPoint(point); });
  return snapped;
}

template <int Dim>
bool SnapperStack<Dim>::snapUnitVector(Point<Dim>* vector) {
  bool snapped = false;
  forEachEntry([&](Entry const& entry) { snapped |= entry.snapper->snapUnitVector(vector); });
  return snapped;
}

template <int Dim>
bool UnitVectorSnapper<Dim>::snapUnitVector(Point<Dim>* vector) {
  SnapController<Dim> const* const controller = this->getCntl();
  return controller && controller->snapUnitVec(target_, vector);
}

template class SnapController<2>;
template class SnapController<3>;
template class Snapper<2>;
template class Snapper<3>;
template class SnapperStack<2>;
template class SnapperStack<3>;
template class UnitVectorSnapper<2>;
template class UnitVectorSnapper<3>;

}  // namespace norbel

bool KVORPointSnapper3D::snapPoint(KVORPoint3D* point) { return snapOnto(target_, point); }

// `dot_` has to be declared before `snapped_` in the class, because members are initialized in the
// order of declaration and `snapped_` reads it.
KVORUnitVectorOrthogonalSnapper3D::KVORUnitVectorOrthogonalSnapper3D(KVORPoint3D const& a,
                                                                     KVORPoint3D const& b,
                                                                     double tol)
    : dot_(a * b), snapped_(std::abs(dot_) < tol) {}

// The result is perpendicular to `u` if `u` is the constructor's `a` at length 1 and `v` holds its
// `b`. `snapped_` is not consulted here, so the subtraction happens whatever its value.
void KVORUnitVectorOrthogonalSnapper3D::apply(KVORPoint3D const& u, KVORPoint3D* v) const {
  *v -= dot_ * u;
}
