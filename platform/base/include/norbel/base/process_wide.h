#pragma once

#include <utility>

namespace norbel {

/// State of the whole process, made on first use. Define one as `constinit`, and release it in a
/// `[[gnu::destructor]]` function: that runs when the library is unloaded and, at exit, after the
/// destructors of its callers' statics, which may still use the state.
template <class T>
class ProcessWide {
 public:
  T& get() {
    if (!state_) state_ = new T;
    return *state_;
  }

  void release() { delete std::exchange(state_, nullptr); }

 private:
  T* state_ = nullptr;
};

}  // namespace norbel
