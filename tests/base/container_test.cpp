/*
 * Tests the dynamic array, whose copies share their elements, and the hash map, whose copies do
 * not. Many array tests therefore change one holder and look through another. The long random runs
 * repeat each step on a standard container and compare the two, so a failure shows at the step
 * that caused it.
 */
#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHashMap.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/random.h"

namespace {

template <class T>
std::vector<T> elementsOf(KVORDynamicArray<T> const& array) {
  return {array.begin(), array.end()};
}

TEST(DynamicArray, HoldersOfAnEmptyArraySeeItGrow) {
  KVORDynamicArray<bool> const original;
  KVORDynamicArray<bool> holder = kvorArrayCopy(original);
  for (int i = 0; i < 100; ++i) kvorArrayAdd(holder, false);
  // Binding a bool& through a const array compiles only if elements are real bools, not packed
  // bits, and if const covers the holder but not the elements.
  bool& last = original[99];
  last = true;
  EXPECT_EQ(kvorArrayFind(holder, true), 99);
  // Two holders give a count of 1, so the count covers the others and not the holder asked.
  EXPECT_EQ(original.shareCount(), 1);
  // Guards against one common body for all empty arrays, which would show the hundred elements
  // here.
  EXPECT_TRUE(KVORDynamicArray<bool>().empty());
}

TEST(DynamicArray, FreeAndAssignmentTouchOneHolderAndClearTouchesAll) {
  KVORDynamicArray<int> const original{1, 2, 3};
  KVORDynamicArray<int> freed = original, rebound = original, cleared = original;
  // Copy makes a separate body, so these elements outlive the clearing of the shared one below.
  KVORDynamicArray<int> const independent = original.Copy();
  kvorArrayFree(freed);
  rebound = KVORDynamicArray<int>(2, 7);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(kvorArrayCount(original), 3);
  // By now freed and rebound have let go, and cleared still shares its body with original, which
  // is emptied too.
  kvorArrayClear(cleared);
  EXPECT_TRUE(original.empty());
  EXPECT_EQ(elementsOf(independent), (std::vector{1, 2, 3}));
}

TEST(DynamicArray, EditsMatchAVectorAlsoWithItsOwnElementsAsValues) {
  Random random;
  KVORDynamicArray<std::string> array;
  std::vector<std::string> model;
  for (int step = 0; step < 400; ++step) {
    array.add(std::string(20, 'x') + std::to_string(step));
    model.push_back(array.back());
    // from names an existing element, while to may also be the end, where an insertion appends.
    int const from = random.integer(0, array.size() - 1);
    int const to = random.integer(0, array.size());
    int const count = random.integer(0, 5);
    // Taken from the model before the edit, because the edits get a reference into the array's own
    // storage, which may move or shift while they run.
    std::string const value = model[from];
    switch (step % 4) {
      case 0:
        kvorArrayAdd(array, array[from]);
        model.push_back(value);
        break;
      case 1:
        kvorArrayInsertAt(array, to, array[from]);
        model.insert(model.begin() + to, value);
        break;
      case 2:
        array.insert(to, count, array[from]);
        model.insert(model.begin() + to, count, value);
        break;
      default:
        // Values can repeat, so the element removed is the first equal one, which may lie before
        // from.
        auto const first = std::find(model.begin(), model.end(), value);
        EXPECT_EQ(kvorArrayRemove(array, array[from]), first - model.begin());
        model.erase(first);
    }
    ASSERT_EQ(elementsOf(array), model);
  }
  EXPECT_FALSE(kvorArrayAddUnique(array, model[3]));
  EXPECT_TRUE(kvorArrayAddUnique(array, "new"));
}

TEST(DynamicArray, MayBeAssignedFromInsideItsOwnElement) {
  struct Node {
    KVORDynamicArray<Node> children;
  };
  KVORDynamicArray<Node> nodes(1, Node{KVORDynamicArray<Node>(3, Node())});
  // The source lives inside an element that this assignment destroys, so the array must take hold
  // of the new body before it releases the old one.
  nodes = nodes[0].children;
  EXPECT_EQ(nodes.size(), 3);
  EXPECT_EQ(nodes.shareCount(), 0);
}

// The function is called for 4 down to 0, yet its results stand at their own indices: element 0 is
// the text of a's.
TEST(DynamicArray, MadeBackwardsAsksForEachElementOnceFromTheLast) {
  std::vector<int> asked;
  auto const array = KVORDynamicArray<std::string>::madeBackwards(5, [&](int i) {
    asked.push_back(i);
    return std::string(30, static_cast<char>('a' + i));
  });
  EXPECT_EQ(asked, (std::vector{4, 3, 2, 1, 0}));
  ASSERT_EQ(array.size(), 5);
  EXPECT_EQ(array[0], std::string(30, 'a'));
  EXPECT_EQ(array[4], std::string(30, 'e'));
  for (int count : {0, -3}) {
    EXPECT_TRUE(KVORDynamicArray<int>::madeBackwards(count, [](int) { return 1; }).empty());
  }
}

TEST(DynamicArray, MadeForwardsAsksForEachElementOnceAndShowsTheOnesBefore) {
  std::vector<int> asked;
  auto const array =
      KVORDynamicArray<std::string>::madeForwards(5, [&](int i, std::string const* made) {
        asked.push_back(i);
        return i == 0 ? std::string(30, 'a') : made[i - 1] + static_cast<char>('a' + i);
      });
  EXPECT_EQ(asked, (std::vector{0, 1, 2, 3, 4}));
  ASSERT_EQ(array.size(), 5);
  EXPECT_EQ(array[4], std::string(30, 'a') + "bcde");
  for (int count : {0, -3}) {
    EXPECT_TRUE(
        KVORDynamicArray<int>::madeForwards(count, [](int, int const*) { return 1; }).empty());
  }
}

TEST(DynamicArray, MadeInPlaceHoldsWhatWasMadeAndMayGoBackOverIt) {
  // Each new element doubles the one before and adds itself to every earlier one.
  auto const array =
      KVORDynamicArray<std::string>::madeInPlace(5, [](std::string* first, std::string*& made) {
        // Makes four elements where five were announced; the size follows the made pointer. The
        // first goes "a", "a+", "a++", "a+++", and the third is doubled from "aa" before that
        // gains its next plus.
        for (int i = 0; i < 4; ++i) {
          std::construct_at(made, i == 0 ? "a" : made[-1] + made[-1]);
          for (std::string* each = first; each != made; ++each) *each += "+";
          ++made;
        }
      });
  EXPECT_EQ(elementsOf(array), (std::vector<std::string>{"a+++", "aa++", "aaaa+", "aaaaaaaa"}));
  for (int count : {0, -3}) {
    EXPECT_TRUE(KVORDynamicArray<int>::madeInPlace(count, [](int*, int*&) {}).empty());
  }
}

TEST(DynamicArray, ResizedForOverwriteKeepsItsElementsForEveryHolder) {
  KVORDynamicArray<double> numbers{1.0, 2.0};
  KVORDynamicArray<double> const holder = numbers;
  // Resizing acts on the shared body and does not detach the holder. Only old elements are
  // compared, as the new doubles have no promised value.
  numbers.resizeForOverwrite(1000);
  ASSERT_EQ(holder.size(), 1000);
  EXPECT_EQ(holder[1], 2.0);
  numbers.resizeForOverwrite(1);
  EXPECT_EQ(elementsOf(holder), (std::vector{1.0}));
  // A negative size counts as zero.
  numbers.resizeForOverwrite(-2);
  EXPECT_TRUE(holder.empty());

  KVORDynamicArray<std::string> words{"kept"};
  // Strings need construction, so the added ones are real empty strings.
  words.resizeForOverwrite(3);
  EXPECT_EQ(elementsOf(words), (std::vector<std::string>{"kept", "", ""}));
}

// Counts constructions against destructions: above 0 means a leak, below 0 an element destroyed
// twice.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(Counted const&) { ++alive; }
  ~Counted() { --alive; }
};

TEST(DynamicArray, AnAbortWhileMakingReleasesWhatWasMade) {
  auto const make = [](int i) {
    // Going backwards from 6, elements 5, 4 and 3 exist when the abort strikes; going forwards, 0
    // and 1 do.
    if (i == 2) Gk_ErrMgr::checkAbort();
    return Counted();
  };
  auto const makeForwards = [&](int i, Counted const*) { return make(i); };
  Gk_ErrMgr::setAbort();
  EXPECT_THROW(static_cast<void>(KVORDynamicArray<Counted>::madeBackwards(6, make)), Gk_Abort);
  EXPECT_EQ(Counted::alive, 0);
  // The throw used up the abort, so the same call now completes. Its temporary array dies with the
  // statement, which brings the count back to 0 for the next round.
  EXPECT_EQ(KVORDynamicArray<Counted>::madeBackwards(6, make).size(), 6);

  Gk_ErrMgr::setAbort();
  EXPECT_THROW(static_cast<void>(KVORDynamicArray<Counted>::madeForwards(6, makeForwards)),
               Gk_Abort);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(KVORDynamicArray<Counted>::madeForwards(6, makeForwards).size(), 6);

  auto const writeInPlace = [&](Counted*, Counted*& made) {
    for (int i = 0; i < 6; ++i) std::construct_at(made++, make(i));
  };
  Gk_ErrMgr::setAbort();
  EXPECT_THROW(static_cast<void>(KVORDynamicArray<Counted>::madeInPlace(6, writeInPlace)),
               Gk_Abort);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(KVORDynamicArray<Counted>::madeInPlace(6, writeInPlace).size(), 6);
}

#ifdef NORBEL_CHECK_INDICES
TEST(DynamicArray, AnIndexInsideTheCapacityIsStillChecked) {
  // The array has room for 8 elements but a size of 0, so even index 0 must be refused.
  EXPECT_DEATH(kvorArrayAllocate<int>(8)[0] = 1, "index 0 is outside");
}
#endif

TEST(HashMap, HashesAreStableAndKeysKeepTheirFullWidth) {
  EXPECT_EQ(norbel::hashWord(0), 0U);
  EXPECT_EQ(norbel::hashWord(1), 594824081U);
  EXPECT_EQ(norbel::hashWord(2), 1189697323U);

  KVORHashList<std::uint64_t> keys;
  // The second key equals the first in its low 32 bits; were keys cut to that width, its Add would
  // return false.
  for (std::uint64_t const key : {0x0UL, 0x100000000UL, 0x100000001UL}) EXPECT_TRUE(keys.Add(key));
}

TEST(HashMap, GrowsBeforeItLooksAtTheKey) {
  KVORHashMap<int, int> map;
  for (int key = 0; key < 12; ++key) map.Add(key, key);
  auto const copy = map;
  // The key is already there, so nothing is added, but the table has still grown from 17 to 34.
  // The copy made before keeps 17.
  EXPECT_FALSE(map.Add(3, 99));
  EXPECT_EQ(*map.Find(3), 3);
  EXPECT_EQ(map.Capacity(), 34);
  EXPECT_EQ(copy.Capacity(), 17);
}

TEST(HashMap, RemovalKeepsWrappingClustersFindable) {
  // The hashes run from 64 to 69, which modulo 17 are 13 to 16 and then 0 and 1, so clusters run
  // past the end of the table.
  auto const nearTheLastSlot = [](int const* key) -> std::uint32_t { return 64 + *key % 6; };
  KVORHashMap<int, int> map(17, 2.0F, nearTheLastSlot);
  std::map<int, int> model;
  Random random;
  for (int step = 0; step < 3000; ++step) {
    int const key = random.integer(0, 40);
    if (random.real() < 0.5) {
      ASSERT_EQ(map.Add(key, step), model.emplace(key, step).second);
    } else {
      ASSERT_EQ(map.Remove(key), model.erase(key) == 1);
      ASSERT_EQ(map.Find(key), nullptr);
    }
    // Checks all keys after each step, because a removal can cut off another key that was placed
    // further along the same cluster.
    for (auto const& [k, value] : model) ASSERT_TRUE(map.Find(k) && *map.Find(k) == value);
  }
  EXPECT_EQ(map.Count(), static_cast<int>(model.size()));
  EXPECT_EQ((std::map<int, int>(map.begin(), map.end())), model);
}

}  // namespace
