// The exported classes against the layout hosts are built against: size, alignment,
// vtable pointer, and the offset and type of every data member, one row per class.
// Offsets come from member pointers, so no object is built (abstract classes
// included; ExtractAll's list reference is found on built objects); a member the
// library lacks, or keeps private, is reported, not a compile error.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <vector>

#include "LayoutTable.h"

namespace {

struct MemberLayout {
    std::string name;
    bool present = false;  // a public non-static data member of that name
    std::ptrdiff_t offset = -1;
    std::ptrdiff_t expectedOffset = -1;
    bool sameType = false;
    std::string type;
    std::string expectedType;
};

struct ClassLayout {
    std::string name;
    std::size_t size, expectedSize;
    std::size_t align, expectedAlign;
    bool vptr, expectedVptr;
    std::vector<MemberLayout> members;
};

template <class T>
std::string typeName() {
    int status = 0;
    char* text = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : typeid(T).name();
    std::free(text);
    if (std::is_const_v<std::remove_reference_t<T>>) name = "const " + name;
    if (std::is_reference_v<T>) name += "&";
    return name;
}

template <class P>
struct MemberOf;
template <class M, class C>
struct MemberOf<M C::*> {
    using type = M;
};

// A data member pointer holds the member's offset from the start of the object
// (the Itanium C++ ABI, which both the Linux and the mingw-w64 builds follow).
template <class Class, class M, class Base>
std::ptrdiff_t offsetIn(M Base::*member) {
    M Class::*inClass = member;  // an inherited member, seen from the class
    std::ptrdiff_t offset = 0;
    static_assert(sizeof inClass == sizeof offset, "a data member pointer is an offset");
    std::memcpy(&offset, &inClass, sizeof offset);
    return offset;
}

// `probe` names one member of whichever class it is given: `&Class::member`.
template <class Real, class Twin, class Probe>
MemberLayout measure(const char* name, Probe probe) {
    MemberLayout m;
    m.name = name;
    using TwinPointer = decltype(probe(static_cast<Twin*>(nullptr)));
    using TwinMember = typename MemberOf<TwinPointer>::type;
    m.expectedOffset = offsetIn<Twin>(probe(static_cast<Twin*>(nullptr)));
    m.expectedType = typeName<layout::RealOf_t<TwinMember>>();
    if constexpr (std::is_invocable_v<Probe, Real*>) {
        using RealPointer = decltype(probe(static_cast<Real*>(nullptr)));
        if constexpr (std::is_member_object_pointer_v<RealPointer>) {
            using RealMember = typename MemberOf<RealPointer>::type;
            m.present = true;
            m.offset = offsetIn<Real>(probe(static_cast<Real*>(nullptr)));
            m.type = typeName<RealMember>();
            m.sameType = std::is_same_v<RealMember, layout::RealOf_t<TwinMember>>;
        }
    }
    return m;
}

template <class Real, class Twin, class... Members>
ClassLayout row(const char* name, Members... members) {
    return ClassLayout{name,
                       sizeof(Real),
                       sizeof(Twin),
                       alignof(Real),
                       alignof(Twin),
                       std::is_polymorphic_v<Real>,
                       std::is_polymorphic_v<Twin>,
                       {members...}};
}

#define DACTA_LAYOUT_PROBE(C, m)                                                                         \
    , measure<::C, ::ref::C>(#m, [](auto* object) -> decltype(&std::remove_pointer_t<decltype(object)>::m) { \
        return &std::remove_pointer_t<decltype(object)>::m;                                              \
    })
#define DACTA_LAYOUT_ROW(C, ...) row<::C, ::ref::C>(#C DACTA_LAYOUT_FOR_EACH(DACTA_LAYOUT_PROBE, C, __VA_ARGS__)),
#define DACTA_LAYOUT_EMPTY_ROW(C) row<::C, ::ref::C>(#C),

// Where a reference member sits: the last pointer-sized slot of `object` holding
// the address it was bound to.
template <class T>
std::ptrdiff_t slotHolding(const T& object, const void* address) {
    std::ptrdiff_t found = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&object);
    for (std::size_t at = 0; at + sizeof(void*) <= sizeof(T); at += alignof(void*)) {
        const void* held = nullptr;
        std::memcpy(&held, bytes + at, sizeof held);
        if (held == address) found = static_cast<std::ptrdiff_t>(at);
    }
    return found;
}

// ExtractAll's reference to the caller's list, located on built objects.
MemberLayout extractAllTemplates() {
    using Real = NuboLib::Transactions::ExtractAll;
    using Twin = ref::NuboLib::Transactions::ExtractAll;
    std::vector<NuboLib::nubo_template> list;
    std::vector<ref::NuboLib::nubo_template> twinList;
    const Real real(nullptr, list);
    const Twin twin(twinList);
    MemberLayout m;
    m.name = "templates";
    m.present = true;
    m.offset = slotHolding(real, &list);
    m.expectedOffset = slotHolding(twin, &twinList);
    m.type = typeName<decltype(Real::templates)>();
    m.expectedType = typeName<layout::RealOf_t<decltype(Twin::templates)>>();
    m.sameType = std::is_same_v<decltype(Real::templates), layout::RealOf_t<decltype(Twin::templates)>>;
    return m;
}

std::vector<ClassLayout> classLayouts() {
    std::vector<ClassLayout> rows = {DACTA_LAYOUT_CLASSES(DACTA_LAYOUT_ROW, DACTA_LAYOUT_EMPTY_ROW)};
    for (ClassLayout& c : rows)
        if (c.name == "NuboLib::Transactions::ExtractAll") c.members.push_back(extractAllTemplates());
    return rows;
}

void PrintTo(const ClassLayout& c, std::ostream* out) { *out << c.name; }

class HostLayout : public ::testing::TestWithParam<ClassLayout> {};

// Every way the class departs from the host layout, one line each.
std::vector<std::string> departures(const ClassLayout& c) {
    std::vector<std::string> out;
    const auto differs = [&](const std::string& what, auto got, auto expected) {
        if (got != expected)
            out.push_back(what + " " + std::to_string(got) + ", hosts expect " + std::to_string(expected));
    };
    differs(c.name + ": sizeof", c.size, c.expectedSize);
    differs(c.name + ": alignof", c.align, c.expectedAlign);
    if (c.vptr != c.expectedVptr)
        out.push_back(c.name + (c.vptr ? ": has a vtable pointer, hosts expect none" : ": has no vtable pointer"));
    for (const MemberLayout& m : c.members) {
        const std::string member = c.name + "::" + m.name;
        if (!m.present) {
            out.push_back(member + ": no public data member of that name");
            continue;
        }
        differs(member + ": offset", m.offset, m.expectedOffset);
        if (!m.sameType) out.push_back(member + ": type " + m.type + ", hosts expect " + m.expectedType);
    }
    return out;
}

TEST_P(HostLayout, AsHostsAreBuiltAgainst) {
    for (const std::string& departure : departures(GetParam())) ADD_FAILURE() << departure;
}

INSTANTIATE_TEST_SUITE_P(Classes, HostLayout, ::testing::ValuesIn(classLayouts()),
                         [](const ::testing::TestParamInfo<ClassLayout>& info) {
                             const std::string& name = info.param.name;
                             return name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
                         });

TEST(HostLayoutTable, HasEveryExportedClass) { EXPECT_EQ(classLayouts().size(), kLayoutClassCount); }

}  // namespace
