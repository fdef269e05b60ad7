#include <norbel/base/gk_errmgr.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constinit Gk_ReportHandler* currentHandler = nullptr;

void printReport(Gk_Report const& report) {
  std::fputs("norbel: check failed", stderr);
  if (*report.source) std::fprintf(stderr, " (%s:%d)", report.source, report.line);
  std::fprintf(stderr, "%s%s\n", *report.text ? ": " : "", report.text);
}

}  // namespace

char const* Gk_Abort::what() const noexcept { return "the operation was aborted on request"; }

Gk_ReportHandler::~Gk_ReportHandler() = default;

constinit std::atomic<bool> Gk_ErrMgr::abortRequested_ = false;

void Gk_ErrMgr::abort() {
  clearAbort();
  throw Gk_Abort();
}

void Gk_ErrMgr::doAssert(char const* source, int line, char const* text) {
  Gk_Report const report{source ? source : "", line, text ? text : ""};
  if (currentHandler) {
    currentHandler->report(report);
  } else {
    printReport(report);
  }
}

Gk_ReportHandler* Gk_ErrMgr::setHandler(Gk_ReportHandler* handler) noexcept {
  return std::exchange(currentHandler, handler);
}

void norbel::failIndexCheck(int index, int count) noexcept {
  std::fprintf(stderr, "norbel: index %d is outside [0, %d)\n", index, count);
  std::abort();
}
