#pragma once

#include <norbel/base/KVORError.h>
#include <norbel/base/KVOREvent.h>
#include <norbel/framework/KVORIdentifier.h>
#include <norbel/framework/export.h>

/// Reports an entity that could not be translated.
class KVOR_FRAMEWORK_API KVORFailedEntityEvent : public KVOREvent {
 public:
  KVORFailedEntityEvent(KVORIdentifier const& entity, KVORError const& error);

  KVORIdentifier const& GetIdentifier() const { return entity_; }
  KVORError const& GetError() const { return error_; }

  bool IsKindOf(char const* kind) const override;

  /// Writes one line, as "Error 12 : the loop is not closed".
  void GetFormattedDescription(KVOROutputStream* stream) override;

 private:
  KVORIdentifier entity_;
  KVORError error_;
};
