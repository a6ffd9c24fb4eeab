// A C++ host linked against the shared library: the exported classes must be
// usable through what the library exports, inline parts included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facade/Nubo.h"
#include "transactions/Capture.h"
#include "transactions/Card.h"
#include "transactions/Device.h"
#include "transactions/Template.h"
#include "utils/Utils.h"

TEST(CxxHost, UsesTheExportedClasses) {
    NuboLib::Transactions::GetDedo capture(nullptr);
    // The last field is base64: 12 characters with one padding sign give 9 - 1 = 8 bytes, the size
    // checked below.
    std::string received = "GetDedo\r\n0|4|2|1842220450|AAECAwQFBgc=\r\n";
    capture.response.pushReceivedMessage(received);
    EXPECT_EQ(capture.response.code, 0);
    EXPECT_TRUE(capture.validateTransaction());
    EXPECT_EQ(capture.response.image.size(), 8u);

    // The card commands have no C function: the classes are their interface.
    NuboLib::Transactions::GetMifare card(nullptr);
    // The largest 64-bit number, so a narrower or signed type on either side of the library
    // boundary would show.
    std::string cardReply = "GetMifare\r\n0|18446744073709551615\r\n";
    card.response.pushReceivedMessage(cardReply);
    EXPECT_EQ(card.response.cardNumber, 18446744073709551615ull);
    EXPECT_TRUE(card.validateTransaction());

    NuboLib::Transactions::GetDeviceIdentification identification(nullptr);
    std::string identificationReply = "0|A|B|C\r\n";
    identification.response.pushReceivedMessage(identificationReply);
    EXPECT_EQ(identification.response.identity3, "C");
    EXPECT_TRUE(identification.validateTransaction());

    NuboLib::Transactions::WaitNoFinger wait(nullptr);
    std::string echoed = "WaitNoFinger\r\n0\r\n";
    wait.response.pushReceivedMessage(echoed);
    EXPECT_EQ(wait.response.text, "0");
    EXPECT_EQ(NuboLib::Utils::to_pipe(std::string("SetBaudRate"), 9600), "SetBaudRate|9600");

    // The port is set through a static function, so it applies to the facade object created on the
    // next line.
    NuboLib::Nubo::setComPort("/nonexistent/port");
    NuboLib::Nubo nubo;
    EXPECT_EQ(nubo.waitNoFinger(), -8);  // the port cannot be opened
    // An arbitrary start value. Both reads fail before any reply, so it has to be unchanged after
    // the two calls.
    unsigned long long number = 7;
    EXPECT_EQ(nubo.getMifare(number), -8);
    EXPECT_EQ(nubo.getASK(number), -8);
    EXPECT_EQ(number, 7u);
}

TEST(CxxHost, UsesTheTemplateStoreClasses) {
    NuboLib::Transactions::ReadBio list(nullptr);
    // Code 0, a count of 2, then that many ids. The first is above 2^32, so the ids have to be
    // kept in 64 bits.
    std::string received = "ReadBio\r\n0|2|9000000000|1\r\n";
    list.response.pushReceivedMessage(received);
    EXPECT_TRUE(list.validateTransaction());
    EXPECT_EQ(list.response.ids, (std::vector<long long>{9000000000, 1}));

    // The transaction works on the caller's vector and not on a copy, so the vector has to outlive
    // it. The parsed reply replaces the entry: {1, "AAAA"} becomes {2, "BBBB"}.
    std::vector<NuboLib::nubo_template> templates = {{1, "AAAA"}};
    NuboLib::Transactions::ExtractAll all(nullptr, templates);
    received = "1|0|2|BBBB\r\n";
    all.response.pushReceivedMessage(received);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].id, 2);
    EXPECT_EQ(templates[0].templateText, "BBBB");

    NuboLib::Nubo::setComPort("/nonexistent/port");
    NuboLib::Nubo nubo;
    // As with the card number, a failed connection must leave the caller's output as it was.
    int value = 7;
    EXPECT_EQ(nubo.extractAll(templates, value), -8);
    EXPECT_EQ(value, 7);
}
