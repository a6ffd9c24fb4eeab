// Loads a DLL as a host would and resolves exported names:
//   dll_load <dll> <name>...
// Exits 0 when the DLL loads (its static objects built) and every name resolves.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dll_load <dll> <name>...\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("FAIL LoadLibrary %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    int missing = 0;
    for (int i = 2; i < argc; ++i) {
        if (GetProcAddress(module, argv[i]) == nullptr) {
            std::printf("FAIL GetProcAddress %s: error %lu\n", argv[i], GetLastError());
            ++missing;
        }
    }
    std::printf("%s loaded, %d of %d names resolved\n", argv[1], argc - 2 - missing, argc - 2);
    FreeLibrary(module);
    return missing == 0 ? 0 : 1;
}
