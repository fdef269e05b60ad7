#include <norbel/base/KVORValue.h>

namespace {

template <class T>
KVOIResult readAs(auto const& variant, T& value) {
  T const* const held = std::get_if<T>(&variant);
  if (!held) return norbel::kNotSupplied;
  value = *held;
  return norbel::kSuccess;
}

}  // namespace

KVOIResult KVORValue::GetValue(bool& value) const { return readAs(value_, value); }
KVOIResult KVORValue::GetValue(int& value) const { return readAs(value_, value); }
KVOIResult KVORValue::GetValue(double& value) const { return readAs(value_, value); }
KVOIResult KVORValue::GetValue(KVORString& value) const { return readAs(value_, value); }
