// This program links none of the libraries, so that they come and go with the converter module.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool isLoaded(char const* path) {
  // RTLD_NOLOAD gives a handle only if the library is already resident. That handle holds a
  // reference, which must be dropped again or the question itself would keep the library loaded.
  void* const library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

template <class Function>
Function* find(void* module, char const* name) {
  return reinterpret_cast<Function*>(dlsym(module, name));
}

TEST(Loading, TheLibraryAloneIsUnloaded) {
  void* const library = dlopen(NORBEL_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_TRUE(library) << dlerror();
  EXPECT_EQ(dlclose(library), 0);
  EXPECT_FALSE(isLoaded(NORBEL_LIBRARY));
}

TEST(Loading, TheLibraryGoesWithItsConverterAndStartsAfresh) {
  for (int round = 0; round < 3; ++round) {
    void* const module = dlopen(CONVERTER_MODULE, RTLD_NOW);
    ASSERT_TRUE(module) << dlerror();
    EXPECT_TRUE(isLoaded(NORBEL_LIBRARY));
    // The result is the number of earlier engine starts, so 0 in the second and third rounds shows
    // that the library's statics were built anew.
    EXPECT_EQ(find<int()>(module, "convert")(), 0);
    EXPECT_EQ(dlclose(module), 0);
    EXPECT_FALSE(isLoaded(NORBEL_LIBRARY));
  }
}

/// Made before the libraries are loaded, and so destroyed after all their statics.
struct LastHolder {
  ~LastHolder() {
    // Exit processing is already under way here, so std::_Exit ends the process at once with the
    // failing status.
    if (model && !release(model)) std::_Exit(EXIT_FAILURE);
  }

  void* model = nullptr;
  bool (*release)(void*) = nullptr;
} lastHolder;

[[noreturn]] void exitWithGeometryInStatics() {
  void* const module = dlopen(CONVERTER_MODULE, RTLD_NOW);
  lastHolder.model = find<void*()>(module, "makeModel")();
  lastHolder.release = find<bool(void*)>(module, "releaseModel");
  // The module stays open, and any result of convert but 0 becomes a failing exit status.
  std::exit(find<int()>(module, "convert")());
}

TEST(Loading, GeometryOutlivesTheStaticsOfTheLibrary) {
  EXPECT_EXIT(exitWithGeometryInStatics(), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

}  // namespace
