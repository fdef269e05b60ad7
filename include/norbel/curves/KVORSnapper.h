#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/export.h>

#include <vector>

// Snapping pulls nearly exact points and unit vectors onto exact geometry. Every snap changes its
// argument in place and answers whether it applied; one that does not apply changes nothing.
namespace norbel {

/// Decides what is near enough to snap. A derived controller overrides the three getters.
template <int Dim>
class NORBEL_API SnapController {
 public:
  virtual ~SnapController() = default;

  /// For the coordinates of vectors: `Gk_Def::FuzzReal` in 3D, `Gk_Def::FuzzSnap` in 2D.
  virtual double getVecTol() const;

  /// For the coordinates of points: `Gk_Def::FuzzSnap`.
  virtual double getPosTol() const;

  /// Whether a vector may be snapped to the perpendicular of a direction: true.
  virtual bool isOrthoSnap() const;

  /// Replaces `point` by `target` when they agree in every coordinate.
  bool snapPos(Point<Dim> const& target, Point<Dim>* point) const;

  /// When every coordinate of `vector` agrees with the target's up to its sign, makes it exact and
  /// keeps that sign. Otherwise a nearly perpendicular vector loses its component along the target,
  /// and is not normalised again.
  bool snapUnitVec(Point<Dim> const& target, Point<Dim>* vector) const;
};

/// The base of all snappers, which itself snaps nothing. Nor does a snapper without a controller.
template <int Dim>
class NORBEL_API Snapper {
 public:
  virtual ~Snapper() = default;

  /// The controller, at first null. It is never owned.
  virtual SnapController<Dim>* getCntl() const;
  virtual void setCntl(SnapController<Dim>* controller);

  virtual bool snapPoint(Point<Dim>* point);
  virtual bool snapUnitVector(Point<Dim>* vector);

 protected:
  /// The controller's `snapPos`; false without a controller.
  bool snapOnto(Point<Dim> const& target, Point<Dim>* point) const;

 private:
  SnapController<Dim>* controller_ = nullptr;
};

/// Offers a value to every snapper on it, each seeing what the one before left: in 3D from the last
/// pushed to the first, in 2D from the first to the last. Null entries are passed over. The
/// entries snap by their own controllers, whether or not the stack has one.
template <int Dim>
class NORBEL_API SnapperStack : public Snapper<Dim> {
 public:
  SnapperStack() = default;
  SnapperStack(SnapperStack const&) = delete;
  SnapperStack& operator=(SnapperStack const&) = delete;
  ~SnapperStack() override;

  /// Takes ownership. The snapper gets the stack's controller only with the next `setCntl`.
  void push(Snapper<Dim>* snapper);

  /// Hands the top snapper back to the caller; null when the stack is empty.
  Snapper<Dim>* pop();

  /// Also sets the controller of every snapper that is on the stack now.
  void setCntl(SnapController<Dim>* controller) override;

  /// True when any snapper on the stack answers true.
  bool snapPoint(Point<Dim>* point) override;
  bool snapUnitVector(Point<Dim>* vector) override;

 protected:
  /// Pushes a snapper that the stack does not own, such as a member of a derived class.
  void pushMember(Snapper<Dim>& snapper);

 private:
  struct Entry {
    Snapper<Dim>* snapper;
    bool owned;
  };

  template <class Action>
  void forEachEntry(Action action);

  std::vector<Entry> entries_;
};

/// Snaps unit vectors to a fixed unit vector, by the controller's `snapUnitVec`.
template <int Dim>
class NORBEL_API UnitVectorSnapper : public Snapper<Dim> {
 public:
  explicit UnitVectorSnapper(Point<Dim> const& target) : target_(target) {}

  bool snapUnitVector(Point<Dim>* vector) override;

 private:
  Point<Dim> target_;
};

extern template class SnapController<2>;
extern template class SnapController<3>;
extern template class Snapper<2>;
extern template class Snapper<3>;
extern template class SnapperStack<2>;
extern template class SnapperStack<3>;
extern template class UnitVectorSnapper<2>;
extern template class UnitVectorSnapper<3>;

}  // namespace norbel

using KVORSnapController2D = norbel::SnapController<2>;
using KVORSnapController3D = norbel::SnapController<3>;
using KVORSnapper2D = norbel::Snapper<2>;
using KVORSnapper3D = norbel::Snapper<3>;
using KVORSnapperStack2D = norbel::SnapperStack<2>;
using KVORSnapperStack3D = norbel::SnapperStack<3>;
using KVORUnitVectorSnapper2D = norbel::UnitVectorSnapper<2>;
using KVORUnitVectorSnapper3D = norbel::UnitVectorSnapper<3>;

/// Snaps points to a fixed point.
class NORBEL_API KVORPointSnapper3D : public KVORSnapper3D {
 public:
  explicit KVORPointSnapper3D(KVORPoint3D const& target) : target_(target) {}

  bool snapPoint(KVORPoint3D* point) override;

 private:
  KVORPoint3D target_;
};

/// Measures how far two unit vectors are from perpendicular, and takes that much out of a vector.
class NORBEL_API KVORUnitVectorOrthogonalSnapper3D {
 public:
  KVORUnitVectorOrthogonalSnapper3D(KVORPoint3D const& a, KVORPoint3D const& b, double tol);

  /// Whether |a·b| is below the tolerance.
  bool isSnapped() const { return snapped_; }

  /// Subtracts (a·b)·u from v, snapped or not.
  void apply(KVORPoint3D const& u, KVORPoint3D* v) const;

 private:
  double dot_;
  bool snapped_;
};
