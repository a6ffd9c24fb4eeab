/*
 * Builds the requests that enrol, delete, list, store and fetch templates, and converts their
 * replies. The plain replies give the base class a field count and leave echo removal and the
 * reset after an exception to it. ReadBio instead accepts any field count and checks it against
 * the announced number, while ExtractAll picks and splits the line itself and fills a list reached
 * through a pointer, which has to be set beforehand.
 */
#include "transactions/messages/TemplateMessages.h"

#include <cstddef>
#include <iterator>
#include <new>
#include <stdexcept>

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

std::string EnvioEnrollBio::pullMessageToSend() { return "EnrollBio"; }

void RetornoEnrollBio::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 2, [this](std::vector<std::string>& f) { id = Utils::to_ll(f[1]); },
        [this] { id = -1; });
}

std::string EnvioEnrollBioWithId::pullMessageToSend() {
    return Utils::to_pipe(std::string("EnrollBioWithId"), id);
}

// For '0|5' the one-field rule stores the line but converts nothing, so the separator left in text
// is what selects UsbCommunication. A failed conversion empties text and so keeps its own code.
void RetornoEnrollBioWithId::pushReceivedMessage(std::string& received) {
    parseStatusOnly(received, request);
    // A line kept unconverted had more than one field.
    if (!text.empty() && text.find('|') != std::string::npos) code = Result::UsbCommunication;
}

EnvioDeleteBio::EnvioDeleteBio() : id(-1) {}
long long EnvioDeleteBio::getId() const { return id; }
void EnvioDeleteBio::setId(long long value) { id = value; }
std::string EnvioDeleteBio::pullMessageToSend() { return Utils::to_pipe(std::string("DeleteBio"), id); }

void RetornoDeleteBio::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

std::string EnvioDeleteAll::pullMessageToSend() { return "DeleteAll"; }

void RetornoDeleteAll::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

std::string EnvioReadBio::pullMessageToSend() { return "ReadBio"; }

void RetornoReadBio::pushReceivedMessage(std::string& received) {
    // Keeps the reader's code past the catch in the base, which overwrites code before it calls
    // the reset.
    int reported = Result::UnknownError;
    parseReply(
        received, request, 0,
        [this, &reported](std::vector<std::string>& f) {
            reported = code;
            if (f.size() < 2) throw std::invalid_argument("no id count");
            count = Utils::to_int(f[1]);
            // '0|2|5|9' has four fields and a count of 2, so it passes with ids 5 and 9. The size
            // check above keeps the unsigned subtraction from wrapping.
            if (count < 0 || f.size() - 2 != static_cast<std::size_t>(count))
                throw std::length_error("id count differs from the ids");
            ids.reserve(f.size() - 2);
            for (std::size_t i = 2; i < f.size(); ++i) ids.push_back(Utils::to_ll(f[i]));
        },
        [this, &reported] {
            std::vector<long long>().swap(ids);
            count = -1;
            // An error such as '-4' alone lacks a count and throws, yet ends as -4; a code of 0 or
            // more with a bad list stays UnknownError.
            if (reported < 0) code = reported;
        });
}

std::string EnvioSaveTemplate::pullMessageToSend() {
    if (!Utils::fits_field(templateText)) return std::string();
    return Utils::to_pipe(std::string("SaveTemplate"), id, templateText);
}

void RetornoSaveTemplate::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

std::string EnvioGetTemplate::pullMessageToSend() { return Utils::to_pipe(std::string("GetTemplate"), id); }

void RetornoGetTemplate::pushReceivedMessage(std::string& received) {
    parseReply(
        received, request, 3,
        [this](std::vector<std::string>& f) {
            templateText = std::move(f[2]);
            // Runs before checkPayload, which replaces a code only when it is 0 or more.
            if (code == Result::Success && templateText.empty()) code = Result::NoTemplateWithId;
            checkPayload(templateText, f[1]);
        },
        [this] { templateText.clear(); });
}

std::string EnvioExtractAll::pullMessageToSend() { return "ExtractAll"; }

void RetornoExtractAll::pushReceivedMessage(std::string& received) {
    if (templates == nullptr) return;
    std::string line;
    if (!selectResultLine(received, request, line)) return;
    // The code is the second field, so the common rule's conversion does not apply;
    // its catch does, for any exception.
    try {
        text = std::move(line);
        std::vector<std::string> fields;
        Utils::pipe_parse(text, fields);
        // An id and its template follow the first two fields in pairs, so a sound line has an even
        // count: '7|0|5|abc' yields one entry.
        if (fields.size() < 2 || fields.size() % 2 != 0) throw std::length_error("not code and pairs");
        templates->clear();
        code = Utils::to_int(fields[1]);
        for (std::size_t i = 2; i < fields.size(); i += 2)
            templates->push_back(nubo_template{Utils::to_ll(fields[i]), std::move(fields[i + 1])});
        // The inner try keeps a failed allocation from reaching the outer catch, which would
        // discard a reply already converted.
        try {
            // Storage of the exact size; the entries move, so only the allocation can fail.
            std::vector<nubo_template> exact(std::make_move_iterator(templates->begin()),
                                             std::make_move_iterator(templates->end()));
            templates->swap(exact);
        } catch (const std::bad_alloc&) {
            // the list keeps its spare room
        }
    } catch (...) {
        text.clear();
        code = Result::UnknownError;
    }
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
