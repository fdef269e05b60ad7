/*
 * Tests counted handles, aborts and reports, the folding of results and the delivery of events.
 * Lifetimes are checked through the static count in Link, which has to return to 0. The error
 * manager and the event bus are reached through static calls and outlive a test, so an abort must
 * be used up and a listener unsubscribed before the next one runs.
 */
#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVOREvent.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/gk_errmgr.h>

#include <gtest/gtest.h>

#include <functional>

#include "support/reports.h"

namespace {

struct Payload {
  virtual ~Payload() = default;
  int value = 42;
};

/// Its counted base is not its first one.
struct Link : Payload, KVORReferenceCount {
  static inline int alive = 0;
  explicit Link(Link* following = nullptr) : next(following) { ++alive; }
  // Leaves next empty, so a copy does not hold on to the links that follow the original.
  Link(Link const& other) : Payload(other), KVORReferenceCount(other) { ++alive; }
  ~Link() override { --alive; }
  KVORHandle<Link> next;
};

TEST(Handle, MayBeAssignedFromTheObjectThatItReleases) {
  KVORHandle<Link> head = new Link(new Link);
  // The old head is the only holder of next, so the handle must secure the new object before it
  // releases the old.
  head = head->next;
  EXPECT_EQ(Link::alive, 1);
  // Assigning the object already held: releasing first would destroy it, as nothing else refers to
  // it.
  head = head.get();
  EXPECT_EQ(head->value, 42);

  // The counted base lies behind Payload, so this conversion has to adjust the address, and the
  // last release must still destroy the whole Link.
  KVORHandle<KVORReferenceCount> base = head;
  EXPECT_TRUE(base == head);
  head = nullptr;
  EXPECT_EQ(Link::alive, 1);
  base = {};
  EXPECT_EQ(Link::alive, 0);
}

TEST(Handle, ACopiedObjectStartsWithoutReferences) {
  KVORHandle<Link> const original = new Link;
  // Had the copy taken over the original's count of 1, the temporary handle would lower it from 2
  // to 1 and the copy would never be freed.
  KVORHandle<Link>{new Link(*original)};
  EXPECT_EQ(Link::alive, 1);
}

TEST(ErrMgr, AnAbortUnwindsOnceAndReleasesEverything) {
  auto const algorithm = [] {
    KVORDynamicArray<KVORHandle<Link>> const work(3, new Link);
    Gk_ErrMgr::checkAbort();
  };
  Gk_ErrMgr::setAbort();
  EXPECT_THROW(algorithm(), Gk_Abort);
  EXPECT_EQ(Link::alive, 0);
  // The first run used up the abort, so this one finishes.
  EXPECT_NO_THROW(algorithm());
}

TEST(ErrMgr, ReportsGoToTheHandlerOrElseToStandardError) {
  Gk_ErrMgr::doAssert("gk_partition", 78);
  KVORAssert(true, "holds");
  KVORAssert(false, "broken");
  EXPECT_TRUE(reported({"gk_partition:78", "broken"}));

  // Without a handler the report goes to standard error. Its text holds a %s that must be printed
  // as it stands, not taken as a format.
  Gk_ErrMgr::setHandler(nullptr);
  testing::internal::CaptureStderr();
  Gk_ErrMgr::doAssert("gk_cone", 7, "100%s wrong");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "norbel: check failed (gk_cone:7): 100%s wrong\n");
}

TEST(Result, FoldingKeepsTheFirstFailureOrElseTheFirstCode) {
  constexpr long kFirst = 0x1000005, kSecond = 0x1000002;
  struct {
    long a, b, folded;
  } const cases[] = {
      {0, 2, 2}, {2, 0, 2}, {2, 3, 2}, {2, kFirst, kFirst}, {kFirst, kSecond, kFirst}};
  for (auto [a, b, folded] : cases) EXPECT_TRUE((KVOIResult(a) &= b) == folded) << a << " " << b;
  EXPECT_TRUE(KVOIResult(2).IsSuccess());
  EXPECT_TRUE(KVOIResult() == 0 && 0L == KVOIResult() && KVOIResult() != norbel::kNotSupplied);
}

struct Listener : KVOREventListener {
  explicit Listener(std::function<void(KVOREvent&)> action) : action(std::move(action)) {
    KVOREventBus::GetEventBus().Subscribe(this);
  }
  // The bus holds a plain pointer to the listener, which must be gone before the object is.
  ~Listener() override { KVOREventBus::GetEventBus().Unsubscribe(this); }
  void OnEvent(KVOREvent& event) override { action(event); }
  std::function<void(KVOREvent&)> action;
};

TEST(Events, TextsOfAnyLengthAreFormattedOnce) {
  std::string heard;
  Listener const listener([&](KVOREvent& event) {
    heard += event.IsKindOf("KVORWarningEvent") ? "!" : "";
    heard += dynamic_cast<KVORTextEvent&>(event).GetText().str();
  });
  // Much longer than a typical fixed buffer, and with % marks that a second round of formatting
  // would act upon.
  std::string const name = std::string(5000, 'x') + "%s%n";
  KVORMessageEvent::Fire("%s;", name.c_str());
  KVORWarningEvent::Fire("%d", 7);
  EXPECT_EQ(heard, name + ";!7");
}

TEST(Events, AListenerRemovedDuringADeliveryIsNotCalled) {
  std::unique_ptr<Listener> second;
  // Destroys the other listener while the bus is still delivering. It subscribed later, and the
  // bus must not go on to call it.
  Listener const first([&](KVOREvent&) { second.reset(); });
  second = std::make_unique<Listener>([](KVOREvent&) { ADD_FAILURE(); });
  KVOREvent event;
  KVOREventBus::Fire(event);
  EXPECT_EQ(second, nullptr);
}

}  // namespace
