/*
 * Counts references inside the object itself, which a handle's release deletes at 0.
 */
#include <norbel/base/KVORHandle.h>

#include <typeinfo>

KVORReferenceCount::~KVORReferenceCount() = default;

int KVORReferenceCount::RaiseReference() const noexcept { return ++references_; }

int KVORReferenceCount::LowerReference() const noexcept { return --references_; }

char const* KVORReferenceCount::GetName() const { return typeid(*this).name(); }

void KVORReferenceHandle::release(KVORReferenceCount const* object) noexcept {
  // `LowerReference` alone never deletes; callers must not touch `object` after this.
  if (object->LowerReference() == 0) delete object;
}
