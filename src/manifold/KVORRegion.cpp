/*
 * Stands for one face through a numeric id, along with a span, contours and a trim curve
 * preference; both surface getters return empty handles.
 */
#include <norbel/manifold/KVORRegion.h>

#include <cstdint>

// With either pointer null, the body sets nothing. The id is the face's address, so it identifies
// the face only while that object lives.
KVORRegion::KVORRegion(KVORBRepExporter* exporter, void* face) {
  if (!exporter || !face) return;
  span_ = {Gk_Domain(0.0, 0.0), Gk_Domain(0.0, 0.0)};
  progenitorId_ = reinterpret_cast<std::uintptr_t>(face);
}

KVORDynamicArray<Gk_ContourHandle> KVORRegion::getContourList() const { return contours_; }

Gk_Span KVORRegion::getSpan() const { return span_; }

Gk_Surface3Handle KVORRegion::getSurface() const { return {}; }

Gk_Surface3Handle KVORRegion::getSurface2() const { return {}; }

Gk_Region::preferedCurve KVORRegion::getTrimCrvPref() const { return preference_; }

void KVORRegion::setTrimCrvPref(preferedCurve preference) { preference_ = preference; }

unsigned long KVORRegion::getProgenitorId() const { return progenitorId_; }

void KVORRegion::setProgenitorId(unsigned long id) { progenitorId_ = id; }
