/*
 * Checks identifiers, units, conversion, document creation and failure events through their public
 * calls. For a conversion, the source document supplies an exporter and the target an importer,
 * which writes what it is asked into its owner's log, so that the order of calls can be compared
 * as text. Registrations outlast a single fetch of the document factory, so the steps of that test
 * depend on their order.
 */
#include <norbel/base/KVORHashMap.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/framework/KVOIDocumentInfo.h>
#include <norbel/framework/KVORConverter.h>
#include <norbel/framework/KVORFailedEntityEvent.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using norbel::kNotSupplied;
using norbel::kSuccess;

constexpr KVOIResult kOwnFailure = 0x1000077;

// The identifier tests build two of these without a document, so that they differ only as objects.
struct Exporter : KVORExportRepresentation {
  using KVORExportRepresentation::KVORExportRepresentation;
  KVORRepType const& GetType() const override { return KvorBRep; }
  KVOIResult GetAttributeExporter(KVORAttributeExporter*&) override { return kNotSupplied; }
};

/// A document that can be read and written, and logs what its importer is asked.
struct Document : KVORDocument {
  struct Importer : KVORImportRepresentation {
    explicit Importer(Document& owner) : KVORImportRepresentation(owner), owner(owner) {}
    KVORRepType const& GetType() const override { return KvorBRep; }
    // Fails on purpose: the first conversion case still expects 0, so a unit that cannot be set
    // must not stop the import.
    KVOIResult SetUnit(KVORExportRepresentation*) override {
      owner.log += "unit, ";
      return kOwnFailure;
    }
    KVOIResult DoImport(KVORExportRepresentation* exporter) override {
      owner.log += std::string("import ") + exporter->GetDocument()->GetXType();
      return owner.importResult;
    }
    // A reference, so the importer must not outlive the document whose log it writes to.
    Document& owner;
  };

  using KVORDocument::KVORDocument;
  KVOIResult GetExporter(KVORRepType const& type, KVORExportRepresentationHandle& out) override {
    // Any other type leaves `out` as it was and still returns success, so the handle and not the
    // result tells whether there is an exporter.
    if (type == KVORRepType("BRep")) out = new Exporter(*this);
    return kSuccess;
  }
  KVOIResult GetImporter(KVORRepType const& type, KVORImportRepresentationHandle& out) override {
    if (type == KVORRepType("BRep")) out = new Importer(*this);
    return kSuccess;
  }

  std::string log;
  KVOIResult importResult;
};

TEST(Identifier, ComparesEverythingButHashesTheKeyAlone) {
  Exporter exporter(nullptr), other(nullptr);
  int entity = 0;
  // A copy at another address, so the equality below holds only if type names are compared by
  // their letters.
  std::string const sameLetters = "Face";
  KVORIdentifier const face(&entity, "Face", &exporter, "MyFace",
                            KVORIdentifierCastHandle(nullptr));
  // Equal although only `face` was given the name "MyFace": that name takes no part in the
  // comparison.
  EXPECT_EQ(face, KVORIdentifier(&entity, sameLetters.c_str(), &exporter));
  EXPECT_NE(face, KVORIdentifier(&entity, "Edge", &exporter));
  EXPECT_NE(face, KVORIdentifier(&entity, "Face", &other));
  EXPECT_NE(face, KVORIdentifier(nullptr, "Face", &exporter));

  KVORHashList<KVORIdentifier> set;
  EXPECT_TRUE(set.Add(face));
  // Unequal to `face` in type name and exporter, yet refused as a duplicate, because the set goes
  // by the entity pointer alone.
  EXPECT_FALSE(set.Add(KVORIdentifier(&entity, "Edge", &other)));
  // The address one past `entity` may be formed but not read; here it serves only as a different
  // key.
  EXPECT_TRUE(set.Add(KVORIdentifier(&entity + 1, "Face", &exporter)));
}

TEST(Identifier, IsValidWhateverItWasMadeFrom) {
  KVORIdentifier const none, bare(nullptr, nullptr, nullptr);
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(bare.IsValid());
  EXPECT_NE(none, bare);
  EXPECT_EQ(none, KVORIdentifier());
  EXPECT_STREQ(none.GetTypeName(), "");
  EXPECT_STREQ(bare.GetTypeName(), "");
}

TEST(Documents, PassOnOnlyAUnitThatIsKnown) {
  KVORDocument inches("A", KVORUnit::kInch), plain("B");
  // Preset to a unit that neither document has, to show that a failed `GetUnit` leaves its
  // argument alone.
  KVORUnit unit = KVORUnit::kFoot;
  EXPECT_EQ(plain.GetUnit(unit), kNotSupplied);
  EXPECT_EQ(unit, KVORUnit::kFoot);
  // The source comes first, then the target: `plain` has no unit to give here, while the reverse
  // call further down gives it inches.
  EXPECT_EQ(KVORDocumentUtils::SetUnit(&plain, &inches), kNotSupplied);
  EXPECT_EQ(KVORDocumentUtils::SetUnit(nullptr, &plain), kNotSupplied);
  EXPECT_EQ(KVORDocumentUtils::SetUnit(&inches, nullptr), kNotSupplied);
  EXPECT_EQ(KVORDocumentUtils::SetUnit(&inches, &plain), 0);
  EXPECT_EQ(plain.GetUnit(unit), 0);
  EXPECT_EQ(unit, KVORUnit::kInch);
  EXPECT_STREQ(KVORDocumentUtils::GetXType(nullptr), "");
}

TEST(Converter, AsksForAMissingUnitAndThenImports) {
  struct Case {
    KVORUnit targetUnit;
    KVOIResult importResult, expected;
    char const* log;
  };
  // With an unknown target unit the importer is asked for the unit first, and an import result of
  // 2 comes back as 0; with metres that request is skipped, and `kOwnFailure` comes back
  // unchanged.
  for (Case const& c : {Case{KVORUnit::kUnknown, 2, 0, "unit, import Source"},
                        Case{KVORUnit::kMetre, 0, 0, "import Source"},
                        Case{KVORUnit::kMetre, kOwnFailure, kOwnFailure, "import Source"}}) {
    Document source("Source"), target("Target", c.targetUnit);
    target.importResult = c.importResult;
    EXPECT_EQ(KVORConverter().Convert(source, target), c.expected);
    EXPECT_EQ(target.log, c.log);
  }

  Document able("Able");
  KVORDocument unable("Unable");
  EXPECT_EQ(KVORConverter().Convert(unable, able), kNotSupplied);
  EXPECT_EQ(KVORConverter().Convert(able, unable), kNotSupplied);
  // Still empty after both attempts: the importer is not asked for anything when the other side
  // has no exporter.
  EXPECT_EQ(able.log, "");
}

TEST(DocumentFactory, MakesTheTypesThatAreRegistered) {
  auto const factory = [] { return KVORConverter::GetDocumentFactory(); };
  auto const make = [] { return std::make_unique<KVORDocument>("Made"); };
  // A refused registration must not take the name, or the next line would fail.
  EXPECT_EQ(factory()->RegisterDocumentType("Mine", nullptr), kNotSupplied);
  EXPECT_EQ(factory()->RegisterDocumentType("Mine", make), 0);
  EXPECT_EQ(factory()->RegisterDocumentType("Mine", make), kNotSupplied);

  KVORDocument* made = nullptr;
  ASSERT_EQ(factory()->CreateDocument("Mine", nullptr, made, 0), 0);
  KVORDocumentHandle const held = made;
  // The document keeps the type its maker gave it, not the name "Mine" it was registered under.
  EXPECT_STREQ(held->GetXType(), "Made");

  EXPECT_EQ(factory()->UnregisterDocumentType("Mine"), 0);
  EXPECT_EQ(factory()->UnregisterDocumentType("Mine"), kNotSupplied);
  EXPECT_EQ(factory()->CreateDocument("Mine", nullptr, made, 0), kNotSupplied);
  // A failed creation leaves the out pointer untouched, so it still equals the document held from
  // before.
  EXPECT_EQ(made, held.get());
}

TEST(DocumentInfo, KnowsOneModelWithOrWithoutData) {
  KVOIDocumentInfo bare("Info"), filled("Info");
  filled.SetData(new KVOIDocumentInfoImpl);
  for (KVOIDocumentInfo* info : {&bare, &filled}) {
    EXPECT_EQ(info->GetModelsCount(), 1);
    EXPECT_EQ(info->SelectModel(0), 0);
    EXPECT_EQ(info->SelectModel(1), kNotSupplied);
  }
}

TEST(FailedEntityEvent, DescribesItsErrorAndKeepsItsKindWhenRenamed) {
  // The code does not fit in 32 bits, and the percent sign would garble the text if the message
  // were itself used as a format.
  KVORFailedEntityEvent event({}, KVORError(5'000'000'000, "100% torn"));
  KVORStringOutputStream stream;
  event.GetFormattedDescription(&stream);
  EXPECT_EQ(stream.str(), "Error 5000000000 : 100% torn\n");

  // Renaming changes the event's name only; `IsKindOf` must go on answering by the kind.
  event.SetEventName("Derived");
  EXPECT_TRUE(event.IsKindOf("KVORFailedEntityEvent"));
  EXPECT_FALSE(event.IsKindOf("KVORTextEvent"));
}

}  // namespace
