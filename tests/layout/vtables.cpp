// What the vtable check compiles: the library's exported classes and their twins,
// side by side in one translation unit, so that one class dump holds both.
#include "LibraryHeaders.h"
#include "ReferenceLayout.h"
