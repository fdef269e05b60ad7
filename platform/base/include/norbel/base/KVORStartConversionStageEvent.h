#pragma once

#include <norbel/base/KVOREvent.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>

/// Announces a stage of a conversion. It is fired when the stage starts, and again, marked
/// finished, when it ends.
class KVOR_BASE_API KVORStartConversionStageEvent final : public KVOREvent {
 public:
  /// `weight` is the stage's share of the whole conversion. The integer is ignored.
  KVORStartConversionStageEvent(char const* stageName, int, double weight, bool finished)
      : stageName_(stageName), weight_(weight), finished_(finished) {
    SetEventName("KVORStartConversionStageEvent");
  }

  char const* GetStageName() const { return stageName_.c_str(); }
  double GetWeight() const { return weight_; }

  bool IsFinished() const { return finished_; }
  void SetFinished() { finished_ = true; }

 private:
  KVORString stageName_;
  double weight_;
  bool finished_;
};
