/*
 * Builds the request lines for matching and merging templates and converts the reader's replies to
 * them. A push method hands the received text, its request and the expected field count to
 * parseReply. Unless the channel already took the echo off, parsing may pull the request's line
 * again to recognise the echo, so the request has to stay alive and unchanged until its reply is
 * converted. A line with another field count is stored in text but leaves code and results as they
 * were.
 */
#include "transactions/messages/MatchingMessages.h"

#include <cstdint>
#include <vector>

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace {
// A 64-bit number of the reply kept as its low 32 bits (4294967297 gives 1).
int lowWord(const std::string& field) {
    // The unsigned step cuts off the high half before the sign is read, so 4294967295 comes out as
    // -1.
    return static_cast<int>(static_cast<std::uint32_t>(Utils::to_ll(field)));
}
}  // namespace

std::string EnvioIdentifyBio::pullMessageToSend() { return "IdentifyBio"; }

void RetornoIdentifyBio::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 4,
        [this](std::vector<std::string>& f) {
            id = Utils::to_ll(f[1]);
            firstValue = lowWord(f[2]);
            secondValue = lowWord(f[3]);
        },
        [this] {
            // A later field can fail after id was already set, so all three go back to their
            // starting values together.
            id = -1;
            firstValue = 0;
            secondValue = 0;
        });
}

void EnvioMatchFingerprint::setId(long long value) { id = value; }

std::string EnvioMatchFingerprint::pullMessageToSend() {
    return Utils::to_pipe(std::string("MatchFingerprint"), id);
}

void RetornoMatchFingerprint::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 3,
        [this](std::vector<std::string>& f) {
            firstValue = Utils::to_int(f[1]);
            secondValue = Utils::to_int(f[2]);
        },
        [this] {
            firstValue = 0;
            secondValue = 0;
        });
}

void EnvioMatchTemplateByID::setTemplate(const std::string& value) { templateText = value; }
void EnvioMatchTemplateByID::setId(long long value) { id = value; }

std::string EnvioMatchTemplateByID::pullMessageToSend() {
    if (!Utils::fits_field(templateText)) return std::string();
    return Utils::to_pipe("MatchTemplateByID", id, templateText);
}

void RetornoMatchTemplateByID::pushReceivedMessage(std::string& received) {
    // A failed conversion leaves the score as it was.
    parseReply(
        received, request, 2, [this](std::vector<std::string>& f) { score = Utils::to_int(f[1]); }, [] {});
}

void EnvioMatchTemplates::setT1(const std::string& value) { t1 = value; }
void EnvioMatchTemplates::setT2(const std::string& value) { t2 = value; }

std::string EnvioMatchTemplates::pullMessageToSend() {
    // One unsuitable template withholds the whole line: a '|' inside t1 would otherwise move t2 to
    // a different field.
    if (!Utils::fits_field(t1) || !Utils::fits_field(t2)) return std::string();
    return Utils::to_pipe("MatchTemplates", t1, t2);
}

void RetornoMatchTemplates::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 2, [this](std::vector<std::string>& f) { score = Utils::to_int(f[1]); }, [] {});
}

void EnvioMergeTemplates::setT1(const std::string& value) { t1 = value; }
void EnvioMergeTemplates::setT2(const std::string& value) { t2 = value; }
void EnvioMergeTemplates::setT3(const std::string& value) { t3 = value; }

std::string EnvioMergeTemplates::pullMessageToSend() {
    if (!Utils::fits_field(t1) || !Utils::fits_field(t2) || !Utils::fits_field(t3)) return std::string();
    return Utils::to_pipe("MergeTemplates", t1, t2, t3);
}

void RetornoMergeTemplates::pushReceivedMessage(std::string& received) {
    // An empty template is no error of its own: its CRC-32 is 0.
    parseReply(
        received, request, 3,
        [this](std::vector<std::string>& f) {
            // The move comes first, so the check reads templateText, as f[2] no longer holds the
            // payload. A negative code from the reader survives a mismatch.
            templateText = std::move(f[2]);
            checkPayload(templateText, f[1]);
        },
        [this] { templateText.clear(); });
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
