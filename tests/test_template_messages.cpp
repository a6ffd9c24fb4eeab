// The template store commands at message level: request lines, reply parsing and
// validation, echo recognition.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "transactions/Template.h"
#include "fixtures/HandOver.h"

using namespace NuboLib::Transactions;
using NuboLib::nubo_template;

namespace {

using Ids = std::vector<long long>;
using List = std::vector<nubo_template>;

// A transaction of the command on no channel; ExtractAll fills `list`.
template <class T>
std::unique_ptr<T> make(List&) {
    // A null channel is enough because these tests only build request lines and parse given text;
    // nothing is sent. The unused list parameter gives all commands one signature, so lineOf and
    // parse need no special case.
    return std::make_unique<T>(nullptr);
}
template <>
std::unique_ptr<ExtractAll> make<ExtractAll>(List& list) {
    // The transaction keeps a reference to the list, so the list must outlive it.
    return std::make_unique<ExtractAll>(nullptr, list);
}

// The request type depends on T, which cannot be deduced from the std::function, so callers name
// the command, as in lineOf<DeleteBio>. That also lets them pass a lambda with an auto& parameter.
template <class T>
std::string lineOf(const std::function<void(typename T::Request&)>& set) {
    // Declared before the transaction and therefore destroyed after it, as ExtractAll's reference
    // requires.
    List list;
    auto t = make<T>(list);
    set(t->request);
    return t->request.pullMessageToSend();
}

// The received text through the command's reply; `set` fills the request first.
template <class T, class Examine>
void parse(const std::string& received, Examine examine,
           const std::function<void(typename T::Request&)>& set = [](typename T::Request&) {}) {
    List list;
    auto t = make<T>(list);
    set(t->request);
    // pushReceivedMessage takes a modifiable string, so it gets a copy, and the comparison
    // afterwards shows that the copy was not altered.
    std::string copy = received;
    t->response.pushReceivedMessage(copy);
    EXPECT_EQ(copy, received) << "the received text is only read";
    // Validation runs after the reply is parsed and before `examine` starts. The transaction lives
    // only until parse returns, so the callback must copy whatever it wants to keep.
    examine(*t, t->validateTransaction());
}

// The parts all replies have in common, so that commands of different types can be compared
// against one table.
struct Outcome {
    std::string text;
    int code;
    bool valid;
};

template <class T>
Outcome outcome(const std::string& received) {
    Outcome o;
    // Copies the fields out while the transaction still exists.
    parse<T>(received, [&](T& t, bool valid) { o = {t.response.text, t.response.code, valid}; });
    return o;
}

const std::string kSame = "=";  // in a table: the result line itself

// With the marker, textOr("=", "0|17") gives "0|17"; any other expectation is returned as it
// stands.
std::string textOr(const std::string& expected, const std::string& line) {
    return expected == kSame ? line : expected;
}

using Pairs = std::vector<std::pair<long long, std::string>>;

// Turns the list into pairs, which compare and print with the standard operators; the order
// counts.
Pairs pairsOf(const List& list) {
    Pairs pairs;
    for (const nubo_template& t : list) pairs.emplace_back(t.id, t.templateText);
    return pairs;
}

}  // namespace

// The lines are produced while the table is being initialised, each from a transaction of its own,
// so no case sees the fields of another. An id never set goes out as -1, and ids cover the whole
// signed 64-bit range, including both ends.
TEST(TemplateCommands, RequestLines) {
    const struct {
        const char* name;
        std::string line;
        std::string expected;
    } cases[] = {
        {"EnrollBio", lineOf<EnrollBio>([](auto&) {}), "EnrollBio"},
        {"EnrollBioWithId unset", lineOf<EnrollBioWithId>([](auto&) {}), "EnrollBioWithId|-1"},
        {"EnrollBioWithId 12", lineOf<EnrollBioWithId>([](auto& r) { r.id = 12; }), "EnrollBioWithId|12"},
        {"EnrollBioWithId 64-bit", lineOf<EnrollBioWithId>([](auto& r) { r.id = 9000000000; }),
         "EnrollBioWithId|9000000000"},
        {"DeleteBio unset", lineOf<DeleteBio>([](auto&) {}), "DeleteBio|-1"},
        {"DeleteBio 0", lineOf<DeleteBio>([](auto& r) { r.setId(0); }), "DeleteBio|0"},
        {"DeleteBio -5", lineOf<DeleteBio>([](auto& r) { r.setId(-5); }), "DeleteBio|-5"},
        {"DeleteBio largest", lineOf<DeleteBio>([](auto& r) { r.setId(9223372036854775807LL); }),
         "DeleteBio|9223372036854775807"},
        {"DeleteBio smallest", lineOf<DeleteBio>([](auto& r) { r.setId(-9223372036854775807LL - 1); }),
         "DeleteBio|-9223372036854775808"},
        {"DeleteAll", lineOf<DeleteAll>([](auto&) {}), "DeleteAll"},
        {"ReadBio", lineOf<ReadBio>([](auto&) {}), "ReadBio"},
        {"ExtractAll", lineOf<ExtractAll>([](auto&) {}), "ExtractAll"},
        {"GetTemplate unset", lineOf<GetTemplate>([](auto&) {}), "GetTemplate|-1"},
        {"GetTemplate 42", lineOf<GetTemplate>([](auto& r) { r.id = 42; }), "GetTemplate|42"},
        {"GetTemplate 64-bit", lineOf<GetTemplate>([](auto& r) { r.id = 9000000000; }), "GetTemplate|9000000000"},
        {"SaveTemplate unset", lineOf<SaveTemplate>([](auto&) {}), "SaveTemplate|-1|"},
        {"SaveTemplate 7", lineOf<SaveTemplate>([](auto& r) {
             // Id and text are set directly on the request; the check for separators shows only
             // when the line is pulled.
             r.id = 7;
             r.templateText = "QUJD";
         }),
         "SaveTemplate|7|QUJD"},
        {"SaveTemplate 64-bit", lineOf<SaveTemplate>([](auto& r) {
             r.id = 9000000000;
             r.templateText = "QUJD";
         }),
         "SaveTemplate|9000000000|QUJD"},
        // a template that would add a field or end the line is never sent
        {"SaveTemplate with '|'", lineOf<SaveTemplate>([](auto& r) {
             r.id = 7;
             r.templateText = "QU|JD";
         }),
         ""},
        {"SaveTemplate with CR", lineOf<SaveTemplate>([](auto& r) {
             r.id = 7;
             r.templateText = "QUJD\r";
         }),
         ""},
        {"SaveTemplate with LF", lineOf<SaveTemplate>([](auto& r) {
             r.id = 7;
             r.templateText = "QU\nJD";
         }),
         ""},
    };
    // All the work is done by now; the loop compares and names the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, c.expected);
    }

    // The id of this message goes through a getter and a setter, so both are tested on the bare
    // message, again with a value beyond 32 bits.
    NuboLib::Transactions::Messages::EnvioDeleteBio request;
    EXPECT_EQ(request.getId(), -1);
    request.setId(9000000000);
    EXPECT_EQ(request.getId(), 9000000000);
}

TEST(TemplateCommands, Construction) {
    List list;
    // What each new transaction must satisfy: code -1 and not valid until a reply arrives. The
    // reply must also point at the request of the same transaction, since a reply parsed alone
    // rebuilds the expected echo from it.
    auto expectFresh = [](auto& t, const char* name) {
        EXPECT_EQ(t.response.request, &t.request) << name;
        EXPECT_EQ(t.response.code, -1) << name;
        EXPECT_EQ(t.response.text, "") << name;
        EXPECT_FALSE(t.validateTransaction()) << name;
    };
    EnrollBio enroll(nullptr);
    expectFresh(enroll, "EnrollBio");
    EXPECT_EQ(enroll.response.id, -1);
    EnrollBioWithId withId(nullptr);
    expectFresh(withId, "EnrollBioWithId");
    EXPECT_EQ(withId.request.id, -1);
    DeleteBio deleteBio(nullptr);
    expectFresh(deleteBio, "DeleteBio");
    DeleteAll deleteAll(nullptr);
    expectFresh(deleteAll, "DeleteAll");
    ReadBio readBio(nullptr);
    expectFresh(readBio, "ReadBio");
    EXPECT_TRUE(readBio.response.ids.empty());
    // -1 means that no count was read; 0 is kept for a database reported as empty.
    EXPECT_EQ(readBio.response.count, -1);
    SaveTemplate save(nullptr);
    expectFresh(save, "SaveTemplate");
    EXPECT_EQ(save.request.id, -1);
    EXPECT_EQ(save.request.templateText, "");
    GetTemplate get(nullptr);
    expectFresh(get, "GetTemplate");
    EXPECT_EQ(get.request.id, -1);
    EXPECT_EQ(get.response.templateText, "");

    // ExtractAll empties the caller's list, keeping its storage, and fills it in place.
    list = {{1, "AAAA"}, {2, "BBBB"}, {3, "CCCC"}};
    // Read after the assignment above, which may itself have allocated, so only the constructor's
    // effect is measured.
    const std::size_t capacity = list.capacity();
    ExtractAll extract(nullptr, list);
    expectFresh(extract, "ExtractAll");
    // The reply's pointer and the transaction's reference both lead to the caller's own list, so
    // parsed templates land there without a copy.
    EXPECT_EQ(extract.response.templates, &list);
    EXPECT_EQ(&extract.templates, &list);
    EXPECT_TRUE(list.empty());
    // An unchanged capacity shows that the list was cleared and not replaced by a new one.
    EXPECT_EQ(list.capacity(), capacity);
}

// The reply is code and id. The id decides validity and the code does not: "-6|0" is valid
// although the code is an error, and "0|-1" is not although the code is 0. Both numbers must parse
// for either to be stored: "0|x" leaves code and id at -1.
TEST(EnrollBio, ReplyTable) {
    const struct {
        const char* name;
        std::string line;
        int code;
        long long id;
        std::string text;
        bool valid;
    } cases[] = {
        {"id 17", "0|17", 0, 17, kSame, true},
        {"id 0 is an id", "0|0", 0, 0, kSame, true},
        {"a negative id is not valid", "0|-1", 0, -1, kSame, false},
        {"the code is not consulted", "-6|0", -6, 0, kSame, true},
        {"64-bit id", "0|9000000000", 0, 9000000000, kSame, true},
        {"one field where two are expected", "0", -1, -1, kSame, false},
        {"three fields where two are expected", "0|5|6", -1, -1, kSame, false},
        {"id not a number", "0|x", -1, -1, "", false},
        {"code not a number", "x|5", -1, -1, "", false},
        {"id beyond 64 bits", "0|9223372036854775808", -1, -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expectations sit in the callback because the transaction is gone once parse returns.
        parse<EnrollBio>(c.line, [&](EnrollBio& t, bool valid) {
            EXPECT_EQ(t.response.code, c.code);
            EXPECT_EQ(t.response.id, c.id);
            EXPECT_EQ(t.response.text, textOr(c.text, c.line));
            EXPECT_EQ(valid, c.valid);
        });
    }
}

// EnrollBioWithId, DeleteBio, DeleteAll and SaveTemplate carry the code alone;
// only EnrollBioWithId takes a line of another field count for -7.
TEST(StatusReplies, Table) {
    // A status reply is valid when its code is anything but -1, so a reader error such as -14
    // validates. Numbers are read leniently at both ends: "  7xyz" gives 7. 2147483648 is one more
    // than a signed 32-bit integer holds and fails.
    const struct {
        const char* name;
        std::string line;
        int code;
        // The commands differ only in lines with more than one field: "0|5" gives -1 for three of
        // them and -7 for EnrollBioWithId. As -7 is not -1, that reply also counts as valid, hence
        // the separate column below.
        int enrollCode;  // EnrollBioWithId's, where it differs
        std::string text;
        bool valid;
        bool enrollValid;
    } cases[] = {
        {"success", "0", 0, 0, kSame, true, true},
        {"the reader's error", "-14", -14, -14, kSame, true, true},
        {"a notice", "3", 3, 3, kSame, true, true},
        {"letters after the digits", "  7xyz", 7, 7, kSame, true, true},
        {"the reader's -1 does not validate", "-1", -1, -1, kSame, false, false},
        {"two fields", "0|5", -1, -7, kSame, false, true},
        {"two fields, no number", "abc|5", -1, -7, kSame, false, true},
        {"two empty fields", "|", -1, -7, kSame, false, true},
        {"not a number", "abc", -1, -1, "", false, false},
        {"beyond 32 bits", "2147483648", -1, -1, "", false, false},
    };
    // The three commands have different types, so each call is wrapped in a function of one
    // signature and the loop can run them alike.
    const std::function<Outcome(const std::string&)> status[] = {
        [](const std::string& l) { return outcome<DeleteBio>(l); },
        [](const std::string& l) { return outcome<DeleteAll>(l); },
        [](const std::string& l) { return outcome<SaveTemplate>(l); },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& run : status) {
            const Outcome o = run(c.line);
            EXPECT_EQ(o.code, c.code);
            EXPECT_EQ(o.text, textOr(c.text, c.line));
            EXPECT_EQ(o.valid, c.valid);
        }
        // Run apart from the others because its code and validity have columns of their own.
        const Outcome o = outcome<EnrollBioWithId>(c.line);
        EXPECT_EQ(o.code, c.enrollCode) << "EnrollBioWithId";
        EXPECT_EQ(o.text, textOr(c.text, c.line)) << "EnrollBioWithId";
        EXPECT_EQ(o.valid, c.enrollValid) << "EnrollBioWithId";
    }
}

// The fields are code, count and then as many ids as counted: "0|2|5|7" gives code 0, count 2 and
// the ids 5 and 7. If they do not add up, no ids are kept and a code of 0 becomes -1, as for
// "0|3|5|7". A negative code from the reader survives: "-13|3|5" stays -13.
TEST(ReadBio, ReplyTable) {
    const struct {
        const char* name;
        std::string line;
        int code;
        Ids ids;
        // Tells a database reported as empty, 0, from a list that could not be read, -1.
        int count;
        std::string text;
        // Valid means that at least one id was read. "0|0" is therefore not valid despite its
        // code, while "3|1|5" is.
        bool valid;
    } cases[] = {
        {"two ids", "0|2|5|7", 0, {5, 7}, 2, kSame, true},
        {"a 64-bit id", "0|2|9000000000|1", 0, {9000000000, 1}, 2, kSame, true},
        {"id 0", "0|1|0", 0, {0}, 1, kSame, true},
        {"the smallest id", "0|1|-9223372036854775808", 0, {-9223372036854775807LL - 1}, 1, kSame, true},
        {"the code is not consulted", "3|1|5", 3, {5}, 1, kSame, true},
        {"empty database", "0|0", 0, {}, 0, kSame, false},
        {"empty database, the reader's notice", "2|0", 2, {}, 0, kSame, false},
        // a list that does not add up is -1, not an empty database
        {"fewer ids than counted", "0|3|5|7", -1, {}, -1, "", false},
        {"more ids than counted", "0|1|5|7", -1, {}, -1, "", false},
        {"no count", "0", -1, {}, -1, "", false},
        {"id not a number", "0|1|abc", -1, {}, -1, "", false},
        {"count not a number", "0|x|5", -1, {}, -1, "", false},
        {"negative count", "0|-1", -1, {}, -1, "", false},
        {"id beyond 64 bits", "0|1|9223372036854775808", -1, {}, -1, "", false},
        {"code not a number", "x|1|5", -1, {}, -1, "", false},
        // the reader's own error stands, alone or before the failure
        {"the reader's error alone", "-2", -2, {}, -1, "", false},
        {"the reader's error, id not a number", "-2|1|abc", -2, {}, -1, "", false},
        {"the reader's error, fewer ids than counted", "-13|3|5", -13, {}, -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parse<ReadBio>(c.line, [&](ReadBio& t, bool valid) {
            EXPECT_EQ(t.response.code, c.code);
            EXPECT_EQ(t.response.ids, c.ids);
            EXPECT_EQ(t.response.count, c.count);
            EXPECT_EQ(t.response.text, textOr(c.text, c.line));
            EXPECT_EQ(valid, c.valid);
            if (c.ids.empty()) {
                // Comparing with an empty list would pass even if storage had been reserved;
                // capacity 0 shows that none is held after an empty or rejected list.
                EXPECT_EQ(t.response.ids.capacity(), 0u);
            }
        });
    }
}

// The fields are code, checksum and template. A checksum that does not fit turns a code of 0 or
// more into -7, so "5|1|YWJj" gives -7, but a negative code is kept, so "-3|1|YWJj" stays -3. Code
// 0 with no template becomes -14, whatever the checksum field says.
TEST(GetTemplate, ReplyTable) {
    const struct {
        const char* name;
        std::string line;
        int code;
        std::string templateText;
        std::string text;
        // Valid means that a template arrived, even one with a bad checksum or an error code, so a
        // caller has to look at the code as well. 4294967296 in the checksum field is one more
        // than 32 bits hold and fails the whole reply.
        bool valid;
    } cases[] = {
        {"the example", "0|2247733310|YWJj", 0, "YWJj", kSame, true},
        {"a notice", "3|2247733310|YWJj", 3, "YWJj", kSame, true},
        // a template that fails its checksum is handed on, with -7
        {"checksum off by one", "0|2247733311|YWJj", -7, "YWJj", kSame, true},
        {"checksum fault replaces a positive code", "5|1|YWJj", -7, "YWJj", kSame, true},
        {"negative code kept over a checksum fault", "-3|1|YWJj", -3, "YWJj", kSame, true},
        {"code 0 without a template", "0|0|", -14, "", kSame, false},
        {"code 0 without a template, checksum off", "0|123|", -14, "", kSame, false},
        {"the reader's -14", "-14|0|", -14, "", kSame, false},
        {"the reader's error without a template", "-9|0|", -9, "", kSame, false},
        {"two fields", "0|YWJj", -1, "", kSame, false},
        {"four fields", "0|2247733310|YWJj|x", -1, "", kSame, false},
        {"checksum not a number", "0|x|YWJj", -1, "", "", false},
        {"code not a number", "x|2247733310|YWJj", -1, "", "", false},
        {"checksum beyond 32 bits", "0|4294967296|YWJj", -1, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parse<GetTemplate>(c.line, [&](GetTemplate& t, bool valid) {
            EXPECT_EQ(t.response.code, c.code);
            EXPECT_EQ(t.response.templateText, c.templateText);
            EXPECT_EQ(t.response.text, textOr(c.text, c.line));
            EXPECT_EQ(valid, c.valid);
        });
    }
}

// The code is the second field and the rest are pairs of id and template. The number of fields is
// checked before any pair is stored: "n|0|1|AAAA|2" leaves nothing, although its first pair is
// complete. A bad id is found only while the pairs are being read, so those before it stay in the
// list.
TEST(ExtractAll, ReplyTable) {
    const struct {
        const char* name;
        std::string line;
        int code;
        Pairs templates;
        std::string text;
        // Only -1 fails here: "n|-2" is valid and carries the reader's error with no templates.
        bool valid;
    } cases[] = {
        {"no templates", "n|0", 0, {}, kSame, true},
        {"two templates in order", "n|0|1|AAAA|2|BBBB", 0, {{1, "AAAA"}, {2, "BBBB"}}, kSame, true},
        {"id beyond 32 bits", "n|0|3000000000|AAAA", 0, {{3000000000, "AAAA"}}, kSame, true},
        {"id 9000000000", "n|0|9000000000|AAAA", 0, {{9000000000, "AAAA"}}, kSame, true},
        {"negative id", "n|0|-5|AAAA", 0, {{-5, "AAAA"}}, kSame, true},
        {"id 0, empty template", "n|0|0|", 0, {{0, ""}}, kSame, true},
        {"the reader's error validates", "n|-2", -2, {}, kSame, true},
        // the first field is never read
        {"empty first field", "|0|1|AAAA", 0, {{1, "AAAA"}}, kSame, true},
        {"text in the first field", "no number at all|0|1|AAAA", 0, {{1, "AAAA"}}, kSame, true},
        {"one field", "0", -1, {}, "", false},
        {"an id without template", "n|0|1", -1, {}, "", false},
        {"a second id without template", "n|0|1|AAAA|2", -1, {}, "", false},
        {"code not a number", "n|x|1|AAAA", -1, {}, "", false},
        {"code beyond 32 bits", "n|2147483648|1|AAAA", -1, {}, "", false},
        {"id beyond 64 bits", "n|0|9223372036854775808|AAAA", -1, {}, "", false},
        // a failure keeps the pairs before it
        {"second id not a number", "n|0|1|AAAA|x|BBBB", -1, {{1, "AAAA"}}, "", false},
        {"third id beyond 64 bits", "n|0|1|AAAA|2|BBBB|3000000000000000000000|CCCC", -1,
         {{1, "AAAA"}, {2, "BBBB"}}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand and not through parse, because the caller's list has to start with an
        // entry. Were it not emptied, 9 and "ZZZZ" would turn up among the expected pairs.
        List list = {{9, "ZZZZ"}};
        ExtractAll t(nullptr, list);
        std::string received = c.line;
        t.response.pushReceivedMessage(received);
        EXPECT_EQ(t.response.code, c.code);
        EXPECT_EQ(pairsOf(list), c.templates);
        EXPECT_EQ(t.response.text, textOr(c.text, c.line));
        EXPECT_EQ(t.validateTransaction(), c.valid);
        // A list read to the end is trimmed to its exact size. For "n|0" this means capacity 0, so
        // even the storage the old entry used is given up. After a failure the capacity is left
        // open.
        if (c.valid) {
            EXPECT_EQ(list.capacity(), list.size());
        }
    }

    // A reply without a list reads nothing, whatever it holds.
    NuboLib::Transactions::Messages::RetornoExtractAll alone;
    // Text and code get values that parsing would change, so finding them again proves that the
    // reply returned before reading anything.
    alone.text = "kept";
    alone.code = 5;
    std::string received = "n|0|1|AAAA\r\n";
    alone.pushReceivedMessage(received);
    EXPECT_EQ(alone.text, "kept");
    EXPECT_EQ(alone.code, 5);
}

namespace {
// One command with its request set, the line that gives and a sound result line
// with its code. `change` alters the request after the line went out (nothing for
// the commands without arguments).
struct EchoCommand {
    // Names the command in failure messages, since all commands run through the same loop.
    const char* name;
    std::string line;
    // The line the altered request would give. For a command without arguments it equals `line`,
    // and the test uses that to skip the checks on changed requests.
    std::string changedLine;
    // Held without a line end, so the test can add CR LF, LF or nothing.
    std::string result;
    int code;
    // Parses `received`; with `sent` the reply first learns the line sent, as on
    // the road, and the request changes afterwards.
    std::function<Outcome(const std::string& received, bool sent)> run;
};

template <class T>
EchoCommand echoCommand(const char* name, std::function<void(typename T::Request&)> set,
                        std::function<void(typename T::Request&)> change, std::string result, int code) {
    // Both lines come from transactions made for this purpose alone, so building them leaves
    // nothing behind for `run`.
    EchoCommand c{name, lineOf<T>(set),
                  lineOf<T>([&](typename T::Request& r) {
                      set(r);
                      // Applied on top of `set`, so fields it does not touch keep their values:
                      // SaveTemplate's change replaces only the text and gives
                      // "SaveTemplate|7|QUJE".
                      change(r);
                  }),
                  std::move(result), code, {}};
    // Captured by value because the function is stored in the command and called after echoCommand
    // has returned. Each call makes a new transaction, so the forms tested do not affect each
    // other.
    c.run = [set, change](const std::string& received, bool sent) {
        List list;
        auto t = make<T>(list);
        set(t->request);
        if (sent) {
            // The line is pulled before the request changes, and that line is what the reply
            // receives. If the reply looked at the request on arrival, it would expect the wrong
            // echo.
            const std::string line = t->request.pullMessageToSend();
            change(t->request);
            dacta_test::handOver(t->response, received, line);
        } else {
            // Here the reply is told no line, so it has to rebuild the echo from the request,
            // which is why the request stays unchanged on this path.
            std::string copy = received;
            t->response.pushReceivedMessage(copy);
        }
        return Outcome{t->response.text, t->response.code, t->validateTransaction()};
    };
    return c;
}

// One entry for every command in this suite. Where the request has arguments, the change alters
// one of them, so the line sent and the later line differ.
std::vector<EchoCommand> echoCommands() {
    auto none = [](auto&) {};
    return {
        echoCommand<EnrollBio>("EnrollBio", none, none, "0|17", 0),
        echoCommand<EnrollBioWithId>(
            "EnrollBioWithId", [](auto& r) { r.id = 12; }, [](auto& r) { r.id = 13; }, "3", 3),
        echoCommand<DeleteBio>(
            "DeleteBio", [](auto& r) { r.setId(9000000000); }, [](auto& r) { r.setId(1); }, "0", 0),
        echoCommand<DeleteAll>("DeleteAll", none, none, "0", 0),
        echoCommand<ReadBio>("ReadBio", none, none, "0|2|5|7", 0),
        echoCommand<SaveTemplate>(
            "SaveTemplate",
            [](auto& r) {
                r.id = 7;
                r.templateText = "QUJD";
            },
            [](auto& r) { r.templateText = "QUJE"; }, "0", 0),
        echoCommand<GetTemplate>(
            "GetTemplate", [](auto& r) { r.id = 42; }, [](auto& r) { r.id = 43; }, "0|2247733310|YWJj", 0),
        echoCommand<ExtractAll>("ExtractAll", none, none, "n|0|1|AAAA", 0),
    };
}
}  // namespace

TEST(TemplateCommands, EchoForms) {
    for (const EchoCommand& cmd : echoCommands()) {
        // Short names for the line sent and the result line, from which all the received texts
        // below are put together.
        const std::string& l = cmd.line;
        const std::string& r = cmd.result;
        const struct {
            const char* name;
            std::string received;
            // True where the result line must be found. That takes either the result alone or
            // exactly two lines of which the first is the echo; a third line or a foreign first
            // line spoils the reply.
            bool result;
        } cases[] = {
            {"echo, then the result", l + "\r\n" + r + "\r\n", true},
            {"line ends without CR", l + "\n" + r + "\n", true},
            {"the result alone", r + "\r\n", true},
            {"the result without line end", r, true},
            {"only the echo", l + "\r\n", false},
            {"only the echo, no line end", l, false},
            {"another line first", "Other\r\n" + r + "\r\n", false},
            {"three lines", l + "\r\n" + r + "\r\n" + r + "\r\n", false},
            {"echo, then an empty line", l + "\r\n\r\n", false},
            {"an empty line", "\r\n", false},
            {"nothing", "", false},
        };
        // The line sent is the echo on the road; alone, the reply rebuilds it.
        for (bool sent : {true, false}) {
            // Every form must give the same outcome whether the reply knows the line sent or
            // rebuilds it.
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(cmd.name) + (sent ? ", line sent: " : ", alone: ") + c.name);
                const Outcome o = cmd.run(c.received, sent);
                // Without a usable result the code is -1, also for commands whose sound reply
                // would carry 0 or 3.
                EXPECT_EQ(o.code, c.result ? cmd.code : -1);
                EXPECT_EQ(o.text, c.result ? r : "");
                EXPECT_EQ(o.valid, c.result);
            }
        }
        // A request changed after sending: its new line is no echo of what went out.
        if (cmd.changedLine != l) {
            // The echo of the line really sent is still recognised although the request has
            // changed since.
            EXPECT_EQ(cmd.run(l + "\r\n" + r + "\r\n", true).code, cmd.code) << cmd.name;
            // With 12 sent and 13 set afterwards, "EnrollBioWithId|13" is a foreign first line, so
            // the "3" after it is not taken as the result.
            EXPECT_EQ(cmd.run(cmd.changedLine + "\r\n" + r + "\r\n", true).code, -1) << cmd.name;
            // On its own, the new line is not dropped as an echo but read as a result line, so it
            // turns up as the reply's text.
            EXPECT_EQ(cmd.run(cmd.changedLine, true).text, cmd.changedLine) << cmd.name;
        }
    }
}
