/*
 * Writes an assembly structure as XML text straight to one stdio stream, tag by tag. No tree or
 * stack of open elements is kept, so callers must pair opens with closes in the right order
 * themselves. The larger methods are built from the small ones that open, fill and close a tag,
 * partly through local helpers that take the writer. All output ends in write or writeNumber,
 * which do nothing while no file is open. MapFileName, GetUuid and GetFileType supply optional
 * text, and a null answer leaves out its attribute.
 */
#include <norbel/utilities/KVORAssemblyToXML.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string_view>

#include "PrivateInterfaces/check.h"
#include "utilities/owned_text.h"

using norbel::Check;
using norbel::newText;
using norbel::OwnedText;
using norbel::require;

namespace {

using Writer = KVORAssemblyToXML;

// Goes out both on the E-BOM element and on each Exposition, so the two always agree.
constexpr char const* kFormatVersion = "0.2";

constexpr char const* kSource = "KVORAssemblyToXML";
constexpr Check kNoElementName{kSource, 1, "an element is started without a name"};
constexpr Check kNoAttributeName{kSource, 2, "an attribute is written without a name"};
constexpr Check kBadElementName{kSource, 3, "an element name holds what no XML name may hold"};
constexpr Check kBadAttributeName{kSource, 4, "an attribute name holds what no XML name may hold"};

/// An instance placed where its part was defined.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

/// What stands for a byte in an attribute value; empty when it stands for itself.
std::string_view replacementOf(char c) {
  // Tab, newline and return go out as character references because an XML parser turns literal
  // ones in an attribute into blanks. Other control bytes become "?", since XML 1.0 has no way to
  // hold them. The cast keeps bytes from 0x80 up from counting as negative, and so as control
  // bytes, where char is signed.
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return static_cast<unsigned char>(c) < ' ' ? "?" : "";
  }
}

std::string escaped(std::string_view text) {
  std::string result;
  for (char const& c : text) {
    std::string_view const replacement = replacementOf(c);
    result += replacement.empty() ? std::string_view(&c, 1) : replacement;
  }
  return result;
}

/// Whether a name, written as it stands, still reads as one name: not empty, and free of blanks,
/// control bytes and the bytes that end a name or start markup.
bool isWritableName(std::string_view name) {
  // Bytes from 0x80 up pass, and so does a colon, which lets a prefixed name through.
  constexpr std::string_view kEndsAName = "\"&'/<=>?!";
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
    return static_cast<unsigned char>(c) > ' ' && kEndsAName.find(c) == std::string_view::npos;
  });
}

// The one test for an open file that the text pieces need. Lengths are passed on because a view
// need not end in a null byte, and temporaries such as the result of escaped() live until the call
// returns.
void write(std::FILE* stream, std::initializer_list<std::string_view> pieces) {
  if (!stream) return;
  for (std::string_view const piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stream);
}

/// As "%28.15lf", but with a decimal point whatever locale the host program has chosen.
void writeNumber(std::FILE* stream, double value) {
  constexpr int kWidth = 28;
  constexpr int kDecimals = 15;
  // Room for the lowest double: 308 + 15 + 4 = 327 characters, where the 4 are the sign, the first
  // digit, the point and the terminating null.
  constexpr int kLongest = std::numeric_limits<double>::max_exponent10 + kDecimals + sizeof "-1.";

  char text[kLongest];
  *std::to_chars(text, std::end(text) - 1, value, std::chars_format::fixed, kDecimals).ptr = '\0';
  // Pads on the left and never cuts: 1.0 becomes 17 characters after 11 blanks, and a longer
  // number simply runs past the width.
  if (stream) std::fprintf(stream, "%*s", kWidth, text);
}

// Borrows both texts for the length of a call. A null value means that the attribute is left out.
struct Attribute {
  char const* name;
  char const* value;
};
using Attributes = std::initializer_list<Attribute>;

// Leaves the tag unfinished so that more attributes can follow; OpenElementEnd or
// CloseElement(nullptr) must end it.
void beginTag(Writer& out, char const* element, Attributes attributes) {
  out.OpenElementStart(element);
  for (auto const& [name, value] : attributes) out.WriteAttribute(name, value);
}

void startTag(Writer& out, char const* element, Attributes attributes = {}) {
  beginTag(out, element, attributes);
  out.OpenElementEnd();
}

void emptyElement(Writer& out, char const* element, Attributes attributes) {
  beginTag(out, element, attributes);
  out.CloseElement(nullptr);
}

void startLine(Writer& out, char const* element, Attributes attributes = {}) {
  startTag(out, element, attributes);
  out.WriteEOL();
}

// The elements are given innermost first, since they are closed in the order of the list.
void endLines(Writer& out, std::initializer_list<char const*> elements) {
  for (char const* element : elements) {
    out.CloseElement(element);
    out.WriteEOL();
  }
}

/// Takes over the answer of a hook, and writes it if there is one.
void writeAnswer(Writer& out, char const* attribute, char* answer) {
  if (OwnedText const value{answer}) out.WriteAttribute(attribute, value.get());
}

// The mapper hands over its text through the reference. Starting from null makes the result empty
// if it sets nothing.
OwnedText mappedName(Writer& out, char const* path) {
  char* mapped = nullptr;
  out.MapFileName(path, mapped);
  return OwnedText(mapped);
}

// Leaves Document, Exposition, Structure and Root open. CloseAssembly and ClosePart end Root first
// and leave the other three to closeStructure.
void openStructure(Writer& out, char const* type, char const* name, char const* path,
                   char const* rootId) {
  beginTag(out, "Document", {{"Name", name}, {"Identifier", path}, {"FilePath", path}});
  writeAnswer(out, "SourceUuid", out.GetUuid(path));
  // The kind of structure, Assembly or Part, and not the answer of GetFileType that OpenDocument
  // writes under the same attribute name.
  out.WriteAttribute("Type", type);
  out.OpenElementEnd();
  out.WriteEOL();
  startLine(out, "Exposition", {{"Version", kFormatVersion}});
  startLine(out, "Structure");
  startLine(out, "Root", {{"Name", name}, {"Identifier", rootId}});
}

void closeStructure(Writer& out) { endLines(out, {"Structure", "Exposition", "Document"}); }

void writeSourceDocument(Writer& out, char const* name, char const* path) {
  out.OpenDocument(name, path, path);
  out.CloseElement(nullptr);
  out.WriteEOL();
}

}  // namespace

// Copies the URIs but not the stream, which two writers would otherwise both close.
KVORAssemblyToXML::KVORAssemblyToXML(KVORAssemblyToXML& other) : uris_(other.uris_) {}

KVORAssemblyToXML::~KVORAssemblyToXML() { KVORAssemblyToXML::CloseFile(); }

// Ends any earlier file first, so one writer can serve several files in turn. An existing file is
// emptied, and a null path gives false. The header is left to WriteHeader.
bool KVORAssemblyToXML::OpenFile(char const* path) {
  KVORAssemblyToXML::CloseFile();
  if (path) stream_ = std::fopen(path, "w+");
  return stream_ != nullptr;
}

void KVORAssemblyToXML::CloseFile() {
  if (stream_) std::fclose(stream_);
  // Makes a second close harmless and turns later writes into no-ops.
  stream_ = nullptr;
}

void KVORAssemblyToXML::OpenElementStart(char const* name) {
  if (require(name != nullptr, kNoElementName) && require(isWritableName(name), kBadElementName)) {
    write(stream_, {"<", name});
  }
}

void KVORAssemblyToXML::OpenElementEnd() { write(stream_, {">"}); }

// A null name ends the start tag still being written with "/>"; a given name writes a separate end
// tag.
void KVORAssemblyToXML::CloseElement(char const* name) {
  if (name) {
    if (require(isWritableName(name), kBadElementName)) write(stream_, {"</", name, ">"});
  } else {
    write(stream_, {"/>"});
  }
}

// Takes the value unescaped. A null value is skipped before the name is even checked, while an
// empty one is still written as an empty attribute.
void KVORAssemblyToXML::WriteAttribute(char const* name, char const* value) {
  if (value && require(name != nullptr, kNoAttributeName) &&
      require(isWritableName(name), kBadAttributeName)) {
    write(stream_, {" ", name, "=\"", escaped(value), "\""});
  }
}

void KVORAssemblyToXML::WriteEOL() { write(stream_, {"\n"}); }

void KVORAssemblyToXML::WriteBlank() { write(stream_, {" "}); }

// Leaves the E-BOM element open for WriteEnd to close.
void KVORAssemblyToXML::WriteHeader() {
  write(stream_, {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"});
  write(stream_, {"<!-- Data generated with Ondrex R14 E-Bom XML Generator -->\n"});
  write(stream_, {"<E-BOM xmlns=\"", escaped(uris_.ebomNamespace), "\" "});
  write(stream_, {" Version=\"", kFormatVersion, "\""});
  write(stream_, {" xmlns:xsi=\"", escaped(uris_.instanceNamespace), "\" \n"});
  write(stream_, {" xsi:schemaLocation=\"", escaped(uris_.schemaLocation), "\" >\n"});
}

void KVORAssemblyToXML::WriteEnd() { write(stream_, {"</E-BOM>"}); }

void KVORAssemblyToXML::WriteReferences() {}

// The caller owns the text it gets, here a plain copy of the path.
void KVORAssemblyToXML::MapFileName(char const* path, char*& mapped) {
  mapped = path ? newText(path) : nullptr;
}

char* KVORAssemblyToXML::GetUuid(char const*) { return nullptr; }

char* KVORAssemblyToXML::GetFileType(char const*) { return nullptr; }

// Adds up the lengths of the replacements, not the number of characters replaced: a<b&c gives 4 +
// 5 = 9. Zero means that the text can be written as it is.
int KVORAssemblyToXML::CountReservedCharacters(char const* text) {
  int length = 0;
  for (; text && *text; ++text) length += static_cast<int>(replacementOf(*text).size());
  return length;
}

// Gives null when there is nothing to replace, also for null text, and the caller then goes on
// with its own text. Otherwise the caller owns the new one.
void KVORAssemblyToXML::ReplaceReservedCharacters(char const* text, char*& out) {
  out = CountReservedCharacters(text) == 0 ? nullptr : newText(escaped(text));
}

void KVORAssemblyToXML::OpenAssembly(char const* name, char const* path, char const* rootId) {
  openStructure(*this, "Assembly", name, path, rootId);
}

void KVORAssemblyToXML::OpenPart(char const* name, char const* path, char const* rootId) {
  openStructure(*this, "Part", name, path, rootId);
}

void KVORAssemblyToXML::CloseAssembly() {
  endLines(*this, {"Root"});
  // Whatever this writes lands after Root but still inside Structure.
  WriteReferences();
  WriteEOL();
  closeStructure(*this);
}

void KVORAssemblyToXML::ClosePart() {
  endLines(*this, {"Root"});
  closeStructure(*this);
}

// Reads twelve numbers, V1 to V9 and then T1 to T3, in the order of the array; null stands for the
// identity. No line end follows Position, so callers add their own.
void KVORAssemblyToXML::WriteTransform(double const* transform) {
  if (!transform) transform = kIdentity;
  WriteEOL();
  startTag(*this, "Position");
  for (char const* entry :
       {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"}) {
    WriteEOL();
    startTag(*this, entry);
    writeNumber(stream_, *transform++);
    CloseElement(entry);
  }
  CloseElement("Position");
}

// Child stays open after its RefLink until CloseChild, which begins with the line end that is
// still owed here.
void KVORAssemblyToXML::OpenChild(char const* name, char const* id, char const* refId,
                                  double const* transform) {
  WriteEOL();
  startTag(*this, "Child", {{"Name", name}, {"Identifier", id}});
  WriteTransform(transform);
  WriteEOL();
  emptyElement(*this, "RefLink", {{"Id", refId}});
}

void KVORAssemblyToXML::CloseChild() {
  WriteEOL();
  endLines(*this, {"Child"});
}

void KVORAssemblyToXML::WritePartInstance(char const* name, char const* id, char const* refId,
                                          double const* transform) {
  OpenChild(name, id, refId, transform);
  CloseChild();
}

// Stops inside the start tag: WritePartDefinition goes on with content, while writeSourceDocument
// closes it at once as an empty element.
void KVORAssemblyToXML::OpenDocument(char const* name, char const* id, char const* path) {
  beginTag(*this, "Document", {{"Name", name}});
  writeAnswer(*this, "Type", GetFileType(path));
  WriteAttribute("Identifier", id);
  WriteAttribute("FilePath", path);
  writeAnswer(*this, "SourceUuid", GetUuid(path));
}

void KVORAssemblyToXML::WriteDocLink(char const* id, char const* type) {
  emptyElement(*this, "DocLink", {{"Id", id}, {"Type", type}});
}

void KVORAssemblyToXML::WritePointsTo(char const* id, char const* type) {
  startTag(*this, "PointsTo");
  WriteDocLink(id, type);
  endLines(*this, {"PointsTo"});
}

// The mapped path identifies both Rep and Shape, and the file type is asked of it too, not of the
// original path.
void KVORAssemblyToXML::WritePartShape(char const*, char const* path, char const* repName) {
  OwnedText const mapped = mappedName(*this, path);
  startLine(*this, "Rep", {{"Name", repName}, {"Identifier", mapped.get()}});
  beginTag(*this, "Shape", {{"Id", mapped.get()}});
  writeAnswer(*this, "Type", GetFileType(mapped.get()));
  CloseElement(nullptr);
  WriteEOL();
  endLines(*this, {"Rep"});
}

void KVORAssemblyToXML::WritePartReference(char const* name, char const* path,
                                           char const* repName) {
  WriteEOL();
  startLine(*this, "Reference", {{"Name", name}, {"Identifier", name}});
  WritePartShape(name, path, repName);
  CloseElement("Reference");
}

// Writes two documents: one under the mapped path, whose IssuedFrom names the original path, and
// then the source document with that path as its Identifier, which is what the link refers to.
void KVORAssemblyToXML::WritePartDefinition(char const* name, char const*, char const* path) {
  OwnedText const mapped = mappedName(*this, path);
  WriteEOL();
  OpenDocument(name, mapped.get(), mapped.get());
  OpenElementEnd();
  WriteEOL();
  startLine(*this, "IssuedFrom");
  // Without a file type there is no link, and IssuedFrom stays empty.
  if (OwnedText const type{GetFileType(path)}) WriteDocLink(path, type.get());
  WriteEOL();
  endLines(*this, {"IssuedFrom", "Document"});
  writeSourceDocument(*this, name, path);
}

void KVORAssemblyToXML::WritePartDefinitionOnly(char const* name, char const*, char const* path) {
  mappedName(*this, path);  // A mapper records every path that it sees.
  WriteEOL();
  writeSourceDocument(*this, name, path);
}
