#pragma once

#include <norbel/framework/KVORDocument.h>
#include <norbel/manifold/gk_maniregion.h>

#include <vector>

namespace example {

/// What became of one face of the source.
struct SplineFace {
  Gk_Surface3Handle exactSurface;  ///< In the target's unit; null if it could not be read.
  Gk_ManiRegionHandle region;      ///< The B-spline surface with its loops; null after a failure.
};

/// A target format that knows nothing but trimmed B-spline surfaces.
class SplineDocument : public KVORDocument {
 public:
  explicit SplineDocument(KVORUnit unit) : KVORDocument("Splines", unit) {}

  /// A new importer, for the type "BRep". It goes on after a face that fails, and fails at the end.
  KVOIResult GetImporter(KVORRepType const& type,
                         KVORImportRepresentationHandle& importer) override;

  std::vector<SplineFace> faces;
};

}  // namespace example
