// The factory commands at the message level: request lines, the status replies,
// the usual validation, and the erase key overwritten when its transaction goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "transactions/Factory.h"
#include "fixtures/HandOver.h"

using namespace NuboLib::Transactions;

namespace {

// Exercises four factory transactions at the message level: setters fill a request,
// pullMessageToSend turns it into a line, and a refused field shows as an empty string. For
// replies, raw text is pushed into the response, then its text and code are read and
// validateTransaction gives the verdict. The status table runs over every command through parsers,
// which kCommands names by the same index. The last tests look at raw memory after destruction or
// wiping, so they depend on short strings being stored inside their objects.
const char* const kTestKey = "TEST-KEY-0042";  // not a secret; short enough to live inside the string

// The transaction is gone when this returns, so each table row owns its line and shares no state
// with the others. A refused serial number or date shows only as an empty result.
std::string gravar(const std::string& serialNumber, const std::string& date) {
    Gravar t(nullptr);
    t.request.setSerialNumber(serialNumber);
    t.request.setDate(date);
    return t.request.pullMessageToSend();
}

// The setters take any sign and the check comes when the line is pulled. One negative value
// empties the whole line: calibrar(0, -1, 200, 300) gives "" and not a line with three good
// fields.
std::string calibrar(int x, int y, int width, int height) {
    Calibrar t(nullptr);
    t.request.setInitialX(x);
    t.request.setInitialY(y);
    t.request.setFinalWidth(width);
    t.request.setFinalHeight(height);
    return t.request.pullMessageToSend();
}

// The returned line carries the key in plain text, so callers compare it without letting a failed
// check print it.
std::string erase(const std::string& key) {
    Erase t(nullptr);
    t.request.setKey(key);
    return t.request.pullMessageToSend();
}

}  // namespace

// Text fields are refused when empty or when they hold '|', '\r' or '\n', and other bytes pass
// unchanged. A '|' let through would shift the fields: serial number "1|2" with date "d" would
// read as Gravar|1|2|d, one field too many. Numbers follow another rule: 0 is accepted and only
// negatives are refused.
TEST(FactoryRequests, Lines) {
    const struct {
        const char* name;
        std::string line;
        std::string expected;
    } cases[] = {
        {"Gravar example", gravar("123", "d"), "Gravar|123|d"},
        {"Gravar date with spaces and separators", gravar("SN-1", "2024-05-06 12:30:00"),
         "Gravar|SN-1|2024-05-06 12:30:00"},
        {"Gravar date of slashes, dots and commas", gravar("a b", "06/05/2024, 12.30; +03"),
         "Gravar|a b|06/05/2024, 12.30; +03"},
        {"Gravar every other byte unchanged", gravar("\t\x01\xff", " \"x\" "), "Gravar|\t\x01\xff| \"x\" "},
        {"Gravar empty serial number", gravar("", "d"), ""},
        {"Gravar empty date", gravar("123", ""), ""},
        {"Gravar both empty", gravar("", ""), ""},
        {"Gravar '|' in the serial number", gravar("1|2", "d"), ""},
        {"Gravar '|' in the date", gravar("123", "2024|05"), ""},
        {"Gravar '\\r' in the date", gravar("123", "d\r"), ""},
        {"Gravar '\\n' in the serial number", gravar("1\n2", "d"), ""},
        {"Calibrar example", calibrar(0, 10, 200, 300), "Calibrar|0|10|200|300"},
        {"Calibrar all zero", calibrar(0, 0, 0, 0), "Calibrar|0|0|0|0"},
        {"Calibrar largest ints", calibrar(INT_MAX, 1, 2, INT_MAX), "Calibrar|2147483647|1|2|2147483647"},
        {"Calibrar negative x", calibrar(-1, 10, 200, 300), ""},
        {"Calibrar negative y", calibrar(0, -1, 200, 300), ""},
        {"Calibrar negative width", calibrar(0, 10, -200, 300), ""},
        {"Calibrar negative height", calibrar(0, 10, 200, INT_MIN), ""},
        {"Calibrar before its setters", Calibrar(nullptr).request.pullMessageToSend(), "Calibrar|0|0|0|0"},
        {"EraseBoot test key", erase(kTestKey), std::string("EraseBoot|") + kTestKey},
        {"EraseBoot key with spaces", erase("a key; #2"), "EraseBoot|a key; #2"},
        {"EraseBoot empty key", erase(""), ""},
        {"EraseBoot '|' in the key", erase("test|key"), ""},
        {"EraseBoot '\\r' in the key", erase("test\r"), ""},
        {"EraseBoot '\\n' in the key", erase("\ntest"), ""},
        {"Gravar before its setters", Gravar(nullptr).request.pullMessageToSend(), ""},
        {"EraseBoot before its setter", Erase(nullptr).request.pullMessageToSend(), ""},
        {"FinalizarFabricacao", FinalizarFabricacao(nullptr).request.pullMessageToSend(), "FinalizarFabricacao"},
    };
    for (const auto& c : cases) {
        // Ten is the length of "EraseBoot|". Both strings are tested because a row that expects ""
        // could still get a line with a key in it. EXPECT_EQ would print both values on failure,
        // while EXPECT_TRUE prints only the expression and the case name.
        if (c.line.compare(0, 10, "EraseBoot|") == 0 || c.expected.compare(0, 10, "EraseBoot|") == 0)
            EXPECT_TRUE(c.line == c.expected) << c.name << " (the lines carry a key: not shown)";
        else
            EXPECT_EQ(c.line, c.expected) << c.name;
    }
}

// Setters store what they are given without checking it; a bad value matters only once the line is
// pulled.
TEST(FactoryRequests, SettersAndGetters) {
    Gravar g(nullptr);
    g.request.setSerialNumber("123");
    g.request.setDate("d");
    EXPECT_EQ(g.request.getSerialNumber(), "123");
    EXPECT_EQ(g.request.getDate(), "d");
    // The getter returns a reference to the field itself. A getter that returned a copy would not
    // compile here, since a temporary has no address to take.
    EXPECT_EQ(&g.request.getDate(), &g.request.date);

    Calibrar c(nullptr);
    // The four numbers start at 0, which is a legal value. That is why a Calibrar without any
    // setter call still gives a full line, where Gravar and Erase give an empty one.
    EXPECT_EQ(c.request.getInitialX(), 0);
    EXPECT_EQ(c.request.getInitialY(), 0);
    EXPECT_EQ(c.request.getFinalWidth(), 0);
    EXPECT_EQ(c.request.getFinalHeight(), 0);
    c.request.setInitialX(-5);  // stored whatever its sign
    c.request.setInitialY(10);
    c.request.setFinalWidth(200);
    c.request.setFinalHeight(300);
    EXPECT_EQ(c.request.getInitialX(), -5);
    EXPECT_EQ(c.request.getInitialY(), 10);
    EXPECT_EQ(c.request.getFinalWidth(), 200);
    EXPECT_EQ(c.request.getFinalHeight(), 300);

    Erase e(nullptr);
    // A key of 44 characters is followed by one of 13, so any rest of the first left behind the
    // second would show in the getter and in the line.
    e.request.setKey("a much longer test key than the one after it");
    e.request.setKey(kTestKey);
    EXPECT_TRUE(e.request.getKey() == kTestKey) << "the key set last (not shown)";
    EXPECT_TRUE(e.request.pullMessageToSend() == std::string("EraseBoot|") + kTestKey);
}

namespace {

// Holds copies, since the transaction they come from is destroyed before the test looks at them.
struct Parsed {
    std::string text;
    int code;
    bool valid;
};

// `received` with every "ECHO" replaced by the request line.
template <class T>
Parsed parse(T& t, std::string received) {
    // Taken from the filled request, so the same table row works for every command. A request that
    // gives no line would turn "ECHO" into nothing and change what the row means.
    const std::string echo = t.request.pullMessageToSend();
    // Each round searches from the start again, so the request line itself must not contain
    // "ECHO", or the loop would not end. For the erase command "ECHO\r\n0\r\n" becomes
    // "EraseBoot|TEST-KEY-0042\r\n0\r\n".
    for (std::size_t at; (at = received.find("ECHO")) != std::string::npos;) received.replace(at, 4, echo);
    t.response.pushReceivedMessage(received);
    // Braces evaluate from left to right, so text and code are read as parsing left them, before
    // validation runs.
    return {t.response.text, t.response.code, t.validateTransaction()};
}

// One transaction of each command, its request filled.
std::function<Parsed(const std::string&)> parsers[] = {
    [](const std::string& r) {
        Gravar t(nullptr);
        // Both fields must be set: with either one empty there is no request line, and so no echo
        // to match.
        t.request.setSerialNumber("123");
        t.request.setDate("2024-05-06 12:30");
        return parse(t, r);
    },
    [](const std::string& r) {
        Calibrar t(nullptr);
        // The other three stay 0, which is allowed, so the echo is "Calibrar|0|0|200|0".
        t.request.setFinalWidth(200);
        return parse(t, r);
    },
    [](const std::string& r) {
        Erase t(nullptr);
        t.request.setKey(kTestKey);
        return parse(t, r);
    },
    [](const std::string& r) {
        FinalizarFabricacao t(nullptr);
        return parse(t, r);
    },
};
// Must keep the order of parsers. The loop takes its count from parsers alone, so a new command
// needs an entry in both arrays.
const char* const kCommands[] = {"Gravar", "Calibrar", "EraseBoot", "FinalizarFabricacao"};

}  // namespace

// One result line is accepted, alone or after the echo of the request. Code -1 stands both for the
// reader's own -1 and for a reply that could not be read; only the text tells them apart, "-1"
// against "" or "0|1". In these rows every other code validates, errors such as -19 included. A
// number is read from the start of the line, so " 3x" gives 3.
TEST(FactoryReplies, StatusTable) {
    const struct {
        const char* name;
        const char* received;
        const char* text;
        int code;
        bool valid;
    } cases[] = {
        {"success without a line end", "0", "0", 0, true},
        {"success", "0\r\n", "0", 0, true},
        {"the reader's -4 validates", "-4\r\n", "-4", -4, true},
        {"the reader's -1 does not", "-1\r\n", "-1", -1, false},
        {"another error of the reader", "-19\r\n", "-19", -19, true},
        {"two fields", "0|1\r\n", "0|1", -1, false},
        {"not a number", "ok\r\n", "", -1, false},
        {"a space before, letters after the digit", " 3x\r\n", " 3x", 3, true},
        {"beyond an int", "99999999999\r\n", "", -1, false},
        {"echo then success", "ECHO\r\n0\r\n", "0", 0, true},
        {"echo then -4", "ECHO\r\n-4\r\n", "-4", -4, true},
        {"echo alone", "ECHO\r\n", "", -1, false},
        {"echo then an empty line", "ECHO\r\n\r\n", "", -1, false},
        {"echo then two results", "ECHO\r\n0\r\n0\r\n", "", -1, false},
        {"echo of another command", "Busy\r\n0\r\n", "", -1, false},
        {"an empty line alone", "\r\n", "", -1, false},
        {"nothing received", "", "", -1, false},
    };
    for (std::size_t i = 0; i < sizeof parsers / sizeof parsers[0]; ++i) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kCommands[i]) + ": " + c.name);
            // Each call builds a new transaction, so no row sees the reply of the one before.
            const Parsed p = parsers[i](c.received);
            EXPECT_EQ(p.text, c.text);
            EXPECT_EQ(p.code, c.code);
            EXPECT_EQ(p.valid, c.valid);
        }
    }
}

TEST(FactoryReplies, ConstructedEmptyAndBound) {
    using namespace NuboLib::Transactions::Messages;
    RetornoGravar g;
    RetornoCalibrar c;
    RetornoErase e;
    RetornoFinalizarFabricacao f;
    EXPECT_TRUE(g.text.empty() && c.text.empty() && e.text.empty() && f.text.empty());
    // Starting at -1 keeps a reply that never came from passing for success, which is 0.
    EXPECT_EQ(g.code, -1);
    EXPECT_EQ(c.code, -1);
    EXPECT_EQ(e.code, -1);
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(g.request, nullptr);
    EXPECT_EQ(c.request, nullptr);
    EXPECT_EQ(e.request, nullptr);
    EXPECT_EQ(f.request, nullptr);

    Erase t(nullptr);
    // The response points at the request inside the same transaction, which lets it recognise an
    // echo even when no sent line was handed over.
    EXPECT_EQ(t.response.request, &t.request);
    EXPECT_FALSE(t.validateTransaction());
}

// The sent line is the echo, as the road hands it over.
TEST(FactoryReplies, EchoIsTheSentLine) {
    Calibrar t(nullptr);
    t.request.setInitialY(10);
    t.request.setInitialY(11);  // rebuilding would give another line
    // The request would now give "Calibrar|0|11|0|0", which does not match the echo with 10. Code
    // -4 is reached only because the handed-over line is compared; otherwise the first line would
    // count as a foreign one and the code would be -1.
    dacta_test::handOver(t.response, "Calibrar|0|10|0|0\r\n-4\r\n", "Calibrar|0|10|0|0");
    EXPECT_EQ(t.response.code, -4);
    EXPECT_TRUE(t.validateTransaction());
}

namespace {
// Searches raw bytes, zeros included, because the storage is not a terminated string. The text
// should be plain ASCII: a char above 0x7F may be negative and would then never equal the unsigned
// byte. An empty text counts as found.
bool holds(const unsigned char* storage, std::size_t size, const std::string& text) {
    return std::search(storage, storage + size, text.begin(), text.end()) != storage + size;
}
}  // namespace

// The key and the sent line, short enough to sit inside the objects themselves, are
// gone from their storage once the transaction is destroyed.
TEST(FactorySecrets, EraseTransactionLeavesNoKey) {
    const std::string key = "K3y!";
    // The test owns the memory, so it can still be inspected after the object in it is gone. The
    // alignment is needed for placement new.
    alignas(Erase) unsigned char storage[sizeof(Erase)];
    Erase* t = new (storage) Erase(nullptr);
    t->request.setKey(key);
    // With this key the line is "EraseBoot|K3y!", 14 characters, still short enough for common
    // string implementations to keep inside the object.
    const std::string line = t->request.pullMessageToSend();
    std::string received = line + "\r\n0\r\n";
    t->response.pushReceivedMessage(received);
    ASSERT_EQ(t->response.code, 0);
    // Guards the last check: if the strings lived on the heap, the key would be absent from the
    // storage all along and its absence at the end would prove nothing.
    ASSERT_TRUE(holds(storage, sizeof storage, key)) << "the key does not live inside the objects here";
    // Called by hand because the object was made with placement new; delete would try to free a
    // local array.
    t->~Erase();
    EXPECT_FALSE(holds(storage, sizeof storage, key)) << "the key is still in the transaction's storage";
}

// A result line that is not the echo may carry the key too.
TEST(FactorySecrets, EraseReplyLeavesNoResultLine) {
    using NuboLib::Transactions::Messages::RetornoErase;
    alignas(RetornoErase) unsigned char storage[sizeof(RetornoErase)];
    RetornoErase* reply = new (storage) RetornoErase;
    std::string received = "Ek|K3y!\r\n";
    reply->pushReceivedMessage(received);
    // Text that is no valid result is still kept in the reply, so there is something to erase.
    // This also stops the test from passing on a key that was never stored.
    ASSERT_EQ(reply->text, "Ek|K3y!");
    reply->~RetornoErase();
    EXPECT_FALSE(holds(storage, sizeof storage, "K3y!"));
}

TEST(FactorySecrets, WipeKeepsNothing) {
    using NuboLib::Transactions::Messages::detail::wipe;
    // A hundred characters force a heap buffer. After the resize to 10, most of the old 's' bytes
    // still lie between the new size and the capacity, where clearing only the visible part would
    // miss them.
    std::string text(100, 's');
    text.resize(10);  // the tail beyond the size holds the text too
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    wipe(text);
    EXPECT_TRUE(text.empty());
    // Must come before the count: had the string moved to another buffer, the saved pointer would
    // refer to freed memory.
    ASSERT_EQ(text.data(), buffer) << "wiping reallocated";
    // Counts over the capacity taken before the wipe, not over the size, which is 0 by now.
    EXPECT_EQ(std::count(buffer, buffer + capacity, 's'), 0);
}
