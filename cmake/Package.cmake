# The CMake package and the pkg-config file. Both find the libraries from where they lie themselves,
# so an installed tree may be moved.
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/norbel)
install(EXPORT norbel NAMESPACE norbel:: FILE norbelConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(norbelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/norbelConfigVersion.cmake DESTINATION ${package_dir})

file(RELATIVE_PATH include_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/norbel.pc.in norbel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/norbel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
