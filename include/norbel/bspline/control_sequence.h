#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/export.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

class KVORStreamFormatter;

// A net is to its rows what a polygon is to its points, so both are these two templates.
namespace norbel {

/// A sequence of control elements of any kind: `KVORPolygon` of points, `KVORPolygonNet` of rows.
/// Both operands of an operation have the same concrete type.
template <class Self, class Element>
class NORBEL_API ControlSequence {
 public:
  using AbstractElement = Element;

  virtual ~ControlSequence() = default;

  virtual int size() const = 0;

  /// Appends an element of the sequence's own type, which may be one of its own elements.
  virtual void add(Element const& element) = 0;

  /// Put `count` new elements before the first, or after the last; none for a count below 1.
  /// New points are zero; new rows are empty and share nothing. Always true.
  virtual bool frontGrow(int count) = 0;
  virtual bool endGrow(int count) = 0;

  /// Remove the first or the last `count` ≤ `size()` elements; none below 1. Always true.
  virtual bool frontShrink(int count) = 0;
  virtual bool endShrink(int count) = 0;

  /// Reverses the order of the elements. The points within a row keep theirs.
  virtual void reverse() = 0;

  /// Writes the elements, each after a margin and before a line end.
  virtual void Dump(KVORStreamFormatter& out) const;

  /// Negates every element in place, weights included.
  void Negate();

  /// The same as `Negate`: it changes this sequence and makes no new one.
  Self& operator-();

  /// Element by element. Those that have no counterpart in `other` stay as they are.
  Self& operator+=(Self const& other);
  Self& operator-=(Self const& other);

  /// Scale every element, weights included.
  Self& operator*=(double factor);
  Self& operator/=(double divisor);

  /// Scale each element by its own number. Unequal counts are reported, and the elements that
  /// have no number stay as they are.
  Self& operator*=(KVORDynamicArray<double> const& factors);
  Self& operator/=(KVORDynamicArray<double> const& divisors);

  /// Continues the sequence by `count` elements at each end, each repeating the one a period
  /// further in; 1 ≤ `period` ≤ `size()`. An added row shares its points with the row it repeats.
  Self& makePeriodic(int count, int period);

  /// Removes `front` elements from the front and `back` from the end.
  Self& makeOpen(int front, int back);

  /// Whether the first and the last element lie within `Gk_Def::FuzzPos`; false when empty.
  bool isClosed() const;

  /// Whether the sizes agree and all corresponding positions lie within `tol`.
  bool IsWithinTolerance(Self const& other, double tol) const;

 protected:
  ControlSequence() = default;
  ControlSequence(ControlSequence const&) = default;
  ControlSequence& operator=(ControlSequence const&) = default;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self const& self() const { return static_cast<Self const&>(*this); }
};

/// An `Abstract` sequence that holds its elements in a shared array. Copying and assigning share
/// that array, so every holder sees every edit; `Copy()` is the only deep copy. On a concrete
/// type, size, indexing, iteration and the arithmetic below dispatch nothing.
template <class Self, class Abstract, class Element>
class NORBEL_API ControlArray : public Abstract {
 public:
  using value_type = Element;
  static constexpr int kDimension = Element::kDimension;

  ControlArray() = default;

  /// `count` copies of `element`; none for a count below 1. Copies of a row share its points.
  ControlArray(int count, Element const& element) : elements_(count, element) {}

  /// Another holder of `elements`.
  explicit ControlArray(KVORDynamicArray<Element> elements) : elements_(std::move(elements)) {}

  ControlArray(std::initializer_list<Element> elements) : elements_(elements) {}

  /// A sequence that shares nothing: in a net, every row has points of its own.
  [[nodiscard]] Self Copy() const;

  int size() const final { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  /// Element i, for 0 ≤ i < `size()`.
  Element& operator[](int i) { return elements_[i]; }
  Element const& operator[](int i) const { return elements_[i]; }

  Element& front() { return elements_.front(); }
  Element const& front() const { return elements_.front(); }
  Element& back() { return elements_.back(); }
  Element const& back() const { return elements_.back(); }

  /// Pointers to the elements last until any holder makes the sequence grow.
  Element* begin() { return elements_.begin(); }
  Element const* begin() const { return elements_.begin(); }
  Element* end() { return elements_.end(); }
  Element const* end() const { return elements_.end(); }

  /// The shared array itself: to reserve room, or to install a result for every holder.
  KVORDynamicArray<Element>& array() { return elements_; }
  KVORDynamicArray<Element> const& array() const { return elements_; }

  /// Appends a copy; that of a row shares the row's points.
  void add(Element const& element) { elements_.add(element); }
  void add(typename Abstract::AbstractElement const& element) final;

  /// Nothing is converted: a plain point enters a weighted polygon as `{point, 1.0, true}`.
  template <class Other>
  void add(Other const&) = delete;

  /// Inserts a copy before `index`, which runs from 0 to `size()`.
  void insert(int index, Element const& element);

  bool frontGrow(int count) final;
  bool endGrow(int count) final;
  bool frontShrink(int count) final;
  bool endShrink(int count) final;
  void reverse() final;

  /// Move every point in place; points that several rows share move once for each of them.
  void Transform(Affine<kDimension> const& affine);
  void Transform(Morph<kDimension> const& morph, bool asVector);

  /// Writes the class name and the size, then the elements one level deeper.
  void Dump(KVORStreamFormatter& out) const override;

  using Abstract::operator+=;
  using Abstract::operator-=;
  using Abstract::operator*=;
  using Abstract::operator/=;

  Self& operator+=(Self const& other) {
    for (int i = 0, n = std::min(size(), other.size()); i < n; ++i) elements_[i] += other[i];
    return static_cast<Self&>(*this);
  }
  Self& operator-=(Self const& other) {
    for (int i = 0, n = std::min(size(), other.size()); i < n; ++i) elements_[i] -= other[i];
    return static_cast<Self&>(*this);
  }
  Self& operator*=(double factor) {
    for (Element& element : elements_) element *= factor;
    return static_cast<Self&>(*this);
  }
  Self& operator/=(double divisor) {
    for (Element& element : elements_) element /= divisor;
    return static_cast<Self&>(*this);
  }

 private:
  void grow(int index, int count);

  KVORDynamicArray<Element> elements_;
};

}  // namespace norbel
