/*
 * Hands a broken rule's source, number and text to `Gk_ErrMgr`, after its abort check.
 */
#include "PrivateInterfaces/check.h"

void norbel::report(Check const& check) {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert(check.source, check.number, check.brokenRule);
}
