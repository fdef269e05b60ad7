#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/export.h>
#include <norbel/utilities/KVORSequenceBaseCurve.h>

#include <memory>
#include <vector>

/// How a curve or a chain would join a chain.
struct NORBEL_API compareInfo {
  double minDist = -1.0;     ///< The gap at the join.
  double otherDist = -1.0;   ///< The gap at the other join in the same sense.
  bool atEnd = true;         ///< Whether the join is at the chain's end, not at its start.
  bool mustReverse = false;  ///< Whether what joins must be reversed first.
};

/// Orders loose curves into chains, in which each curve ends within a tolerance of the start of the
/// next. It looks only at end points, and tells a curve each time that it flips its sense.
class NORBEL_API KVORCurveSequencer {
 public:
  using Curves = KVORDynamicArray<KVORSequenceBaseCurveHandle>;

  /// One curve of a chain, with its ends in the sense in which the chain runs it.
  class NORBEL_API crvLink : public KVORReferenceCount {
   public:
    /// Forward runs from the low end of the domain to the high. The curve must not be null, and is
    /// not told of this first sense.
    crvLink(KVORSequenceBaseCurveHandle curve, bool forward);

    /// Swaps the ends, and tells the curve.
    void reverse();

    KVORSequenceBaseCurveHandle getCurve() const { return curve_; }

    /// As in `Link`.
    bool isForward() const { return ends_->isForward(); }
    double length() const { return ends_->length(); }
    KVORPoint* startPt() const { return ends_->startPt(); }
    KVORPoint* endPt() const { return ends_->endPt(); }
    void setStartPt(KVORPoint* point) { ends_->setStartPt(point); }
    void setEndPt(KVORPoint* point) { ends_->setEndPt(point); }

   private:
    KVORSequenceBaseCurveHandle curve_;
    std::unique_ptr<Link> ends_;
  };

  using crvLinkHandle = KVORHandle<crvLink>;

  class crvChain;

  /// A handle that also converts to a reference.
  class NORBEL_API crvChainHandle : public KVORHandle<crvChain> {
   public:
    using KVORHandle<crvChain>::KVORHandle;
    operator crvChain&() const { return *get(); }
  };

  /// A run of curves. It has its two free ends from the first `add` on.
  class NORBEL_API crvChain : public KVORReferenceCount {
   public:
    explicit crvChain(double tolerance) : tolerance_(tolerance) {}

    double tolerance() const { return tolerance_; }

    /// The free ends; null, and not to be set, while there are none.
    KVORPoint* startPt() const { return ends_ ? ends_->startPt() : nullptr; }
    KVORPoint* endPt() const { return ends_ ? ends_->endPt() : nullptr; }
    void setStartPt(KVORPoint* point);
    void setEndPt(KVORPoint* point);

    /// The distance between the free ends; 0 without them.
    double length() const { return ends_ ? ends_->length() : 0.0; }

    /// Whether the free ends meet within the tolerance. Without them: a report, and false.
    bool closed() const;

    /// Reverses the order of the curves, and each curve.
    void reverse();

    /// The curves in sequence order.
    std::vector<crvLinkHandle> const& links() const { return links_; }

    /// The curve at a position, and the distance between its ends; null and −1 where there is none.
    KVORSequenceBaseCurveHandle getLinkCurve(int i) const;
    double getLinklength(int i) const;

    static double pointDist(KVORPoint const* a, KVORPoint const* b) { return a->DistanceTo(*b); }

    /// Finds the join, and tells whether its gap is within the tolerance. The sense is that with
    /// the smaller sum of gaps, unless only the other one meets; ties keep the sense and prefer the
    /// chain's end. Where free ends are missing: a report, false, and `info` is left alone.
    bool compareLink(crvLinkHandle const& link, compareInfo& info) const;
    bool compareChain(crvChainHandle const& other, compareInfo& info) const;

    /// Join as `info` says, but at the end when its two gaps are alike; a chain without curves does
    /// not read it. False for an empty handle.
    bool add(crvLinkHandle const& link, compareInfo info);
    bool addChain(crvChainHandle const& other, compareInfo info);

    /// Put the curves of `other`, in their order, after or before these. The free ends stay.
    void appendChain(crvChainHandle const& other);
    void prependChain(crvChainHandle const& other);

   private:
    bool hasPosition(int i) const;

    double tolerance_;
    std::unique_ptr<Link> ends_;
    std::vector<crvLinkHandle> links_;
  };

  /// Shares the array; null handles in it are skipped.
  KVORCurveSequencer(Curves curves, double tolerance);

  /// The curves keep the senses that they were told.
  virtual ~KVORCurveSequencer();

  /// Builds the chains afresh and returns their number. A curve joins the first chain that it
  /// meets, not the nearest. Of exactly two chains, the second is turned to follow the first.
  int order();

  /// `resetCrvDir`, then forgets the chains and the gaps.
  void init();

  /// Turns every reversed curve back to its own sense.
  void resetCrvDir();

  /// A new array of the curves of the chains `from` to `to` − 1, in sequence order. A `to` below 1
  /// or too large means the number of chains; then a `from` outside 0 to `to` means 0.
  [[nodiscard]] Curves getFlatSeq(int from, int to) const;

  /// A new array with the curve at `pos` of each of those chains; null where a chain has none.
  [[nodiscard]] Curves getPosCurve(int from, int to, int pos) const;

  /// The largest gap that the last `order` bridged; −1 when it joined nothing.
  double maxJoinGap() const { return maxJoinGap_; }

  /// Of one chain, both are the distance between its ends; of two, the gaps from the end of each to
  /// the start of the other; otherwise −1.
  double minEndGap() const { return minEndGap_; }
  double maxEndGap() const { return maxEndGap_; }

 private:
  static constexpr double kNoGap = -1.0;

  void place(crvLinkHandle const& link);
  void mergeChains();
  int mergeIntoAnother(int index);
  void measureEndGaps();

  Curves curves_;
  double tolerance_;
  std::vector<crvChainHandle> chains_;
  double maxJoinGap_ = kNoGap;
  double minEndGap_ = kNoGap;
  double maxEndGap_ = kNoGap;
};
