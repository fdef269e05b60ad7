include(GNUInstallDirs)

# GCC marks the statics of templates and inline functions as unique, and the loader never unloads
# a library whose unique symbols it has bound.
function(norbel_allow_unloading name)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# A versioned shared library whose exported headers lie in include/ beside the calling file.
function(norbel_add_library name)
  add_library(${name} SHARED)
  add_library(norbel::${name} ALIAS ${name})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH $ORIGIN
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  # Calls between a library's own exported functions are direct, and may be inlined.
  target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
  # A fuzzing build takes its coverage hooks and sanitizer run time from the program that loads it.
  if(NOT NORBEL_BUILD_FUZZERS)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  norbel_allow_unloading(${name})

  install(TARGETS ${name} EXPORT norbel INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY include/ TYPE INCLUDE)
endfunction()
