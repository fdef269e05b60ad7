# The CMake package and the pkg-config file. Both find the libraries from where they lie themselves,
# so an installed tree may be moved.
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/norbel)
install(EXPORT norbel NAMESPACE norbel:: FILE norbelConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(norbelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/norbelConfigVersion.cmake DESTINATION ${package_dir})

file(RELATIVE_PATH include_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/norbel.pc.in installed/norbel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/installed/norbel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The build tree has a pkg-config file of its own, for programs built against it where it lies: the
# headers in the sources, and each library in the folder of its own build.
set(build_includes "")
set(build_libs "")
foreach(library norbel KVOROndrex KVORBase)
  get_target_property(headers ${library} SOURCE_DIR)
  string(APPEND build_includes " -I${headers}/include")
  string(APPEND build_libs
         " -L$<TARGET_FILE_DIR:${library}> -Wl,-rpath,$<TARGET_FILE_DIR:${library}> -l${library}")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/norbel.pc CONTENT "Name: norbel
Description: ${PROJECT_DESCRIPTION}, in its build tree (C++20)
Version: ${PROJECT_VERSION}
Cflags:${build_includes}
Libs:${build_libs}
")
