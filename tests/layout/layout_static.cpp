// The same layout table checked by the compiler alone, for builds whose programs
// cannot run here (the 32-bit Windows DLL): compiled with -fsyntax-only, every
// static assertion that fails names the class and the member.
#include <cstddef>
#include <type_traits>

#include "LayoutTable.h"

#define DACTA_LAYOUT_STATIC_MEMBER(C, m)                                                           \
    static_assert(offsetof(::C, m) == offsetof(::ref::C, m), #C "::" #m ": offset");               \
    static_assert(std::is_same_v<decltype(::C::m), layout::RealOf_t<decltype(::ref::C::m)>>, #C "::" #m ": type");
#define DACTA_LAYOUT_STATIC_EMPTY(C)                                                               \
    static_assert(sizeof(::C) == sizeof(::ref::C), #C ": sizeof");                                 \
    static_assert(alignof(::C) == alignof(::ref::C), #C ": alignof");                              \
    static_assert(std::is_polymorphic_v<::C> == std::is_polymorphic_v<::ref::C>, #C ": vtable pointer");
#define DACTA_LAYOUT_STATIC_CLASS(C, ...) \
    DACTA_LAYOUT_STATIC_EMPTY(C)          \
    DACTA_LAYOUT_FOR_EACH(DACTA_LAYOUT_STATIC_MEMBER, C, __VA_ARGS__)

DACTA_LAYOUT_CLASSES(DACTA_LAYOUT_STATIC_CLASS, DACTA_LAYOUT_STATIC_EMPTY)

// ExtractAll's reference to the caller's list: its type (sizeof covers its place).
static_assert(std::is_same_v<decltype(::NuboLib::Transactions::ExtractAll::templates),
                             layout::RealOf_t<decltype(::ref::NuboLib::Transactions::ExtractAll::templates)>>,
              "NuboLib::Transactions::ExtractAll::templates: type");
