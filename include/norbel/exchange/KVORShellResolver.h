#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/export.h>
#include <norbel/framework/KVORIdentifier.h>

/// Sorts loose faces into shells: the groups that hang together by shared edges.
class NORBEL_API KVORShellResolver {
 public:
  /// Resolves the shells at once, in linear time, and empties `faces`. Only the given faces join a
  /// shell or connect others; one that is given twice may form a second shell. The exporter is not
  /// owned. Where it tells no topology, every face is a shell.
  KVORShellResolver(KVORBRepExporter* exporter, KVORDynamicArray<KVORIdentifier>& faces);

  int GetNumberOfShells() const { return shells_.size(); }

  /// The faces of a shell, breadth first from the one that was given first. The array is shared
  /// with the resolver; for an index out of range it is empty.
  KVORDynamicArray<KVORIdentifier> GetShell(int index) const;

  /// A new array of the face across each coedge that has a partner, repeats included. Across a seam
  /// lies the face itself.
  KVORDynamicArray<KVORIdentifier> GetConnectedFaces(KVORIdentifier const& face) const;

 private:
  KVORBRepExporter* exporter_;
  KVORDynamicArray<KVORDynamicArray<KVORIdentifier>> shells_;
};
