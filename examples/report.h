#pragma once

#include <string>
#include <vector>

#include "spline_importer.h"

// What the example prints and writes. Each function says whether all went well.
namespace example {

/// A row for each face. Fails for a face that was not converted, or that strays from an edge by
/// more than the sampling explains.
bool printFaces(SplineDocument const& document);

/// How many entities of each kind the document's solids and sheets have.
bool printStatistics(KVORDocumentHandle const& document);

/// The E-BOM file of an assembly that holds each part once, where it was drawn.
bool writeBillOfMaterials(char const* path, std::vector<std::string> const& parts);

}  // namespace example
