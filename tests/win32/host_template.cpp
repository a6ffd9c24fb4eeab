// The template store functions through dacta.dll: enrolment, saving, fetching,
// the id list, deletion.

#include "HostSupport.h"
#include "fixtures/TemplateCases.h"

using namespace host;

namespace {

void refusalChecks(const Dacta& dll, Reader& reader) {
    // Refused before anything reaches the reader.
    reader.run("clear");
    // The address of mark and the count 12345 serve as markers: a refused call that cleared or
    // filled its other output would change one of them.
    long long mark = 0;
    long long* ids = &mark;
    unsigned int count = 12345;
    // The initialisers make the calls, row by row, so the log must already be cleared at this
    // point. The loop below just compares the stored codes.
    const struct {
        const char* what;
        int got;
        int expected;
    } refusals[] = {
        {"DACTA_GetTemplate(NULL template)", dll.GetTemplate(1, nullptr), -3},
        {"DACTA_GetTemplateIDs(NULL ids)", dll.GetTemplateIDs(nullptr, &count), -3},
        {"DACTA_GetTemplateIDs(NULL count)", dll.GetTemplateIDs(&ids, nullptr), -3},
        {"DACTA_SaveTemplate(NULL template)", dll.SaveTemplate(1, nullptr), -1},
        {"DACTA_SaveTemplate with '|' in the template", dll.SaveTemplate(1, "QU|JD"), -4},
        {"DACTA_SaveTemplate with CR in the template", dll.SaveTemplate(1, "QUJD\r"), -4},
        {"DACTA_SaveTemplate with LF in the template", dll.SaveTemplate(1, "QU\nJD"), -4},
    };
    for (const auto& entry : refusals) expectCode(entry.what, entry.got, entry.expected);
    // The two GetTemplateIDs rows complement each other: with ids null the count must survive,
    // with count null the ids pointer must.
    check(ids == &mark && count == 12345, "DACTA_GetTemplateIDs refused: no output written");
    const std::string sent = reader.requestsDiffer({});
    check(sent.empty(), "template refusals: nothing reaches the reader", sent);
}

// The reader's own store: what is enrolled or saved is listed, fetched and deleted.
void storeChecks(const Dacta& dll, Reader& reader) {
    reader.run("templates");
    // Turns a list into one comparable text: "0: 0 9000000000" is code 0 with the ids 0 and
    // 9000000000. A null list adds the count, so a count left at 12345 would show.
    auto idList = [&dll]() {
        long long* ids = nullptr;
        unsigned int count = 12345;
        const int code = dll.GetTemplateIDs(&ids, &count);
        std::string shown = std::to_string(code) + ":";
        // The test of ids guards the read when the call stores a count but no array.
        for (unsigned int i = 0; ids && i < count; ++i) shown += " " + std::to_string(ids[i]);
        if (ids == nullptr) shown += " null, count " + std::to_string(count);
        giveBack(dll.FreeIDArray, ids);
        return shown;
    };
    // Gives the code and the quoted text, as in "0 'QUJE'" or "-14 null", and builds that string
    // before the library's text is released.
    auto templateOf = [&dll](long long id) {
        char* text = kUnwritten;
        const int code = dll.GetTemplate(id, &text);
        const std::string shown = std::to_string(code) + " " + (text == kUnwritten ? "unwritten" : quoted(text));
        takeText(dll, text);
        return shown;
    };
    auto expectText = [](const std::string& what, const std::string& got, const std::string& expected) {
        check(got == expected, what + ": " + expected, got == expected ? "" : "got " + got);
    };

    // From here each step depends on the store as the one before left it, so the calls cannot be
    // reordered or dropped singly.
    expectText("store: DACTA_GetTemplateIDs at the start: the finger on the sensor", idList(), "0: 1");
    // Kept for the comparison after enrolment. The prefix "0 '" demands both success and a text,
    // since a null would read "0 null".
    const std::string sensor = templateOf(1);
    check(sensor.compare(0, 3, "0 '") == 0, "store: DACTA_GetTemplate(1): the finger on the sensor", sensor);
    expectCode("store: DACTA_DeleteAllTemplates", dll.DeleteAllTemplates(), 0);
    // An empty store is reported with code 2, not 0, and both outputs are still written: null and
    // 0.
    expectText("store: DACTA_GetTemplateIDs, empty", idList(), "2: null, count 0");
    // The id lies above 4294967295; cut to 32 bits it would come back as 410065408 in the list
    // below.
    expectCode("store: DACTA_CaptureAndEnroll(9000000000)", dll.CaptureAndEnroll(9000000000), 0);
    // Enrolling under a taken id is refused with -9, whereas saving to one, two lines on, replaces
    // the template and reports 3.
    expectCode("store: DACTA_CaptureAndEnroll(9000000000) again", dll.CaptureAndEnroll(9000000000), -9);
    expectCode("store: DACTA_SaveTemplate(0, 'QUJD')", dll.SaveTemplate(0, "QUJD"), 0);
    expectCode("store: DACTA_SaveTemplate(0, 'QUJE') overwrites", dll.SaveTemplate(0, "QUJE"), 3);
    // Id 0 is an ordinary id and is listed first although it was stored last.
    expectText("store: DACTA_GetTemplateIDs", idList(), "0: 0 9000000000");
    expectText("store: DACTA_GetTemplate(0)", templateOf(0), "0 'QUJE'");
    expectText("store: DACTA_GetTemplate(5), not stored", templateOf(5), "-14 null");
    // Enrolment captured the same finger, so code and text must equal what id 1 gave before the
    // store was emptied.
    expectText("store: DACTA_GetTemplate(9000000000): the enrolled finger", templateOf(9000000000), sensor);
    expectCode("store: DACTA_DeleteTemplate(0)", dll.DeleteTemplate(0), 0);
    expectCode("store: DACTA_DeleteTemplate(0) again", dll.DeleteTemplate(0), -14);
    expectText("store: DACTA_GetTemplateIDs after the delete", idList(), "0: 9000000000");
    expectCode("store: DACTA_DeleteAllTemplates", dll.DeleteAllTemplates(), 0);
    expectText("store: DACTA_GetTemplateIDs at the end", idList(), "2: null, count 0");
}

void caseChecks(const Dacta& dll, Reader& reader) {
    for (const auto& c : dacta_test::kTemplateCases) {
        reader.run(std::string(c.script) + " " + dacta_test::keywordOf(c.function) + " " + c.text);
        reader.run("clear");
        std::string why = dacta_test::runTemplateCase(dll, c);
        // A statement of its own, because C++ does not fix which operand of + is evaluated first:
        // in one expression the log could be read before the case has run.
        why += reader.requestsDiffer({c.request});  // after the call
        check(why.empty(), std::string("template ") + c.name, why);
    }
}

// caseChecks follows storeChecks because its scripts override the store's answers, which the last
// command brings back.
void templateChecks(const Dacta& dll, Reader& reader, const Context&) {
    refusalChecks(dll, reader);
    storeChecks(dll, reader);
    caseChecks(dll, reader);
    reader.run("templates");  // the store answers again for whatever comes next
}

}  // namespace

HOST_CHECKS(20, "template", templateChecks);
