# The DACTA_ functions include/dacta.h declares, in `dacta_c_functions`: the .def of
# dacta.dll and the export checks of both platforms come from this one list, so
# none can drift from the header.

set(dacta_header ${CMAKE_CURRENT_SOURCE_DIR}/include/dacta.h)
set(dacta_c_functions)
if(EXISTS ${dacta_header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dacta_header})
  file(STRINGS ${dacta_header} declarations
       REGEX "^[ \t]*[A-Za-z_].*[^A-Za-z0-9_]DACTA_[A-Za-z0-9_]+[ \t]*\\(")
  foreach(line IN LISTS declarations)
    if(line MATCHES "^[ \t]*#")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" line "${line}")
    string(REGEX MATCH "[^A-Za-z0-9_]DACTA_[A-Za-z0-9_]+[ \t]*\\(" name "${line}")
    string(REGEX REPLACE "^[^A-Za-z0-9_](DACTA_[A-Za-z0-9_]+).*" "\\1" name "${name}")
    if(name)
      list(APPEND dacta_c_functions ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dacta_c_functions)
endif()
list(LENGTH dacta_c_functions dacta_c_count)
message(STATUS "include/dacta.h declares ${dacta_c_count} DACTA_ functions")

# The same list for the tests that resolve each function by name (dlsym, GetProcAddress).
set(functions_text "#pragma once\n// Written at configure time from include/dacta.h.\n#define DACTA_FUNCTIONS(X)")
foreach(name IN LISTS dacta_c_functions)
  string(REGEX REPLACE "^DACTA_" "" short "${name}")
  string(APPEND functions_text " \\\n    X(${short})")
endforeach()
string(APPEND functions_text "\n")
set(DACTA_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${DACTA_GENERATED_DIR}/dacta_functions.h CONTENT "${functions_text}")
