# dacta.dll: what the Windows build adds to the `dacta` target.
#
# Exports. GNU ld exports the union of a module-definition file's EXPORTS and of
# every symbol marked __declspec(dllexport) (DACTA_API); with either present it
# exports nothing else (no auto-export, so nothing of the runtime leaks out).
#   - the DACTA_ C functions: listed in a .def generated below from include/dacta.h,
#     so the list cannot drift from the header: a function the header declares but
#     nobody defines fails the link ("cannot export DACTA_x: symbol not defined"),
#     and the name is exported undecorated whatever calling convention it has;
#   - DispositivoNuboConectado and the classes: through DACTA_API, mangled.
# scripts/windows.sh compares the DLL's export table with the header after a build.

set_target_properties(dacta PROPERTIES PREFIX "" OUTPUT_NAME dacta)  # dacta.dll, libdacta.dll.a

# Runtime. dacta.dll links the toolchain's shared runtime and ships it beside itself:
# a C++ host built with the same toolchain then uses the same unwinder and C++
# runtime, so an exception thrown inside the library reaches the host's handler (and
# one thrown by a host's class passes back through the library). With a static copy
# in each module neither unwinder knows the other's frames: std::terminate.
#   libgcc_s_dw2-1.dll  the unwinder (DWARF-2 unwinding on i686)
#   libstdc++-6.dll     the C++ runtime, exception types and type info included
#   libwinpthread-1.dll the threads under std::thread and std::mutex (posix model)
# scripts/windows.sh checks that these are exactly the non-system DLLs it needs.
target_link_options(dacta PRIVATE -shared-libgcc)
set(DACTA_RUNTIME_DLLS libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
set(dacta_runtime_files)
foreach(dll IN LISTS DACTA_RUNTIME_DLLS)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND dacta_runtime_files ${found})
endforeach()
install(FILES ${dacta_runtime_files} DESTINATION ${CMAKE_INSTALL_BINDIR})
target_link_libraries(dacta PRIVATE setupapi advapi32)
target_link_libraries(dacta_objects PUBLIC setupapi advapi32)
# dacta_static is defined after this file is included.
cmake_language(DEFER CALL target_link_libraries dacta_static PUBLIC setupapi advapi32)

set(dacta_def ${CMAKE_CURRENT_BINARY_DIR}/dacta.def)
set(def_text "LIBRARY dacta.dll\nEXPORTS\n")
foreach(name IN LISTS dacta_c_functions)
  string(APPEND def_text "    ${name}\n")
endforeach()
file(CONFIGURE OUTPUT ${dacta_def} CONTENT "${def_text}")
target_sources(dacta PRIVATE ${dacta_def})
# For hosts of other toolchains, which make their own import library from it.
install(FILES ${dacta_def} DESTINATION ${CMAKE_INSTALL_LIBDIR})



# Windows test programs, run under wine by scripts/windows.sh.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests/win32 ${CMAKE_CURRENT_BINARY_DIR}/tests-win32)
endif()
