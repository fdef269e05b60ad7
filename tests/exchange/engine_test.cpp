/*
 * Checks that engines register themselves for as long as they live, and that the machine starts
 * and stops them in the right order. `LoggingEngine` writes each call to a shared string, from
 * which the tests read the order and the state of the system engine.
 */
#include <norbel/exchange/gk_engine.h>
#include <norbel/exchange/gk_machine.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// Logs its name with the system engine's count, and "!" while the engines are said to run.
struct LoggingEngine : Gk_Engine {
  LoggingEngine(char const* name, std::string& log) : Gk_Engine(name), log(log) {}

  void startEngine() override { write("+"); }
  void stopEngine() override {
    write("-");
    dependant.reset();
  }

  void write(char const* sign) {
    log += sign + (name() + std::to_string(Gk_System::Instance.startCount()));
    log += Gk_Machine::areEnginesRunning() ? "! " : " ";
  }

  // Must outlive the engine, so the tests declare the string first.
  std::string& log;
  std::unique_ptr<Gk_Engine> dependant;
};

TEST(Engines, AreRegisteredWhileTheyLive) {
  KVORDynamicArray<Gk_Engine*> const& registry = Gk_Engine::fetchStack();
  {
    auto first = std::make_unique<Gk_Engine>("Zeta");
    Gk_Engine const second("Alpha");
    EXPECT_TRUE(second < *first && !(*first < second));
    EXPECT_EQ(registry.size(), 3);
    first.reset();
    // Removing the older engine from the middle keeps the order of the rest.
    EXPECT_EQ(registry.back(), &second);
  }
  ASSERT_EQ(registry.size(), 1);
  EXPECT_EQ(registry[0], &Gk_System::Instance);
  EXPECT_STREQ(registry[0]->name(), "Tavlo");
}

TEST(Engines, StartAndStopFromTheYoungestWhileTheSystemEngineRuns) {
  std::string log;
  LoggingEngine a("a", log), b("b", log);
  EXPECT_FALSE(Gk_Machine::areEnginesRunning());

  Gk_Machine::startAllEngines();
  EXPECT_TRUE(Gk_Machine::areEnginesRunning());
  EXPECT_EQ(Gk_System::Instance.startCount(), 2);

  Gk_Machine::stopAllEngines();
  EXPECT_FALSE(Gk_Machine::areEnginesRunning());
  EXPECT_EQ(Gk_System::Instance.startCount(), 0);
  // No "!" appears: the engines count as running only between the two calls, not during them. The
  // system engine's count is 1 while the others start and 2 while they stop.
  EXPECT_EQ(log, "+b1 +a1 -b2 -a2 ");
}

TEST(Engines, MayDestroyOthersAsTheyStop) {
  std::string log;
  auto older = std::make_unique<LoggingEngine>("a", log);
  LoggingEngine owner("b", log);
  owner.dependant = std::move(older);
  Gk_Machine::startAllEngines();
  Gk_Machine::stopAllEngines();
  // There is no "-a": `b` destroyed it while stopping, and the walk over the registry must cope
  // with that.
  EXPECT_EQ(log, "+b1 +a1 -b2 ");
}

TEST(Machine, PassesOnAnAbort) {
  Gk_Machine::setAbort();
  EXPECT_THROW(Gk_ErrMgr::checkAbort(), Gk_Abort);
}

}  // namespace
