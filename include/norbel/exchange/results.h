#pragma once

#include <norbel/base/KVOIResult.h>

// The result codes of the exchange interface, besides `kSuccess` and `kNotSupplied`.
namespace norbel {

/// A success: the import stage has run.
inline constexpr KVOIResult kStageDone = 2;

/// No object stands behind the interface that was asked for.
inline constexpr KVOIResult kNoImplementation = 0x1000002;

/// The entity does not carry that datum.
inline constexpr KVOIResult kNotAvailable = 0x1000005;

/// The object that was asked, or its document, is not valid.
inline constexpr KVOIResult kInvalidObject = 0x100000a;

}  // namespace norbel
