#pragma once

#include <norbel/base/export.h>

#include <atomic>
#include <exception>

/// Thrown out of the running algorithm after `Gk_ErrMgr::setAbort`.
class KVOR_BASE_API Gk_Abort : public std::exception {
 public:
  char const* what() const noexcept override;
};

/// One failed check. The texts are never null and last only as long as the call that passes them.
struct Gk_Report {
  char const* source;  ///< With `line`, the stable code of the check; empty for `KVORAssert`.
  int line;
  char const* text;  ///< What was wrong, in words; may be empty.
};

/// Receives the reports of failed checks in place of standard error.
class KVOR_BASE_API Gk_ReportHandler {
 public:
  virtual ~Gk_ReportHandler();
  virtual void report(Gk_Report const& report) = 0;
};

/// Reports of failed checks, and requests to abort.
class KVOR_BASE_API Gk_ErrMgr {
 public:
  /// Asks the running algorithm to stop. Safe from any thread and from a signal handler.
  static void setAbort() noexcept { abortRequested_.store(true, std::memory_order_relaxed); }

  /// Withdraws a request that no algorithm has seen yet.
  static void clearAbort() noexcept { abortRequested_.store(false, std::memory_order_relaxed); }

  /// When an abort is requested, clears the request and throws `Gk_Abort`. Not for destructors.
  static void checkAbort() {
    if (abortRequested_.load(std::memory_order_relaxed)) [[unlikely]] {
      abort();
    }
  }

  /// Reports a failed check and returns, in every build.
  static void doAssert(char const* source, int line, char const* text = nullptr);

  /// Sends reports to `handler`, which is not owned, or to standard error for null. Returns the
  /// handler that it replaces.
  static Gk_ReportHandler* setHandler(Gk_ReportHandler* handler) noexcept;

 private:
  [[noreturn]] static void abort();

  static constinit std::atomic<bool> abortRequested_;
};

/// Reports `message` when the condition is false, and returns.
inline void KVORAssert(bool condition, char const* message) {
  if (!condition) Gk_ErrMgr::doAssert("", 0, message);
}

namespace norbel {

[[noreturn]] KVOR_BASE_API void failIndexCheck(int index, int count) noexcept;

/// In a build with NORBEL_CHECK_INDICES, ends the process unless 0 ≤ index < count.
constexpr void checkIndex([[maybe_unused]] int index, [[maybe_unused]] int count) noexcept {
#ifdef NORBEL_CHECK_INDICES
  if (index < 0 || index >= count) failIndexCheck(index, count);
#endif
}

}  // namespace norbel
