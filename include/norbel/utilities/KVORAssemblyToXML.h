#pragma once

#include <norbel/export.h>

#include <cstdio>
#include <string>

/// Writes the product structure of an assembly as an E-BOM XML file: open it, write the header,
/// the structure and the end, and close it. The order of calls alone decides the nesting.
///
/// Texts are in ISO-8859-1; a null one leaves its attribute out. Every text handed over, by an
/// override too, is made with `new[]` and belongs to its receiver. Without an open file nothing is
/// written, and write errors are not reported.
class NORBEL_API KVORAssemblyToXML {
 public:
  /// The addresses that the root element names.
  struct HeaderURIs {
    std::string ebomNamespace = "urn:norbel:e-bom";
    std::string instanceNamespace = "http://www.w3.org/2000/10/XMLSchema-instance";
    std::string schemaLocation = "urn:norbel:e-bom:schema";
  };

  KVORAssemblyToXML() = default;

  /// Takes the addresses of `other`, but not its file.
  KVORAssemblyToXML(KVORAssemblyToXML& other);
  KVORAssemblyToXML& operator=(KVORAssemblyToXML const&) = delete;

  /// `<name`. Every element is written through this and the next two; names are not escaped. A
  /// null name, an empty one, or one with a blank, a control byte or any of "&'/<=>?! is
  /// reported and writes nothing.
  virtual void OpenElementStart(char const* name);

  /// `</name>`, or `/>` for a null name. A name that the above refuses is reported and writes
  /// nothing.
  virtual void CloseElement(char const* name);

  /// ` name="value"` with the value escaped; nothing for a null value. A name that an element could
  /// not have is reported and writes nothing.
  virtual void WriteAttribute(char const* name, char const* value);

  /// Closes the file.
  virtual ~KVORAssemblyToXML();

  /// Closes any open file, then creates or empties this one; false when it cannot.
  virtual bool OpenFile(char const* path);
  virtual void CloseFile();

  /// The XML declaration and the start tag of the root element.
  virtual void WriteHeader();

  /// Called by `CloseAssembly` after the end of the Root; by default writes nothing.
  virtual void WriteReferences();

  /// The name under which a part's file is written; by default a copy of the path.
  virtual void MapFileName(char const* path, char*& mapped);

  /// The "SourceUuid" and the "Type" of a file; by default null.
  [[nodiscard]] virtual char* GetUuid(char const* path);
  [[nodiscard]] virtual char* GetFileType(char const* path);

  HeaderURIs const& GetHeaderURIs() const { return uris_; }
  void SetHeaderURIs(HeaderURIs const& uris) { uris_ = uris; }

  /// `>`, a line feed, a blank, and the end tag of the root element.
  void OpenElementEnd();
  void WriteEOL();
  void WriteBlank();
  void WriteEnd();

  /// The total length of what replaces the reserved characters of the text; 0 for null.
  static int CountReservedCharacters(char const* text);

  /// A copy with entities for `"&'<>`, tab, line feed and carriage return, and `?` for the other
  /// bytes below 32, which XML cannot hold. Null when there is nothing to replace.
  static void ReplaceReservedCharacters(char const* text, char*& out);

  /// Open a Document down to its Root, in which the children follow.
  void OpenAssembly(char const* name, char const* path, char const* rootId);
  void OpenPart(char const* name, char const* path, char const* rootId);
  void CloseAssembly();
  void ClosePart();

  /// Opens a Child with its Position and its link to the Reference `refId`. A null transform is the
  /// identity.
  void OpenChild(char const* name, char const* id, char const* refId, double const* transform);
  void CloseChild();

  /// A whole Child; a null transform is the identity.
  void WritePartInstance(char const* name, char const* id, char const* refId,
                         double const* transform);

  /// A Position of 12 numbers: nine of a matrix, then three of a translation. Null writes the
  /// identity.
  void WriteTransform(double const* transform);

  /// The start tag of a Document, left open for further attributes.
  void OpenDocument(char const* name, char const* id, char const* path);

  /// A DocLink, alone or inside a PointsTo.
  void WriteDocLink(char const* id, char const* type);
  void WritePointsTo(char const* id, char const* type);

  /// A Rep whose Shape is the mapped file. `name` is not read.
  void WritePartShape(char const* name, char const* path, char const* repName);

  /// A Reference around that Rep.
  void WritePartReference(char const* name, char const* path, char const* repName);

  /// The Document of the mapped file, which is issued from `path`, and then the Document of `path`.
  /// `other` is not read.
  void WritePartDefinition(char const* name, char const* other, char const* path);

  /// The Document of `path` alone. `MapFileName` still sees the path; `other` is not read.
  void WritePartDefinitionOnly(char const* name, char const* other, char const* path);

 protected:
  /// Owned; null while no file is open.
  std::FILE* stream_ = nullptr;

 private:
  HeaderURIs uris_;
};
