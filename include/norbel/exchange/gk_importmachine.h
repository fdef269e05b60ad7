#pragma once

#include <norbel/base/gk_observer.h>
#include <norbel/export.h>

/// The options and callbacks of an import. `target` and `source` are the X-types of the two
/// documents. An option is read through `Gk_Machine::fetchBiOption`; one that is missing or of
/// another type gives the default.
class NORBEL_API Gk_ImportMachine {
 public:
  /// Whether to split entities before the import; false by default.
  static bool filterForProcessPreImport(char const* target, char const* source);

  /// Whether to import free parts, and bodies as topology, trimmed surfaces, wires and points; all
  /// true by default.
  static bool filterForFree(char const* target, char const* source);
  static bool filterForTplgy(char const* target, char const* source);
  static bool filterForTrim(char const* target, char const* source);
  static bool filterForWire(char const* target, char const* source);
  static bool filterForPoint(char const* target, char const* source);

  /// Whether topology that is not imported as such becomes trimmed surfaces, or else wires; both
  /// true by default.
  static bool adapterForTplgyToTrim(char const* target, char const* source);
  static bool adapterForTplgyToWire(char const* target, char const* source);

  /// Whether to stitch the source's own trimmed surfaces, and those made from topology; both true
  /// by default.
  static bool flagForTrimStitch(char const* target, char const* source);
  static bool flagForTplgyToTrimStitch(char const* target, char const* source);

  /// Whether to import assemblies, to make free parts of them, and to flatten them; all true by
  /// default.
  static bool filterForAssem(char const* target, char const* source);
  static bool adapterForAssemToFree(char const* target, char const* source);
  static bool adapterForAssemToFlattenFree(char const* target, char const* source);

  /// Whether free parts become an assembly; false by default.
  static bool flagForFreeAsAssem(char const* target, char const* source);

  /// Whether to scale the result, and by how much; false and 1 by default.
  static bool filterForApplyScalePostImport(char const* target, char const* source);
  static double valueForScalePostImport(char const* target, char const* source);

  /// 1 when the option to repair the result is true, and otherwise 0.
  static double filterForRepairPostImport(char const* target, char const* source);

  /// The observers of a kind of entity, which are kept under the key
  /// "/target/Import/Callbacks/source!entity". Without `create` the wrapper may be empty.
  static Gk_ObsWraper fetchCallbackForEntity(char const* entity, char const* target,
                                             char const* source, bool create);

  /// Adds an observer, which is not owned: clear the list before it dies.
  static void setCallbackForEntity(char const* entity, char const* target, char const* source,
                                   Gk_Observer* observer);
  static void clearCallbackForEntity(char const* entity, char const* target, char const* source);
};
