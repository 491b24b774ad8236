include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/rav_Transform)

# The libraries' folders: the library and program folders of the prefix, or a
# Lua tree's library folder for everything.
if(RAV_TRANSFORM_LUA_LIBDIR)
  set(library_destination ${RAV_TRANSFORM_LUA_LIBDIR})
  set(runtime_destination ${RAV_TRANSFORM_LUA_LIBDIR})
else()
  set(library_destination ${CMAKE_INSTALL_LIBDIR})
  set(runtime_destination ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS rav_Transform EXPORT rav_TransformTargets
  LIBRARY DESTINATION ${library_destination}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${runtime_destination})
# The engine libraries that rav_Transform links, beside it (found through
# $ORIGIN). Their headers are not installed: their include directories are
# declared for the build tree only. The Lua module lies beside them too (on
# Windows with the DLLs), where it finds them and the plug-in.
if(RAV_TRANSFORM_PLUGIN)
  install(TARGETS engine_log engine_bitmap EXPORT rav_TransformTargets
    LIBRARY DESTINATION ${library_destination}
    RUNTIME DESTINATION ${runtime_destination})
  if(WIN32)
    install(TARGETS engine_module LIBRARY DESTINATION ${runtime_destination})
  else()
    install(TARGETS engine_module LIBRARY DESTINATION ${library_destination})
  endif()
endif()
# A Lua tree gets what Lua loads and nothing else: no host, headers or
# package files.
if(RAV_TRANSFORM_LUA_LIBDIR)
  return()
endif()
if(RAV_TRANSFORM_PLUGIN)
  install(TARGETS engine-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/imaging/include/rav_Transform
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/rav_Transform/Export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/rav_Transform)

install(EXPORT rav_TransformTargets
  NAMESPACE rav_Transform::
  DESTINATION ${config_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/rav_TransformConfig.cmake.in
  ${PROJECT_BINARY_DIR}/rav_TransformConfig.cmake
  INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/rav_TransformConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
# pkg-config users get the Lua library that resolves the plug-in's Lua API.
set(RAV_TRANSFORM_PC_REQUIRES "")
if(RAV_TRANSFORM_PLUGIN)
  set(RAV_TRANSFORM_PC_REQUIRES "Requires: lua5.1")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/rav_Transform.pc.in
  ${PROJECT_BINARY_DIR}/rav_Transform.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/rav_Transform.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES
  ${PROJECT_BINARY_DIR}/rav_TransformConfig.cmake
  ${PROJECT_BINARY_DIR}/rav_TransformConfigVersion.cmake
  DESTINATION ${config_dir})
