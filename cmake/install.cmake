# Install rules of libdacta: include/dacta.h and dacta_export.h, the headers of the
# exported classes under include/dacta/, the library (libdacta.so.1 with its links;
# dacta.dll with libdacta.dll.a), lib/pkgconfig/dacta.pc and the CMake package
# (find_package(dacta) gives dacta::dacta). cmake/windows.cmake adds what dacta.dll
# needs beside it.
include(CMakePackageConfigHelpers)

set(DACTA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dacta)

install(TARGETS dacta EXPORT dactaTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/dacta.h ${CMAKE_CURRENT_SOURCE_DIR}/include/dacta_export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The C++ interface: Nubo.h and every header its declarations reach, keeping the
# folders of src/ under include/dacta/ (Nubo.h at the top, as <dacta/Nubo.h>). The
# headers include each other by their paths relative to themselves, which are the
# same in src/ and under include/dacta/ (Nubo.h's "comm/..." resolves beside it once
# installed, through src/ on the library's own path), so a host's headers of the same
# names never stand in for them; dacta_export.h by its own name. A host needs only
# include/ on its path, which is all dacta::dacta and dacta.pc give. Listed by name:
# a header added to src/ stays internal until it is added here (and to
# scripts/class_headers.sh, the list the install checks hold it to).
set(DACTA_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/dacta)
set(DACTA_FAMILIES Capture Device Template Matching Parameter Firmware Card Factory)
set(dacta_src ${CMAKE_CURRENT_SOURCE_DIR}/src)
set(dacta_transaction_headers ${dacta_src}/transactions/Transaction.h ${dacta_src}/transactions/ResultCodes.h)
set(dacta_message_headers ${dacta_src}/transactions/messages/SendMessageBase.h
                          ${dacta_src}/transactions/messages/ReceiveMessageBase.h)
foreach(family IN LISTS DACTA_FAMILIES)
  list(APPEND dacta_transaction_headers ${dacta_src}/transactions/${family}.h)
  list(APPEND dacta_message_headers ${dacta_src}/transactions/messages/${family}Messages.h)
endforeach()
install(FILES ${dacta_src}/facade/Nubo.h DESTINATION ${DACTA_HEADER_DIR})
install(FILES ${dacta_src}/comm/ICommChannel.h ${dacta_src}/comm/ICommSendMessage.h
              ${dacta_src}/comm/ICommReceiveMessage.h ${dacta_src}/comm/Win32CommChannel.h
              ${dacta_src}/comm/CommChannel.h ${dacta_src}/comm/UsbSerialDevicesNubo.h
              ${dacta_src}/comm/PortHandle.h
  DESTINATION ${DACTA_HEADER_DIR}/comm)
install(FILES ${dacta_transaction_headers} DESTINATION ${DACTA_HEADER_DIR}/transactions)
install(FILES ${dacta_message_headers} DESTINATION ${DACTA_HEADER_DIR}/transactions/messages)
install(FILES ${dacta_src}/utils/Utils.h DESTINATION ${DACTA_HEADER_DIR}/utils)
install(FILES ${dacta_src}/config/ConfigUtil.h DESTINATION ${DACTA_HEADER_DIR}/config)
# The class headers use string_view; a C host is not affected.
target_compile_features(dacta INTERFACE cxx_std_17)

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
