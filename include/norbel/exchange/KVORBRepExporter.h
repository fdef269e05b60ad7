#pragma once

#include <norbel/exchange/results.h>
#include <norbel/export.h>
#include <norbel/framework/KVORIdentifier.h>
#include <norbel/framework/KVORRepresentation.h>

class KVORGeometryExporter;

/// The questions through which a converter describes the bodies of a source document. It overrides
/// those that its format can answer. Unless noted, the others return `kNotSupplied` and leave their
/// outputs alone. Indices count from 0; where one is a reference, callers pass a copy.
class NORBEL_API KVORBRepExporter : public KVORExportRepresentation {
 public:
  /// The type texts of the identifiers of entities. Each is its constant's own name.
  static char const* const KVORBRepTypeBody;
  static char const* const KVORBRepTypeLump;
  static char const* const KVORBRepTypeShell;
  static char const* const KVORBRepTypeWire;
  static char const* const KVORBRepTypeAcorn;
  static char const* const KVORBRepTypeVolume;
  static char const* const KVORBRepTypeFace;
  static char const* const KVORBRepTypeLoop;
  static char const* const KVORBRepTypeCoedge;
  static char const* const KVORBRepTypeEdge;
  static char const* const KVORBRepTypeVertex;

  /// Which geometry of a face's edges to trust. Converters agree between them on further values.
  enum KVOREdgeGeometryPreference : int { kNoPreference = 0 };

  /// The kinds of entity whose geometry can be released.
  enum EntityKind { kVertexKind = 0, kEdgeKind = 1, kCoedgeKind = 2, kFaceKind = 4 };

  /// The source document is not owned.
  explicit KVORBRepExporter(KVORDocument& document) : KVORExportRepresentation(document) {}
  explicit KVORBRepExporter(KVORDocument* document) : KVORExportRepresentation(document) {}

  /// "BRep".
  KVORRepType const& GetType() const override;

  /// Lends the object that answers for the geometry which this exporter names. Writes null by
  /// default.
  virtual KVOIResult GetGeometryExporter(KVORGeometryExporter*& exporter);

  /// What the document holds: bodies, and geometry that belongs to none.
  virtual KVOIResult GetNumberOfBodies(int& count);
  virtual KVOIResult GetBodyAt(int index, KVORIdentifier& body);
  virtual KVOIResult GetNumberOfFreeSurfaces(int& count);
  virtual KVOIResult GetFreeSurfaceAt(int index, KVORIdentifier& surface);
  virtual KVOIResult GetNumberOfFreeCurves(int& count);
  virtual KVOIResult GetFreeCurveAt(int index, KVORIdentifier& curve);
  virtual KVOIResult GetNumberOfFreePoints(int& count);
  virtual KVOIResult GetFreePointAt(int index, KVORIdentifier& point);

  /// For an importer to call before and after it reads a body.
  virtual KVOIResult PreProcessBody(KVORIdentifier const& body);
  virtual KVOIResult PostProcessBody(KVORIdentifier const& body);

  /// The parts of a body: lumps are solid, its own shells are sheets, wires are chains of edges,
  /// and acorns are lone vertices.
  virtual KVOIResult GetNumberOfLumpsFromBody(KVORIdentifier const& body, int& count);
  virtual KVOIResult GetLumpFromBodyAt(KVORIdentifier const& body, int index, KVORIdentifier& lump);
  virtual KVOIResult GetNumberOfShellsFromBody(KVORIdentifier const& body, int& count);
  virtual KVOIResult GetShellFromBodyAt(KVORIdentifier const& body, int index,
                                        KVORIdentifier& shell);
  virtual KVOIResult GetNumberOfWiresFromBody(KVORIdentifier const& body, int& count);
  virtual KVOIResult GetWireFromBodyAt(KVORIdentifier const& body, int index, KVORIdentifier& wire);
  virtual KVOIResult GetNumberOfAcornsFromBody(KVORIdentifier const& body, int& count);
  virtual KVOIResult GetAcornFromBodyAt(KVORIdentifier const& body, int index,
                                        KVORIdentifier& acorn);
  virtual KVOIResult GetNumberOfFacesFromBody(KVORIdentifier const& body, int& count);
  virtual KVOIResult GetFaceFromBodyAt(KVORIdentifier const& body, int index, KVORIdentifier& face);

  /// A lump consists of volumes, which are bounded by shells of faces.
  virtual KVOIResult GetNumberOfVolumesFromLump(KVORIdentifier const& lump, int& count);
  virtual KVOIResult GetVolumeFromLumpAt(KVORIdentifier const& lump, int index,
                                         KVORIdentifier& volume);
  virtual KVOIResult GetNumberOfShellsFromVolume(KVORIdentifier const& volume, int& count);
  virtual KVOIResult GetShellFromVolumeAt(KVORIdentifier const& volume, int index,
                                          KVORIdentifier& shell);
  virtual KVOIResult GetNumberOfFacesFromShell(KVORIdentifier const& shell, int& count);
  virtual KVOIResult GetFaceFromShellAt(KVORIdentifier const& shell, int index,
                                        KVORIdentifier& face);
  virtual KVOIResult IsShellOpen(KVORIdentifier const& shell, bool& open);

  /// The edges of a wire and the vertices of an acorn.
  virtual KVOIResult GetNumberOfEdgesFromWire(KVORIdentifier const& wire, int& count);
  virtual KVOIResult GetEdgeFromWireAt(KVORIdentifier const& wire, int& index,
                                       KVORIdentifier& edge);
  virtual KVOIResult GetNumberOfVerticesFromAcorn(KVORIdentifier const& acorn, int& count);
  virtual KVOIResult GetVertexFromAcornAt(KVORIdentifier const& acorn, int& index,
                                          KVORIdentifier& vertex);

  /// A face is the part of a surface that its loops bound. It is oriented in its shell, and
  /// against its surface.
  virtual KVOIResult GetFaceShellOrientation(KVORIdentifier const& face, bool& forward);
  virtual KVOIResult GetFaceSurfaceOrientation(KVORIdentifier const& face, bool& forward);
  virtual KVOIResult GetFaceSurface(KVORIdentifier const& face, KVORIdentifier& surface);
  virtual KVOIResult GetFaceSpan(KVORIdentifier const& face, double* uRange, double* vRange);
  virtual KVOIResult GetNumberOfLoopsFromFace(KVORIdentifier const& face, int& count);
  virtual KVOIResult GetLoopFromFaceAt(KVORIdentifier const& face, int& index,
                                       KVORIdentifier& loop);

  /// Writes `kNoPreference` by default.
  virtual KVOIResult GetEdgeGeometryPreferenceFromFace(KVORIdentifier const& face,
                                                       KVOREdgeGeometryPreference& preference);

  /// A loop is a ring of coedges or, when degenerate, a single vertex.
  virtual KVOIResult GetNumberOfCoedgesFromLoop(KVORIdentifier const& loop, int& count);
  virtual KVOIResult GetCoedgeFromLoopAt(KVORIdentifier const& loop, int& index,
                                         KVORIdentifier& coedge);
  virtual KVOIResult IsLoopDegenerate(KVORIdentifier const& loop, bool& degenerate);
  virtual KVOIResult IsLoopOuter(KVORIdentifier const& loop, bool& outer);
  virtual KVOIResult GetFaceFromLoop(KVORIdentifier const& loop, KVORIdentifier& face);
  virtual KVOIResult GetVertexFromDegenerateLoop(KVORIdentifier const& loop,
                                                 KVORIdentifier& vertex);

  /// A coedge is one loop's use of an edge, forward when it runs along it. Its partner is the use
  /// on the other side of the edge.
  virtual KVOIResult GetCoedgeEdgeOrientation(KVORIdentifier const& coedge, bool& forward);
  virtual KVOIResult GetEdgeFromCoedge(KVORIdentifier const& coedge, KVORIdentifier& edge);
  virtual KVOIResult GetLoopFromCoedge(KVORIdentifier const& coedge, KVORIdentifier& loop);
  virtual KVOIResult GetCoedgePCurve(KVORIdentifier const& coedge, KVORIdentifier& parameterCurve);
  virtual KVOIResult GetCoedgePCurveOrientation(KVORIdentifier const& coedge, bool& forward);
  virtual KVOIResult GetCoedgeDomain(KVORIdentifier const& coedge, double* domain);
  virtual KVOIResult GetCoedgePartner(KVORIdentifier const& coedge, KVORIdentifier& partner);

  /// An edge is the part of a curve over a domain. A closed one may have no vertices.
  virtual KVOIResult GetNumberOfCoedgesFromEdge(KVORIdentifier const& edge, int& count);
  virtual KVOIResult GetCoedgeFromEdgeAt(KVORIdentifier const& edge, int& index,
                                         KVORIdentifier& coedge);
  virtual KVOIResult GetEdgeStartVertex(KVORIdentifier const& edge, KVORIdentifier& vertex);
  virtual KVOIResult GetEdgeEndVertex(KVORIdentifier const& edge, KVORIdentifier& vertex);
  virtual KVOIResult GetEdgeDomain(KVORIdentifier const& edge, double* domain);
  virtual KVOIResult GetEdgeCurve(KVORIdentifier const& edge, KVORIdentifier& curve);
  virtual KVOIResult GetEdgeCurveOrientation(KVORIdentifier const& edge, bool& forward);

  /// The position of a vertex, to be read through the geometry exporter.
  virtual KVOIResult GetVertexPoint(KVORIdentifier const& vertex, KVORIdentifier& point);

  /// Whether an entity is exact, and its tolerance if not. Both return `kNotAvailable` by default,
  /// and the edge is then called precise all the same.
  virtual KVOIResult IsVertexPrecise(KVORIdentifier const& vertex, bool& precise,
                                     double& tolerance);
  virtual KVOIResult IsEdgePrecise(KVORIdentifier const& edge, bool& precise, double& tolerance);

  /// The edges that meet at a vertex.
  virtual KVOIResult GetNumberOfEdgesFromVertex(KVORIdentifier const& vertex, int& count);
  virtual KVOIResult GetEdgeFromVertexAt(KVORIdentifier const& vertex, int& index,
                                         KVORIdentifier& edge);

  /// Says that an entity's geometry is no longer needed. `kind` is an `EntityKind`.
  virtual KVOIResult ReleaseGeometryOfTopology(KVORIdentifier const& entity, int kind);

  /// The corners of a box, three coordinates each.
  virtual KVOIResult GetBoundingBox(KVORIdentifier const& entity, double* low, double* high);
  virtual KVOIResult GetBoundingBoxFromBody(KVORIdentifier const& body, double* low, double* high);
  virtual KVOIResult GetBoundingBoxFromShell(KVORIdentifier const& shell, double* low,
                                             double* high);

  /// Hands out an array, which goes back through the second query. Converters agree between them
  /// on the meaning of the arguments.
  virtual KVOIResult GetIsoParameterLinesFromFace(KVORIdentifier const& face, bool direction,
                                                  int lineCount, int& size, double*& lines);
  virtual KVOIResult ReleaseIsoParameterLinesFromFace(double*& lines);

  /// The analytic surface of a face whose own surface is of another kind.
  virtual KVOIResult GetFaceSurfaceAnalytic(KVORIdentifier const& face, KVORIdentifier& surface);
};

using KVORBRepExporterHandle = KVORHandle<KVORBRepExporter>;

/// An exporter with a default for everything: the usual base of a converter's own.
class NORBEL_API KVORDefaultBRepExporter : public KVORBRepExporter {
 public:
  using KVORBRepExporter::KVORBRepExporter;

  /// Writes null and returns `kNoImplementation`.
  KVOIResult GetAttributeExporter(KVORAttributeExporter*& exporter) override;

  /// A copy of a body in the source format's own terms; null by default.
  virtual void* Copy(void* body);

  /// Whether an importer may trust the orientations; false by default.
  virtual bool IsSupplyingCorrectOrientations();

  /// Names a copy of an entity. By default it returns 0 and leaves `copy` alone.
  virtual KVOIResult Copy(KVORIdentifier const& entity, KVORIdentifier& copy);
};
