// The reader's identification, its mode and the baud-rate line through dacta.dll.

#include "HostSupport.h"

using namespace host;

namespace {

// A handed-out text against the one expected (null: none); freed here.
std::string textDiffers(const Dacta& dll, const char* which, char* got, const char* expected) {
    // The pointer itself is compared, so an output the call never stored to is told apart from one
    // set to null. Returning here also keeps the marker away from takeText, which releases text.
    if (got == kUnwritten) return std::string(" ") + which + " unwritten;";
    std::string why;
    // Read as two cases: with null expected, a pointer other than null differs; with a text
    // expected, null is tested first, so strcmp never gets it. Expected "B" and got null gives a
    // difference without a read.
    if (expected == nullptr ? got != nullptr : got == nullptr || std::strcmp(got, expected) != 0)
        why = std::string(" ") + which + " " + quoted(got) + ", not " + quoted(expected) + ";";
    // Released after the message is built, since quoted still reads the text.
    takeText(dll, got);
    return why;
}

struct Info {
    int code;
    std::string why;  // empty when the texts are the expected ones
};

// Starts the three outputs at kUnwritten, runs the call and gathers the complaints of textDiffers.
// A null expectation means the call has to store null, not merely leave the output alone.
Info deviceInfo(const Dacta& dll, const char* first, const char* second, const char* third) {
    char *a = kUnwritten, *b = kUnwritten, *c = kUnwritten;
    Info info;
    info.code = dll.GetDeviceInfo(&a, &b, &c);
    // The three results are joined without stopping at the first difference, so the second and
    // third texts are released even when the first is wrong.
    info.why = textDiffers(dll, "first", a, first) + textDiffers(dll, "second", b, second) +
               textDiffers(dll, "third", c, third);
    return info;
}

// Puts the null in each of the three positions in turn. The log is cleared once and compared once,
// so a single request from any of the three calls fails the last check.
void nullOutputChecks(const Dacta& dll, Reader& reader) {
    reader.run("clear");
    char *a = nullptr, *b = nullptr;
    expectCode("DACTA_GetDeviceInfo(NULL first)", dll.GetDeviceInfo(nullptr, &a, &b), -3);
    expectCode("DACTA_GetDeviceInfo(NULL second)", dll.GetDeviceInfo(&a, nullptr, &b), -3);
    expectCode("DACTA_GetDeviceInfo(NULL third)", dll.GetDeviceInfo(&a, &b, nullptr), -3);
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "DACTA_GetDeviceInfo null outputs: nothing reaches the reader", sent);
}

void identificationChecks(const Dacta& dll, Reader& reader) {
    reader.run("clear");
    // Has to run before the table below, whose scripts replace the simulated reader's own answer.
    // The three texts are those identificationFamily puts back at the end.
    const Info simulated = deviceInfo(dll, "Orvia", "SIM-000001", "1.0.0");
    const std::string why = simulated.why + reader.requestsDiffer({"GetDeviceIdentification"});
    check(simulated.code == 0 && why.empty(), "DACTA_GetDeviceInfo of the simulated reader",
          std::to_string(simulated.code) + why);

    // In these rows text is the reply as sent: the code, then the three texts, split at '|'.
    // "0|A|B" has three fields where four are needed, so the result is -1 and not the leading 0.
    // "-16|A|B|C" is complete, so the caller gets -16 and the texts too.
    const struct {
        const char* what;
        const char* script;
        const char* text;
        int code;
        const char* first;  // null: handed out as null
        const char* second;
        const char* third;
    } cases[] = {
        {"example", "reply", "0|A|B|C", 0, "A", "B", "C"},
        {"reply after the echoed request", "echo", "0|A|B|C", 0, "A", "B", "C"},
        {"a fifth field ignored", "reply", "0|A|B|C|D", 0, "A", "B", "C"},
        {"UTF-8 bytes unchanged", "reply", "0|Leitor \xc3\xb3ptico|S\xc3\xa9rie \xe2\x84\x96 7|\xf0\x9f\x91\x86", 0,
         "Leitor \xc3\xb3ptico", "S\xc3\xa9rie \xe2\x84\x96 7", "\xf0\x9f\x91\x86"},
        {"empty third text: null", "reply", "0|A|B|", 0, "A", "B", nullptr},
        {"empty second text: all null", "reply", "0|A||C", 0, nullptr, nullptr, nullptr},
        {"the reader's error", "reply", "-16|A|B|C", -16, "A", "B", "C"},
        {"three fields: -1, null", "reply", "0|A|B", -1, nullptr, nullptr, nullptr},
        {"the code alone: -1, null", "reply", "-16", -1, nullptr, nullptr, nullptr},
        {"code not a number: -1, null", "reply", "x|A|B|C", -1, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The first row becomes "reply GetDeviceIdentification 0|A|B|C". Clearing follows the
        // script and precedes the call, so the comparison sees the requests of this row alone; the
        // script has to survive the clear.
        reader.run(std::string(c.script) + " GetDeviceIdentification " + c.text);
        reader.run("clear");
        const Info got = deviceInfo(dll, c.first, c.second, c.third);
        std::string differs = got.why + reader.requestsDiffer({"GetDeviceIdentification"});
        if (got.code != c.code) differs += " result " + std::to_string(got.code) + ", not " + std::to_string(c.code) + ";";
        check(differs.empty(), std::string("DACTA_GetDeviceInfo ") + c.what, differs);
    }
}

void modeChecks(const Dacta& dll, Reader& reader) {
    // The mode goes out unchecked: -1 is expected on the wire as "SetRsxxxMode|-1", and the -4 is
    // the reader's own reply passed on. In the last row the reply "0|1" has one field too many,
    // which makes the result -1 despite its leading 0.
    const struct {
        const char* what;
        int mode;
        const char* line;
        const char* reply;
        int code;
    } cases[] = {
        {"mode 2", 2, "SetRsxxxMode|2", "0", 0},
        {"mode 0", 0, "SetRsxxxMode|0", "0", 0},
        {"mode -1, refused", -1, "SetRsxxxMode|-1", "-4", -4},
        {"a reply of two fields: -1", 1, "SetRsxxxMode|1", "0|1", -1},
    };
    for (const auto& c : cases) {
        reader.run(std::string("reply SetRsxxxMode ") + c.reply);
        reader.run("clear");
        const int code = dll.SetRsxxxMode(c.mode);
        std::string differs = reader.requestsDiffer({c.line});
        if (code != c.code) differs += " result " + std::to_string(code) + ", not " + std::to_string(c.code) + ";";
        check(differs.empty(), std::string("DACTA_SetRsxxxMode ") + c.what + ": the reader's code", differs);
    }
}

// Shows that a baud-rate change is sent without waiting for its outcome: the reader is scripted to
// answer -16, yet the call must return 0.
void baudRateChecks(const Dacta& dll, Reader& reader) {
    // The reader answers the line; nothing reads that answer, and the next
    // operation discards it before its own request.
    reader.run("reply SetBaudRate -16");
    // Chosen so a leftover answer would show: if the identification took the stale "-16" for its
    // reply, it would return -1 and three nulls, as in the row with the code alone, instead of 0
    // and A, B, C.
    reader.run("reply GetDeviceIdentification 0|A|B|C");
    for (const int rate : {115200, 9600}) {
        const std::string line = "SetBaudRate|" + std::to_string(rate);
        reader.run("clear");
        const int code = dll.SetSerialBaudrate(rate);
        // The call returns without an answer, so its return does not prove that the line has
        // arrived; the reader gets time before its log is compared.
        reader.run("wait 1");
        std::string differs = reader.requestsDiffer({line});
        if (code != 0) differs += " result " + std::to_string(code) + ", not 0;";
        check(differs.empty(), "DACTA_SetSerialBaudrate(" + std::to_string(rate) + "): 0, the line " + line, differs);

        // Drops the SetBaudRate line from the log, leaving the identification request as the one
        // expected entry.
        reader.run("clear");
        const Info after = deviceInfo(dll, "A", "B", "C");
        const std::string next = after.why + reader.requestsDiffer({"GetDeviceIdentification"});
        check(after.code == 0 && next.empty(),
              "DACTA_GetDeviceInfo after the baud rate: its own reply, the answer to the line discarded",
              std::to_string(after.code) + next);
    }
    // Takes the place of the scripted -16, which would otherwise stay in force for later baud-rate
    // lines.
    reader.run("silent SetBaudRate");
}

// The order matters: identificationChecks starts from the simulated reader's own answer, while the
// later steps leave scripted ones behind, such as "0|1" for the mode.
void identificationFamily(const Dacta& dll, Reader& reader, const Context&) {
    nullOutputChecks(dll, reader);
    identificationChecks(dll, reader);
    modeChecks(dll, reader);
    baudRateChecks(dll, reader);
    // The simulated reader's own answers again, for the families after this one.
    reader.run("reply GetDeviceIdentification 0|Orvia|SIM-000001|1.0.0");
    reader.run("reply SetRsxxxMode 0");
}

}  // namespace

HOST_CHECKS(60, "identification", identificationFamily);
