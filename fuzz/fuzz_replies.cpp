// Arbitrary received text through every reply parser of the capture commands and
// WaitNoFinger. Beyond the sanitizers it checks what hosts rely on: a valid image
// holds at least width x height bytes, and no parser keeps more than its text can carry.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transactions/Capture.h"
#include "transactions/Device.h"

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

template <class Command>
void runImage(const std::string& text) {
    Command t(nullptr);
    std::string received = text;
    t.response.pushReceivedMessage(received);
    checkImage(t.response, t.validateTransaction(), text);
    require(received == text);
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
    return 0;
}
