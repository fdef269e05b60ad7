// Every query against every kind of geometry: who answers, what is written, and what a unit scales.

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/exchange/results.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

#include <algorithm>
#include <map>
#include <string>

#include "geometry_samples.h"
#include "support/nets.h"
#include "support/reports.h"

namespace {

using norbel::kNotSupplied;
using Exporter = KVORGeometryExporter;
using Id = KVORIdentifier;
using Numbers = std::vector<double>;

/// Outputs of any type as numbers; `kUnset` for those that were not written.
struct Outputs : Numbers {
  // Flattens its arguments, in order, into one list of doubles through the add overloads. It is
  // not explicit, so the braces in the query table turn into Outputs by themselves, and empty
  // braces give an empty list.
  template <class... T>
  Outputs(T const&... outputs) {
    (add(outputs), ...);
  }

  // Takes integers and enumerations alike. The cast keeps an untouched kUnset at -77.0, so
  // isWritten can recognize it whatever type the output had.
  void add(auto const& number) { push_back(static_cast<double>(number)); }
  void add(Xyz const& xyz) { insert(end(), xyz.numbers.begin(), xyz.numbers.end()); }
  // An identifier has no room for kUnset, so an invalid one counts as not written.
  void add(Id const& id) { push_back(id.IsValid() ? static_cast<double>(id.KeyWord()) : kUnset); }
  template <class T>
  void add(std::vector<T> const& numbers) {
    insert(end(), numbers.begin(), numbers.end());
  }
  // The degree is left out because a failing surface query may write it. The cast to Numbers
  // matters: an Outputs argument would match the generic overload exactly and not the one for
  // vectors.
  void add(KnotData const& data) {
    add(Numbers(
        Outputs(data.pointCount, data.knotCount, data.closure, data.knots, data.multiplicities)));
  }
};

// The split decides what a unit may change: lengths are expected to be multiplied by the scale,
// others to stay equal. An output that belongs to neither, such as a flag, is not listed.
struct Answer {
  KVOIResult result;
  Outputs lengths;
  Outputs others = {};
};

/// Room for the outputs of any one query.
struct Room {
  // Numbers start as kUnset so that a write shows. The flag cannot hold that value, so no query
  // lists it among its outputs.
  double a = kUnset, b = kUnset, c = kUnset;
  Xyz p, q, r;
  Numbers first{kUnset, kUnset}, second{kUnset, kUnset};
  Id ids[3];
  bool flag = false;
};

struct Query {
  std::string name;
  /// The beginnings of the names of the samples for which it succeeds.
  std::vector<std::string> answersFor;
  // A plain function pointer suffices because the lambdas in the table capture nothing. What they
  // need comes in through the parameters.
  Answer (*ask)(Exporter& e, Id const& id, Room& o);
  // The result expected for samples that answersFor does not match.
  KVOIResult failure = kNotSupplied;
};

// An empty string is the beginning of every name, so {""} means success for all samples, even the
// invalid one, while {} means success for none. "curve" matches "curve line" but not "pcurve
// line", since names are compared from their start.
std::vector<Query> const kQueries = {
    {"curve type",
     {""},
     [](auto& e, auto& id, auto&) -> Answer {
       KVOR3DCurveType type{kUnset};
       return {e.GetCurveType(id, type), {}, {type}};
     }},
    {"curve status",
     {},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetCurveParameterizationStatus(id, o.flag), {}};
     }},
    {"curve map",
     {""},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetCurveParameterization(id, o.a, o.b, o.flag), {}, {o.a, o.b}};
     }},
    {"curve domain",
     {"curve"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetCurveDomain(id, o.first.data()), {}, {o.first}};
     }},
    {"curve point",
     {"curve"},
     [](auto& e, auto& id, auto& o) -> Answer {
       // The point scales with the unit; the second output is expected to stay as it is.
       return {e.GetCurveEvalAtParam(id, 0.7, o.p, o.q), {o.p}, {o.q}};
     }},
    {"line",
     {"curve line"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetLinearCurveData(id, o.p, o.q), {o.p, o.q}};
     }},
    {"circle",
     {},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetCircularCurveData(id, o.a, o.p, o.q, o.r), {o.a, o.p}, {o.q, o.r}};
     }},
    {"ellipse",
     {"curve ellipse"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetEllipticalCurveData(id, o.a, o.b, o.p, o.q, o.r), {o.a, o.b, o.p}, {o.q, o.r}};
     }},
    {"NURBS curve",
     {"curve spline", "curve intersection"},
     [](auto& e, auto& id, auto&) -> Answer {
       NurbsData const data = NurbsData::ofCurve(e, id);
       // Control points are lengths. Degree, knots, multiplicities and weights do not depend on
       // the unit.
       return {data.result, {data.points}, {data.u.degree, data.u, data.weights}};
     }},
    {"intersection",
     {"curve intersection"},
     [](auto& e, auto& id, auto&) -> Answer {
       IntersectionData const data(e, id);
       return {data.result, {data.points}, {data.count, data.parameters, data.vectors}};
     }},
    {"pcurve type",
     {"pcurve"},
     [](auto& e, auto& id, auto&) -> Answer {
       KVOR2DCurveType type{kUnset};
       KVOIResult const result = e.GetPCurveType(id, type);
       // The line and the spline are both expected to read as type 1, and a failure must leave the
       // type unset. The check is made here, so the answer carries no outputs.
       EXPECT_EQ(static_cast<int>(type), result == 0 ? 1 : kUnset);
       return {result, {}};
     }},
    {"pcurve map",
     {""},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetPCurveParameterization(id, o.a, o.b, o.flag), {}, {o.a, o.b}};
     }},
    {"pcurve domain",
     {},
     [](auto& e, auto& id, auto& o) -> Answer {
       // The one query that refuses with a code of its own, given as the last member of this
       // entry.
       return {e.GetPCurveDomain(id, o.first.data()), {}, {o.first}};
     },
     norbel::kNotAvailable},
    {"NURBS pcurve",
     {"pcurve spline"},
     [](auto& e, auto& id, auto&) -> Answer {
       NurbsData const data = NurbsData::ofPCurve(e, id);
       // The points of a pcurve are surface parameters, not lengths, so they go with the others,
       // unlike those of a NURBS curve.
       return {data.result, {}, {data.u.degree, data.u, data.points, data.weights}};
     }},
    {"surface type",
     {""},
     [](auto& e, auto& id, auto&) -> Answer {
       KVORSurfaceType type{kUnset};
       return {e.GetSurfaceType(id, type), {}, {type}};
     }},
    {"surface status",
     {},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetSurfaceParameterizationStatus(id, o.flag), {}};
     }},
    {"surface map",
     {""},
     [](auto& e, auto& id, auto& o) -> Answer {
       Numbers m(6, kUnset);
       return {
           e.GetSurfaceParameterization(id, m[0], m[1], m[2], m[3], m[4], m[5], o.flag), {}, {m}};
     }},
    {"span",
     {"surface spun", "surface without axis or profile"},
     [](auto& e, auto& id, auto& o) -> Answer {
       // "surface without axis or profile" is a default spun surface. It still has a span,
       // although the revolved query below refuses it.
       return {e.GetSurfaceSpan(id, o.first.data(), o.second.data()), {}, {o.first, o.second}};
     }},
    {"surface point",
     {"surface"},
     [](auto& e, auto& id, auto& o) -> Answer {
       // The prefix "surface" also covers the samples that lack a part, so a point is expected
       // even from a blend without a spine.
       double uv[] = {0.9, 0.4};
       return {e.GetSurfaceEvalAtParam(id, uv, o.p, o.q), {o.p}, {o.q}};
     }},
    {"plane",
     {"surface plane"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetPlanarSurfaceData(id, o.p, o.q, o.r), {o.p}, {o.q, o.r}};
     }},
    {"sphere",
     {"surface ellipsoid"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetSphericalSurfaceData(id, o.a, o.p, o.q, o.r), {o.a, o.p}, {o.q, o.r}};
     }},
    {"cylinder",
     {},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetCylindricalSurfaceData(id, o.a, o.p, o.q, o.r), {o.a, o.p}, {o.q, o.r}};
     }},
    {"cone",
     {"surface cone"},
     [](auto& e, auto& id, auto& o) -> Answer {
       // Only the first number and the point scale; the other two numbers must be the same in any
       // unit.
       return {e.GetConicalSurfaceData(id, o.a, o.b, o.c, o.p, o.q, o.r),
               {o.a, o.p},
               {o.b, o.c, o.q, o.r}};
     }},
    {"torus",
     {"surface torus"},
     [](auto& e, auto& id, auto& o) -> Answer {
       KVORToroidalSurfaceType type{kUnset};
       return {e.GetToroidalSurfaceData(id, o.a, o.b, type, o.p, o.q, o.r),
               {o.a, o.b, o.p},
               {type, o.q, o.r}};
     }},
    {"NURBS surface",
     {"surface net"},
     [](auto& e, auto& id, auto&) -> Answer {
       NurbsData const data = NurbsData::ofSurface(e, id);
       // The loop also passes if there was no report; it only rules out reports from elsewhere.
       for (std::string const& report : takeReports()) EXPECT_EQ(report, "gk_basesurf:312");
       // On failure this exporter sets both degrees to 0 instead of leaving them alone. They would
       // break the rule of all or nothing, so they are checked here and kept out of the answer.
       if (data.result != 0 && dynamic_cast<KVORGkGeometryExporter*>(&e)) {
         EXPECT_TRUE(data.u.degree == 0 && data.v.degree == 0);
       }
       return {data.result, {data.points}, {data.u, data.v, data.weights}};
     }},
    {"revolved",
     {"surface spun"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetRevolvedSurfaceData(id, o.p, o.q, o.ids[0]), {o.p}, {o.q, o.ids[0]}};
     }},
    {"extruded",
     {"surface swept"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetExtrudedSurfaceData(id, o.p, o.ids[0]), {o.p}, {o.ids[0]}};
     }},
    {"offset",
     {"surface offset"},
     [](auto& e, auto& id, auto& o) -> Answer {
       return {e.GetOffsetSurfaceData(id, o.a, o.ids[0]), {o.a}, {o.ids[0]}};
     }},
    {"blend",
     {"surface blend"},
     [](auto& e, auto& id, auto& o) -> Answer {
       KVORBlendConvexity convexity{kUnset};
       // Both pairs of numbers scale, while the supports, the spine and the convexity do not. The
       // samples with a null support or spine are refused and must leave all of these unset.
       return {e.GetConstantRadiusRollingBallBlendSurfaceData(
                   id, o.ids[0], o.ids[1], o.ids[2], o.first.data(), o.second.data(), convexity),
               {o.first, o.second},
               {o.ids[0], o.ids[1], o.ids[2], convexity}};
     }},
    {"point",
     {"point"},
     [](auto& e, auto& id, auto& o) -> Answer {
       // Any key but that of a point would be read as an address.
       bool const isPoint = KVORString(id.GetTypeName()) == "Point";
       // Samples other than the point are replaced by an invalid identifier, for which the query
       // must fail like the rest.
       return {e.GetCartesianPointData(isPoint ? id : Id(), o.p), {o.p}};
     }},
};

// Each call gets a fresh Room, so a value left by an earlier query cannot pass for an output. The
// answer holds copies and outlives the Room.
Answer ask(Query const& query, Exporter& exporter, Id const& id) {
  Room room;
  return query.ask(exporter, id, room);
}

/// Whether all outputs were written, or else none.
bool isWritten(Answer const& answer, bool written) {
  // Compares exactly with kUnset. An empty list agrees with either expectation, so a query without
  // outputs is judged by its result alone.
  auto const agrees = [=](double number) { return (number != kUnset) == written; };
  return std::ranges::all_of(answer.lengths, agrees) && std::ranges::all_of(answer.others, agrees);
}

// Builds one sample of each kind, known by a name whose beginning the query table matches. The
// samples map holds bare identifiers, while held_ keeps the geometry behind them alive.
class GeometryQuery : public testing::Test {
 protected:
  GeometryQuery() {
    add("curve line", registered(new KVORLine3D({1, 2, 3}, {2, -1, 4}), {2, 3}));
    add("curve ellipse", registered(new KVOREllipse3D(skewEllipse(5, 2))));
    // The spline is kept at hand because the spun, swept and blend samples share it, as the offset
    // and the blends share the plane.
    auto const profile = add("curve spline", registered(new KVORBSCurve3D(gentleSpline<3>())));
    add("curve intersection", registered(new IntersectionCurve(4, 'T', 'T')));
    add("pcurve line", registered(new KVORLine2D({1, 2}, {3, 4})));
    add("pcurve spline", registered(new KVORBSCurve2D(gentleSpline<2>()), {2, 3}));

    auto const plane = add(
        "surface plane", registered(new Gk_Plane3(Gk_Plane3Def({1, 2, 3}, {2, 1, 0}, {0, 1, 3}))));
    auto const cone = add("surface cone", registered(new Gk_Cone3(skewEllipse(5, 2), 0.8, 0.6, 4)));
    add("surface ellipsoid",
        registered(new Gk_Ellipsoid3({{1, 2, 3}, {4, 0, 0}, {0, 5, 0}, {0, 0, 6}})));
    add("surface torus", registered(new Gk_Torus3(Gk_Torus3Def(skewEllipse(3, 3), 1, true))));
    add("surface net", registered(new Gk_BSSurface3(netOn(knotsOf(3, {{0, 3}, {1, 3}}),
                                                          knotsOf(2, {{0, 2}, {1, 2}}), true))));
    add("surface spun",
        registered(new Gk_SpunSurface3({profile, {1, 2, 3}, {0, 3, 4}, Gk_Domain(1, 2)})));
    add("surface swept", registered(new Gk_SweptSurface3({profile, {0, 3, 4}})));
    add("surface offset", registered(new Gk_OffsetSurface3(plane, 2.5)));
    add("surface blend", blend(plane, cone, profile));

    // These names begin with "surface" but with no more specific kind. General queries such as
    // type and point must therefore succeed, and those that hand out the missing part must fail.
    add("surface without axis or profile", registered(new Gk_SpunSurface3(Gk_SpunSurface3Def())));
    add("surface without direction or profile",
        registered(new Gk_SweptSurface3(Gk_SweptSurface3Def())));
    add("surface without reference", registered(new Gk_OffsetSurface3(Gk_OffsetSurface3Def())));
    add("surface without first support", blend(nullptr, cone, profile));
    add("surface without second support", blend(plane, nullptr, profile));
    add("surface without spine", blend(plane, cone, nullptr));

    samples["point"] = {&point_, "Point", nullptr};
    // The address of the fixture is a key under which no geometry was registered.
    samples["unknown"] = {this, "Geometry", nullptr};
    samples["invalid"] = {};
  }

  /// A copy of a definition that a query forgot would keep its parts registered.
  ~GeometryQuery() override {
    // The handles have to go first. With the last reference gone, the lookups below must find
    // nothing; a hit means that some query kept a reference.
    held_.clear();
    for (auto const& [name, id] : samples) {
      unsigned long const key = id.KeyWord();
      EXPECT_FALSE(KVORCurve3D::Get(key) || KVORCurve2D::Get(key) || Gk_Surface3::Get(key)) << name;
    }
  }

  template <class Check>
  void forEachPair(Check check) {
    for (Query const& query : kQueries) {
      for (auto const& [name, id] : samples) {
        // A failure inside the check then names its pair, such as "circle of curve line".
        SCOPED_TRACE(query.name + " of " + name);
        check(query, name, id);
      }
    }
  }

  std::map<std::string, Id> samples;
  KVORGkGeometryExporter plain{nullptr};

 private:
  template <class Handle>
  Handle add(std::string const& name, Handle const& geometry) {
    held_.push_back(geometry);
    // The identifier is only an address and holds no reference, hence the handle stored just
    // before.
    samples[name] = idOf(geometry);
    return geometry;
  }

  static Gk_Surface3Handle blend(Gk_Surface3Handle const& first, Gk_Surface3Handle const& second,
                                 KVORCurve3DHandle const& spine) {
    // A null support or spine is passed on as it is, which is how the incomplete blends come
    // about.
    double const radii[] = {5, 7};
    return registered(new KVORConstRadiusRBBlend(first, second, spine, radii, 1, 2, kConcaveBlend));
  }

  KVORPoint3D point_{1, 2, 3};
  std::vector<KVORReferenceHandle> held_;
};

TEST_F(GeometryQuery, SucceedsForItsKindAloneAndWritesAllOrNothing) {
  forEachPair([&](Query const& query, std::string const& name, Id const& id) {
    // With "curve spline" and "curve intersection" listed for the NURBS curve, "curve line"
    // matches neither, so the expected result is the failure code.
    bool const succeeds = std::ranges::any_of(
        query.answersFor, [&](std::string const& kind) { return name.starts_with(kind); });
    Answer const answer = ask(query, plain, id);
    EXPECT_EQ(answer.result, succeeds ? norbel::kSuccess : query.failure);
    EXPECT_TRUE(isWritten(answer, succeeds));
  });
}

TEST_F(GeometryQuery, AUnitScalesTheLengthsAndLeavesTheModelAlone) {
  KVORDocument inches("Test", KVORUnit::kInch);
  KVORDocument unitless("Test");
  for (KVORDocument* document : {&inches, &unitless, static_cast<KVORDocument*>(nullptr)}) {
    // The model counts in millimetres: a length of 25.4 reads as 1 in inches. Without a unit or a
    // document, lengths pass unchanged.
    double const scale = document == &inches ? 1 / 25.4 : 1.0;
    KVORGkScaledGeometryExporter scaled(document);
    EXPECT_EQ(scaled.GetDocument(), document);
    forEachPair([&](Query const& query, std::string const&, Id const& id) {
      Answer const before = ask(query, plain, id);
      Answer const answer = ask(query, scaled, id);
      Numbers lengths = before.lengths;
      // After a failure the lengths still hold kUnset, which must come back as -77 and not as -77
      // / 25.4.
      for (double& length : lengths) length *= before.result == 0 ? scale : 1.0;
      EXPECT_EQ(answer.result, before.result);
      // The comparison is exact, so the expected value is a product with 1 / 25.4; a division by
      // 25.4 could differ in the last bit.
      EXPECT_EQ(answer.lengths, lengths);
      EXPECT_EQ(answer.others, before.others);
      // Asks the plain exporter once more, since scaling the stored geometry instead of a copy
      // would show only in a later answer.
      EXPECT_EQ(ask(query, plain, id).lengths, before.lengths);
    });
  }
}

TEST_F(GeometryQuery, TheBareInterfaceAnswersNothing) {
  KVORGeometryExporter bare(nullptr);
  EXPECT_EQ(bare.GetType(), KvorGeometry);
  for (Query const& query : kQueries) {
    // The point is the sample that the point query passes on unchanged. Here even the queries that
    // otherwise succeed for all samples, and the pcurve domain, must give kNotSupplied.
    Answer const answer = ask(query, bare, samples["point"]);
    EXPECT_TRUE(answer.result == kNotSupplied && isWritten(answer, false)) << query.name;
  }
}

}  // namespace
