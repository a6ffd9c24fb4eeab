// Loads the built shared library as a host does and calls the frame through dlsym.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dacta_functions.h"

namespace {
// Loads the built library at run time, looks functions up by exported name, and checks what they
// return while no reader is attached and which symbols are visible. Each test owns a Library,
// which opens the handle on construction and closes it on destruction, so a pointer obtained
// through get must not be called once that object is gone.
struct Library {
    // RTLD_NOW binds undefined functions at load, so a missing dependency fails here and not at
    // some later call.
    void* handle = dlopen(DACTA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <class F>
    F get(const char* name) {
        // Nothing checks F against the real function: a wrong signature still compiles and the
        // call is undefined.
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};
}  // namespace

TEST(SharedLibrary, FrameThroughDlsym) {
    Library lib;
    // Stop here on failure: glibc treats a null handle as RTLD_DEFAULT, and dlsym would then
    // search the whole process.
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto getMessage = lib.get<int (*)(int, char**)>("DACTA_GetErrorMessage");
    auto freeString = lib.get<int (*)(char*)>("DACTA_FreeString");
    auto setPort = lib.get<int (*)(const char*)>("DACTA_SetSerialCommPort");
    // This function has C++ linkage, so it is found by its mangled name: 24 is the name's length,
    // v an empty parameter list.
    auto connected = lib.get<int (*)()>("_Z24DispositivoNuboConectadov");
    ASSERT_TRUE(getMessage && freeString && setPort && connected);

    char* message = nullptr;
    EXPECT_EQ(getMessage(-8, &message), 0);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "Failed to perform IO operation on host");
    EXPECT_EQ(freeString(message), 0);
    EXPECT_EQ(freeString(nullptr), -1);
    EXPECT_EQ(setPort(""), -3);
    EXPECT_EQ(connected(), -1);  // no discovery has found a reader
}

// The whole C interface, as the header declares it, and DispositivoNuboConectado.
TEST(SharedLibrary, ExportsEveryFunctionOfTheHeader) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    std::vector<std::string> names;
#define DACTA_NAME(name) names.push_back("DACTA_" #name);
    DACTA_FUNCTIONS(DACTA_NAME)
#undef DACTA_NAME
    EXPECT_EQ(names.size(), 35u);
    for (const std::string& name : names) EXPECT_NE(dlsym(lib.handle, name.c_str()), nullptr) << name;
    EXPECT_NE(dlsym(lib.handle, "_Z24DispositivoNuboConectadov"), nullptr);
}

TEST(SharedLibrary, ExportsOnlyTheInterface) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    // The field conversions too: the reply templates of the installed headers call them.
    for (const char* name : {"DACTA_Init", "DACTA_CaptureImage", "DACTA_FreeIDArray",
                             "_ZN7NuboLib5Utils18calculate_checksumEPKhj",
                             "_ZN7NuboLib5Utils6to_u32ERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"})
        EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
    // Internal helpers stay hidden.
    for (const char* name : {"_ZN7NuboLib4Comm10SerialPort5closeEl", "_ZN7NuboLib4CApi6facadeEv"})
        EXPECT_EQ(dlsym(lib.handle, name), nullptr) << name;
}
