/*
 * Builds a readable report on an entity that failed: the text of the base class, then attributes,
 * bounding box and a few vertex positions, closed by a ruled line. Fire creates the event and
 * sends it on the bus, and GetFormattedDescription calls the parts in the order of the text, all
 * of them writing to the same stream. Each added part drops out silently when its data cannot be
 * had, so the length of a report varies.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/exchange/KVORBRepExporterUtils.h>
#include <norbel/exchange/KVORBRepFailedEntityEvent.h>
#include <norbel/framework/KVORGeometryExporter.h>

#include <algorithm>
#include <string>

using norbel::kSuccess;

using Event = KVORBRepFailedEntityEvent;
using Id = KVORIdentifier;

namespace {

constexpr int kRuleWidth = 80;
constexpr int kMostVerticesShown = 3;

struct Position {
  double xyz[3] = {};
};

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Position const& position) {
  return out << position.xyz[0] << " " << position.xyz[1] << " " << position.xyz[2];
}

/// The loop itself, or the first loop of a face; invalid for any other entity.
Id loopOf(KVORBRepExporter& exporter, Id const& entity) {
  KVORString const type = entity.GetTypeName();
  if (type == KVORBRepExporter::KVORBRepTypeLoop) return entity;
  if (type != KVORBRepExporter::KVORBRepTypeFace) return {};
  int first = 0;
  Id loop;
  return exporter.GetLoopFromFaceAt(entity, first, loop) == kSuccess ? loop : Id();
}

bool locate(KVORBRepExporter& exporter, Id const& vertex, Position& position) {
  Id point;
  KVOIResult const found = exporter.GetVertexPoint(vertex, point);
  // Starts as null because the result of GetGeometryExporter is not looked at; the pointer alone
  // tells whether there is one.
  KVORGeometryExporter* geometry = nullptr;
  exporter.GetGeometryExporter(geometry);
  return geometry && found == kSuccess && point.IsValid() &&
         geometry->GetCartesianPointData(point, position.xyz) == kSuccess;
}

}  // namespace

// The cast gives null when the representation is not a KVORBRepExporter. The parts that need the
// exporter then print nothing, and only the base class text and the rule remain.
Event::KVORBRepFailedEntityEvent(Id const& entity, KVORError const& error)
    : KVORFailedEntityEvent(entity, error),
      exporter_(dynamic_cast<KVORBRepExporter*>(entity.GetRepresentation())) {
  SetEventName("KVORBRepFailedEntityEvent");
}

void Event::Fire(Id const& entity, long const& code, KVORString const& message) {
  // Lives on the stack, so it ends as soon as Send has returned.
  Event event(entity, KVORError(code, message));
  KVOREventBus::GetEventBus().Send(event);
}

void Event::GetFormattedDescription(KVOROutputStream* stream) {
  KVORFailedEntityEvent::GetFormattedDescription(stream);
  GetAttributesDescription(stream);
  Get3DLocationDescription(stream);
  KVORStreamFormatter out(stream);
  out << out.endLine() << std::string(kRuleWidth, '-') << out.endLine();
}

void Event::GetAttributesDescription(KVOROutputStream* stream) {
  KVORAttributeExporter* attributes = nullptr;
  if (!exporter_ || exporter_->GetAttributeExporter(attributes) != kSuccess || !attributes) return;

  Id const& entity = GetIdentifier();
  KVORStreamFormatter out(stream);
  out << out.endLine() << "Type : " << entity.GetTypeName() << out.endLine();
  // Name and id are asked for separately, so that one can be printed without the other.
  if (KVORString name; attributes->GetEntityName(entity, name) == kSuccess) {
    out << "Name : " << name << out.endLine();
  }
  if (KVORString id; attributes->GetEntityId(entity, id) == kSuccess) {
    out << "Id : " << id << out.endLine();
  }
  out << out.endLine();
}

void Event::Get3DLocationDescription(KVOROutputStream* stream) {
  GetBoundingBoxDescription(stream);
  GetVerticesDescription(stream);
}

void Event::GetBoundingBoxDescription(KVOROutputStream* stream) {
  Position low;
  Position high;
  if (!exporter_ || exporter_->GetBoundingBox(GetIdentifier(), low.xyz, high.xyz) != kSuccess) {
    return;
  }
  KVORStreamFormatter out(stream);
  out << "Bounding Box Positions : (" << low << ") to (" << high << ")" << out.endLine();
}

void Event::GetVerticesDescription(KVOROutputStream* stream) {
  Id const loop = exporter_ ? loopOf(*exporter_, GetIdentifier()) : Id();
  if (!loop.IsValid()) return;
  KVORDynamicArray<Id> vertices;
  KVORBRepExporterUtils::GetVerticesFromLoop(exporter_, loop, vertices);

  KVORStreamFormatter out(stream);
  // With no vertices, shown is 0, and the loop with its division by shown is not entered.
  int const shown = std::min(vertices.size(), kMostVerticesShown);
  for (int i = 0; i < shown; ++i) {
    // Spreads the choice over the loop: of 10 vertices it takes those at 0, 3 and 6, of 2 it takes
    // both. The number printed is the running one, not the index.
    if (Position position; locate(*exporter_, vertices[i * vertices.size() / shown], position)) {
      out << "Position of vertex " << i << " : " << position << out.endLine();
    }
  }
}
