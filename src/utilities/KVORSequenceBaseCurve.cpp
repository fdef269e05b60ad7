/*
 * Implements a straight curve link between two end points held by value, for two and three
 * dimensions.
 */
#include <norbel/utilities/KVORSequenceBaseCurve.h>

#include <utility>

Link::~Link() = default;

namespace norbel {

template <int Dim>
KVORPoint* PointLink<Dim>::startPt() {
  return &start_;
}

template <int Dim>
KVORPoint* PointLink<Dim>::endPt() {
  return &end_;
}

template <int Dim>
double PointLink<Dim>::length() {
  return start_.DistanceTo(end_);
}

template <int Dim>
void PointLink<Dim>::reverse() {
  // The direction flag and the end points change together; the length stays the same.
  setForward(!isForward());
  std::swap(start_, end_);
}

template <int Dim>
void PointLink<Dim>::setStartPt(KVORPoint* point) {
  // The cast is unchecked: the caller must pass a point of this link's own type and dimension.
  start_ = *static_cast<Point<Dim>*>(point);
}

template <int Dim>
void PointLink<Dim>::setEndPt(KVORPoint* point) {
  end_ = *static_cast<Point<Dim>*>(point);
}

template class PointLink<2>;
template class PointLink<3>;

}  // namespace norbel
