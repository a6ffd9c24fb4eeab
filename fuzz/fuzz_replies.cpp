// Arbitrary received text through every reply parser of the capture commands,
// WaitNoFinger, the factory and the matching commands. Beyond the sanitizers it
// checks what hosts rely on: a valid image holds at least width x height bytes, no
// parser keeps more than its text can carry, no host text adds a field or a line to
// a request, and an image reply handed over to keep is parsed as one only read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transactions/Capture.h"
#include "transactions/Device.h"
#include "transactions/Factory.h"
#include "transactions/Matching.h"

using namespace NuboLib::Transactions;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

template <class Reply>
void checkImage(const Reply& r, bool valid, const std::string& received) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(r.width) * r.height;
    if (valid) require(!r.image.empty() && r.image.size() >= pixels && !r.text.empty());
    // decoding is bounded by the text, a crop never grows the image
    require(r.image.capacity() <= received.size() / 4 * 3 + 3);
    if (r.text.empty()) require(r.code == -1 && r.width == 0 && r.height == 0 && r.image.empty());
}

// The text handed over as the channel does, to be cut down in place, ends the reply
// as the text only read does.
template <class Command>
void requireTakenAsRead(const Command& read, const std::string& text) {
    Command taken(nullptr);
    taken.response.takeReceivedMessage(std::string(text));
    require(taken.response.text == read.response.text && taken.response.code == read.response.code &&
            taken.response.width == read.response.width && taken.response.height == read.response.height &&
            taken.response.image == read.response.image);
}

template <class Command>
void runImage(const std::string& text) {
    Command t(nullptr);
    std::string received = text;
    t.response.pushReceivedMessage(received);
    checkImage(t.response, t.validateTransaction(), text);
    require(received == text);
    requireTakenAsRead(t, text);
}

// Factory: the text is both a reply and the host's texts. A request is the keyword
// and exactly its fields, on one line, or nothing; a status reply validates only
// with a code it converted.
template <class Command>
void checkStatus(Command& t, const std::string& text) {
    std::string received = text;
    t.response.pushReceivedMessage(received);
    require(received == text);
    require(t.response.text.size() <= text.size());
    if (t.response.text.empty()) require(t.response.code == -1);
    if (t.validateTransaction()) require(t.response.code != -1 && !t.response.text.empty());
    if (text.empty()) require(t.response.code == -1 && !t.validateTransaction());
}

void requireLine(const std::string& line, const std::string& keyword, std::size_t fields) {
    if (line.empty()) return;
    require(line.compare(0, keyword.size(), keyword) == 0);
    require(line.find_first_of("\r\n") == std::string::npos);
    require(static_cast<std::size_t>(std::count(line.begin(), line.end(), '|')) + 1 == fields);
}

void fuzzFactory(const std::string& text) {
    const std::string first = text.substr(0, text.size() / 2), second = text.substr(text.size() / 2);
    {
        Gravar t(nullptr);
        t.request.setSerialNumber(first);
        t.request.setDate(second);
        const std::string line = t.request.pullMessageToSend();
        requireLine(line, "Gravar", 3);
        if (!line.empty()) require(line == "Gravar|" + first + "|" + second);
        checkStatus(t, text);
    }
    {
        Calibrar t(nullptr);
        int values[4] = {0, 0, 0, 0};
        std::memcpy(values, text.data(), std::min(text.size(), sizeof values));
        t.request.setInitialX(values[0]);
        t.request.setInitialY(values[1]);
        t.request.setFinalWidth(values[2]);
        t.request.setFinalHeight(values[3]);
        const std::string line = t.request.pullMessageToSend();
        require(line.empty() == (values[0] < 0 || values[1] < 0 || values[2] < 0 || values[3] < 0));
        requireLine(line, "Calibrar", 5);
        checkStatus(t, text);
    }
    {
        Erase t(nullptr);
        t.request.setKey(text);
        const std::string line = t.request.pullMessageToSend();
        requireLine(line, "EraseBoot", 2);
        if (!line.empty()) require(line == "EraseBoot|" + text);
        checkStatus(t, text);
    }
    {
        FinalizarFabricacao t(nullptr);
        require(t.request.pullMessageToSend() == "FinalizarFabricacao");
        checkStatus(t, text);
    }
}

// ---------------------------------------------------------------- Matching
// Every matching reply parser on `text`, and `text` as host template in each request.
// A reply without a result line is the constructed one; a valid one holds sound
// outputs; a request either refuses the text or carries it as exactly one field.
template <class Command, class Fill>
void receiveMatching(Command& t, Fill fill, const std::string& text) {
    fill(t.request);
    std::string received = text;
    t.response.pushReceivedMessage(received);
    require(received == text);
}

void fuzzMatching(const std::string& text) {
    {
        IdentifyBio t(nullptr);
        receiveMatching(t, [](Messages::EnvioIdentifyBio&) {}, text);
        if (t.validateTransaction()) require(t.response.id >= 0 && !t.response.text.empty());
        if (t.response.text.empty())
            require(t.response.code == -1 && t.response.id == -1 && t.response.firstValue == 0 &&
                    t.response.secondValue == 0);
    }
    {
        MatchFingerprint t(nullptr);
        receiveMatching(t, [](Messages::EnvioMatchFingerprint& r) { r.setId(7); }, text);
        if (t.validateTransaction()) require(t.response.code != -1);
        if (t.response.text.empty())
            require(t.response.code == -1 && t.response.firstValue == 0 && t.response.secondValue == 0);
    }
    {
        MatchTemplates t(nullptr);
        receiveMatching(t, [](Messages::EnvioMatchTemplates& r) {
            r.setT1("QUJD");
            r.setT2("REVG");
        }, text);
        if (t.validateTransaction()) require(t.response.code != -1);
        if (t.response.text.empty()) require(t.response.code == -1 && t.response.score == 0);
    }
    {
        MatchTemplateByID t(nullptr);
        receiveMatching(t, [](Messages::EnvioMatchTemplateByID& r) {
            r.setId(5);
            r.setTemplate("QUJD");
        }, text);
        if (t.validateTransaction()) require(t.response.code != -1);
        if (t.response.text.empty()) require(t.response.code == -1 && t.response.score == 0);
    }
    {
        MergeTemplates t(nullptr);
        receiveMatching(t, [](Messages::EnvioMergeTemplates& r) {
            r.setT1("QQ==");
            r.setT2("Qg==");
            r.setT3("Qw==");
        }, text);
        if (t.validateTransaction()) require(!t.response.templateText.empty());
        require(t.response.templateText.size() <= text.size());
        if (t.response.text.empty()) require(t.response.code == -1 && t.response.templateText.empty());
    }
    // `text` as a template: refused (the empty request) or one field of one line.
    const bool fits = text.find_first_of("|\r\n") == std::string::npos;
    auto soundRequest = [&](const std::string& line, const std::string& keyword, std::size_t fields) {
        require(line.empty() == !fits);
        requireLine(line, keyword, fields);
    };
    {
        MatchTemplateByID t(nullptr);
        t.request.setId(5);
        t.request.setTemplate(text);
        soundRequest(t.request.pullMessageToSend(), "MatchTemplateByID", 3);
    }
    {
        MatchTemplates t(nullptr);
        t.request.setT1("QUJD");
        t.request.setT2(text);
        soundRequest(t.request.pullMessageToSend(), "MatchTemplates", 3);
    }
    {
        MergeTemplates t(nullptr);
        t.request.setT1(text);
        t.request.setT2("Qg==");
        t.request.setT3(text);
        soundRequest(t.request.pullMessageToSend(), "MergeTemplates", 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        WaitNoFinger t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        if (t.response.text.empty()) require(t.response.code == -1);
    }
    runImage<GetDedo>(text);
    runImage<GetDedoImmediate>(text);
    runImage<GetRawImage>(text);
    runImage<GetAdjustedImage>(text);
    {
        GetFingerprint t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        const bool valid = t.validateTransaction();
        checkImage(t.response, valid, text);
        if (valid) require(!t.response.templateText.empty());
        require(t.response.templateText.size() <= text.size());
        requireTakenAsRead(t, text);
    }
    {
        static const unsigned char pixels[] = {1, 2, 3, 4};
        ExtractTemplate t(nullptr);
        t.request.setWidth(2);
        t.request.setHeight(2);
        t.request.setImage(pixels);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        if (t.validateTransaction()) require(t.response.quality != 0);
        if (t.response.text.empty()) require(t.response.code == -1 && t.response.templateText.empty());
    }
    fuzzFactory(text);
    fuzzMatching(text);
    return 0;
}
