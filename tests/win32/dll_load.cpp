// Loads a DLL as a host would and resolves exported names:
//   dll_load <dll> <name>... | @<file of names, one a line>
// Exits 0 when the DLL loads (its static objects built) and every name resolves.
// A file, because the export table outgrows a Windows command line (32767 chars).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dll_load <dll> <name>... | @<file of names>\n");
        return 2;
    }
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        if (argv[i][0] != '@') {
            names.push_back(argv[i]);
            continue;
        }
        std::ifstream file(argv[i] + 1);
        if (!file) {
            std::printf("FAIL cannot read %s\n", argv[i] + 1);
            return 2;
        }
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) names.push_back(line);
        }
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("FAIL LoadLibrary %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    int missing = 0;
    for (const std::string& name : names) {
        if (GetProcAddress(module, name.c_str()) == nullptr) {
            std::printf("FAIL GetProcAddress %s: error %lu\n", name.c_str(), GetLastError());
            ++missing;
        }
    }
    std::printf("%s loaded, %d of %zu names resolved\n", argv[1], static_cast<int>(names.size()) - missing,
                names.size());
    FreeLibrary(module);
    return missing == 0 ? 0 : 1;
}
