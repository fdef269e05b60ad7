/*
 * Gives an empty value when the data is null or of another type.
 */
#include <norbel/base/KVOIObject.h>

KVOIObject::~KVOIObject() = default;

bool KVOIObject::IsValid() const { return true; }

KVORValue KVOIValue::GetValue() const {
  auto const* const data = dynamic_cast<KVOIValueImpl const*>(GetData());
  return data ? data->GetValue() : KVORValue();
}
