/*
 * Supplies the fallback answers of a boundary representation exporter, for a derived exporter to
 * replace where it has data. Nearly all queries return kNotSupplied and leave their output
 * arguments as the caller set them, so a caller has to check the result before reading an output.
 * The few that do write an output give it a neutral value and still report that there is no
 * answer.
 */
#include <norbel/exchange/KVORBRepExporter.h>

using norbel::kNotAvailable;
using norbel::kNotSupplied;

using Exporter = KVORBRepExporter;
using Id = KVORIdentifier;

// Each text repeats the name of its constant. These are plain character pointers, so == compares
// addresses; comparing with text from elsewhere needs a string comparison.
char const* const Exporter::KVORBRepTypeBody = "KVORBRepTypeBody";
char const* const Exporter::KVORBRepTypeLump = "KVORBRepTypeLump";
char const* const Exporter::KVORBRepTypeShell = "KVORBRepTypeShell";
char const* const Exporter::KVORBRepTypeWire = "KVORBRepTypeWire";
char const* const Exporter::KVORBRepTypeAcorn = "KVORBRepTypeAcorn";
char const* const Exporter::KVORBRepTypeVolume = "KVORBRepTypeVolume";
char const* const Exporter::KVORBRepTypeFace = "KVORBRepTypeFace";
char const* const Exporter::KVORBRepTypeLoop = "KVORBRepTypeLoop";
char const* const Exporter::KVORBRepTypeCoedge = "KVORBRepTypeCoedge";
char const* const Exporter::KVORBRepTypeEdge = "KVORBRepTypeEdge";
char const* const Exporter::KVORBRepTypeVertex = "KVORBRepTypeVertex";

KVORRepType const& Exporter::GetType() const { return KvorBRep; }

KVOIResult Exporter::GetGeometryExporter(KVORGeometryExporter*& exporter) {
  // The pointer is cleared so that a caller who tests it instead of the result does not follow a
  // stale one.
  exporter = nullptr;
  return kNotSupplied;
}

// The count is not set to zero: a variable holding 7 before the call still holds 7 after it. A
// loop over the bodies must therefore depend on the result, not on the count alone.
KVOIResult Exporter::GetNumberOfBodies(int&) { return kNotSupplied; }
KVOIResult Exporter::GetBodyAt(int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfFreeSurfaces(int&) { return kNotSupplied; }
KVOIResult Exporter::GetFreeSurfaceAt(int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfFreeCurves(int&) { return kNotSupplied; }
KVOIResult Exporter::GetFreeCurveAt(int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfFreePoints(int&) { return kNotSupplied; }
KVOIResult Exporter::GetFreePointAt(int, Id&) { return kNotSupplied; }

// These return kNotSupplied rather than success, so a caller has to tell "no such step" from a
// step that failed.
KVOIResult Exporter::PreProcessBody(Id const&) { return kNotSupplied; }
KVOIResult Exporter::PostProcessBody(Id const&) { return kNotSupplied; }

// A body can be asked directly for its shells and faces as well as its lumps, so an exporter may
// answer one route and leave the others unsupplied.
KVOIResult Exporter::GetNumberOfLumpsFromBody(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetLumpFromBodyAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfShellsFromBody(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetShellFromBodyAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfWiresFromBody(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetWireFromBodyAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfAcornsFromBody(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetAcornFromBodyAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfFacesFromBody(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetFaceFromBodyAt(Id const&, int, Id&) { return kNotSupplied; }

// The longer route goes from lump to volume to shell to face, with a count and an indexed getter
// at each step.
KVOIResult Exporter::GetNumberOfVolumesFromLump(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetVolumeFromLumpAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfShellsFromVolume(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetShellFromVolumeAt(Id const&, int, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfFacesFromShell(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetFaceFromShellAt(Id const&, int, Id&) { return kNotSupplied; }
// The flag stays unset, so kNotSupplied means neither open nor closed.
KVOIResult Exporter::IsShellOpen(Id const&, bool&) { return kNotSupplied; }

KVOIResult Exporter::GetNumberOfEdgesFromWire(Id const&, int&) { return kNotSupplied; }
// From here on the indexed getters take the index as int&, while those above take int. A derived
// class has to repeat the reference, or its method hides this one instead of overriding it, and
// callers need a variable, not a literal.
KVOIResult Exporter::GetEdgeFromWireAt(Id const&, int&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfVerticesFromAcorn(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetVertexFromAcornAt(Id const&, int&, Id&) { return kNotSupplied; }

KVOIResult Exporter::GetFaceShellOrientation(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetFaceSurfaceOrientation(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetFaceSurface(Id const&, Id&) { return kNotSupplied; }
// The pointers are not touched here, and their type does not tell how many doubles an
// implementation writes.
KVOIResult Exporter::GetFaceSpan(Id const&, double*, double*) { return kNotSupplied; }
KVOIResult Exporter::GetNumberOfLoopsFromFace(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetLoopFromFaceAt(Id const&, int&, Id&) { return kNotSupplied; }

KVOIResult Exporter::GetEdgeGeometryPreferenceFromFace(Id const&,
                                                       KVOREdgeGeometryPreference& preference) {
  // Written although the query is unsupplied, so a caller that carries on regardless reads a
  // defined preference.
  preference = kNoPreference;
  return kNotSupplied;
}

KVOIResult Exporter::GetNumberOfCoedgesFromLoop(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetCoedgeFromLoopAt(Id const&, int&, Id&) { return kNotSupplied; }
KVOIResult Exporter::IsLoopDegenerate(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::IsLoopOuter(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetFaceFromLoop(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetVertexFromDegenerateLoop(Id const&, Id&) { return kNotSupplied; }

KVOIResult Exporter::GetCoedgeEdgeOrientation(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeFromCoedge(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetLoopFromCoedge(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetCoedgePCurve(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetCoedgePCurveOrientation(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetCoedgeDomain(Id const&, double*) { return kNotSupplied; }
// This does not say that the coedge lacks a partner, only that the question is not answered.
KVOIResult Exporter::GetCoedgePartner(Id const&, Id&) { return kNotSupplied; }

KVOIResult Exporter::GetNumberOfCoedgesFromEdge(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetCoedgeFromEdgeAt(Id const&, int&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeStartVertex(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeEndVertex(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeDomain(Id const&, double*) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeCurve(Id const&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeCurveOrientation(Id const&, bool&) { return kNotSupplied; }

KVOIResult Exporter::GetVertexPoint(Id const&, Id&) { return kNotSupplied; }

// The precision queries return kNotAvailable, unlike their neighbours. This one leaves both
// outputs alone, whereas the edge version sets its flag to true and leaves only the number unset.
KVOIResult Exporter::IsVertexPrecise(Id const&, bool&, double&) { return kNotAvailable; }
KVOIResult Exporter::IsEdgePrecise(Id const&, bool& precise, double&) {
  precise = true;
  return kNotAvailable;
}

KVOIResult Exporter::GetNumberOfEdgesFromVertex(Id const&, int&) { return kNotSupplied; }
KVOIResult Exporter::GetEdgeFromVertexAt(Id const&, int&, Id&) { return kNotSupplied; }

KVOIResult Exporter::ReleaseGeometryOfTopology(Id const&, int) { return kNotSupplied; }

KVOIResult Exporter::GetBoundingBox(Id const&, double*, double*) { return kNotSupplied; }
KVOIResult Exporter::GetBoundingBoxFromBody(Id const&, double*, double*) { return kNotSupplied; }
KVOIResult Exporter::GetBoundingBoxFromShell(Id const&, double*, double*) { return kNotSupplied; }

// No array is allocated and neither the count nor the pointer is written, so the matching release
// below has nothing to free. A pointer that was null before the call stays null.
KVOIResult Exporter::GetIsoParameterLinesFromFace(Id const&, bool, int, int&, double*&) {
  return kNotSupplied;
}
KVOIResult Exporter::ReleaseIsoParameterLinesFromFace(double*&) { return kNotSupplied; }

KVOIResult Exporter::GetFaceSurfaceAnalytic(Id const&, Id&) { return kNotSupplied; }

KVOIResult KVORDefaultBRepExporter::GetAttributeExporter(KVORAttributeExporter*& exporter) {
  exporter = nullptr;
  // The result here is kNoImplementation, so a check for kNotSupplied alone would miss it.
  return norbel::kNoImplementation;
}

// Null means that no copy was made; the argument is not read.
void* KVORDefaultBRepExporter::Copy(void*) { return nullptr; }
bool KVORDefaultBRepExporter::IsSupplyingCorrectOrientations() { return false; }
KVOIResult KVORDefaultBRepExporter::Copy(Id const&, Id&) { return norbel::kSuccess; }
