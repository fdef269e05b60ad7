#pragma once

#include <norbel/base/KVORString.h>
#include <norbel/export.h>
#include <norbel/framework/KVORFailedEntityEvent.h>

class KVORBRepExporter;

/// Reports a B-Rep entity that could not be translated, with what helps a user to find it. What the
/// entity's exporter cannot tell is left out; that exporter must outlive the event.
class NORBEL_API KVORBRepFailedEntityEvent : public KVORFailedEntityEvent {
 public:
  KVORBRepFailedEntityEvent(KVORIdentifier const& entity, KVORError const& error);

  /// Sends such an event on the event bus.
  static void Fire(KVORIdentifier const& entity, long const& code, KVORString const& message);

  /// The error, the attributes, the location and a closing rule.
  void GetFormattedDescription(KVOROutputStream* stream) override;

  /// The entity's type, name and id, between two empty lines.
  void GetAttributesDescription(KVOROutputStream* stream);

  /// The box, and then the vertices.
  void Get3DLocationDescription(KVOROutputStream* stream);
  void GetBoundingBoxDescription(KVOROutputStream* stream);

  /// Up to three vertices, spread around a loop or the first loop of a face.
  void GetVerticesDescription(KVOROutputStream* stream);

 private:
  KVORBRepExporter* exporter_;  ///< Null when the entity is not a B-Rep exporter's.
};
