// The parameter functions through dacta.dll: every setting on the wire and kept by
// the reader, refusals that send nothing, what DACTA_GetParameter hands out.

#include "HostSupport.h"

using namespace host;

namespace {

struct Setting {
    int id;
    const char* address;  // group|name
    const char* value;
};

const Setting kSettings[] = {
    {1, "bio_module|min_var", "7"},
    {2, "bio_id|similiarity_threshold_1ton", "20000"},
    {4, "buzzer|on", "false"},
    {5, "bio_id|template_format", "ANSI_PLUS"},
    {6, "bio_id|max_rotation_1ton", " 180"},
    {7, "bio_module|finger_detect_timeout", "42x"},
    {8, "mifare|byte_order", "LSB64W26"},
    {9, "rfid|byte_order", "LSB"},
    {10, "usb_gadget|enter_hid", "1"},
    {11, "usb_gadget|output_format", "fac+id"},
    {12, "rfid|ask_area_code_shift", "true"},
};

// DACTA_GetParameter's result and text ("null" when none was handed out).
std::pair<int, std::string> getParameter(const Dacta& dll, int id) {
    char* value = kUnwritten;
    const int code = dll.GetParameter(id, &value);
    if (value == kUnwritten) return {code, "unwritten"};
    if (value == nullptr) return {code, "null"};
    return {code, takeText(dll, value)};
}

std::string shown(const std::pair<int, std::string>& got) { return std::to_string(got.first) + ", " + got.second; }

void settingChecks(const Dacta& dll, Reader& reader) {
    for (const Setting& s : kSettings) {
        reader.run("clear");
        const std::string what = "setting " + std::to_string(s.id) + " '" + s.value + "'";
        const int set = dll.SetParameter(s.id, s.value);
        const auto got = getParameter(dll, s.id);
        const std::string sent = reader.requestsDiffer(
            {std::string("SetConfig|") + s.address + "|" + s.value, std::string("GetConfig|") + s.address});
        check(set == 0 && got == std::make_pair(0, std::string(s.value)) && sent.empty(),
              "DACTA_SetParameter and DACTA_GetParameter, " + what,
              std::to_string(set) + "; " + shown(got) + sent);
    }
}

void refusalChecks(const Dacta& dll, Reader& reader) {
    reader.run("clear");
    const struct {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"DACTA_SetParameter(2, '20001')", dll.SetParameter(2, "20001"), -4},
        {"DACTA_SetParameter(4, 'TRUE')", dll.SetParameter(4, "TRUE"), -4},
        {"DACTA_SetParameter(1, '7|1')", dll.SetParameter(1, "7|1"), -4},
        {"DACTA_SetParameter(6, '9\\n0')", dll.SetParameter(6, "9\n0"), -4},
        {"DACTA_SetParameter(3, '1'), no setting 3", dll.SetParameter(3, "1"), -4},
        {"DACTA_SetParameter(4, NULL)", dll.SetParameter(4, nullptr), -1},
        {"DACTA_GetParameter(4, NULL)", dll.GetParameter(4, nullptr), -3},
    };
    for (const auto& c : cases) expectCode(c.what, c.got, c.expected);
    const auto unknown = getParameter(dll, 13);
    check(unknown == std::make_pair(-4, std::string("null")), "DACTA_GetParameter(13): -4, null", shown(unknown));
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "parameter refusals: nothing reaches the reader", sent);
}

void outcomeChecks(const Dacta& dll, Reader& reader) {
    const struct {
        const char* what;
        const char* script;
        const char* text;
        int code;
        const char* value;
    } cases[] = {
        {"code and value", "reply", "0|ISO", 0, "ISO"},
        {"after the echoed request", "echo", "0|ISO", 0, "ISO"},
        {"empty value: null", "reply", "0|", 0, "null"},
        {"a bare code: -1, null", "reply", "-4", -1, "null"},
        {"an error code with a value", "reply", "-2|1", -2, "1"},
    };
    for (const auto& c : cases) {
        reader.run(std::string(c.script) + " GetConfig " + c.text);
        reader.run("clear");
        const auto got = getParameter(dll, 5);
        const std::string sent = reader.requestsDiffer({"GetConfig|bio_id|template_format"});
        check(got == std::make_pair(c.code, std::string(c.value)) && sent.empty(),
              std::string("DACTA_GetParameter ") + c.what, shown(got) + sent);
    }
}

void parameterChecks(const Dacta& dll, Reader& reader, const Context&) {
    settingChecks(dll, reader);
    refusalChecks(dll, reader);
    outcomeChecks(dll, reader);
}

}  // namespace

HOST_CHECKS(40, "parameter", parameterChecks);
