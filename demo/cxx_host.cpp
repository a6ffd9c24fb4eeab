// A C++ host built against an installed libdacta: the operations only the classes
// offer, through NuboLib::Nubo, against a fresh stateful simulated reader
// (dacta-simreader --stateful, two fingers presented in turn).
//
//   dacta-cxx-host PORT
//
// The store starts empty; two enrolments under ids the reader picks (1, then 2),
// each of its own finger; ExtractAll then lists both, each as GetTemplate gives
// it; the card numbers are those of the simulated reader's card and tag. Then
// replies of the host's own on the same channel (host_reply.cpp).
// Prints one line per check; exits 1 when one fails.

#include <cstdio>
#include <string>
#include <vector>

#include <dacta/Nubo.h>
#include <dacta/transactions/Card.h>
#include <dacta/transactions/ResultCodes.h>

#include "host_reply.h"

namespace {

namespace Result = NuboLib::Result;

int failed = 0;

void check(bool ok, const std::string& what, const std::string& detail = std::string()) {
    if (!ok) ++failed;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

std::string codeText(int code) { return "code " + std::to_string(code); }

// The simulated reader's card (Mifare UID 04 A1 B2 C3 D4 E5 F6) and tag.
constexpr unsigned long long kMifare = 0x04A1B2C3D4E5F6ull;
constexpr unsigned long long kRfid = 0x1A2B3C4D5Eull;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dacta-cxx-host PORT\n");
        return 2;
    }
    NuboLib::Nubo::setComPort(argv[1]);
    NuboLib::Nubo nubo;

    int code = nubo.waitNoFinger();
    check(code == Result::Success, "waitNoFinger", codeText(code));

    std::vector<NuboLib::nubo_template> templates;
    int value = -1;
    code = nubo.extractAll(templates, value);
    check(code == Result::NoTemplateEnrolled && templates.empty(), "extractAll of the empty store",
          codeText(code) + ", " + std::to_string(templates.size()) + " templates");

    long long first = 0;
    long long second = 0;
    code = nubo.enrollBio(first);
    check(code == Result::Success && first == 1, "enrollBio", codeText(code) + ", id " + std::to_string(first));
    code = nubo.enrollBio(second);
    check(code == Result::Success && second == 2, "enrollBio of the next finger",
          codeText(code) + ", id " + std::to_string(second));

    code = nubo.extractAll(templates, value);
    const bool both = templates.size() == 2 && templates[0].id == first && templates[1].id == second;
    check(code == Result::Success && value == 0 && both, "extractAll",
          codeText(code) + ", value " + std::to_string(value) + ", " + std::to_string(templates.size()) +
              " templates");
    for (const auto& entry : templates) {
        std::string stored;
        code = nubo.getTemplate(entry.id, stored);
        check(code == Result::Success && !entry.templateText.empty() && entry.templateText == stored,
              "extractAll's template " + std::to_string(entry.id) + " is GetTemplate's",
              codeText(code) + ", " + std::to_string(entry.templateText.size()) + " characters");
    }
    check(both && templates[0].templateText != templates[1].templateText, "the two fingers' templates differ");

    unsigned long long mifare = 0;
    code = nubo.getMifare(mifare);
    check(code == Result::Success && mifare == kMifare, "getMifare", codeText(code) + ", " + std::to_string(mifare));
    unsigned long long rfid = 0;
    code = nubo.getASK(rfid);
    check(code == Result::Success && rfid == kRfid, "getASK", codeText(code) + ", " + std::to_string(rfid));

    // The transaction classes are usable on their own: a reply parsed by the card read.
    NuboLib::Transactions::GetMifare card(nullptr);
    std::string reply = "0|" + std::to_string(kMifare) + "\r\n";
    card.response.pushReceivedMessage(reply);
    check(card.validateTransaction() && card.response.cardNumber == kMifare, "GetMifare parses a reply",
          std::to_string(card.response.cardNumber));

    hostReplyChecks(nubo, check);

    std::printf("%s\n", failed == 0 ? "all checks passed" : "some checks FAILED");
    return failed == 0 ? 0 : 1;
}
