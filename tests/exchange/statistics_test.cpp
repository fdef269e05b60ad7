/*
 * Checks the topology counts that a KVOIDocumentBRepInfo gives for a document built in memory. The
 * first getter asked converts the whole document, and later getters and copies of the object read
 * the same result. Source counts these conversions and can make them fail, while ask() turns a
 * getter call into a result code and a number. A conversion needs a converter, which the tests set
 * up themselves.
 */
#include <norbel/exchange/KVOIDocumentBRepInfo.h>
#include <norbel/exchange/KVORBRepImporter.h>

#include <gtest/gtest.h>

#include <memory>

#include "memory_exporter.h"
#include "properties_converter.h"
#include "shapes.h"

namespace {

using namespace example;
using norbel::kNotSupplied;
using Info = KVOIDocumentBRepInfo;
using Getter = KVOIResult (Info::*)(KVOIValue&) const;

// Here only Source returns this code, so a test that receives it knows the failure came through
// unchanged.
constexpr KVOIResult kOwnFailure = 0x1000077;
// The count stays at kEmpty if the getter leaves no number in the value, and reads kUntouched if
// the getter did not write to it.
constexpr int kEmpty = -1;
constexpr int kUntouched = -2;

/// A document with free geometry, which counts how often it is read and may fail in the middle.
struct Source : MemoryDocument {
  struct Exporter : MemoryExporter {
    explicit Exporter(Source& source) : MemoryExporter(source), source(source) {}
    KVOIResult GetNumberOfFreeSurfaces(int& count) override {
      count = 101;
      return 0;
    }
    KVOIResult GetNumberOfFreeCurves(int& count) override {
      count = 102;
      return 0;
    }
    KVOIResult GetNumberOfFreePoints(int& count) override {
      count = 103;
      return 0;
    }
    KVOIResult GetFaceFromShellAt(Id const& shell, int index, Id& face) override {
      Gk_ErrMgr::checkAbort();
      // The fixture's cube has six faces, so the conversion is already under way when index 4
      // fails.
      if (source.isDamaged && index == 4) return kOwnFailure;
      return MemoryExporter::GetFaceFromShellAt(shell, index, face);
    }
    Source& source;
  };

  KVOIResult GetExporter(KVORRepType const&, KVORExportRepresentationHandle& exporter) override {
    ++readings;
    exporter = new Exporter(*this);
    return 0;
  }

  int readings = 0;
  bool isDamaged = false;
};

using Answer = std::pair<long, int>;

Answer ask(Info const& info, Getter getter = &Info::GetSolidBodiesFaceCount) {
  KVOIValue value;
  value.SetData(new KVOIValueImpl(kUntouched));
  KVOIResult const result = (info.*getter)(value);
  int count = kEmpty;
  value.GetValue().GetValue(count);
  return {result, count};
}

/// A document that starts with one cube.
class Statistics : public testing::Test {
 protected:
  // The cube is added after `info` was built and is still counted, since the document is not read
  // before the first getter call.
  Statistics() { source->add(Body{.lumps = {lump(addCube(*source))}}); }

  Lump* lump(Shell* shell) { return source->addLump(shell); }
  Wire* wire(int points) { return addWire(*source, std::vector<KVORPoint3D>(points)); }
  Acorn* acorn() { return source->add(Acorn{{source->add(Vertex{}), source->add(Vertex{})}}); }

  // Must stay ahead of `info`, whose initialiser uses it; members are initialised in the order of
  // declaration.
  KVORHandle<Source> source = new Source;
  Info info{KVOIDocument(source)};
};

TEST_F(Statistics, EveryGetterGivesItsOwnCountFromOneConversion) {
  PropertiesConverter const properties;
  Source& s = *source;
  Lump* const hollow = lump(addClosedGrid(s, 3, 5));
  // The second shell joins an existing volume, so the body below has two lumps but three shells.
  hollow->volumes[0]->shells.push_back(addCylinder(s));
  s.add(Body{.lumps = {hollow, lump(addCylinder(s))}});
  s.add(Body{.lumps = {lump(addCube(s)), lump(addCylinder(s))},
             .shells = {addSheet(s)},
             .wires = {wire(3)},
             .acorns = {acorn()}});
  // A closed shell that belongs to no lump still counts towards a sheet body.
  s.add(Body{.shells = {addSheet(s), addSheet(s), addCylinder(s)}});
  for (int i = 0; i < 2; ++i) s.add(Body{.shells = {addSheet(s), addSheet(s)}});
  for (int i = 0; i < 4; ++i) s.add(Body{.wires = {wire(5)}});
  for (int i = 0; i < 5; ++i) s.add(Body{.acorns = {acorn()}});

  // Solid faces, for example, are 6 of the cube, 15 of the 3 by 5 grid and 3 of each of two
  // cylinders, 27 in all. A wire of 5 points has 4 edges, so four such bodies give 16. The body
  // counts by kind run from 1 to 5, which exposes getters that are mixed up.
  std::pair<Getter, int> const expected[] = {
      {&Info::GetBodyCount, 15},
      {&Info::GetMixedBodyCount, 1},
      {&Info::GetSolidBodyCount, 2},
      {&Info::GetSheetBodyCount, 3},
      {&Info::GetWireBodyCount, 4},
      {&Info::GetAcornBodyCount, 5},
      {&Info::GetMixedBodiesLumpCount, 2},
      {&Info::GetMixedBodiesShellCount, 3},
      {&Info::GetMixedBodiesFaceCount, 6 + 3 + 2},
      {&Info::GetMixedBodiesLoopCount, 6 + 4 + 2},
      {&Info::GetMixedBodiesCoedgeCount, 24 + 4 + 8},
      {&Info::GetMixedBodiesEdgeCount, 12 + 2 + 7 + 2},
      {&Info::GetMixedBodiesVertexCount, 8 + 6 + 3 + 2},
      {&Info::GetSolidBodiesLumpCount, 3},
      {&Info::GetSolidBodiesShellCount, 4},
      {&Info::GetSolidBodiesFaceCount, 6 + 15 + 2 * 3},
      {&Info::GetSolidBodiesLoopCount, 6 + 15 + 2 * 4},
      {&Info::GetSolidBodiesCoedgeCount, 24 + 60 + 2 * 4},
      {&Info::GetSolidBodiesEdgeCount, 12 + 30 + 2 * 2},
      {&Info::GetSolidBodiesVertexCount, 8 + 15},
      {&Info::GetSheetBodiesShellCount, 7},
      {&Info::GetSheetBodiesFaceCount, 6 * 2 + 3},
      {&Info::GetSheetBodiesLoopCount, 6 * 2 + 4},
      {&Info::GetSheetBodiesCoedgeCount, 6 * 8 + 4},
      {&Info::GetSheetBodiesEdgeCount, 6 * 7 + 2},
      {&Info::GetSheetBodiesVertexCount, 6 * 6},
      {&Info::GetWireBodiesEdgeCount, 4 * 4},
      {&Info::GetWireBodiesVertexCount, 4 * 5},
      {&Info::GetAcornBodiesVertexCount, 5 * 2},
      {&Info::GetFreeSurfacesCount, 101},
      {&Info::GetFreeCurvesCount, 102},
      {&Info::GetFreePointsCount, 103},
      {&Info::GetLocalCoordinateSystemCount, 0},
  };
  for (int row = 0; auto const& [getter, count] : expected) {
    EXPECT_EQ(ask(info, getter), Answer(0, count)) << "row " << row;
    ++row;
  }
  EXPECT_EQ(source->readings, 1);
}

TEST_F(Statistics, CopiesShareTheConversionAndKeepTheDocumentAlive) {
  PropertiesConverter const properties;
  Source const* const watched = source;
  // From here on `info`, and later its copy, keep the document alive; the raw pointer `watched`
  // does not.
  source = nullptr;
  Info copy{KVOIDocument()};
  // Assigned before the first conversion, so the single reading below proves shared state and not
  // merely a copied result.
  copy = info;
  EXPECT_EQ(ask(info), Answer(0, 6));
  EXPECT_EQ(ask(copy, &Info::GetWireBodiesEdgeCount), Answer(0, 0));
  EXPECT_EQ(watched->readings, 1);

  KVORValue value;
  EXPECT_EQ(static_cast<KVOIDocumentBRepInfoImpl*>(info.GetData())->Get("Free Surfaces", value),
            kNotSupplied);
  EXPECT_EQ(ask(info), Answer(0, 6)) << "a failed lookup is not remembered";
}

TEST_F(Statistics, AFailedConversionRunsOnceAndFailsEveryGetter) {
  PropertiesConverter const properties;
  source->isDamaged = true;
  EXPECT_EQ(ask(info).first, kOwnFailure);
  EXPECT_EQ(ask(info).first, kOwnFailure);
  // The body count fails as well, because the failure is kept for the conversion as a whole.
  EXPECT_EQ(ask(info, &Info::GetBodyCount).first, kOwnFailure);
  EXPECT_EQ(source->readings, 1);
}

TEST_F(Statistics, TryAgainAfterAMissingConverterOrAnAbort) {
  // Unlike a failed conversion, a missing converter is not remembered: the same object succeeds
  // once there is one. An abort leaves as an exception and is not remembered either.
  EXPECT_EQ(ask(info), Answer(kNotSupplied, kEmpty));
  PropertiesConverter const properties;
  Gk_ErrMgr::setAbort();
  EXPECT_THROW(ask(info), Gk_Abort);
  EXPECT_EQ(ask(info), Answer(0, 6));
}

TEST_F(Statistics, FailWithoutAnInformationObject) {
  struct Mute : KVORDocument {
    using KVORDocument::KVORDocument;
    KVOIResult GetImporter(KVORRepType const&, KVORImportRepresentationHandle& importer) override {
      importer = new KVORDefaultBRepImporter(*this);
      return 0;
    }
    // Reports success but leaves the pointer unset, which the getters must answer with
    // kNotSupplied.
    KVOIResult GetInformationObject(void*&, KVORString const&) override { return 0; }
  };
  KVORDocumentFactoryHandle const factory = KVORConverter::GetDocumentFactory();
  factory->RegisterDocumentType("PROPERTIES", [] { return std::make_unique<Mute>(""); });
  EXPECT_EQ(ask(info), Answer(kNotSupplied, kEmpty));
  EXPECT_EQ(ask(info), Answer(kNotSupplied, kEmpty));
  // The registration would otherwise last beyond this test, and Mute would answer where another
  // test expects no converter.
  factory->UnregisterDocumentType("PROPERTIES");
}

TEST_F(Statistics, SayWhatIsMissing) {
  struct Invalid : Info {
    using Info::Info;
    bool IsValid() const override { return false; }
  };
  PropertiesConverter const properties;
  // An invalid object refuses before it writes to the value, so -2 remains; the two cases below
  // empty the value and give -1.
  EXPECT_EQ(ask(Invalid(KVOIDocument(source))), Answer(0x100000a, kUntouched));
  EXPECT_EQ(ask(Info(KVOIDocument())), Answer(0x100000a, kEmpty));
  info.SetData(nullptr);
  EXPECT_EQ(ask(info), Answer(0x1000002, kEmpty));
  EXPECT_EQ(source->readings, 0);
}

}  // namespace
