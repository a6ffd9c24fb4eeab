// The factory functions through dacta.dll: the request lines, the refusals that send
// nothing, the reader's status codes and echoes, no reader. A line that carries an
// erase key is compared, never printed (the keys here are test keys all the same).

#include "HostSupport.h"
#include "fixtures/FactoryCases.h"

using namespace host;

namespace {

const char* const kKeywords[] = {"Gravar", "Calibrar", "FinalizarFabricacao", "EraseBoot"};

// The prefix is the nine letters and the separator, ten characters. A shorter line simply compares
// unequal, and a bare "EraseBoot" holds no key.
bool carriesKey(const std::string& line) { return line.compare(0, 10, "EraseBoot|") == 0; }

// Empty when the reader got exactly `line` since the last "clear" (nothing when
// `line` is null), else what differs; a line with a key is not shown.
std::string sentDiffers(Reader& reader, const char* line) {
    if (line == nullptr) return reader.requestsDiffer({});
    // The count is settled first: with no request there is nothing to fetch, and with two a
    // correct first line would hide the extra one.
    const std::string count = reader.ask("count");
    if (count != "ok 1") return " requests at the reader: " + count + ", not 1;";
    const std::string got = reader.request(0);
    if (got == line) return std::string();
    // One line with a key, expected or received, is enough to hold back both.
    if (carriesKey(line) || carriesKey(got)) return " the request differs (it carries a key: not shown);";
    return " request: " + shortened(got) + ", not " + shortened(line) + ";";
}

// Every keyword is answered with 0, so an accepted call must return 0 and any other result comes
// from the DLL. The replies outlast each "clear" below.
void requestChecks(const Dacta& dll, Reader& reader) {
    for (const char* keyword : kKeywords) reader.run(std::string("reply ") + keyword + " 0");
    // The DLL call is an argument and so has run before this body starts. That is why each caller
    // clears the record itself beforehand: a "clear" in here would wipe the very request to be
    // checked. A null request stands for a refusal.
    auto expect = [&](const std::string& what, int got, int code, const char* request) {
        const std::string why =
            (got == code ? std::string() : " result " + std::to_string(got) + ", not " + std::to_string(code) + ";") +
            sentDiffers(reader, request);
        check(why.empty(), what + (request ? ": sent" : ": refused, nothing sent"), why);
    };
    for (const auto& c : dacta_test::kWriteSerialCases) {
        reader.run("clear");
        expect(std::string("DACTA_WriteSerial ") + c.name, dll.WriteSerial(c.serialNumber, c.date), c.code,
               c.request);
    }
    for (const auto& c : dacta_test::kCalibrateCases) {
        reader.run("clear");
        expect(std::string("DACTA_CalibrateSensor ") + c.name, dll.CalibrateSensor(c.x, c.y, c.width, c.height),
               c.code, c.request);
    }
    // The report names the case and not the key passed to the call.
    for (const auto& c : dacta_test::kEraseBootCases) {
        reader.run("clear");
        expect(std::string("DACTA_EraseBoot ") + c.name, dll.EraseBoot(c.key), c.code, c.request);
    }
    reader.run("clear");
    expect("DACTA_FinalizeManufacturing", dll.FinalizeManufacturing(), 0, "FinalizarFabricacao");
}

// One valid call for each function, with the keyword to script its answer and the exact line it
// must send, shared by the status and the no-reader checks.
struct Call {
    const char* function;
    const char* keyword;
    const char* request;
    // The lambdas capture nothing and so convert to plain function pointers; the DLL is passed in
    // because the table exists before it is loaded.
    int (*call)(const Dacta&);
};

const Call kCalls[] = {
    {"DACTA_WriteSerial", "Gravar", "Gravar|123|d", [](const Dacta& d) { return d.WriteSerial("123", "d"); }},
    {"DACTA_CalibrateSensor", "Calibrar", "Calibrar|0|10|200|300",
     [](const Dacta& d) { return d.CalibrateSensor(0, 10, 200, 300); }},
    {"DACTA_FinalizeManufacturing", "FinalizarFabricacao", "FinalizarFabricacao",
     [](const Dacta& d) { return d.FinalizeManufacturing(); }},
    {"DACTA_EraseBoot", "EraseBoot", "EraseBoot|TEST-KEY-0042",
     [](const Dacta& d) { return d.EraseBoot("TEST-KEY-0042"); }},
};

// Tries every status case on every function. The request must match even when the result is an
// error, since the code has to come from the reader's answer and not from a refusal.
void statusChecks(const Dacta& dll, Reader& reader) {
    for (const Call& call : kCalls) {
        for (const auto& c : dacta_test::kFactoryStatusCases) {
            reader.run(std::string(c.script) + " " + call.keyword + " " + c.text);
            reader.run("clear");
            const int got = call.call(dll);
            const std::string why =
                (got == c.code ? std::string() : " result " + std::to_string(got) + ";") + sentDiffers(reader, call.request);
            check(why.empty(), std::string(call.function) + " " + c.name + ": " + std::to_string(c.code), why);
        }
    }
}

void noReaderChecks(const Dacta& dll, Reader& reader, const std::string& port) {
    reader.run("clear");
    // Choosing the port succeeds although it does not exist; the failure appears only when a call
    // needs the reader, as -8.
    expectCode("DACTA_SetSerialCommPort to a port that is not there", dll.SetSerialCommPort("COM199"), 0);
    for (const Call& call : kCalls) expectCode(std::string(call.function) + " with no reader", call.call(dll), -8);
    expectCode("DACTA_SetSerialCommPort(" + port + ") again", dll.SetSerialCommPort(port.c_str()), 0);
    // Shows that the calls did not fall back on the port used before, where the simulated reader
    // was still listening.
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "no reader: nothing reached the simulated one", sent);
    // Scripted anew, because statusChecks left its last case in force for this keyword. The 0 then
    // shows that the DLL found its way back from the missing port.
    reader.run("reply FinalizarFabricacao 0");
    expectCode("DACTA_FinalizeManufacturing on the reader again", dll.FinalizeManufacturing(), 0);
}

// Each part scripts the answers it needs, and the last one puts the real port back for the
// families that follow.
void factoryChecks(const Dacta& dll, Reader& reader, const Context& context) {
    requestChecks(dll, reader);
    statusChecks(dll, reader);
    noReaderChecks(dll, reader, context.port);
}

}  // namespace

// Makes main run these checks under the heading "factory".
HOST_CHECKS(70, "factory", factoryChecks);
