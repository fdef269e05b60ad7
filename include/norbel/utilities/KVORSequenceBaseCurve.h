#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_domain.h>
#include <norbel/export.h>

/// The two ends of a curve or of a chain, in the sense in which it is run.
class NORBEL_API Link {
 public:
  virtual ~Link();

  /// The link's own points, not copies.
  virtual KVORPoint* startPt() = 0;
  virtual KVORPoint* endPt() = 0;

  /// The distance between the two ends.
  virtual double length() = 0;

  /// Swaps the ends and toggles the sense.
  virtual void reverse() = 0;

  /// Copy a point, which must be of the link's dimension.
  virtual void setStartPt(KVORPoint* point) = 0;
  virtual void setEndPt(KVORPoint* point) = 0;

  /// Whether the link runs in the sense of its curve, as it does at first.
  bool isForward() const { return forward_; }
  void setForward(bool forward) { forward_ = forward; }

 private:
  bool forward_ = true;
};

namespace norbel {

/// A link between two Cartesian points; by default both are the origin.
template <int Dim>
class NORBEL_API PointLink : public Link {
 public:
  PointLink() = default;
  PointLink(Point<Dim> const& start, Point<Dim> const& end) : start_(start), end_(end) {}

  KVORPoint* startPt() override;
  KVORPoint* endPt() override;
  double length() override;
  void reverse() override;
  void setStartPt(KVORPoint* point) override;
  void setEndPt(KVORPoint* point) override;

 private:
  Point<Dim> start_;
  Point<Dim> end_;
};

extern template class PointLink<2>;
extern template class PointLink<3>;

}  // namespace norbel

using Link2D = norbel::PointLink<2>;
using Link3D = norbel::PointLink<3>;

/// A converter's curve as `KVORCurveSequencer` sees it. The curves of one sequencer are all 2D or
/// all 3D.
class NORBEL_API KVORSequenceBaseCurve : public KVORReferenceCount {
 public:
  /// A new point of the curve's dimension, which the caller owns. Null leaves that end of the
  /// curve's link as `makeLink` made it.
  [[nodiscard]] virtual KVORPoint* pointAt(double t) = 0;

  /// Says that the sense in which the curve is run has flipped. The curve keeps that state for its
  /// converter; it does not change `pointAt`.
  virtual void reverse() = 0;

  /// A new `Link2D` or `Link3D`, which the caller owns; never null.
  [[nodiscard]] virtual Link* makeLink() = 0;

  /// The parameters of the curve's two ends.
  virtual Gk_Domain domain() = 0;
};

using KVORSequenceBaseCurveHandle = KVORHandle<KVORSequenceBaseCurve>;
