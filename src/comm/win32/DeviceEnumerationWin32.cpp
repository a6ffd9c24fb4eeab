// Discovery facts from SetupAPI and the registry. Link with setupapi and advapi32.

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <cwchar>

#include "comm/DeviceEnumeration.h"

namespace NuboLib {
namespace Comm {
namespace Devices {

namespace {

// Our own copy of the property key layout and of the one key we ask for, so that
// nothing depends on which SDK headers declare them.
struct PropertyKey {
    // Field order and types must match the system's own property key structure, because its
    // address is passed straight to SetupDiGetDevicePropertyW.
    GUID fmtid;
    ULONG pid;
};
const PropertyKey kBusReportedDeviceDesc = {
    {0x540b947e, 0x8b40, 0x45bc, {0xa8, 0xa2, 0x6a, 0x0b, 0x89, 0x4c, 0xbd, 0xa2}}, 4};

// SetupDiGetDevicePropertyW: absent before Vista, hence looked up at run time.
using GetDevicePropertyFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const PropertyKey*,
                                          ULONG* propertyType, PBYTE buffer, DWORD bufferSize,
                                          PDWORD requiredSize, DWORD flags);

GetDevicePropertyFn findPropertyQuery() {
    // GetModuleHandleW finds a module that is already loaded and takes no reference, so there is
    // nothing to free. A null result here or from GetProcAddress means the query is not available.
    HMODULE module = GetModuleHandleW(L"Setupapi.dll");
    if (module == nullptr) return nullptr;
    FARPROC proc = GetProcAddress(module, "SetupDiGetDevicePropertyW");
    if (proc == nullptr) return nullptr;
    // The step through a plain function pointer avoids compiler warnings about casting between
    // unlike function types.
    return reinterpret_cast<GetDevicePropertyFn>(reinterpret_cast<void (*)()>(proc));
}

// A wide string out of `bytes` bytes of `buffer`, without the terminating NULs.
std::wstring fromBuffer(const wchar_t* buffer, DWORD bytes, std::size_t capacity) {
    // Sizes arrive in bytes and a Windows wchar_t has two: 10 bytes holding "COM3" and its NUL
    // give length 5, and the cut at the first NUL leaves 4. The cap keeps a larger reported size
    // from reading past the buffer.
    std::size_t length = bytes / sizeof(wchar_t);
    if (length > capacity) length = capacity;
    std::wstring text(buffer, length);
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

bool instanceId(SP_DEVINFO_DATA& info, std::wstring& id) {
    wchar_t buffer[260] = {};
    if (CM_Get_Device_IDW(info.DevInst, buffer, 260, 0) != CR_SUCCESS) return false;
    // The scan is bounded by the buffer size, so it ends even without a NUL. On failure `id` keeps
    // its old value.
    id.assign(buffer, wcsnlen(buffer, 260));
    return true;
}

bool busDescription(GetDevicePropertyFn query, HDEVINFO set, SP_DEVINFO_DATA& info,
                    std::wstring& text) {
    wchar_t buffer[4096 / sizeof(wchar_t)] = {};
    ULONG type = 0;
    DWORD required = 0;
    // The call fails when the device lacks the property or its value exceeds the buffer; `text` is
    // then left alone.
    if (!query(set, &info, &kBusReportedDeviceDesc, &type, reinterpret_cast<PBYTE>(buffer),
               sizeof buffer, &required, 0))
        return false;
    text = fromBuffer(buffer, required, sizeof buffer / sizeof(wchar_t));
    return true;
}

bool friendlyName(HDEVINFO set, SP_DEVINFO_DATA& info) {
    wchar_t buffer[520 / sizeof(wchar_t)] = {};
    DWORD type = 0;
    DWORD required = 0;
    // Only the presence of a name is reported; the text read into the buffer is dropped.
    return SetupDiGetDeviceRegistryPropertyW(set, &info, SPDRP_FRIENDLYNAME, &type,
                                             reinterpret_cast<PBYTE>(buffer), sizeof buffer,
                                             &required) != FALSE;
}

bool portName(HDEVINFO set, SP_DEVINFO_DATA& info, std::wstring& name) {
    HKEY key = SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // SetupDiOpenDevRegKey signals failure with INVALID_HANDLE_VALUE, so a null test alone would
    // let a bad key through.
    if (key == nullptr || key == INVALID_HANDLE_VALUE) return false;
    wchar_t buffer[520 / sizeof(wchar_t)] = {};
    DWORD type = 0;
    // In: the room in bytes. Out: the bytes stored, which fromBuffer needs because registry
    // strings may lack a terminating NUL.
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueExW(key, L"PortName", nullptr, &type,
                                         reinterpret_cast<LPBYTE>(buffer), &size);
    // Closed before the result is tested, so both outcomes release the key.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return false;
    name = fromBuffer(buffer, size, sizeof buffer / sizeof(wchar_t));
    return true;
}

}  // namespace

namespace {
// Calls `visit` for every device of a list, in the system's order, then releases it.
template <class Visit>
void forEachDevice(HDEVINFO set, Visit visit) {
    // A failed SetupDiGetClassDevsW lands here: no visits, and nothing to release.
    if (set == INVALID_HANDLE_VALUE) return;
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA info = SP_DEVINFO_DATA();
        // SetupAPI rejects the structure unless its size is set before the call.
        info.cbSize = sizeof info;
        if (!SetupDiEnumDeviceInfo(set, index, &info)) break;
        visit(set, info);
    }
    SetupDiDestroyDeviceInfoList(set);
}
}  // namespace

UsbDeviceList listUsbDevices() {
    UsbDeviceList list;
    const GetDevicePropertyFn query = findPropertyQuery();
    list.propertyQueryAvailable = query != nullptr;
    // No class is given, so DIGCF_ALLCLASSES is needed; the "USB" enumerator narrows the set to
    // present devices on that bus.
    forEachDevice(SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES),
                  [&](HDEVINFO set, SP_DEVINFO_DATA& info) {
                      UsbDevice device;
                      device.hasInstanceId = instanceId(info, device.instanceId);
                      if (query != nullptr)
                          device.hasDescription = busDescription(query, set, info, device.description);
                      // Added even when a lookup failed; the has... flags tell which texts can be
                      // used.
                      list.devices.push_back(std::move(device));
                  });
    return list;
}

PortList listSerialPorts() {
    PortList list;
    GUID guid;
    DWORD count = 0;
    // Turns the class name into its GUID, with room for one. Without a match the list goes back
    // empty, before classFound is set.
    if (!SetupDiClassGuidsFromNameW(L"Ports", &guid, 1, &count) || count == 0) return list;
    list.classFound = true;
    forEachDevice(SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_PROFILE),
                  [&](HDEVINFO set, SP_DEVINFO_DATA& info) {
                      PortDevice port;
                      // The same helper as in listUsbDevices, so ids from both lists have the same
                      // form and can be compared.
                      port.hasInstanceId = instanceId(info, port.instanceId);
                      port.hasFriendlyName = friendlyName(set, info);
                      port.hasPortName = portName(set, info, port.portName);
                      list.ports.push_back(std::move(port));
                  });
    return list;
}

}  // namespace Devices
}  // namespace Comm
}  // namespace NuboLib
