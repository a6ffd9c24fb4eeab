# Install rules of libdacta: include/dacta.h and dacta_export.h, the library
# (libdacta.so.1 with its links; dacta.dll with libdacta.dll.a), lib/pkgconfig/dacta.pc
# and the CMake package (find_package(dacta) gives dacta::dacta). cmake/windows.cmake
# adds what dacta.dll needs beside it.
include(CMakePackageConfigHelpers)

set(DACTA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dacta)

install(TARGETS dacta EXPORT dactaTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/dacta.h ${CMAKE_CURRENT_SOURCE_DIR}/include/dacta_export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT dactaTargets NAMESPACE dacta:: DESTINATION ${DACTA_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/dactaConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/dactaConfig.cmake INSTALL_DESTINATION ${DACTA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/dactaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dactaConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/dactaConfigVersion.cmake
  DESTINATION ${DACTA_CMAKE_DIR})

# dacta.pc finds the prefix from its own place, so `cmake --install --prefix DIR`
# gives a usable file whatever prefix the build was configured with.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(DACTA_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(DACTA_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(DACTA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH to_prefix "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(DACTA_PC_PREFIX "\${pcfiledir}/${to_prefix}")
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/dacta.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dacta.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dacta.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
