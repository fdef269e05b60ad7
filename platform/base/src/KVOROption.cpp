/*
 * Keeps the options of the process in one map from name to value, and reads switches from it with
 * a fallback. Names are compared byte by byte, so case matters. Nothing here locks the map, so
 * threads that share it must take turns.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/base/process_wide.h>

#include <map>

namespace {

constinit norbel::ProcessWide<std::map<KVORString, KVOROption>> options;

[[gnu::destructor]] void releaseOptions() { options.release(); }

}  // namespace

void Gk_OptionDoc::storeOption(KVORString const& key, KVORValue const& value) {
  // A second store under the same key assigns to the existing entry, so a pointer fetched earlier
  // stays valid and sees the new value.
  options.get().insert_or_assign(key, KVOROption(value));
}

KVOROption* Gk_OptionDoc::fetchOption(KVORString const& key) {
  auto const found = options.get().find(key);
  // Points into the map itself. Storing other keys does not move the entry; removing this key or
  // clearing the options ends it.
  return found == options.get().end() ? nullptr : &found->second;
}

void Gk_OptionDoc::removeOption(KVORString const& key) { options.get().erase(key); }

void Gk_OptionDoc::clearOptions() { options.get().clear(); }

bool KVOROptionsManager::fetchValue(KVORString const& name, bool fallback) {
  bool value = fallback;
  // Presence is tested by the pointer, not by the value, so a stored `false` wins over a fallback
  // of `true`.
  if (KVOROption const* const option = Gk_OptionDoc::fetchOption(name)) option->GetValue(value);
  return value;
}

// These strings are the map's keys, so a literal used in their place must match exactly. They are
// built at run time; a static initialiser in another source file may run before they have their
// text.
KVORString const KVOROptionName::Import_Preprocess_Split = "Import_Preprocess_Split";
KVORString const KVOROptionName::Import_Mode_Free = "Import_Mode_Free";
KVORString const KVOROptionName::Import_Mode_Free_true_Assem = "Import_Mode_Free_true_Assem";
KVORString const KVOROptionName::Import_Mode_Solid_Tplgy = "Import_Mode_Solid_Tplgy";
KVORString const KVOROptionName::Import_Mode_Solid_Tplgy_false_Trim =
    "Import_Mode_Solid_Tplgy_false_Trim";
KVORString const KVOROptionName::Import_Mode_Solid_Tplgy_false_Trim_true_Stitch =
    "Import_Mode_Solid_Tplgy_false_Trim_true_Stitch";
KVORString const KVOROptionName::Import_Mode_Solid_Tplgy_false_Wire =
    "Import_Mode_Solid_Tplgy_false_Wire";
KVORString const KVOROptionName::Import_Mode_Solid_Trim = "Import_Mode_Solid_Trim";
KVORString const KVOROptionName::Import_Mode_Solid_Trim_true_Stitch =
    "Import_Mode_Solid_Trim_true_Stitch";
KVORString const KVOROptionName::Import_Mode_Solid_Wire = "Import_Mode_Solid_Wire";
KVORString const KVOROptionName::Import_Mode_Solid_Point = "Import_Mode_Solid_Point";
KVORString const KVOROptionName::Import_Mode_Assem = "Import_Mode_Assem";
KVORString const KVOROptionName::Import_Mode_Assem_true_Free = "Import_Mode_Assem_true_Free";
KVORString const KVOROptionName::Import_Mode_Assem_true_Flatten = "Import_Mode_Assem_true_Flatten";
KVORString const KVOROptionName::Import_ApplyScale = "Import_ApplyScale";
KVORString const KVOROptionName::Import_ApplyScale_true_Value = "Import_ApplyScale_true_Value";
KVORString const KVOROptionName::Import_Repair = "Import_Repair";
