/*
 * Runs the default B-rep importer on small in-memory bodies and checks which steps it takes, which
 * stage events it fires, how units become a scale and which vertices a coedge gets. The fixture
 * pairs a source in inches with a target that has no unit, and listens on the global event bus.
 * Options live in a global store, where they are filed under a format name; the fixture empties it
 * after each test. The last tests read those options through the import machine's filters and look
 * at its callbacks.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/base/KVORStartConversionStageEvent.h>
#include <norbel/exchange/KVORBRepExporterDelegator.h>
#include <norbel/exchange/KVORBRepImporter.h>
#include <norbel/exchange/gk_importmachine.h>
#include <norbel/framework/KVORConverter.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "memory_exporter.h"
#include "shapes.h"

namespace {

using namespace example;
using norbel::kNotSupplied;
using Id = KVORIdentifier;
using Name = KVOROptionName;

// Files the option under the format of the fixture's target, so an importer for another format
// does not see it.
void storeStepOption(KVORString const& name, KVORValue const& value) {
  Gk_OptionDoc::storeOption("/XStep/" + name, value);
}

/// A source and a target, and the stage events that were fired.
class Import : public testing::Test, KVOREventListener {
 protected:
  using Stages = std::vector<std::tuple<std::string, double, bool>>;

  Import() { KVOREventBus::GetEventBus().Subscribe(this); }
  ~Import() override {
    // The bus outlives the fixture and would otherwise keep a listener that is gone.
    KVOREventBus::GetEventBus().Unsubscribe(this);
    // Stored options would carry over into the next test.
    Gk_OptionDoc::clearOptions();
  }

  void OnEvent(KVOREvent& event) override {
    // The cast to a reference throws for any other kind of event, so an unexpected one fails the
    // test.
    auto const& stage = dynamic_cast<KVORStartConversionStageEvent&>(event);
    stages.emplace_back(stage.GetStageName(), stage.GetWeight(), stage.IsFinished());
  }

  // Declared before the exporter, which is constructed from it.
  MemoryDocument source{KVORUnit::kInch};
  MemoryExporter exporter{source};
  KVORDocument target{"XStep"};
  Stages stages;
};

/// Logs each step as its name, the view that it was handed, and "+" if it is to stitch.
struct RecordingImporter : KVORDefaultBRepImporter {
  using KVORDefaultBRepImporter::KVORDefaultBRepImporter;

  // Declines after logging, so that ImportSolid moves on and the log shows what comes next.
  KVOIResult ImportTopology(KVORBRepExporter* from, void* body, Gk_ImportContext*) override {
    record("topology", from, body);
    return kNotSupplied;
  }
  KVOIResult ImportTrim(KVORBRepExporter* from, void* body, Gk_ImportContext*,
                        bool stitch) override {
    record(stitch ? "trim+" : "trim", from, body);
    return kNotSupplied;
  }
  // The one step that reports success, which gives ImportSolid its result of 0.
  KVOIResult ImportWire(KVORBRepExporter* from, void* body, Gk_ImportContext*) override {
    record("wire", from, body);
    return 0;
  }

  void record(std::string step, KVORBRepExporter* from, void* body) {
    // A view stands in front of the real exporter when topology is offered as trim or wire. It is
    // noted in the log and then replaced by its delegate, so the comparison below holds for direct
    // steps and views alike.
    if (auto* const view = dynamic_cast<KVORBRepExporterDelegator*>(from)) {
      KVORBRepExporterHandle const held = view;  // Its release must not delete the view.
      step += dynamic_cast<KVORTopologyAsTrim*>(view) ? "(as trim)" : "(as wire)";
      from = view->GetDelegate();
    }
    EXPECT_EQ(body, from) << "the test passes the exporter as the body";
    log += step + " ";
  }

  std::string log;
};

TEST_F(Import, OptionsChooseTheSteps) {
  KVORString const& topology = Name::Import_Mode_Solid_Tplgy;
  KVORString const& asTrim = Name::Import_Mode_Solid_Tplgy_false_Trim;
  KVORString const& asWire = Name::Import_Mode_Solid_Tplgy_false_Wire;
  KVORString const& stitch = Name::Import_Mode_Solid_Trim_true_Stitch;
  KVORString const& viewStitch = Name::Import_Mode_Solid_Tplgy_false_Trim_true_Stitch;
  // Each case lists the options that are off. Without topology and stitch, the log reads "trim+(as
  // trim) trim wire": the view has its own stitch option, so only the direct trim loses its plus.
  // Turning off solid trim and wire changes nothing here. With the view as wire, trim and wire
  // still follow, although that step returned 0.
  std::pair<std::vector<KVORString>, char const*> const cases[] = {
      {{}, "topology trim+ wire "},
      {{Name::Import_Mode_Solid_Trim, Name::Import_Mode_Solid_Wire}, "topology trim+ wire "},
      {{topology, stitch}, "trim+(as trim) trim wire "},
      {{topology, viewStitch}, "trim(as trim) trim+ wire "},
      {{topology, asTrim}, "wire(as wire) trim+ wire "},
      {{topology, asTrim, asWire}, "trim+ wire "},
  };
  Gk_ImportContext context = Gk_ImportContext::between(target, source);
  for (auto const& [switchedOff, steps] : cases) {
    // Options from the previous case would otherwise add up.
    Gk_OptionDoc::clearOptions();
    for (KVORString const& name : switchedOff) storeStepOption(name, false);
    RecordingImporter importer(target);
    // The body travels as a void pointer, so the cast makes its address that of the base class
    // with which record compares it.
    EXPECT_EQ(importer.ImportSolid(&exporter, static_cast<KVORBRepExporter*>(&exporter), &context),
              0);
    EXPECT_EQ(importer.log, steps);
  }

  RecordingImporter importer(target);
  // Without an exporter or a context, no step may run, which the empty log confirms.
  EXPECT_EQ(importer.ImportSolid(nullptr, nullptr, &context), kNotSupplied);
  EXPECT_EQ(importer.ImportSolid(&exporter, nullptr, nullptr), kNotSupplied);
  EXPECT_EQ(importer.ImportTopologyAsTrim(nullptr, nullptr, &context, true), kNotSupplied);
  EXPECT_EQ(importer.ImportTopologyAsWire(nullptr, nullptr, &context), kNotSupplied);
  EXPECT_EQ(importer.log, "");
  // The plain importer has no step that succeeds, so the whole solid is not supplied.
  EXPECT_EQ(KVORDefaultBRepImporter(target).ImportSolid(&exporter, nullptr, &context),
            kNotSupplied);
}

TEST_F(Import, AnnouncesTheStageWithTheWeightOfTheTargetFormat) {
  // Format names must match exactly, including case: "xstep" and "XStep2" get 0.6 like an unknown
  // format. The first pair fixes the type for the braces after it.
  for (auto const& [format, weight] : {std::pair{"XVda", 1.0},
                                       {"XStep", 1.0},
                                       {"XIges", 1.0},
                                       {"XQuorixV4", 1.0},
                                       {"XQuorixV5", 1.0},
                                       {"JT", 1.0},
                                       {"xstep", 0.6},
                                       {"XStep2", 0.6},
                                       {"", 0.6}}) {
    stages.clear();
    KVORDocument document(format);
    EXPECT_EQ(KVORDefaultBRepImporter(document).DoImport(&exporter), 2);
    // One event opens the stage and one closes it, both with the same weight.
    EXPECT_EQ(stages, (Stages{{"Body", weight, false}, {"Body", weight, true}})) << format;
  }
}

TEST_F(Import, UsesASuppliedContextAsItIs) {
  KVORDocument own("Other", KVORUnit::kMetre);
  // The context names the XStep target while the importer belongs to a document of format "Other".
  // The weight of 1.0, not 0.6, shows that the context decides, and the scale of 3 is not worked
  // out anew from the units.
  Gk_ImportContext context{&target, &source, KVORMorph3D(3.0)};
  EXPECT_EQ(KVORDefaultBRepImporter(own).ImportBRep(&exporter, &context), 2);
  EXPECT_EQ(stages, (Stages{{"Body", 1.0, false}, {"Body", 1.0, true}}));
  EXPECT_EQ(context.morph.scaleFactor(), 3.0);
}

TEST_F(Import, RefusesWithoutAnEvent) {
  // Differs from the default exporter only in its type, which is enough to be refused.
  struct MeshExporter : KVORDefaultBRepExporter {
    using KVORDefaultBRepExporter::KVORDefaultBRepExporter;
    KVORRepType const& GetType() const override { return KvorMesh; }
  } mesh(source);
  KVORDefaultBRepExporter homeless(nullptr);

  KVORDefaultBRepImporter importer(target);
  EXPECT_EQ(importer.DoImport(nullptr), kNotSupplied);
  EXPECT_EQ(importer.DoImport(&mesh), kNotSupplied);
  EXPECT_EQ(importer.DoImport(&homeless), kNotSupplied);
  EXPECT_EQ(KVORDefaultBRepImporter(nullptr).DoImport(&exporter), kNotSupplied);
  EXPECT_EQ(importer.SetUnit(nullptr), kNotSupplied);
  // Covers all the calls above: a refusal comes before the stage is announced.
  EXPECT_EQ(stages, Stages());
}

TEST_F(Import, ScalesOnlyBetweenTwoKnownUnits) {
  // The target has no unit yet, so the scale is 1 in both directions.
  EXPECT_EQ(Gk_ImportContext::between(target, source).morph.scaleFactor(), 1.0);
  EXPECT_EQ(Gk_ImportContext::between(source, target).morph.scaleFactor(), 1.0);
  target.SetUnit(KVORUnit::kCentimetre);
  // A source length of 1 inch becomes 2.54 in a target that counts in centimetres.
  EXPECT_DOUBLE_EQ(Gk_ImportContext::between(target, source).morph.scaleFactor(), 2.54);
}

TEST_F(Import, AConversionGivesTheTargetTheUnitThatItLacks) {
  struct Target : KVORDocument {
    using KVORDocument::KVORDocument;
    // The converter gets its importer from the target document, so the override supplies the
    // default one.
    KVOIResult GetImporter(KVORRepType const&, KVORImportRepresentationHandle& importer) override {
      importer = new KVORDefaultBRepImporter(*this);
      return 0;
    }
  } converted("XIges");

  KVORUnit unit = KVORUnit::kUnknown;
  EXPECT_EQ(KVORConverter().Convert(source, converted), 0);
  EXPECT_EQ(converted.GetUnit(unit), 0);
  // The target had no unit of its own and takes over the inch of the source.
  EXPECT_EQ(unit, KVORUnit::kInch);
  EXPECT_EQ(stages.size(), 2U);
}

TEST_F(Import, CoedgesRunHeadToTailAroundALoop) {
  KVORDefaultBRepImporter importer(target);
  for (Face* face : addCube(source)->faces) {
    std::vector<Coedge*> const& coedges = face->loops[0]->coedges;
    for (int i = 0; i < 4; ++i) {
      Id start, end, nextStart;
      importer.GetCoedgeStartVertex(&exporter, exporter.identify(coedges[i]), start);
      importer.GetCoedgeEndVertex(&exporter, exporter.identify(coedges[i]), end);
      // The remainder leads from the last coedge back to the first, so the closing corner is
      // checked as well.
      importer.GetCoedgeStartVertex(&exporter, exporter.identify(coedges[(i + 1) % 4]), nextStart);
      // Without this, one and the same vertex for all calls would pass the next check. That check
      // in turn needs the vertices swapped where a coedge runs against its edge.
      EXPECT_NE(start, end);
      EXPECT_EQ(end, nextStart);
    }
  }
}

TEST_F(Import, CoedgeVerticesMakeDoWithWhatTheExporterTells) {
  // Withholds the direction of a coedge against its edge and answers everything else.
  struct Unoriented : MemoryExporter {
    using MemoryExporter::MemoryExporter;
    KVOIResult GetCoedgeEdgeOrientation(Id const&, bool&) override { return kNotSupplied; }
  } unoriented(source);
  KVORDefaultBRepImporter importer(target);

  Id vertex;
  Id const closed = exporter.identify(addCylinder(source)->faces[0]->loops[0]->coedges[0]);
  // A closed edge without vertices is no failure: the result is 0 and the identifier stays
  // invalid. A missing exporter gets the same answer.
  EXPECT_EQ(importer.GetCoedgeStartVertex(&exporter, closed, vertex), 0);
  EXPECT_EQ(importer.GetCoedgeEndVertex(nullptr, closed, vertex), 0);
  EXPECT_FALSE(vertex.IsValid());

  Coedge* const backward = addSheet(source)->faces[1]->loops[0]->coedges[3];
  // The case proves something only if the coedge runs backward, so the test stops otherwise.
  ASSERT_FALSE(backward->forward);
  importer.GetCoedgeStartVertex(&unoriented, unoriented.identify(backward), vertex);
  // With no orientation to go by, the edge is taken as forward: its own start is returned, where a
  // known backward direction would call for its end.
  EXPECT_EQ(vertex, unoriented.identify(backward->edge->start));
}

TEST_F(Import, AViewPassesOnOnlyTheAttributeExporter) {
  // Gives the source a body, so a count that was passed on would show.
  source.add(Body{});
  KVORTopologyAsTrim view(&exporter);
  KVORAttributeExporter unrelated;
  // A pointer to something unrelated reveals whether a query wrote to it: a view without a
  // delegate leaves it alone, while the exporter behind a view sets it to null.
  KVORAttributeExporter* attributes = &unrelated;
  int count = -1;
  EXPECT_EQ(view.GetDocument(), &source);
  EXPECT_TRUE(view.IsExporter() && view.GetType() == KVORRepType("BRep"));
  EXPECT_EQ(view.GetNumberOfBodies(count), kNotSupplied);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(KVORTopologyAsWire(nullptr).GetAttributeExporter(attributes), kNotSupplied);
  EXPECT_EQ(attributes, &unrelated);
  EXPECT_EQ(view.GetAttributeExporter(attributes), 0x1000002);
  EXPECT_EQ(attributes, nullptr);
}

TEST(DefaultExporter, WritesOnlyAFewOfItsAnswers) {
  KVORDefaultBRepExporter exporter(nullptr);
  bool precise = false;
  double tolerance = 0.5;
  EXPECT_EQ(exporter.IsVertexPrecise({}, precise, tolerance), 0x1000005);
  EXPECT_FALSE(precise);
  // Edges are declared precise where vertices are not, under the same result code; the tolerance
  // keeps its 0.5 in both calls.
  EXPECT_EQ(exporter.IsEdgePrecise({}, precise, tolerance), 0x1000005);
  EXPECT_TRUE(precise);
  EXPECT_EQ(tolerance, 0.5);

  // Any pointer that is not null will do, since it is never followed. The query must null it even
  // though it supplies nothing.
  auto* geometry = reinterpret_cast<KVORGeometryExporter*>(&exporter);
  EXPECT_EQ(exporter.GetGeometryExporter(geometry), kNotSupplied);
  EXPECT_EQ(geometry, nullptr);

  // Starts at a value other than 0, so the write shows in spite of the failing result.
  auto preference = KVORBRepExporter::KVOREdgeGeometryPreference{3};
  EXPECT_EQ(exporter.GetEdgeGeometryPreferenceFromFace({}, preference), kNotSupplied);
  EXPECT_EQ(preference, 0);

  Id copy;
  // Reports success yet hands out no valid identifier, so the result alone does not tell whether
  // there is a copy.
  EXPECT_EQ(exporter.Copy(Id(&exporter, "Body", &exporter), copy), 0);
  EXPECT_FALSE(copy.IsValid());
}

TEST_F(Import, EachFilterReadsItsOwnOptionOfTheTargetFormat) {
  using M = Gk_ImportMachine;
  // Each row holds a filter, the option that it reads and its answer when nothing is stored.
  std::tuple<bool (*)(char const*, char const*), char const*, bool> const filters[] = {
      {M::filterForProcessPreImport, "Import_Preprocess_Split", false},
      {M::filterForFree, "Import_Mode_Free", true},
      {M::filterForTplgy, "Import_Mode_Solid_Tplgy", true},
      {M::filterForTrim, "Import_Mode_Solid_Trim", true},
      {M::filterForWire, "Import_Mode_Solid_Wire", true},
      {M::filterForPoint, "Import_Mode_Solid_Point", true},
      {M::adapterForTplgyToTrim, "Import_Mode_Solid_Tplgy_false_Trim", true},
      {M::adapterForTplgyToWire, "Import_Mode_Solid_Tplgy_false_Wire", true},
      {M::flagForTrimStitch, "Import_Mode_Solid_Trim_true_Stitch", true},
      {M::flagForTplgyToTrimStitch, "Import_Mode_Solid_Tplgy_false_Trim_true_Stitch", true},
      {M::filterForAssem, "Import_Mode_Assem", true},
      {M::adapterForAssemToFree, "Import_Mode_Assem_true_Free", true},
      {M::flagForFreeAsAssem, "Import_Mode_Free_true_Assem", false},
      {M::adapterForAssemToFlattenFree, "Import_Mode_Assem_true_Flatten", true},
      {M::filterForApplyScalePostImport, "Import_ApplyScale", false},
  };
  for (auto const& [filter, name, byDefault] : filters) {
    SCOPED_TRACE(name);
    Gk_OptionDoc::clearOptions();
    // Stores the opposite of the default as an integer. The answer must not change, since only a
    // boolean counts.
    storeStepOption(name, byDefault ? 0 : 1);
    EXPECT_EQ(filter("XStep", "JT"), byDefault) << "an integer is no switch";
    storeStepOption(name, !byDefault);
    EXPECT_EQ(filter("XStep", "JT"), !byDefault);
    EXPECT_EQ(filter("XStep", nullptr), !byDefault);
    // The option is filed under XStep, so it takes effect when that is the first format and not
    // when it is the second.
    EXPECT_EQ(filter("JT", "XStep"), byDefault);
  }

  // The last pass of the loop left only Import_ApplyScale switched on. With no value stored beside
  // it, the scale is 1, and repair counts as 0.
  EXPECT_EQ(M::valueForScalePostImport("XStep", "JT"), 1.0);
  EXPECT_EQ(M::filterForRepairPostImport("XStep", "JT"), 0.0);
  storeStepOption("Import_ApplyScale_true_Value", 2.5);
  storeStepOption("Import_Repair", true);
  EXPECT_EQ(M::valueForScalePostImport("XStep", "JT"), 2.5);
  // A switch stored as true is read as the number 1.
  EXPECT_EQ(M::filterForRepairPostImport("XStep", "JT"), 1.0);
}

TEST(ImportCallbacks, AreKeptPerEntityAndPairOfFormats) {
  using M = Gk_ImportMachine;
  // The last argument says whether to create a missing entry. With false and nothing registered,
  // the wrapper comes back empty.
  EXPECT_FALSE(M::fetchCallbackForEntity("Face", "XIges", "XStep", false).observable());
  Gk_ObsWraper const faces = M::fetchCallbackForEntity("Face", "XStep", "XIges", true);
  ASSERT_TRUE(faces.observable());
  EXPECT_EQ(faces.name().rwString().str(), "/XStep/Import/Callbacks/XIges!Face");
  EXPECT_EQ(faces.observable()->type(), 4);
  // The entry created above is found again, now without asking for creation.
  EXPECT_EQ(M::fetchCallbackForEntity("Face", "XStep", "XIges", false).observable(),
            faces.observable());

  Gk_Observer observer;
  M::setCallbackForEntity("Face", "XStep", "XIges", &observer);
  // Clearing another entity must leave the observer of the faces in place.
  M::clearCallbackForEntity("Edge", "XStep", "XIges");
  EXPECT_EQ(faces.observable()->observers().size(), 1U);
  // Also needed because the observer is a local variable, while the entry stays registered after
  // the test.
  M::clearCallbackForEntity("Face", "XStep", "XIges");
  EXPECT_TRUE(faces.observable()->observers().empty());
}

}  // namespace
