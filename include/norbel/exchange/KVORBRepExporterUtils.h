#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHashMap.h>
#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/export.h>
#include <norbel/framework/KVORIdentifier.h>

/// Walks over the topology of an exporter. Unless noted, an entity that cannot be fetched is left
/// out with all that lies below it. For a null exporter the counts are 0.
class NORBEL_API KVORBRepExporterUtils {
 public:
  /// The entities of the solid part of a body. An edge counts once, however many faces share it.
  static int GetNumberOfVolumesFromBody(KVORBRepExporter* exporter, KVORIdentifier const& body);
  static int GetNumberOfShellsFrom3DLump(KVORBRepExporter* exporter, KVORIdentifier const& lump);
  static int GetNumberOfFacesIn3DLumpsFromBody(KVORBRepExporter* exporter,
                                               KVORIdentifier const& body);
  static int GetNumberOfEdgesIn3DLumpsFromBody(KVORBRepExporter* exporter,
                                               KVORIdentifier const& body);

  /// The entities of its sheets, wires and acorns, as often as they are listed.
  static int GetNumberOfFacesIn2DShellsFromBody(KVORBRepExporter* exporter,
                                                KVORIdentifier const& body);
  static int GetNumberOfEdgesIn1DWiresFromBody(KVORBRepExporter* exporter,
                                               KVORIdentifier const& body);
  static int GetNumberOfVerticesIn0DAcornsFromBody(KVORBRepExporter* exporter,
                                                   KVORIdentifier const& body);

  /// Whether some coedge of the shell has no partner but itself. Fails only for a null exporter.
  static KVOIResult IsShellOpen(KVORBRepExporter* exporter, KVORIdentifier const& shell,
                                bool& open);

  /// Release the geometry of edges and vertices, once for each coedge that uses them; from level 1
  /// on also that of coedges, and from level 2 on that of faces. They fail only for a null
  /// exporter.
  static KVOIResult ReleaseGeometryOfFace(KVORBRepExporter* exporter, KVORIdentifier const& face,
                                          int level);
  static KVOIResult ReleaseGeometryOfShell(KVORBRepExporter* exporter, KVORIdentifier const& shell,
                                           int level);
  static KVOIResult ReleaseGeometryOf2DShells(KVORBRepExporter* exporter,
                                              KVORIdentifier const& body, int level);

  /// Appends the vertex at which each coedge starts. Returns the first result other than 0, and
  /// appends the vertices of the other coedges all the same.
  static KVOIResult GetVerticesFromLoop(KVORBRepExporter* exporter, KVORIdentifier const& loop,
                                        KVORDynamicArray<KVORIdentifier>& vertices);

  /// The box of those shells that give one; zeros if none does, which is a failure unless there are
  /// no shells. The corners are left alone when the shells cannot even be counted.
  static KVOIResult GetBoundingBoxFromVolume(KVORBRepExporter* exporter,
                                             KVORIdentifier const& volume, double* low,
                                             double* high);

  /// Adds the edges and vertices of the solid part of a body to the sets, and writes their sizes.
  /// Fails when the query for an edge's end vertex does, as it may for a closed edge; the sets are
  /// complete even then.
  static KVOIResult GetVerticesAndEdgesFrom3DLumps(KVORBRepExporter* exporter,
                                                   KVORIdentifier const& body,
                                                   KVORHashList<KVORIdentifier>& edges,
                                                   KVORHashList<KVORIdentifier>& vertices,
                                                   int& edgeCount, int& vertexCount);

  /// Appends as many faces as `GetNumberOfFacesIn3DLumpsFromBody` counts: an invalid identifier
  /// stands for one that cannot be fetched. Always returns 0.
  static KVOIResult GetFacesFrom3DLumpsInBody(KVORBRepExporter* exporter,
                                              KVORIdentifier const& body,
                                              KVORDynamicArray<KVORIdentifier>& faces);
};
