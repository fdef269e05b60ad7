/*
 * Tests unit sizes, typed values, shared interface data, the option store and named observables.
 * Outputs are preset to recognisable values, so a failed call that writes to them is noticed.
 * Options and observables are kept behind static calls, so what one test stores is there for the
 * next until it is removed.
 */
#include <norbel/base/KVOIObject.h>
#include <norbel/base/KVOROption.h>
#include <norbel/base/KVORUnit.h>
#include <norbel/base/gk_observer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using norbel::kNotSupplied;

// Read before main, when the order of initialisation between source files is not fixed, so the
// name has to be ready without relying on that order.
KVORString const nameReadDuringStartUp = KVOROptionName::Import_Mode_Solid_Tplgy;

TEST(Units, KnowTheirSizes) {
  using enum KVORUnit;
  for (auto const& [unit, size] : {std::pair{kMillimetre, 1.0},
                                   {kCentimetre, 10.0},
                                   {kMetre, 1000.0},
                                   {kInch, 25.4},
                                   {kFoot, 304.8}}) {
    double factor = 0.0;
    Gk_Unit kernelUnit;
    EXPECT_EQ(GetUnitScaleFactor(unit, factor), 0);
    EXPECT_EQ(factor, size);
    EXPECT_EQ(GetGkUnitFromKVORUnit(unit, kernelUnit), 0);
    // Mapping to a unit of size 10 divides by 10, so the inch gives 2.54.
    EXPECT_DOUBLE_EQ(kernelUnit.mapTo(Gk_Unit(10.0)), size / 10.0);
  }

  // The preset 7 shows that an unknown unit leaves both outputs alone.
  double factor = 7.0;
  Gk_Unit kernelUnit(7.0);
  EXPECT_EQ(GetUnitScaleFactor(kUnknown, factor), kNotSupplied);
  EXPECT_EQ(GetGkUnitFromKVORUnit(kUnknown, kernelUnit), kNotSupplied);
  EXPECT_EQ(factor, 7.0);
  EXPECT_EQ(kernelUnit.mapTo(Gk_Unit()), 7.0);
}

TEST(Values, AreReadOnlyAsTheirOwnType) {
  // One value for each type and an empty one at index 4. The literal must be stored as text,
  // although a pointer would also convert to bool.
  KVORValue const values[] = {true, 3, 2.5, "text", {}};
  for (int i = 0; i < 5; ++i) {
    bool flag = false;
    int integer = -1;
    double real = -1.0;
    KVORString text;
    EXPECT_EQ(values[i].GetValue(flag).IsSuccess(), i == 0);
    EXPECT_EQ(values[i].GetValue(integer).IsSuccess(), i == 1);
    EXPECT_EQ(values[i].GetValue(real).IsSuccess(), i == 2);
    EXPECT_EQ(values[i].GetValue(text).IsSuccess(), i == 3);
    EXPECT_EQ(values[i].IsEmpty(), i == 4);
    EXPECT_EQ(flag, i == 0);
    // The preset -1 must survive each failed read, and 2.5 is not cut to an integer.
    EXPECT_EQ(integer, i == 1 ? 3 : -1);
    EXPECT_EQ(real, i == 2 ? 2.5 : -1.0);
    EXPECT_EQ(text.str(), i == 3 ? "text" : "");
  }
}

TEST(InterfaceObjects, ShareAndReplaceTheirData) {
  KVOIValue first, second;
  EXPECT_TRUE(first.IsValid());
  EXPECT_TRUE(first.GetValue().IsEmpty());

  first.SetData(new KVOIValueImpl(1));
  // Sets the data to what is already held, which must not release it on the way.
  first.SetData(first.GetData());
  second.SetData(first.GetData());
  // Replaces the data of first alone; second keeps the older object and still reads 1.
  first.SetData(new KVOIValueImpl(2));
  int a = 0, b = 0;
  first.GetValue().GetValue(a);
  second.GetValue().GetValue(b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(Options, AreKeptByExactKey) {
  EXPECT_EQ(nameReadDuringStartUp.str(), "Import_Mode_Solid_Tplgy");

  Gk_OptionDoc::storeOption("Heal", true);
  Gk_OptionDoc::storeOption("Gap", 0.5);
  KVOROption const* const gap = Gk_OptionDoc::fetchOption("Gap");
  Gk_OptionDoc::storeOption("Gap", 0.25);
  double value = 0.0;
  // Storing under a known key updates the option in place, so the pointer fetched earlier stays
  // valid and reads 0.25.
  ASSERT_EQ(Gk_OptionDoc::fetchOption("Gap"), gap);
  EXPECT_EQ(gap->GetValue(value), 0);
  EXPECT_EQ(value, 0.25);

  EXPECT_TRUE(KVOROptionsManager::fetchValue("Heal", false));
  EXPECT_FALSE(KVOROptionsManager::fetchValue("heal", false));
  // "Gap" holds a double, so reading it as a bool gives back the default passed in, once false and
  // once true.
  EXPECT_FALSE(KVOROptionsManager::fetchValue("Gap", false));
  EXPECT_TRUE(KVOROptionsManager::fetchValue("Gap", true));

  Gk_OptionDoc::removeOption("Gap");
  EXPECT_FALSE(Gk_OptionDoc::fetchOption("Gap"));
  EXPECT_TRUE(Gk_OptionDoc::fetchOption("Heal"));
  Gk_OptionDoc::clearOptions();
  EXPECT_FALSE(Gk_OptionDoc::fetchOption("Heal"));
}

TEST(Observables, AreMadeOnDemandAndListEachObserverOnce) {
  // Removing observers under an unknown name must not create an observable.
  Gk_ObservableDoc::removeAllObserver("missing");
  EXPECT_FALSE(Gk_ObservableDoc::fetchObservable("missing").observable());

  Gk_Observer first, second;
  // The repeated observer and the null one must leave no trace: the list is first, then second.
  for (Gk_Observer* observer : std::array<Gk_Observer*, 4>{&first, &second, &first, nullptr}) {
    Gk_ObservableDoc::attachObserver("faces", observer);
  }
  Gk_Observable const* const faces = Gk_ObservableDoc::fetchObservable("faces").observable();
  ASSERT_TRUE(faces);
  // Adding a known name returns the existing observable.
  EXPECT_EQ(Gk_ObservableDoc::addObservable("faces", Gk_Observer::kCallback).observable(), faces);
  EXPECT_TRUE(std::ranges::equal(faces->observers(), std::array{&first, &second}));

  Gk_ObservableDoc::removeAllObserver("faces");
  // The observable itself stays, so the pointer can still be used; only its list is emptied.
  EXPECT_TRUE(faces->observers().empty());
}

}  // namespace
