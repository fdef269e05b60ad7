#pragma once

#include <norbel/base/gk_errmgr.h>

namespace norbel {

/// A rule that the kernel tests. Converters' logs know it by its source name and number, so both
/// are constants that never change.
struct Check {
  char const* source;
  int number;
  char const* brokenRule;
};

/// Honours a pending abort, then reports that the rule is broken, and returns.
[[gnu::cold]] inline void report(Check const& check) {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert(check.source, check.number, check.brokenRule);
}

/// Honours a pending abort, reports unless the condition holds, and returns the condition.
inline bool require(bool condition, Check const& check) {
  if (condition) {
    Gk_ErrMgr::checkAbort();
  } else {
    report(check);
  }
  return condition;
}

}  // namespace norbel
