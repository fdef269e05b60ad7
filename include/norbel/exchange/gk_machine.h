#pragma once

#include <norbel/export.h>

class Gk_Engine;
class KVOROption;

/// Runs the engines as a whole. Callers serialise starting and stopping.
class NORBEL_API Gk_Machine {
 public:
  /// Whether the engines run; false when the library is loaded.
  static bool stFlg;
  static bool areEnginesRunning();

  /// Starts the system engine, then the registered engines from the youngest to the oldest. The
  /// system engine is one of those too, and so is started twice.
  static void startAllEngines();

  /// Stops the registered engines in that same order, then the system engine once more.
  static void stopAllEngines();

  /// Asks the running kernel algorithm to stop.
  static void setAbort();

  /// Engines are not chosen by name: these give 0 and null for every name.
  static int setAmbient(char const* name);
  static Gk_Engine* findEngine(char const* name);

  /// The option stored under "/target/name", or null. The source format plays no part.
  static KVOROption* fetchBiOption(char const* name, char const* target, char const* source);
};
