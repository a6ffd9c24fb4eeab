// The parameter functions through dacta.dll: every setting on the wire and kept by
// the reader, the value checks, refusals that send nothing, what DACTA_GetParameter
// hands out.

#include "HostSupport.h"
#include "fixtures/ParameterCases.h"

using namespace host;

namespace {

// DACTA_GetParameter's result and text ("null" when none was handed out).
std::pair<int, std::string> getParameter(const Dacta& dll, int id) {
    // Folds the three possible outcomes into one comparable pair: the code with "unwritten",
    // "null" or the text. takeText is reached just for a real text, which it copies out and
    // releases.
    char* value = kUnwritten;
    const int code = dll.GetParameter(id, &value);
    if (value == kUnwritten) return {code, "unwritten"};
    if (value == nullptr) return {code, "null"};
    return {code, takeText(dll, value)};
}

std::string shown(const std::pair<int, std::string>& got) { return std::to_string(got.first) + ", " + got.second; }

// Set, then read back: both lines at the reader, the value as given.
void setAndGet(const Dacta& dll, Reader& reader, const std::string& what, int id, const char* value) {
    // Cleared once for both calls, so the comparison expects two lines in this order. Setting 4
    // with "true" gives "SetConfig|buzzer|on|true", then the GetConfig line for the same address.
    reader.run("clear");
    const std::string address = dacta_test::settingAddress(id);
    const int set = dll.SetParameter(id, value);
    // Reads back even when the set failed, so the message shows both results. The reader must
    // really keep the value: a scripted reply could not return what was just set.
    const auto got = getParameter(dll, id);
    const std::string sent =
        reader.requestsDiffer({"SetConfig|" + address + "|" + value, "GetConfig|" + address});
    check(set == 0 && got == std::make_pair(0, std::string(value)) && sent.empty(), what,
          std::to_string(set) + "; " + shown(got) + sent);
}

void settingChecks(const Dacta& dll, Reader& reader) {
    for (const auto& s : dacta_test::kSettingCases)
        setAndGet(dll, reader, std::string("DACTA_SetParameter and DACTA_GetParameter, setting ") + s.name, s.id,
                  s.value);
}

void valueChecks(const Dacta& dll, Reader& reader) {
    // c.sent decides the rule. An accepted value makes the full round trip of setAndGet and must
    // return unchanged; a refused one must give -4 with an empty log, which shows that the library
    // and not the reader turned it down.
    auto run = [&](const dacta_test::ValueCase& c) {
        const std::string what = std::string("DACTA_SetParameter ") + c.name;
        if (c.sent) return setAndGet(dll, reader, what + ": sent as given", c.id, c.value);
        reader.run("clear");
        const int code = dll.SetParameter(c.id, c.value);
        const std::string sent = reader.requestsDiffer({});
        // With the right code the failure can only lie in the log, so the message then shows just
        // the requests.
        check(code == -4 && sent.empty(), what + ": -4, nothing sent",
              code == -4 ? sent : "got " + std::to_string(code) + sent);
    };
    for (const auto& c : dacta_test::kValueCases) run(c);
    for (const auto& c : dacta_test::kLineBreakingValueCases) run(c);
}

void refusalChecks(const Dacta& dll, Reader& reader) {
    reader.run("clear");
    // The value '1' goes with ids that do not exist, and reading them must store null, not leave
    // the output alone: getParameter would report "unwritten" otherwise.
    for (int id : dacta_test::kUnknownSettingIds) {
        const std::string which = std::to_string(id);
        expectCode("DACTA_SetParameter(" + which + ", '1'), no such setting", dll.SetParameter(id, "1"), -4);
        const auto got = getParameter(dll, id);
        check(got == std::make_pair(-4, std::string("null")), "DACTA_GetParameter(" + which + "): -4, null",
              shown(got));
    }
    // Setting 4 exists, so these codes come from the null pointers: -1 for a null value going in,
    // -3 for a null output.
    expectCode("DACTA_SetParameter(4, NULL)", dll.SetParameter(4, nullptr), -1);
    expectCode("DACTA_GetParameter(4, NULL)", dll.GetParameter(4, nullptr), -3);
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "parameter refusals: nothing reaches the reader", sent);
}

void outcomeChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kSetParameterCases) {
        reader.run(std::string(c.script) + " SetConfig " + c.text);
        reader.run("clear");
        // outcomeChecks sends this same valid pair for all its set cases, so a differing code
        // stems from the scripted reply and not from the value check.
        const int code = dll.SetParameter(4, "true");
        const std::string sent = reader.requestsDiffer({"SetConfig|buzzer|on|true"});
        check(code == c.code && sent.empty(), std::string("DACTA_SetParameter, reader says ") + c.name,
              std::to_string(code) + sent);
    }
    for (const auto& c : dacta_test::kGetParameterCases) {
        reader.run(std::string(c.script) + " GetConfig " + c.text);
        reader.run("clear");
        const auto got = getParameter(dll, 5);
        const std::string sent = reader.requestsDiffer({"GetConfig|bio_id|template_format"});
        // A null c.value in the table means that null is handed out; it is turned into "null" to
        // match what getParameter returns.
        check(got == std::make_pair(c.code, std::string(c.value ? c.value : "null")) && sent.empty(),
              std::string("DACTA_GetParameter, reader says ") + c.name, shown(got) + sent);
    }
}

// outcomeChecks goes last because it scripts the SetConfig and GetConfig replies, while the round
// trips before it need the reader to store and return values itself.
void parameterChecks(const Dacta& dll, Reader& reader, const Context&) {
    settingChecks(dll, reader);
    valueChecks(dll, reader);
    refusalChecks(dll, reader);
    outcomeChecks(dll, reader);
}

}  // namespace

HOST_CHECKS(40, "parameter", parameterChecks);
