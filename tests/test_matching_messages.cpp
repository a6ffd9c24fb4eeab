// The matching commands at message level: request lines, reply parsing and validation.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "transactions/Matching.h"

using namespace NuboLib::Transactions;
using namespace NuboLib::Transactions::Messages;

namespace {

// Each transaction is built on the heap so that its address stays fixed while the pointer is
// handed around. That matters because `response.request` points at the `request` member of the
// same object, as ClassShapes checks; a copied or moved transaction could leave that pointer aimed
// at the old one.
template <class T>
std::unique_ptr<T> fresh_unique() {
    return std::make_unique<T>(nullptr);
}

// Pushes `received` into the reply of a transaction whose request `fill` set.
template <class T>
void receive(T& t, const std::string& received) {
    // The parser gets a named copy, so the comparison after the call can show that it left the
    // text alone. A failure here is non-fatal, and the caller's SCOPED_TRACE tells which table row
    // it came from.
    std::string copy = received;
    t.response.pushReceivedMessage(copy);
    EXPECT_EQ(copy, received) << "the received text is only read";
}

// The fill helpers and the expected echoes belong together: id 7 here is the "MatchFingerprint|7"
// of the reply tables. Change one without the other and the echo rows are refused as echoes of
// another request.
void fillMatchFingerprint(MatchFingerprint& t) { t.request.setId(7); }
void fillMatchTemplateByID(MatchTemplateByID& t) {
    t.request.setId(5);
    t.request.setTemplate("QUJD");
}
void fillMatchTemplates(MatchTemplates& t) {
    t.request.setT1("QUJD");
    t.request.setT2("REVG");
}
// The three texts differ, so a mixed-up order of fields would change the request line and the echo
// row "MergeTemplates|QQ==|Qg==|Qw==" would no longer parse.
void fillMergeTemplates(MergeTemplates& t) {
    t.request.setT1("QQ==");
    t.request.setT2("Qg==");
    t.request.setT3("Qw==");
}

}  // namespace

TEST(MatchingCommands, ClassShapes) {
    // These four checks run at compile time, so a broken hierarchy stops the build before any test
    // runs. The virtual destructor is what makes deletion through a base pointer defined
    // behaviour.
    static_assert(std::has_virtual_destructor<IdentifyBio>::value, "deleted through its base");
    static_assert(std::is_base_of<Transaction<EnvioMergeTemplates, RetornoMergeTemplates>, MergeTemplates>::value,
                  "one transaction template");
    static_assert(std::is_base_of<SendMessageBase, EnvioMatchTemplateByID>::value, "requests");
    static_assert(std::is_base_of<ReceiveMessageBase, RetornoMatchTemplates>::value, "replies");

    IdentifyBio identify(nullptr);
    // The reply needs its own transaction's request to recognise the echo line, so the link has to
    // be in place right after construction. It is checked for each of the five transactions.
    EXPECT_EQ(identify.response.request, &identify.request);
    // The starting id has to lie outside the accepted range: an id of 0 or more counts as an
    // identification, so a default of 0 would make an unanswered transaction valid.
    EXPECT_EQ(identify.response.id, -1);
    EXPECT_EQ(identify.response.firstValue, 0);
    EXPECT_EQ(identify.response.secondValue, 0);

    MatchFingerprint match(nullptr);
    EXPECT_EQ(match.request.id, -1);
    EXPECT_EQ(match.response.request, &match.request);
    EXPECT_EQ(match.response.firstValue, 0);
    EXPECT_EQ(match.response.secondValue, 0);

    MatchTemplateByID byId(nullptr);
    EXPECT_EQ(byId.request.id, -1);
    EXPECT_EQ(byId.request.templateText, "");
    EXPECT_EQ(byId.response.request, &byId.request);
    EXPECT_EQ(byId.response.score, 0);

    MatchTemplates two(nullptr);
    EXPECT_EQ(two.request.t1, "");
    EXPECT_EQ(two.request.t2, "");
    EXPECT_EQ(two.response.request, &two.request);
    EXPECT_EQ(two.response.score, 0);

    MergeTemplates merge(nullptr);
    EXPECT_EQ(merge.request.t3, "");
    EXPECT_EQ(merge.response.request, &merge.request);
    EXPECT_EQ(merge.response.templateText, "");

    // Nothing received: the constructed state, and no transaction is valid.
    for (const ReceiveMessageBase* r : std::initializer_list<const ReceiveMessageBase*>{
             &identify.response, &match.response, &byId.response, &two.response, &merge.response}) {
        EXPECT_EQ(r->code, -1);
        EXPECT_EQ(r->text, "");
    }
    // What keeps an unanswered transaction invalid differs by command: the id of -1 for
    // IdentifyBio, the empty template for MergeTemplates, and the code of -1 for the other three.
    EXPECT_FALSE(identify.validateTransaction());
    EXPECT_FALSE(match.validateTransaction());
    EXPECT_FALSE(byId.validateTransaction());
    EXPECT_FALSE(two.validateTransaction());
    EXPECT_FALSE(merge.validateTransaction());

    // Deleted through the transaction's base, as the road deletes them.
    std::unique_ptr<Transaction<EnvioMatchTemplates, RetornoMatchTemplates>> owned(new MatchTemplates(nullptr));
    // Setting a template and validating through the base type shows that both work without knowing
    // the derived class. A filled request alone does not make the transaction valid, since no
    // reply has come in.
    owned->request.setT1("QUJD");
    EXPECT_FALSE(owned->validateTransaction());
}

TEST(MatchingCommands, RequestLines) {
    struct Case {
        const char* name;
        // Every builder is a lambda of its own type; std::function lets them share one table and
        // puts off building the request until the loop runs, so a failure is reported under its
        // row's name.
        std::function<std::string()> build;
        std::string line;
    };
    // `idFirst` picks the order of the two setters. Both orders must give
    // "MatchTemplateByID|5|QUJD", because the line follows the fixed field order and not the order
    // of the calls.
    auto byId = [](long long id, const std::string& text, bool idFirst) {
        // The capture is by value because the inner lambda outlives this call: the string behind
        // `text` is a temporary that is gone by the time the table runs.
        return [=] {
            MatchTemplateByID t(nullptr);
            if (idFirst) t.request.setId(id);
            t.request.setTemplate(text);
            if (!idFirst) t.request.setId(id);
            const std::string line = t.request.pullMessageToSend();
            // Pulling the message must not use it up or change it. The reply side compares an echo
            // with the request's text, so that text has to stay the same after the first pull.
            EXPECT_EQ(t.request.pullMessageToSend(), line) << "the same text every time";
            return line;
        };
    };
    auto two = [](const std::string& a, const std::string& b) {
        return [=] {
            MatchTemplates t(nullptr);
            t.request.setT1(a);
            t.request.setT2(b);
            return t.request.pullMessageToSend();
        };
    };
    auto three = [](const std::string& a, const std::string& b, const std::string& c) {
        return [=] {
            MergeTemplates t(nullptr);
            t.request.setT1(a);
            t.request.setT2(b);
            t.request.setT3(c);
            return t.request.pullMessageToSend();
        };
    };
    // With `set` false the given id is ignored and setId is never called. match(0, false)
    // therefore expects "MatchFingerprint|-1": an id that was never set still goes into the line
    // and does not empty the request.
    auto match = [](long long id, bool set) {
        return [=] {
            MatchFingerprint t(nullptr);
            if (set) t.request.setId(id);
            return t.request.pullMessageToSend();
        };
    };
    // A bar separates fields and a carriage return or line feed ends a line, so a template holding
    // one of them would be split by the receiver; the whole request becomes empty instead. An
    // empty template is no such case and keeps its place, as in "MatchTemplates||". The lowest id
    // is written as -9223372036854775807LL - 1 because the literal 9223372036854775808 does not
    // fit a long long.
    const Case cases[] = {
        {"identify", [] { return IdentifyBio(nullptr).request.pullMessageToSend(); }, "IdentifyBio"},
        {"match id 7", match(7, true), "MatchFingerprint|7"},
        {"match, id never set", match(0, false), "MatchFingerprint|-1"},
        {"match, lowest id", match(-9223372036854775807LL - 1, true), "MatchFingerprint|-9223372036854775808"},
        {"match, highest id", match(9223372036854775807LL, true), "MatchFingerprint|9223372036854775807"},
        {"by id: the id first", byId(5, "QUJD", true), "MatchTemplateByID|5|QUJD"},
        {"by id: set template first, id still first", byId(5, "QUJD", false), "MatchTemplateByID|5|QUJD"},
        {"by id: negative id, empty template", byId(-3, "", true), "MatchTemplateByID|-3|"},
        {"by id, nothing set", [] { return MatchTemplateByID(nullptr).request.pullMessageToSend(); },
         "MatchTemplateByID|-1|"},
        {"two templates", two("QUJD", "REVG"), "MatchTemplates|QUJD|REVG"},
        {"two empty templates", two("", ""), "MatchTemplates||"},
        {"text as given, '=' and '+' included", two("a+b/", "=="), "MatchTemplates|a+b/|=="},
        {"merge", three("QQ==", "Qg==", "Qw=="), "MergeTemplates|QQ==|Qg==|Qw=="},
        {"merge, empty templates", three("", "", ""), "MergeTemplates|||"},
        // host text that would break the line: the empty request, never sent
        {"by id, '|' in the template", byId(5, "QU|JD", true), ""},
        {"by id, '\\r' in the template", byId(5, "QUJD\r", true), ""},
        {"by id, '\\n' in the template", byId(5, "\nQUJD", true), ""},
        {"two, '|' in the first", two("|", "REVG"), ""},
        {"two, '\\n' in the second", two("QUJD", "RE\nVG"), ""},
        {"two, '\\r' in the second", two("QUJD", "\r"), ""},
        {"merge, '|' in the first", three("Q|Q==", "Qg==", "Qw=="), ""},
        {"merge, '\\r' in the second", three("QQ==", "Qg==\r", "Qw=="), ""},
        {"merge, '\\n' in the third", three("QQ==", "Qg==", "Qw==\n"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(), c.line) << c.name;
}

TEST(IdentifyBio, ReplyTable) {
    // A failed reply leaves one of two traces. A field that cannot be converted resets everything,
    // even fields before it: "0|12|85|x" ends with id -1 and no text. A wrong number of fields
    // converts nothing but keeps the line, so "0|12|85" is still there as text. The wrapping rows
    // keep the low 32 bits: 4294967297 is 2^32 + 1 and becomes 1, while 4294967295 is 2^32 - 1 and
    // becomes -1.
    const struct {
        const char* name;
        std::string received;
        std::string text;  // "=" stands for the received text
        int code;
        long long id;
        int firstValue, secondValue;
        bool valid;
    } cases[] = {
        {"one line", "0|12|85|3\n", "0|12|85|3", 0, 12, 85, 3, true},
        {"echo then result", "IdentifyBio\r\n0|12|85|3\r\n", "0|12|85|3", 0, 12, 85, 3, true},
        {"echo alone", "IdentifyBio\r\n", "", -1, -1, 0, 0, false},
        {"id -1: not identified", "0|-1|0|0", "=", 0, -1, 0, 0, false},
        {"reader error, id -1", "-18|-1|0|0", "=", -18, -1, 0, 0, false},
        // the code is not consulted: an id of 0 or more is a valid identification
        {"reader error with an id", "-5|12|0|0", "=", -5, 12, 0, 0, true},
        {"the reader's own -1 with id 0", "-1|0|0|0", "=", -1, 0, 0, 0, true},
        {"highest id", "0|9223372036854775807|1|2", "=", 0, 9223372036854775807LL, 1, 2, true},
        // the two values keep their low 32 bits
        {"values beyond 32 bits wrap", "0|12|4294967297|4294967295", "=", 0, 12, 1, -1, true},
        {"2^31 and -(2^32 + 1) wrap", "0|12|2147483648|-4294967297", "=", 0, 12, -2147483647 - 1, -1, true},
        {"spaces, signs and trailing letters", " 0| 12|85abc|+3", "=", 0, 12, 85, 3, true},
        // failures: the fields reset
        {"value beyond 64 bits", "0|12|9223372036854775808|3", "", -1, -1, 0, 0, false},
        {"first value not a number", "0|12|x|3", "", -1, -1, 0, 0, false},
        {"second value not a number", "0|12|85|x", "", -1, -1, 0, 0, false},
        {"id not a number", "0|x|85|3", "", -1, -1, 0, 0, false},
        {"code not a number", "x|12|85|3", "", -1, -1, 0, 0, false},
        {"id beyond 64 bits", "0|99999999999999999999|85|3", "", -1, -1, 0, 0, false},
        // another field count: the line is kept, nothing converted
        {"three fields", "0|12|85", "=", -1, -1, 0, 0, false},
        {"five fields", "0|12|85|3|", "=", -1, -1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transaction for every row keeps an earlier reply from hiding a field that the
        // parser failed to set or reset.
        IdentifyBio t(nullptr);
        receive(t, c.received);
        // The "=" shorthand is resolved here and works only because no row expects a lone "=" as
        // its text. Rows whose input has an echo or a line end spell the text out, since those
        // parts are dropped from it.
        EXPECT_EQ(t.response.text, c.text == "=" ? c.received : c.text) << c.received;
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.id, c.id) << c.received;
        EXPECT_EQ(t.response.firstValue, c.firstValue) << c.received;
        EXPECT_EQ(t.response.secondValue, c.secondValue) << c.received;
        // Validity follows the id and not the code: "-5|12|0|0" is valid, while "0|-1|0|0" is a
        // sound reply without an identification and is not.
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}

TEST(MatchFingerprint, ReplyTable) {
    // Validity here rests on the code: anything but -1 counts, so the error reply "-14|0|0" is
    // valid and a caller still has to look at the code. The values are stricter than in
    // IdentifyBio: 4294967297 wraps to 1 there, but here it is a conversion failure that clears
    // the text and resets all fields.
    const struct {
        const char* name;
        std::string received;
        std::string text;
        int code;
        int firstValue, secondValue;
        bool valid;
    } cases[] = {
        {"one line", "0|85|3", "=", 0, 85, 3, true},
        {"echo then result", "MatchFingerprint|7\r\n0|85|3\r\n", "0|85|3", 0, 85, 3, true},
        {"echo of another id", "MatchFingerprint|8\r\n0|85|3\r\n", "", -1, 0, 0, false},
        {"reader error", "-14|0|0", "=", -14, 0, 0, true},
        // a -1 from the reader looks like no reply
        {"the reader's own -1", "-1|85|3", "=", -1, 85, 3, false},
        {"int extremes", "0|2147483647|-2147483648", "=", 0, 2147483647, -2147483647 - 1, true},
        // no 64-bit wrap here: a conversion failure
        {"first value beyond 32 bits", "0|4294967297|3", "", -1, 0, 0, false},
        {"second value beyond 32 bits", "0|85|4294967295", "", -1, 0, 0, false},
        {"second value not a number", "0|85|x", "", -1, 0, 0, false},
        {"two fields", "0|85", "=", -1, 0, 0, false},
        {"four fields", "0|85|3|1", "=", -1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFingerprint t(nullptr);
        // The request has to be filled before the reply is pushed, because the echo is compared
        // while parsing. With id 7 set, the echo "MatchFingerprint|8" makes the whole reply
        // unusable, even though its result line is sound.
        fillMatchFingerprint(t);
        receive(t, c.received);
        EXPECT_EQ(t.response.text, c.text == "=" ? c.received : c.text) << c.received;
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.firstValue, c.firstValue) << c.received;
        EXPECT_EQ(t.response.secondValue, c.secondValue) << c.received;
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}

// MatchTemplates and MatchTemplateByID parse alike.
TEST(TemplateMatching, ReplyTable) {
    // "0|" and "0" fail in different ways. The first has two fields, the second of them empty, so
    // the score conversion fails and the text is cleared. The other has a single field, so nothing
    // is converted and the text stays "0".
    const struct {
        const char* name;
        std::string received;
        std::string text;
        int code;
        int score;
        bool valid;
    } cases[] = {
        {"one line", "0|97", "=", 0, 97, true},
        {"with its line end", "0|97\r\n", "0|97", 0, 97, true},
        {"reader error", "-11|0", "=", -11, 0, true},
        {"the reader's own -1", "-1|97", "=", -1, 97, false},
        {"negative score", "0|-5", "=", 0, -5, true},
        {"score missing", "0|", "", -1, 0, false},
        {"score not a number", "0|x", "", -1, 0, false},
        {"code not a number", "x|97", "", -1, 0, false},
        {"score beyond an int", "0|2147483648", "", -1, 0, false},
        {"three fields", "0|97|5", "=", -1, 0, false},
        {"one field", "0", "=", -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is worked out once and used for both commands, so a difference between
        // the two parsers shows up as a failure in just one half of the row.
        const std::string text = c.text == "=" ? c.received : c.text;
        MatchTemplates two(nullptr);
        fillMatchTemplates(two);
        receive(two, c.received);
        EXPECT_EQ(two.response.text, text) << "MatchTemplates <- " << c.received;
        EXPECT_EQ(two.response.code, c.code) << "MatchTemplates <- " << c.received;
        EXPECT_EQ(two.response.score, c.score) << "MatchTemplates <- " << c.received;
        EXPECT_EQ(two.validateTransaction(), c.valid) << "MatchTemplates <- " << c.received;

        // The same row goes through the second command with a request of its own. None of these
        // rows has an echo, so the differing request lines do not affect the result.
        MatchTemplateByID byId(nullptr);
        fillMatchTemplateByID(byId);
        receive(byId, c.received);
        EXPECT_EQ(byId.response.text, text) << "MatchTemplateByID <- " << c.received;
        EXPECT_EQ(byId.response.code, c.code) << "MatchTemplateByID <- " << c.received;
        EXPECT_EQ(byId.response.score, c.score) << "MatchTemplateByID <- " << c.received;
        EXPECT_EQ(byId.validateTransaction(), c.valid) << "MatchTemplateByID <- " << c.received;
    }
}

TEST(MergeTemplates, ReplyTable) {
    // The fields are code, checksum and template, and 739719564 is the checksum that matches
    // "abc". One more, 739719565, is a mismatch: it turns the codes 0 and 3 into -7 but leaves the
    // reader's own -10 as it is. An empty template matches checksum 0, so "0|1|" also ends with
    // -7. 4294967296 is 2^32, one more than 32 bits can hold, and fails as a conversion.
    const struct {
        const char* name;
        std::string received;
        std::string text;
        int code;
        std::string templateText;
        bool valid;
    } cases[] = {
        {"checksum right", "0|739719564|abc", "=", 0, "abc", true},
        // a mismatch gives -7; the template stays and the reply is still valid
        {"checksum mismatch", "0|739719565|abc", "=", -7, "abc", true},
        {"notice, checksum mismatch", "3|739719565|abc", "=", -7, "abc", true},
        {"reader error, checksum mismatch", "-10|739719565|abc", "=", -10, "abc", true},
        // the code is not consulted
        {"the reader's own -1", "-1|739719564|abc", "=", -1, "abc", true},
        // an empty template is no error of its own, but no valid reply
        {"code 0, empty template", "0|0|", "=", 0, "", false},
        {"reader error, empty template", "-10|0|", "=", -10, "", false},
        {"empty template, checksum 1", "0|1|", "=", -7, "", false},
        {"checksum not a number", "0|x|abc", "", -1, "", false},
        {"checksum beyond 32 bits", "0|4294967296|abc", "", -1, "", false},
        {"code not a number", "x|739719564|abc", "", -1, "", false},
        {"two fields", "0|739719564", "=", -1, "", false},
        {"four fields", "0|739719564|abc|", "=", -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergeTemplates t(nullptr);
        fillMergeTemplates(t);
        receive(t, c.received);
        EXPECT_EQ(t.response.text, c.text == "=" ? c.received : c.text) << c.received;
        EXPECT_EQ(t.response.code, c.code) << c.received;
        EXPECT_EQ(t.response.templateText, c.templateText) << c.received;
        // A non-empty template is what makes this reply valid. "-10|739719565|abc" passes with an
        // error code, while "0|0|" has code 0 and a matching checksum and does not.
        EXPECT_EQ(t.validateTransaction(), c.valid) << c.received;
    }
}

// The common reply rule around each command's own request line.
TEST(MatchingCommands, EchoForms) {
    // The five reply classes have different fields, so the runner reduces each to the three
    // results they share. That lets one table of echo forms serve every command.
    struct Parsed {
        std::string text;
        int code;
        bool valid;
    };
    struct Command {
        const char* name;
        std::string request;
        std::string result;  // a sound result line
        std::function<Parsed(const std::string&)> run;
    };
    // `make` and `fill` are captured by value because they are parameters that end with this call.
    // The runner fills the request before receiving, then copies the results out, since the
    // transaction is destroyed on return.
    auto runner = [](auto make, auto fill) {
        return [=](const std::string& received) {
            auto t = make();
            fill(*t);
            receive(*t, received);
            return Parsed{t->response.text, t->response.code, t->validateTransaction()};
        };
    };
    // Each request text must be exactly what its fill helper produces, or the rows with an echo
    // would be refused. IdentifyBio has no request fields, so its fill does nothing.
    const Command commands[] = {
        {"IdentifyBio", "IdentifyBio", "0|12|85|3", runner(fresh_unique<IdentifyBio>, [](IdentifyBio&) {})},
        {"MatchFingerprint", "MatchFingerprint|7", "0|85|3",
         runner(fresh_unique<MatchFingerprint>, fillMatchFingerprint)},
        {"MatchTemplateByID", "MatchTemplateByID|5|QUJD", "0|97",
         runner(fresh_unique<MatchTemplateByID>, fillMatchTemplateByID)},
        {"MatchTemplates", "MatchTemplates|QUJD|REVG", "0|97",
         runner(fresh_unique<MatchTemplates>, fillMatchTemplates)},
        {"MergeTemplates", "MergeTemplates|QQ==|Qg==|Qw==", "0|739719564|abc",
         runner(fresh_unique<MergeTemplates>, fillMergeTemplates)},
    };
    for (const Command& cmd : commands) {
        const std::string& r = cmd.request;
        const std::string& g = cmd.result;
        std::string split = r;
        // Position 5 lies inside every command name, giving for example "Ident\rifyBio", so the
        // stray character cannot be taken for part of the line end.
        split.insert(5, "\r");  // carriage returns go before the comparison
        // Two shapes are accepted: a result line alone, or the exact echo followed by one result
        // line. A third line, an empty result line or any other first line makes the reply
        // unusable, even if a sound result follows.
        const struct {
            const char* name;
            std::string received;
            bool parsed;
        } cases[] = {
            {"echo then result", r + "\r\n" + g + "\r\n", true},
            {"bare line feeds", r + "\n" + g + "\n", true},
            {"result without an echo", g + "\r\n", true},
            {"result without a line end", g, true},
            {"stray carriage return in the echo", split + "\r\n" + g + "\r\n", true},
            {"echo alone", r + "\r\n", false},
            {"echo without a line end", r, false},
            {"echo of another request", r + "X\r\n" + g + "\r\n", false},
            {"another first line", "Busy\r\n" + g + "\r\n", false},
            {"echo then two results", r + "\r\n" + g + "\r\n" + g + "\r\n", false},
            {"echo then an empty line", r + "\r\n\r\n", false},
            {"an empty line alone", "\r\n", false},
            {"nothing received at all", "", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cmd.name) + ": " + c.name);
            const Parsed p = cmd.run(c.received);
            // The empty text sets these refusals apart from a wrong field count, which keeps its
            // line.
            EXPECT_EQ(p.text, c.parsed ? g : "") << cmd.name << " <- " << c.received;
            // All five sound result lines start with code 0, so one expected code serves every
            // command.
            EXPECT_EQ(p.code, c.parsed ? 0 : -1) << cmd.name << " <- " << c.received;
            EXPECT_EQ(p.valid, c.parsed) << cmd.name << " <- " << c.received;
        }
    }
}
