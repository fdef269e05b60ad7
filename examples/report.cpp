/*
 * Prints the result of the translation as tables and writes the bill of materials. printFaces()
 * measures how far the parameter curves of each converted face stray from their edges,
 * printStatistics() queries entity counts, and writeBillOfMaterials() drives an XML writer. A
 * failed face or count is noted in a flag and does not stop the table, so the caller learns of it
 * from the returned bool.
 */
#include "report.h"

#include <norbel/exchange/KVOIDocumentBRepInfo.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/utilities/KVORAssemblyToXML.h>

#include <algorithm>
#include <cstdio>

#include "properties_converter.h"

namespace example {
namespace {

// Gives 97 samples an edge, both ends included.
constexpr int kStepsPerEdge = 96;

/// The conversion's tolerance: every parameter curve follows its edge that closely, or the face
/// is refused.
double allowedDistance(Gk_Jordon const&) { return Gk_Def::FuzzPos; }

struct Fit {
  double largestDistance = 0.0;
  bool isExplained = true;
};

/// Compares surface(pcurve(t)) with edge(t) along every edge.
Fit measure(Gk_Region const& region) {
  Fit fit;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    if (!arc->isDefined()) continue;  // It was inserted at a pole, and has no edge.
    // One missing parameter curve fails the whole face, whatever the other edges showed.
    if (!arc->getPCurve()) return {.isExplained = false};
    for (int i = 0; i <= kStepsPerEdge; ++i) {
      // The factor 1.0 keeps the division out of integers, where it would give 0 up to the last
      // step; i = 48 gives 0.5.
      double const t = arc->domain().locate(1.0 * i / kStepsPerEdge);
      KVORPoint3D const onSurface = region.getSurface()->eval(arc->getPCurve()->eval(t));
      // Both curves are taken at the same t, so a parameter curve of the right shape but another
      // pace counts as straying too.
      double const distance = onSurface.DistanceTo(arc->getCurve()->eval(t));
      fit.largestDistance = std::max(fit.largestDistance, distance);
      // A distance that is not a number fails this test, though std::max above passes over it.
      fit.isExplained &= distance <= allowedDistance(*arc);
    }
  }
  return fit;
}

char const* kindOf(Gk_Surface3 const* surface) {
  if (!surface) return "unknown";
  // Comes before the switch because a cylinder is a Gk_Cone3 as well.
  auto const* const cone = dynamic_cast<Gk_Cone3 const*>(surface->getBase().get());
  if (cone) return cone->isCylinder() ? "cylinder" : "cone";
  switch (surface->GetGkSurfaceType3()) {
    case Gk_SurfaceType3::kPlane: return "plane";
    case Gk_SurfaceType3::kEllipsoid: return "sphere";
    case Gk_SurfaceType3::kTorus: return "torus";
    default: return "B-spline";
  }
}

bool printFace(SplineFace const& face) {
  std::printf("%-10s", kindOf(face.exactSurface));
  // Null without a region, and also if the region's surface is not a B-spline; either way the face
  // counts as not converted.
  auto const* const net =
      face.region ? dynamic_cast<Gk_BSSurface3 const*>(face.region->getSurface()->getBase().get())
                  : nullptr;
  if (!net) {
    std::puts("not converted");
    return false;
  }
  Fit const fit = measure(*face.region);
  std::printf("%3d x %d  %2d x %-2d %5d  %13.1e%s\n", net->uDegree(), net->vDegree(), net->uSize(),
              net->vSize(), face.region->getContourList().size(), fit.largestDistance,
              fit.isExplained ? "" : "  too far");
  return fit.isExplained;
}

using Info = KVOIDocumentBRepInfo;
using Query = KVOIResult (Info::*)(KVOIValue&) const;

bool printCounts(Info const& info, char const* label, std::initializer_list<Query> queries) {
  std::printf("%-10s", label);
  bool good = true;
  for (Query const query : queries) {
    KVOIValue value;
    int count = 0;
    // The count is taken out of the value only if the query succeeded. If that query fails, a 0 is
    // printed and the loop goes on, which keeps later counts in their columns.
    good &= (info.*query)(value).IsSuccess() && value.GetValue().GetValue(count).IsSuccess();
    std::printf("%9d", count);
  }
  std::puts("");
  return good;
}

/// Lists the file of each part after the structure.
class BillOfMaterials : public KVORAssemblyToXML {
 public:
  // Keeps a reference, so the list must outlive this object.
  explicit BillOfMaterials(std::vector<std::string> const& parts) : parts_(parts) {}

  void WriteReferences() override {
    for (std::string const& part : parts_) {
      WritePartReference(part.c_str(), (part + ".part").c_str(), "Shape");
    }
  }

  /// The writer reports no errors by itself.
  bool flush() { return std::fflush(stream_) == 0 && !std::ferror(stream_); }

 private:
  std::vector<std::string> const& parts_;
};

}  // namespace

bool printFaces(SplineDocument const& document) {
  std::puts("face      degrees    net   loops  distance / mm");
  bool good = !document.faces.empty();
  // `&=` still calls printFace() after a failure, so each face gets its row. A document without
  // faces has failed already.
  for (SplineFace const& face : document.faces) good &= printFace(face);
  return good;
}

bool printStatistics(KVORDocumentHandle const& document) {
  PropertiesConverter const counter;
  Info const info{KVOIDocument(document)};
  std::puts("\n             bodies    faces    loops  coedges    edges vertices");
  // Stored first, so that a failure here does not skip the row for sheets.
  bool const solids =
      printCounts(info, "solid",
                  {&Info::GetSolidBodyCount, &Info::GetSolidBodiesFaceCount,
                   &Info::GetSolidBodiesLoopCount, &Info::GetSolidBodiesCoedgeCount,
                   &Info::GetSolidBodiesEdgeCount, &Info::GetSolidBodiesVertexCount});
  bool const sheets =
      printCounts(info, "sheet",
                  {&Info::GetSheetBodyCount, &Info::GetSheetBodiesFaceCount,
                   &Info::GetSheetBodiesLoopCount, &Info::GetSheetBodiesCoedgeCount,
                   &Info::GetSheetBodiesEdgeCount, &Info::GetSheetBodiesVertexCount});
  return solids && sheets;
}

bool writeBillOfMaterials(char const* path, std::vector<std::string> const& parts) {
  // Three unit vectors and a zero shift.
  constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  BillOfMaterials xml(parts);
  bool good = xml.OpenFile(path);
  if (good) {
    xml.WriteHeader();
    xml.OpenAssembly("example", "example.assembly", "root");
    for (std::string const& part : parts) {
      xml.WritePartInstance(part.c_str(), (part + ".1").c_str(), part.c_str(), kIdentity);
    }
    xml.CloseAssembly();
    xml.WriteEnd();
    good = xml.flush();
  }
  std::printf("\n%s %s.\n", good ? "Wrote" : "Could not write", path);
  return good;
}

}  // namespace example
