#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/framework/KVORFailedEntityEvent.h>

#include <string>

namespace {

constexpr char const* kEventName = "KVORFailedEntityEvent";

}  // namespace

KVORFailedEntityEvent::KVORFailedEntityEvent(KVORIdentifier const& entity, KVORError const& error)
    : entity_(entity), error_(error) {
  SetEventName(kEventName);
}

bool KVORFailedEntityEvent::IsKindOf(char const* kind) const {
  return KVORString(kEventName) == kind || KVOREvent::IsKindOf(kind);
}

void KVORFailedEntityEvent::GetFormattedDescription(KVOROutputStream* stream) {
  KVORStreamFormatter out(stream);
  out << "Error " << std::to_string(error_.GetCode()) << " : " << error_.GetMessage()
      << out.endLine();
}
