/*
 * Collects the error manager's reports during each test and fails the test for those left over. A
 * listener installs itself as report handler when a test starts and removes itself when it ends.
 * The claiming functions empty the same list that it fills.
 */
#include "support/reports.h"

#include <norbel/base/gk_errmgr.h>

#include <utility>

namespace {

struct Recorded {
  std::string code;
  std::string text;
};

std::vector<Recorded> unclaimed;

std::string describe(std::vector<Recorded> const& reports) {
  std::string lines;
  for (auto const& [code, text] : reports) lines += "\n  " + code + " (" + text + ")";
  return reports.empty() ? " nothing" : lines;
}

class Recorder final : public Gk_ReportHandler, public testing::EmptyTestEventListener {
  void report(Gk_Report const& report) override {
    std::string const source = report.source;
    // A report without a source is known by its text, since it has no place to name.
    unclaimed.push_back(
        {source.empty() ? report.text : source + ":" + std::to_string(report.line), report.text});
  }

  void OnTestStart(testing::TestInfo const&) override { Gk_ErrMgr::setHandler(this); }

  void OnTestEnd(testing::TestInfo const&) override {
    // The handler, the abort state and the list are all reset, so that nothing carries over into
    // the next test.
    Gk_ErrMgr::setHandler(nullptr);
    Gk_ErrMgr::clearAbort();
    if (!unclaimed.empty()) ADD_FAILURE() << "Unexpected reports:" << describe(unclaimed);
    unclaimed.clear();
  }
};

}  // namespace

std::vector<std::string> takeReports() {
  std::vector<std::string> codes;
  for (Recorded const& report : std::exchange(unclaimed, {})) codes.push_back(report.code);
  return codes;
}

testing::AssertionResult reported(std::vector<std::string> const& expected) {
  // Described first, because `takeReports` empties the list.
  std::string const description = describe(unclaimed);
  return testing::AssertionResult(takeReports() == expected) << "reported:" << description;
}

testing::AssertionResult reportedThat(std::string const& words) {
  std::vector<Recorded> const reports = std::exchange(unclaimed, {});
  bool found = false;
  for (Recorded const& report : reports) found |= report.text.find(words) != std::string::npos;
  return testing::AssertionResult(found) << "reported:" << describe(reports);
}

// The listener list takes ownership of the recorder.
void recordReports() { testing::UnitTest::GetInstance()->listeners().Append(new Recorder); }
