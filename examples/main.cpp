// A whole translation: a pin and a sheet, drawn in inches, become trimmed B-spline surfaces in
// millimetres. docs/writing-a-converter.md walks through it.
//
//   example [path of the E-BOM file]

#include <norbel/base/gk_errmgr.h>
#include <norbel/framework/KVORConverter.h>

#include <cstdio>
#include <cstdlib>

#include "report.h"
#include "source_model.h"
#include "spline_importer.h"

namespace {

/// The kernel reports a failed check and goes on, so whoever wants to know must listen.
class ReportLog : public Gk_ReportHandler {
 public:
  ReportLog() : previous_(Gk_ErrMgr::setHandler(this)) {}
  ReportLog(ReportLog const&) = delete;
  ReportLog& operator=(ReportLog const&) = delete;
  ~ReportLog() override { Gk_ErrMgr::setHandler(previous_); }

  void report(Gk_Report const& report) override {
    std::fprintf(stderr, "%s %d: %s\n", report.source, report.line, report.text);
    isEmpty_ = false;
  }

  bool isEmpty() const { return isEmpty_; }

 private:
  Gk_ReportHandler* previous_;
  bool isEmpty_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace example;
  ReportLog log;

  KVORHandle<MemoryDocument> const source = new MemoryDocument(KVORUnit::kInch);
  addTurnedPin(*source);
  addCurvedSheet(*source);

  SplineDocument target(KVORUnit::kMillimetre);
  bool good = KVORConverter().Convert(*source, target).IsSuccess();

  good &= printFaces(target);
  good &= printStatistics(source);
  good &= writeBillOfMaterials(argc > 1 ? argv[1] : "example.xml", {"pin", "sheet"});
  if (good && log.isEmpty()) return EXIT_SUCCESS;
  std::fputs("The translation failed.\n", stderr);
  return EXIT_FAILURE;
}
