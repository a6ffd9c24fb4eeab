// The template store end to end: the C functions (and the facade for enrolment
// under the reader's id and for fetching all templates, which have none), the
// transactions and the serial channel against the simulated reader on a
// pseudo-terminal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Answers.h"
#include "FingerprintImage.h"
#include "ReplyLines.h"
#include "SimReader.h"
#include "capi/CApiSupport.h"
#include "dacta.h"
#include "facade/Nubo.h"
#include "fixtures/FixedPortReader.h"
#include "fixtures/TemplateCases.h"

using dacta_test::TemplateCase;
using dacta_test::TemplateFunction;
using NuboLib::nubo_template;
using simreader::Millis;
using simreader::Reply;

namespace {

// A std::string rather than a literal, so that expressions such as "0" + kCrLf concatenate.
const std::string kCrLf = "\r\n";
using Pairs = std::vector<std::pair<long long, std::string>>;

// The C functions as linked, under the names the shared cases use.
struct Linked {
    // Each member takes its type from the declaration in dacta.h, so a changed signature carries
    // over by itself. runTemplateCase reaches the functions through these member names.
    decltype(&DACTA_CaptureAndEnroll) CaptureAndEnroll = &DACTA_CaptureAndEnroll;
    decltype(&DACTA_SaveTemplate) SaveTemplate = &DACTA_SaveTemplate;
    decltype(&DACTA_GetTemplate) GetTemplate = &DACTA_GetTemplate;
    decltype(&DACTA_GetTemplateIDs) GetTemplateIDs = &DACTA_GetTemplateIDs;
    decltype(&DACTA_DeleteTemplate) DeleteTemplate = &DACTA_DeleteTemplate;
    decltype(&DACTA_DeleteAllTemplates) DeleteAllTemplates = &DACTA_DeleteAllTemplates;
    decltype(&DACTA_FreeString) FreeString = &DACTA_FreeString;
    decltype(&DACTA_FreeIDArray) FreeIDArray = &DACTA_FreeIDArray;
};
// A const object without an initialiser is allowed here because every member has a default value.
const Linked kLinked;

// Pairs compare and print with the standard operators, so a test can check ids, texts and their
// order in one EXPECT_EQ.
Pairs pairsOf(const std::vector<nubo_template>& list) {
    Pairs pairs;
    for (const nubo_template& t : list) pairs.emplace_back(t.id, t.templateText);
    return pairs;
}

NuboLib::Nubo& facade() { return NuboLib::CApi::facade(); }

// Adds nothing to the base fixture but a suite name; `sim` and expectOneMoreRequest are inherited.
class TemplateApi : public dacta_test::FixedPortReader {};

}  // namespace

// The cases the Windows host runs too.
TEST_F(TemplateApi, SharedCases) {
    // Every case runs against the same simulated reader, so the trace is needed to tell which one
    // failed.
    for (const TemplateCase& c : dacta_test::kTemplateCases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text + kCrLf;
        // The reply is registered afresh for each case, under the keyword of its function. The
        // case text carries no line end, so CR LF is added first.
        sim.on(dacta_test::keywordOf(c.function),
               std::string(c.script) == "echo" ? Reply::echoThen(text) : Reply::now(text));
        EXPECT_EQ(dacta_test::runTemplateCase(kLinked, c), "");
        // Checked inside the loop, so a wrong request is reported under the case that sent it.
        expectOneMoreRequest(c.request);
    }
}

// The reader echoes at once and answers much later: the echo alone ends no read.
TEST_F(TemplateApi, ResultLongAfterTheEcho) {
    for (const TemplateCase& c : dacta_test::kTemplateCases) {
        // Cases scripted without an echo would prove nothing here and are skipped.
        if (std::string(c.script) != "echo") continue;
        SCOPED_TRACE(c.name);
        // The 300 ms between the echo and the result leave a moment in which a complete line has
        // arrived but no answer; code that stopped at the first line end would parse its own
        // request.
        sim.on(dacta_test::keywordOf(c.function), Reply::echoThen(c.text + kCrLf, Millis(300)));
        EXPECT_EQ(dacta_test::runTemplateCase(kLinked, c), "");
        expectOneMoreRequest(c.request);
    }
    // A long line is recognised as the echo just the same.
    const std::string big(100000, 'Q');
    // The request is 24 characters of keyword, id and separators plus 100000 of template, so an
    // echo of 100024 characters has to be compared before the "0" counts as the result.
    sim.on("SaveTemplate", Reply::echoThen("0" + kCrLf, Millis(300)));
    EXPECT_EQ(DACTA_SaveTemplate(9000000000, big.c_str()), 0);
    expectOneMoreRequest("SaveTemplate|9000000000|" + big);

    // An echo of another line is no echo: the reply holds no result.
    sim.on("GetTemplate", Reply::now("GetTemplate|43\r\n0|2247733310|YWJj\r\n"));
    char* text = nullptr;
    // Request 42 is answered by a line for 43 and then a sound result line. As the first line is
    // not the one sent, the second is not used either, and the output stays null.
    EXPECT_EQ(DACTA_GetTemplate(42, &text), -1);
    EXPECT_EQ(text, nullptr);
    expectOneMoreRequest("GetTemplate|42");
}

// Runs through the facade. Whether `id` is written depends on the id in the reply and not on the
// code: "-6|5" returns -6 and still delivers 5, while "0|-1" returns 0 and leaves the caller's
// value alone.
TEST_F(TemplateApi, EnrolUnderTheReadersId) {
    const struct {
        const char* what;
        Reply reply;
        int code;
        long long id;  // 77: left as it was
    } cases[] = {
        {"id 17", Reply::now("0|17\r\n"), 0, 17},
        {"64-bit id after the echo, late", Reply::echoThen("0|9000000000\r\n", Millis(300)), 0, 9000000000},
        {"id 0", Reply::now("0|0\r\n"), 0, 0},
        {"the code is not consulted", Reply::now("-6|5\r\n"), -6, 5},
        {"a negative id does not validate", Reply::now("0|-1\r\n"), 0, 77},
        {"no id", Reply::now("0\r\n"), -1, 77},
        {"id not a number", Reply::now("0|x\r\n"), -1, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("EnrollBio", c.reply);
        // Set again for every case, so an id delivered by the case before cannot pass for an
        // untouched one.
        long long id = 77;
        EXPECT_EQ(facade().enrollBio(id), c.code);
        EXPECT_EQ(id, c.id);
        expectOneMoreRequest("EnrollBio");
    }
}

// The second field of the reply is the code and the pairs follow it: "2|0|1|AAAA|2|BBBB" gives
// code 0 and two templates, "0|2" gives code 2 and none.
TEST_F(TemplateApi, ExtractAllFillsTheCallersList) {
    const struct {
        const char* what;
        Reply reply;
        int code;
        Pairs templates;
    } cases[] = {
        {"two templates", Reply::now("2|0|1|AAAA|2|BBBB\r\n"), 0, {{1, "AAAA"}, {2, "BBBB"}}},
        {"64-bit id after the echo, late", Reply::echoThen("1|0|9000000000|QUJD\r\n", Millis(300)), 0,
         {{9000000000, "QUJD"}}},
        {"none stored", Reply::now("0|2\r\n"), 2, {}},
        {"an id not a number keeps the pairs before it", Reply::now("n|0|1|AAAA|x|BBBB\r\n"), -1, {{1, "AAAA"}}},
        {"half a pair", Reply::now("n|0|1\r\n"), -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.on("ExtractAll", c.reply);
        // The old entry must be gone in every case, also when the reply fails. After a failure the
        // list holds just the pairs read before it.
        std::vector<nubo_template> list = {{99, "OLD"}};
        int value = 77;
        EXPECT_EQ(facade().extractAll(list, value), c.code);
        EXPECT_EQ(pairsOf(list), c.templates);
        // Once a reply has come in, `value` is 0 whatever the code is; without a reader it keeps
        // the caller's 77, as the next test shows.
        EXPECT_EQ(value, 0);
        expectOneMoreRequest("ExtractAll");
    }
}

TEST_F(TemplateApi, NoReaderGivesMinus8AndEmptyOutputs) {
    // The port is set through a static function, so the C functions and the facade below both meet
    // the path that does not exist.
    NuboLib::Nubo::setComPort(sim.path() + "-absent");
    // The outputs start as valid pointers and a count of 77, so the checks show that the C
    // functions reset them even when they fail. The pointers lead to locals and must not be freed.
    char mark = 'x';
    char* text = &mark;
    long long idMark = 0;
    long long* ids = &idMark;
    unsigned int count = 77;
    EXPECT_EQ(DACTA_CaptureAndEnroll(1), -8);
    EXPECT_EQ(DACTA_SaveTemplate(1, "QUJD"), -8);
    EXPECT_EQ(DACTA_GetTemplate(1, &text), -8);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(DACTA_GetTemplateIDs(&ids, &count), -8);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DACTA_DeleteTemplate(1), -8);
    EXPECT_EQ(DACTA_DeleteAllTemplates(), -8);

    // The facade writes nothing on this path, the list is not even emptied.
    long long id = 77;
    EXPECT_EQ(facade().enrollBio(id), -8);
    EXPECT_EQ(id, 77);
    std::vector<nubo_template> list = {{99, "OLD"}};
    int value = 77;
    EXPECT_EQ(facade().extractAll(list, value), -8);
    EXPECT_EQ(pairsOf(list), (Pairs{{99, "OLD"}}));
    EXPECT_EQ(value, 77);
    std::string templateText = "kept";
    EXPECT_EQ(facade().getTemplate(1, templateText), -8);
    EXPECT_EQ(templateText, "kept");
    // The simulated reader still listens on its own path, so a request sent there by mistake would
    // be counted.
    EXPECT_EQ(sim.requestCount(), 0u);
}

// Refused arguments end before anything is sent; the reader answers anything it
// does receive.
TEST_F(TemplateApi, RefusedArgumentsSendNothing) {
    // Were an argument let through, the call would return 0 and not its expected code, and the
    // request count would rise.
    sim.otherwise(Reply::now("0\r\n"));
    long long idMark = 0;
    long long* ids = &idMark;
    unsigned int count = 77;
    const struct {
        const char* what;
        // Deferred, so each call runs under its own trace; the captured `ids` and `count` are
        // inspected after the loop.
        std::function<int()> call;
        int code;
    } cases[] = {
        {"null template output", [] { return DACTA_GetTemplate(1, nullptr); }, -3},
        {"null id array output", [&] { return DACTA_GetTemplateIDs(nullptr, &count); }, -3},
        {"null count output", [&] { return DACTA_GetTemplateIDs(&ids, nullptr); }, -3},
        {"null template", [] { return DACTA_SaveTemplate(1, nullptr); }, -1},
        {"template with '|'", [] { return DACTA_SaveTemplate(1, "QU|JD"); }, -4},
        {"template with CR", [] { return DACTA_SaveTemplate(1, "QUJD\r"); }, -4},
        {"template with LF", [] { return DACTA_SaveTemplate(1, "QU\nJD"); }, -4},
        {"facade: template with '|'", [] { return facade().saveTemplate(1, "|"); }, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.code);
    }
    // With one of the two outputs null the other is not touched either, unlike the path without a
    // reader, where both are reset.
    EXPECT_EQ(ids, &idMark);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(sim.requestCount(), 0u);

    // The reader was listening all along.
    EXPECT_EQ(DACTA_DeleteAllTemplates(), 0);
    // This one request shows that the count of zero came from the refusals and not from a dead
    // connection.
    expectOneMoreRequest("DeleteAll");
}

// The simulated reader's own store, as the standalone reader answers.
TEST_F(TemplateApi, TheReadersStore) {
    // From here on the answers come from a store that changes with each command, so the order of
    // the calls below matters.
    simreader::answerTemplate(sim);
    long long* ids = nullptr;
    unsigned int count = 0;
    char* text = nullptr;
    // `ids` and `count` live outside the lambda, so each round relies on the call rewriting both;
    // a pointer freed in the last round must not be seen again. The list is copied before the
    // array is freed.
    auto idList = [&] {
        const int code = DACTA_GetTemplateIDs(&ids, &count);
        std::vector<long long> list(ids, ids + count);
        if (ids) {
            EXPECT_EQ(DACTA_FreeIDArray(ids), 0);
        }
        return std::make_pair(code, list);
    };
    // Returns code and text together, so one comparison covers both. The text is copied before its
    // buffer goes back.
    auto templateOf = [&](long long id) {
        const int code = DACTA_GetTemplate(id, &text);
        const std::string copy = text ? text : "(null)";
        if (text) {
            EXPECT_EQ(DACTA_FreeString(text), 0);
        }
        return std::make_pair(code, copy);
    };
    using Ids = std::vector<long long>;

    // The finger on the sensor is stored under 1 from the start.
    EXPECT_EQ(idList(), std::make_pair(0, Ids{1}));
    // Kept for comparison: templates enrolled later from the same finger must equal this pair.
    const auto finger = templateOf(1);
    EXPECT_EQ(finger.first, 0);
    EXPECT_EQ(finger.second, simreader::templateFor(simreader::fingerprintImage(256, 320)));

    EXPECT_EQ(DACTA_DeleteAllTemplates(), 0);
    EXPECT_EQ(idList(), std::make_pair(2, Ids{}));
    EXPECT_EQ(DACTA_CaptureAndEnroll(9000000000), 0);
    // Enrolling does not overwrite: the second attempt under the same id is refused with -9.
    EXPECT_EQ(DACTA_CaptureAndEnroll(9000000000), -9);
    EXPECT_EQ(DACTA_SaveTemplate(0, "QUJD"), 0);
    // Saving does overwrite: the first save under 0 returns 0, the second returns 3, and the new
    // text "QUJE" is what templateOf(0) reads back.
    EXPECT_EQ(DACTA_SaveTemplate(0, "QUJE"), 3);
    long long enrolled = -1;
    EXPECT_EQ(facade().enrollBio(enrolled), 0);
    EXPECT_EQ(enrolled, 2);
    // The ids were stored in the order 9000000000, 0, 2 but are listed in ascending order.
    EXPECT_EQ(idList(), std::make_pair(0, Ids{0, 2, 9000000000}));
    EXPECT_EQ(templateOf(0), std::make_pair(0, std::string("QUJE")));
    EXPECT_EQ(templateOf(5), std::make_pair(-14, std::string("(null)")));
    EXPECT_EQ(templateOf(9000000000), finger);
    EXPECT_EQ(templateOf(2), finger);

    std::vector<nubo_template> list;
    int value = 77;
    EXPECT_EQ(facade().extractAll(list, value), 0);
    EXPECT_EQ(pairsOf(list), (Pairs{{0, "QUJE"}, {2, finger.second}, {9000000000, finger.second}}));
    EXPECT_EQ(value, 0);

    // The first deletion succeeds and the second finds nothing, so it returns -14, the code
    // templateOf(5) got for an id never stored.
    EXPECT_EQ(DACTA_DeleteTemplate(0), 0);
    EXPECT_EQ(DACTA_DeleteTemplate(0), -14);
    EXPECT_EQ(idList(), std::make_pair(0, Ids{2, 9000000000}));
    EXPECT_EQ(DACTA_DeleteAllTemplates(), 0);
    EXPECT_EQ(idList(), std::make_pair(2, Ids{}));
    // The list still holds the three templates fetched before; an answer of 2 for an empty store
    // must clear them.
    EXPECT_EQ(facade().extractAll(list, value), 2);
    EXPECT_TRUE(list.empty());
}
