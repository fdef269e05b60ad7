/*
 * Gives regions their default behaviour, most of it derived from the contour list alone. The
 * getters for surfaces report a failed check and return null, so a kind that has a surface must
 * override them. The B-spline copy of a face is returned as a temporary region, which simply
 * stores the surface, contours and span it is given.
 */
#include <norbel/manifold/gk_region.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <utility>

#include "PrivateInterfaces/check.h"

using namespace norbel;

namespace {

constexpr Check kNoSurface{"gk_region", 85, "this kind of region keeps no surface"};
constexpr Check kNoSecondSurface{"gk_region", 93, "this kind of region keeps no second surface"};
constexpr Check kNoPreference{"gk_region", 101,
                              "this kind of region keeps no trimming-curve preference"};

}  // namespace

// The union of the spans of all arcs; without arcs it stays as default-constructed.
Gk_Span Gk_Region::getSpan() const {
  Gk_Span span;
  for (Gk_ContourHandle const& contour : getContourList()) {
    for (Gk_JordonHandle const& arc : contour->getJordonList()) span.extend(arc->getSpan());
  }
  return span;
}

Gk_Surface3Handle Gk_Region::getSurface() const {
  report(kNoSurface);
  return {};
}

Gk_Surface3Handle Gk_Region::getSurface2() const {
  report(kNoSecondSurface);
  return {};
}

// Reports the failed check, yet still answers with the default so that the caller can go on.
Gk_Region::preferedCurve Gk_Region::getTrimCrvPref() const {
  report(kNoPreference);
  return kDefaultPreference;
}

// The value is dropped, so a later query still gives the default.
void Gk_Region::setTrimCrvPref(preferedCurve) {}

unsigned long Gk_Region::getProgenitorId() const { return 0; }

void Gk_Region::setProgenitorId(unsigned long) {}

// Returns null if there is no surface or its net is empty, and then leaves the caller's record
// alone. The new region takes over the contour handles as they are; no curve is fitted to the net
// here.
Gk_RegionHandle Gk_Region::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                   Gk_SurfApproxInfoHandle* result) const {
  Gk_Surface3Handle const surface = getSurface();
  if (!surface) return {};

  // Many kinds store no record, and the caller's handle may still hold that of another face.
  Gk_SurfApproxInfoHandle record;
  // A record is requested only if the caller wants one, so without that the new region gets the
  // span that was asked for.
  KVORBSplineNetDef3D const net = surface->bspline(span, request, result ? &record : nullptr);
  if (net.isEmpty()) return {};

  // A B-spline surface hands out its own storage, and no net carries the forward flag.
  Gk_Surface3Handle const approximation =
      Gk_Surface3::Create(new Gk_BSSurface3(net.Copy()), surface->isForward(), Gk_BiLinMap());
  // The record's span, where there is one, takes precedence over the requested span.
  Gk_RegionHandle region =
      new Gk_TempRegion(approximation, getContourList(), record ? record->getSpan() : span);
  if (result && record) *result = record;
  return region;
}

KVORDynamicArray<Gk_JordonHandle> Gk_Region::getJordons() const {
  KVORDynamicArray<Gk_JordonHandle> arcs;
  for (Gk_ContourHandle const& contour : getContourList()) {
    for (Gk_JordonHandle const& arc : contour->getJordonList()) arcs.add(arc);
  }
  return arcs;
}

// The worst contour decides; a region without contours gives 0.
double Gk_Region::deviation(int count) const {
  double largest = 0.0;
  for (Gk_ContourHandle const& contour : getContourList()) {
    largest = std::max(largest, contour->deviation(count));
  }
  return largest;
}

void Gk_Region::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Region : " << out.label(this) << out.endLine();
  // Lives to the end of the function, so the surface and all contours are written one level
  // deeper.
  Indent const indent(out);
  if (Gk_Surface3Handle const surface = getSurface()) surface->dump(out);
  KVORDynamicArray<Gk_ContourHandle> const contours = getContourList();
  out << "Contours ( " << contours.size() << " ) : " << out.endLine();
  for (Gk_ContourHandle const& contour : contours) contour->dump(out);
}

Gk_TempRegion::Gk_TempRegion(Gk_Surface3Handle surface, KVORDynamicArray<Gk_ContourHandle> contours,
                             Gk_Span const& span)
    : surface_(std::move(surface)), contours_(std::move(contours)), span_(span) {}

KVORDynamicArray<Gk_ContourHandle> Gk_TempRegion::getContourList() const { return contours_; }

Gk_Span Gk_TempRegion::getSpan() const { return span_; }

Gk_Surface3Handle Gk_TempRegion::getSurface() const { return surface_; }
