/*
 * Checks the text that a listener gets from the event fired for a failed entity. The fixture
 * subscribes itself to the event bus; describe() fires one event, OnEvent() writes its description
 * to a stream, and describe() returns that. What the text can tell comes from the exporter that
 * the identifier carries, so a test sets the exporter's fields before it calls describe().
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/exchange/KVORBRepFailedEntityEvent.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "memory_exporter.h"
#include "shapes.h"

namespace {

using namespace example;
using norbel::kNotSupplied;
using Id = KVORIdentifier;

std::string const kError = "Error 12 : broken\n";
std::string const kBox = "Bounding Box Positions : (1 2 3) to (4 5 6.5)\n";
std::string const kRule = "\n" + std::string(80, '-') + "\n";

/// An exporter that can tell as much or as little as a test wants.
struct TellingExporter : MemoryExporter, KVORAttributeExporter {
  using MemoryExporter::MemoryExporter;

  KVOIResult GetAttributeExporter(KVORAttributeExporter*& attributes) override {
    attributes = this;
    // The pointer is handed over even with a failing answer, which stands for an exporter that
    // knows neither a name nor an id.
    return name || id ? norbel::kSuccess : kNotSupplied;
  }
  KVOIResult GetEntityName(Id const&, KVORString& text) override { return tell(name, text); }
  KVOIResult GetEntityId(Id const&, KVORString& text) override { return tell(id, text); }

  // The corners are written even when the answer is kNotSupplied, so a description that ignored
  // the result would show a box.
  KVOIResult GetBoundingBox(Id const&, double* low, double* high) override {
    std::ranges::copy(std::initializer_list<double>{1, 2, 3}, low);
    std::ranges::copy(std::initializer_list<double>{4, 5, 6.5}, high);
    return hasBox ? norbel::kSuccess : kNotSupplied;
  }
  // Answers 0 even for a null pointer, so the description has to check both.
  KVOIResult GetGeometryExporter(KVORGeometryExporter*& exporter) override {
    exporter = geometry;
    return 0;
  }
  KVOIResult GetVertexPoint(Id const& vertex, Id& point) override {
    return vertex.GetKey() == pointless ? kNotSupplied
                                        : MemoryExporter::GetVertexPoint(vertex, point);
  }

  static KVOIResult tell(char const* known, KVORString& text) {
    text = known;
    return known ? norbel::kSuccess : kNotSupplied;
  }

  char const* name = nullptr;
  char const* id = nullptr;
  bool hasBox = false;
  KVORGeometryExporter* geometry = nullptr;
  Vertex* pointless = nullptr;
};

struct FailedEntity : testing::Test, KVOREventListener {
  FailedEntity() {
    exporter.geometry = &geometry;
    KVOREventBus::GetEventBus().Subscribe(this);
  }
  // Otherwise the bus would keep the address of a dead fixture and call it during the next test.
  ~FailedEntity() override { KVOREventBus::GetEventBus().Unsubscribe(this); }

  void OnEvent(KVOREvent& event) override {
    EXPECT_STREQ(event.GetEventName(), "KVORBRepFailedEntityEvent");
    EXPECT_TRUE(event.IsKindOf("KVORFailedEntityEvent"));
    event.GetFormattedDescription(&heard);
  }

  std::string describe(Id const& entity) {
    // Drops the text of an earlier call. The event is delivered before Fire() returns, so the
    // stream is complete when it is read.
    heard = {};
    KVORBRepFailedEntityEvent::Fire(entity, 12, "broken");
    return heard.str();
  }

  /// Corner i is at (i, 0.5, −1).
  Face* addPolygon(int cornerCount) {
    std::vector<KVORPoint3D> points;
    for (int i = 0; i < cornerCount; ++i) points.emplace_back(i, 0.5, -1);
    std::vector<int> corners(cornerCount);
    std::iota(corners.begin(), corners.end(), 0);
    return addPolygons(document, points, {corners})->faces[0];
  }

  // A corner's x is its own index, so the line shows which corner was picked, while `number`
  // counts the picks.
  static std::string line(int number, int corner) {
    return "Position of vertex " + std::to_string(number) + " : " + std::to_string(corner) +
           " 0.5 -1\n";
  }

  MemoryDocument document;
  TellingExporter exporter{document};
  KVORGkGeometryExporter geometry{&document};
  KVORStringOutputStream heard;
};

TEST_F(FailedEntity, TellsAllThatIsKnownOfAFace) {
  exporter.name = "lid";
  exporter.id = "#42";
  exporter.hasBox = true;
  EXPECT_EQ(describe(exporter.identify(addPolygon(4))),
            kError + "\nType : KVORBRepTypeFace\nName : lid\nId : #42\n\n" + kBox + line(0, 0) +
                line(1, 1) + line(2, 2) + kRule);
}

TEST_F(FailedEntity, SpreadsThreeVerticesAroundALoop) {
  // With n corners, three or more, the picks are 0, n/3 and 2n/3 rounded down: for 8 these are 0,
  // 2 and 5. Two corners give two lines, and an empty loop none.
  auto const ofLoop = [&](int n) { return describe(exporter.identify(addPolygon(n)->loops[0])); };
  EXPECT_EQ(ofLoop(0), kError + kRule);
  EXPECT_EQ(ofLoop(2), kError + line(0, 0) + line(1, 1) + kRule);
  EXPECT_EQ(ofLoop(8), kError + line(0, 0) + line(1, 2) + line(2, 5) + kRule);
}

TEST_F(FailedEntity, LeavesOutOnlyWhatCannotBeFound) {
  Face* const triangle = addPolygon(3);
  exporter.pointless = &document.all<Vertex>()[1];
  // The middle vertex has no point, and the last one keeps its number 2. The type is missing as
  // well, since it is told along with a name or an id.
  EXPECT_EQ(describe(exporter.identify(triangle)), kError + line(0, 0) + line(2, 2) + kRule);

  exporter.hasBox = true;
  EXPECT_EQ(describe(exporter.identify(document.add(Face{}))), kError + kBox + kRule);
  exporter.name = "rim";
  EXPECT_EQ(describe(exporter.identify(&document.all<Edge>()[0])),
            kError + "\nType : KVORBRepTypeEdge\nName : rim\n\n" + kBox + kRule);

  exporter.name = nullptr;
  exporter.geometry = nullptr;
  // Positions need the geometry exporter; the box comes from the other one and stays.
  EXPECT_EQ(describe(exporter.identify(triangle)), kError + kBox + kRule);
}

TEST_F(FailedEntity, AsksNoOtherRepresentation) {
  EXPECT_EQ(describe({}), kError + kRule);
  // A fitting type name is not enough without an exporter, and an identifier that belongs to a
  // geometry exporter is not asked for names, boxes or vertices.
  EXPECT_EQ(describe({nullptr, KVORBRepExporter::KVORBRepTypeFace, nullptr}), kError + kRule);
  EXPECT_EQ(describe({nullptr, KVORGeometryExporter::KVORGeometryTypeCurve, &geometry}),
            kError + kRule);
}

}  // namespace
