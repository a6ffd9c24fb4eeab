// Arbitrary received text through every reply parser of the capture commands,
// WaitNoFinger, the factory, matching, parameter, card, device and template store
// commands and the firmware update. Beyond the sanitizers it checks what hosts rely
// on: a valid image holds at least width x height bytes, no parser keeps more than
// its text can carry, no host text adds a field or a line to a request, and an
// image reply handed over to keep is parsed as one only read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/HandOver.h"
#include "transactions/Capture.h"
#include "transactions/Card.h"
#include "transactions/Device.h"
#include "transactions/Factory.h"
#include "transactions/Firmware.h"
#include "transactions/Matching.h"
#include "transactions/Parameter.h"
#include "transactions/Template.h"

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
    taken.response.takeText(std::string(text), -1);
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

// ---------------------------------------------------------------- Parameters and firmware
// Parameters: the text is a value for every setting (a request is the setting's
// line ending in exactly that value, or nothing) and a reply, to a request that
// went out and to one that could not; a value never longer than the text.
void fuzzParameter(const std::string& text) {
    for (int id = 0; id <= 13; ++id) {
        SetConfig t(nullptr);
        t.request.setConfig(id);
        t.request.setValue(text);
        const std::string line = t.request.pullMessageToSend();
        requireLine(line, "SetConfig", 4);
        if (!line.empty())
            require(line.size() > text.size() && line.compare(line.size() - text.size() - 1, std::string::npos,
                                                               "|" + text) == 0);
    }
    for (int id : {4, 3}) {
        SetConfig t(nullptr);
        t.request.setConfig(id);
        t.request.setValue("true");
        const std::string sent = t.request.pullMessageToSend();
        std::string received = text;
        if (sent.empty()) {
            t.response.pushReceivedMessage(received);
        } else {
            dacta_test::handOver(t.response, received, sent);  // as the road does
        }
        if (t.validateTransaction()) require(t.response.code != -1 && !t.response.text.empty());
        if (sent.empty()) require(t.response.text.empty() && (t.response.code == -1 || t.response.code == -4));
        else if (t.response.text.empty()) require(t.response.code == -1);
        if (text.empty()) require(t.response.code == -1 && t.response.text.empty());
    }
    for (int id : {5, 13}) {
        GetConfig t(nullptr);
        t.request.setConfig(id);
        const std::string sent = t.request.pullMessageToSend();
        std::string received = text;
        if (sent.empty()) {
            t.response.pushReceivedMessage(received);
        } else {
            dacta_test::handOver(t.response, received, sent);
        }
        const auto& r = t.response;
        require(r.value.size() <= text.size() && r.text.size() <= text.size());
        if (t.validateTransaction()) require(!r.value.empty() && !r.text.empty());
        if (sent.empty()) require(r.text.empty() && r.value.empty() && (r.code == -1 || r.code == -4));
        else if (r.text.empty()) require(r.code == -1 && r.value.empty());
        if (text.empty()) require(r.code == -1 && r.text.empty() && r.value.empty());
    }
}

// The firmware reply, with the sent line as its echo and with no file behind the
// request: valid only on 0.
void fuzzFirmware(const std::string& text) {
    for (bool sentLineKnown : {true, false}) {
        UpdateFirmware t(nullptr);
        if (sentLineKnown) {
            dacta_test::handOver(t.response, text, "UpdateFirmware|YWJj|2247733310");
            require(t.response.text.size() <= text.size());
            if (t.response.text.empty()) require(t.response.code == -1);
        } else {
            checkStatus(t, text);
        }
        if (t.validateTransaction()) require(t.response.code == 0);
    }
}

// ---------------------------------------------------------------- Cards and device
// Both card replies: a valid one holds a non-zero number; a reply without a result
// line, or one that failed, holds code -1 and the number 0.
template <class Command>
void runCard(const std::string& text) {
    Command t(nullptr);
    std::string received = text;
    t.response.pushReceivedMessage(received);
    if (t.validateTransaction()) require(t.response.cardNumber != 0 && !t.response.text.empty());
    if (t.response.text.empty()) require(t.response.code == -1 && t.response.cardNumber == 0);
    if (text.empty()) require(t.response.code == -1 && t.response.cardNumber == 0);
    require(t.response.text.size() <= text.size());
    require(received == text);
}

void fuzzCard(const std::string& text) {
    runCard<GetMifare>(text);
    runCard<GetRfid>(text);
}

// The identification: texts no longer than the text, all empty after a failure; a
// valid reply has its first two. The mode reply never validates.
void fuzzDevice(const std::string& text) {
    {
        GetDeviceIdentification t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        const auto& r = t.response;
        require(r.identity1.size() + r.identity2.size() + r.identity3.size() <= text.size());
        if (t.validateTransaction()) require(!r.text.empty() && !r.identity1.empty() && !r.identity2.empty());
        if (r.text.empty()) require(r.code == -1 && r.identity1.empty() && r.identity2.empty() && r.identity3.empty());
        if (text.empty()) require(r.code == -1 && r.text.empty());
    }
    {
        SetRsxxxMode t(nullptr);
        t.request.set_mode(2);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        require(!t.validateTransaction());
        if (t.response.text.empty()) require(t.response.code == -1);
    }
}

// ---------------------------------------------------------------- Template store
// The text is both the replies and the host's template. Every output comes out of
// the text; a reply that kept no line is in its constructed state, except ReadBio,
// which keeps the reader's negative code; the ids never come with a code of 0 or
// more unless they add up.
template <class Command>
void checkStatusOf(const std::string& text) {
    Command t(nullptr);
    checkStatus(t, text);
}

void fuzzTemplate(const std::string& text) {
    checkStatusOf<EnrollBioWithId>(text);
    checkStatusOf<DeleteBio>(text);
    checkStatusOf<DeleteAll>(text);
    {
        SaveTemplate t(nullptr);
        t.request.id = 7;
        t.request.templateText = text;
        const std::string line = t.request.pullMessageToSend();
        requireLine(line, "SaveTemplate", 3);
        if (!line.empty()) require(line == "SaveTemplate|7|" + text);
        checkStatus(t, text);
    }
    {
        EnrollBio t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        if (t.validateTransaction()) require(t.response.id >= 0 && !t.response.text.empty());
        if (t.response.text.empty()) require(t.response.code == -1 && t.response.id == -1);
    }
    {
        ReadBio t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        const auto& r = t.response;
        // each id takes a '|' and a digit at least
        require(r.ids.capacity() <= text.size() / 2 + 1);
        if (t.validateTransaction()) require(!r.ids.empty());
        if (r.count >= 0) require(static_cast<std::size_t>(r.count) == r.ids.size() && !r.text.empty());
        if (r.text.empty()) require(r.ids.empty() && r.count == -1 && r.code < 0);
        if (text.empty()) require(r.code == -1);
    }
    {
        GetTemplate t(nullptr);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        const auto& r = t.response;
        require(r.templateText.size() <= text.size());
        if (t.validateTransaction()) require(!r.templateText.empty());
        if (r.code == 0) require(!r.templateText.empty());
        if (r.text.empty()) require(r.code == -1 && r.templateText.empty());
    }
    {
        std::vector<NuboLib::nubo_template> list;
        ExtractAll t(nullptr, list);
        std::string received = text;
        t.response.pushReceivedMessage(received);
        require(list.size() <= text.size() / 2);
        std::size_t chars = 0;
        for (const auto& entry : list) chars += entry.templateText.size();
        require(chars <= text.size());
        if (t.response.text.empty()) require(t.response.code == -1);
        if (text.empty()) require(list.empty() && !t.validateTransaction());

        // without a list nothing is read
        NuboLib::Transactions::Messages::RetornoExtractAll alone;
        received = text;
        alone.pushReceivedMessage(received);
        require(alone.text.empty() && alone.code == -1);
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
    fuzzParameter(text);
    fuzzFirmware(text);
    fuzzCard(text);
    fuzzDevice(text);
    fuzzTemplate(text);
    return 0;
}
