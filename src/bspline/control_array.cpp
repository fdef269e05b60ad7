/*
 * Implements the storage side of polygons and nets: copying, inserting, growing, shrinking,
 * reversing, transforming and dumping, over one dynamic array of elements. The same template
 * serves points and rows of points. Rows share their storage when copied, so copying and growing
 * give each row storage of its own, while the other methods treat both kinds alike.
 */
#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/KVORPolygonNet.h>

#include <algorithm>
#include <concepts>

namespace norbel {
namespace {

char const* label(KVORPolygon2D const&) { return "KVORPolygon2D : "; }
char const* label(KVORPolygon3D const&) { return "KVORPolygon3D : "; }
char const* label(KVORPolygonWeight2D const&) { return "KVORPolygonWeight2D : "; }
char const* label(KVORPolygonWeight3D const&) { return "KVORPolygonWeight3D : "; }
char const* label(KVORPolygonNetWeight2D const&) { return "KVORPolygonNetWeight2D : "; }
char const* label(KVORPolygonNetWeight3D const&) { return "KVORPolygonNetWeight3D : "; }

/// Copies of such an element share their storage.
template <class Element>
constexpr bool kIsRow = std::derived_from<Element, KVORPolygon>;

}  // namespace

template <class Self, class Abstract, class Element>
Self ControlArray<Self, Abstract, Element>::Copy() const {
  // For a net, this leaves the rows of the copy sharing points with the rows of this one. Each row
  // is therefore replaced by its own deep copy, made by this same method with points as elements.
  Self copy(elements_.Copy());
  if constexpr (kIsRow<Element>) {
    for (Element& row : copy) row = row.Copy();
  }
  return copy;
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::add(typename Abstract::AbstractElement const& element) {
  // The cast is unchecked: the caller must pass an Element, though the signature accepts any
  // abstract element.
  elements_.add(static_cast<Element const&>(element));
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::insert(int index, Element const& element) {
  elements_.insert(index, element);
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::grow(int index, int count) {
  elements_.insert(index, count, Element());
  if constexpr (kIsRow<Element>) {
    // The inserted rows are copies of one empty row and so share its storage. Replacing all but
    // the first separates them: at index 2 with a count of 3, rows 3 and 4 are replaced and row 2
    // keeps the original.
    for (int i = 1; i < count; ++i) elements_[index + i] = Element();
  }
}

template <class Self, class Abstract, class Element>
bool ControlArray<Self, Abstract, Element>::frontGrow(int count) {
  grow(0, count);
  return true;
}

template <class Self, class Abstract, class Element>
bool ControlArray<Self, Abstract, Element>::endGrow(int count) {
  grow(size(), count);
  return true;
}

template <class Self, class Abstract, class Element>
bool ControlArray<Self, Abstract, Element>::frontShrink(int count) {
  elements_.remove(0, count);
  return true;
}

template <class Self, class Abstract, class Element>
bool ControlArray<Self, Abstract, Element>::endShrink(int count) {
  // The count must not exceed the size, or the start index turns negative. With 5 elements and a
  // count of 2, elements 3 and 4 go.
  elements_.remove(size() - count, count);
  return true;
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::reverse() {
  // In a net this swaps whole rows; the points within each row keep their order.
  std::reverse(begin(), end());
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::Transform(Affine<kDimension> const& affine) {
  for (Element& element : elements_) element.Transform(affine);
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::Transform(Morph<kDimension> const& morph,
                                                      bool asVector) {
  for (Element& element : elements_) element.Transform(morph, asVector);
}

template <class Self, class Abstract, class Element>
void ControlArray<Self, Abstract, Element>::Dump(KVORStreamFormatter& out) const {
  // The cast to Self picks the label overload of the concrete class. The indent stays in scope
  // while the base class writes the elements below this heading.
  out << "#" << out.margin() << label(static_cast<Self const&>(*this)) << size() << out.endLine();
  Indent const indent(out);
  Abstract::Dump(out);
}

// The member templates are defined in this source file, so a further element type needs its own
// instantiation here.
template class ControlArray<KVORPolygon2D, KVORPolygon, KVORPoint2D>;
template class ControlArray<KVORPolygon3D, KVORPolygon, KVORPoint3D>;
template class ControlArray<KVORPolygonWeight2D, KVORPolygon, KVORWeightPoint2D>;
template class ControlArray<KVORPolygonWeight3D, KVORPolygon, KVORWeightPoint3D>;
template class ControlArray<KVORPolygonNetWeight2D, KVORPolygonNet, KVORPolygonWeight2D>;
template class ControlArray<KVORPolygonNetWeight3D, KVORPolygonNet, KVORPolygonWeight3D>;

}  // namespace norbel
