#pragma once

#include "polynomials/curve_image.h"

namespace norbel {

/// Points halfway between two images of one curve, in the order of the primary.
struct Midway {
  KVORPolygon3D points;
  bool opposed = false;  ///< Whether the partner runs against the primary.
};

/// What `createPolygonNet` finds.
Midway midwayBetween(CurveImage const& primary, double const* params, int count,
                     CurveImage const& partner, Gk_Partition const& partnerKnots,
                     KVORSnapper3D& snapper);

}  // namespace norbel
