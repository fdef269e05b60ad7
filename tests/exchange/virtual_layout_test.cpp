// Converters are built against the layout of the virtual tables: a query in the wrong slot is
// another query to them. These tests read each member's slot from its member pointer, whose value
// for a virtual member is 1 plus the member's byte offset in the table.

#include <norbel/exchange/KVOIDocumentBRepInfo.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

template <class Member>
std::ptrdiff_t slotOf(Member member) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(Member) == sizeof(Representation));
  Representation representation{};
  std::memcpy(&representation, &member, sizeof representation);
  if (representation.pointer % 2 != 1) return -1;  // Not virtual.
  return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

/// The class in which a member pointer's function is declared: the derived class for an override,
/// the base for an inherited function.
template <class Class, class Result, class... Arguments>
Class* declaredIn(Result (Class::*)(Arguments...)) {
  return nullptr;
}
template <class Class, class Result, class... Arguments>
Class* declaredIn(Result (Class::*)(Arguments...) const) {
  return nullptr;
}

struct Slot {
  std::string name;
  std::ptrdiff_t index;
  bool overridden = true;
};

/// The names of the slots that do not follow on from the one before.
std::vector<std::string> outOfOrder(std::vector<Slot> const& slots) {
  std::vector<std::string> wrong;
  for (std::size_t i = 1; i < slots.size(); ++i) {
    if (slots[i].index != slots[i - 1].index + 1) wrong.push_back(slots[i].name);
  }
  return wrong;
}

/// The slot of a member, and whether `Class` declares it itself.
template <class Class, class Member>
Slot slot(char const* name, Member member) {
  return {name, slotOf(member), std::is_same_v<decltype(declaredIn(member)), Class*>};
}

TEST(VirtualLayout, TheGeometryQueriesFollowTheExportRepresentation) {
  using Exporter = KVORGkGeometryExporter;
  std::vector<Slot> const slots{
      slot<KVORExportRepresentation>("GetRequiredOptions",
                                     &KVORExportRepresentation::GetRequiredOptions),
      slot<KVORExportRepresentation>("GetAttributeExporter",
                                     &KVORExportRepresentation::GetAttributeExporter),
      slot<KVORExportRepresentation>("DoPreProcess", &KVORExportRepresentation::DoPreProcess),
      slot<KVORExportRepresentation>("DoPostProcess", &KVORExportRepresentation::DoPostProcess),
      slot<Exporter>("GetCurveType", &Exporter::GetCurveType),
      slot<Exporter>("GetCurveParameterizationStatus", &Exporter::GetCurveParameterizationStatus),
      slot<Exporter>("GetCurveParameterization", &Exporter::GetCurveParameterization),
      slot<Exporter>("GetCurveDomain", &Exporter::GetCurveDomain),
      slot<Exporter>("GetLinearCurveData", &Exporter::GetLinearCurveData),
      slot<Exporter>("GetCircularCurveData", &Exporter::GetCircularCurveData),
      slot<Exporter>("GetEllipticalCurveData", &Exporter::GetEllipticalCurveData),
      slot<Exporter>("GetNurbsCurveData", &Exporter::GetNurbsCurveData),
      slot<Exporter>("DeleteNurbsCurveData", &Exporter::DeleteNurbsCurveData),
      slot<Exporter>("GetCurveEvalAtParam", &Exporter::GetCurveEvalAtParam),
      slot<Exporter>("GetPCurveType", &Exporter::GetPCurveType),
      slot<Exporter>("GetPCurveParameterization", &Exporter::GetPCurveParameterization),
      slot<Exporter>("GetPCurveDomain", &Exporter::GetPCurveDomain),
      slot<Exporter>("GetConstantRadiusRollingBallBlendSurfaceData",
                     &Exporter::GetConstantRadiusRollingBallBlendSurfaceData),
      slot<Exporter>("GetNurbsPCurveData", &Exporter::GetNurbsPCurveData),
      slot<Exporter>("DeleteNurbsPCurveData", &Exporter::DeleteNurbsPCurveData),
      slot<Exporter>("GetIntersectionCurveData", &Exporter::GetIntersectionCurveData),
      slot<Exporter>("DeleteIntersectionCurveData", &Exporter::DeleteIntersectionCurveData),
      slot<Exporter>("GetSurfaceType", &Exporter::GetSurfaceType),
      slot<Exporter>("GetSurfaceParameterizationStatus",
                     &Exporter::GetSurfaceParameterizationStatus),
      slot<Exporter>("GetSurfaceParameterization", &Exporter::GetSurfaceParameterization),
      slot<Exporter>("GetSurfaceEvalAtParam", &Exporter::GetSurfaceEvalAtParam),
      slot<Exporter>("GetSurfaceSpan", &Exporter::GetSurfaceSpan),
      slot<Exporter>("GetPlanarSurfaceData", &Exporter::GetPlanarSurfaceData),
      slot<Exporter>("GetSphericalSurfaceData", &Exporter::GetSphericalSurfaceData),
      slot<Exporter>("GetCylindricalSurfaceData", &Exporter::GetCylindricalSurfaceData),
      slot<Exporter>("GetConicalSurfaceData", &Exporter::GetConicalSurfaceData),
      slot<Exporter>("GetToroidalSurfaceData", &Exporter::GetToroidalSurfaceData),
      slot<Exporter>("GetNurbsSurfaceData", &Exporter::GetNurbsSurfaceData),
      slot<Exporter>("DeleteNurbsSurfaceData", &Exporter::DeleteNurbsSurfaceData),
      slot<Exporter>("GetRevolvedSurfaceData", &Exporter::GetRevolvedSurfaceData),
      slot<Exporter>("GetExtrudedSurfaceData", &Exporter::GetExtrudedSurfaceData),
      slot<Exporter>("GetOffsetSurfaceData", &Exporter::GetOffsetSurfaceData),
      slot<Exporter>("GetCartesianPointData", &Exporter::GetCartesianPointData),
  };
  EXPECT_EQ(outOfOrder(slots), std::vector<std::string>());

  // The kernel exporter answers every one of the 34 itself.
  std::vector<std::string> inherited;
  for (std::size_t i = 4; i < slots.size(); ++i) {
    if (!slots[i].overridden) inherited.push_back(slots[i].name);
  }
  EXPECT_EQ(inherited, std::vector<std::string>());
  EXPECT_EQ(slots.size() - 4, 34U);

  // The unit-scaled exporter adds no query of its own, so its overrides keep these slots.
  EXPECT_EQ(slotOf(&KVORGkScaledGeometryExporter::GetCurveEvalAtParam), slots[13].index);
  EXPECT_EQ(slotOf(&KVORGkScaledGeometryExporter::GetSurfaceEvalAtParam), slots[25].index);
}

TEST(VirtualLayout, TheStatisticsLookUpBeforeTheModelQueries) {
  using Impl = KVOIDocumentBRepInfoImpl;
  EXPECT_EQ(
      outOfOrder({slot<Impl>("SetDocument", &Impl::SetDocument), slot<Impl>("Get", &Impl::Get),
                  slot<Impl>("GetModelsCount", &Impl::GetModelsCount),
                  slot<Impl>("SelectModel", &Impl::SelectModel)}),
      std::vector<std::string>());

  // The validity check, then the two destructors, then the model queries and the getters.
  using Info = KVOIDocumentBRepInfo;
  EXPECT_EQ(slotOf(&Info::IsValid), 0);
  EXPECT_EQ(outOfOrder({{"destructors", 2},
                        slot<Info>("GetModelsCount", &Info::GetModelsCount),
                        slot<Info>("SelectModel", &Info::SelectModel),
                        slot<Info>("GetBodyCount", &Info::GetBodyCount),
                        slot<Info>("GetMixedBodyCount", &Info::GetMixedBodyCount)}),
            std::vector<std::string>());
  EXPECT_EQ(slotOf(&Info::GetLocalCoordinateSystemCount), slotOf(&Info::GetBodyCount) + 32);
}

}  // namespace
