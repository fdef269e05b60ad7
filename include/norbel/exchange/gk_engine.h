#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/gk_observer.h>
#include <norbel/export.h>

class KVORStreamFormatter;

/// A named component that is started before conversions and stopped after them. It is in the
/// registry for as long as it lives. Callers serialise making, destroying, starting and stopping.
class NORBEL_API Gk_Engine : public Gk_Marker {
 public:
  explicit Gk_Engine(Gk_Marker const& marker);
  virtual ~Gk_Engine();
  Gk_Engine(Gk_Engine const&) = delete;
  Gk_Engine& operator=(Gk_Engine const&) = delete;

  /// These do nothing by default.
  virtual void setAmbient(bool ambient);
  virtual void startEngine();
  virtual void stopEngine();

  /// The name of the engine's format and the extension of the files that it writes; null by
  /// default.
  virtual char const* shortName() const;
  virtual char const* exportExtn() const;

  /// A new array of the patterns of the files that it reads; empty by default.
  virtual KVORDynamicArray<KVORString> fileSelector() const;

  /// Orders by name.
  bool operator<(Gk_Engine const& other) const { return Gk_Marker::operator<(other); }

  /// Both give the registry: the living engines, which it does not own, from the oldest on.
  static KVORDynamicArray<Gk_Engine*>& _engines();
  static KVORDynamicArray<Gk_Engine*>& fetchStack();

  /// Keeps the program's arguments, without copying them, for engines to read.
  static void setProgArgs(int count, char** arguments);
  static int argc;
  static char** argv;
};

/// The kernel's own engine, "Tavlo".
class NORBEL_API Gk_System : public Gk_Engine {
 public:
  /// Lives from the loading of the library to its unloading.
  static Gk_System Instance;

  Gk_System();

  void startEngine() override;
  void stopEngine() override;

  /// The starts so far less the stops, which may be negative.
  int startCount() const { return startCount_; }

  /// Writes nothing: the kernel keeps no account of its memory.
  void dumpMemStat(KVORStreamFormatter& out);

 private:
  int startCount_ = 0;
};

/// The phases of a translation. They wrap no observable until a converter gives them one.
class NORBEL_API Gk_ObserverUtil {
 public:
  static Gk_ObsWraper OndrexPhase;
  static Gk_ObsWraper CoreTransPhase;
  static Gk_ObsWraper CoreAssemblyBodyTransPhase;
  static Gk_ObsWraper CoreTplgyBodyTransPhase;
  static Gk_ObsWraper CoreSheetBodyTransPhase;
  static Gk_ObsWraper CoreWireBodyTransPhase;

  /// Called when the system engine starts from rest; it has nothing to do.
  static void initialize();
};
