/*
 * Runs a set of reader commands twice on the same connection, first through a reply class derived
 * here and then through the facade's method, and reports whether both give the same result. A host
 * exchange lends its request to the reply, sends the keyword and waits for the answer, which the
 * reply's pushReceivedMessage turns into member values. The helper functions of the utilities
 * header are tested first and need no connection. The checks run in sequence on one `nubo`, each
 * host exchange finishing before the matching facade call begins.
 */
#include "host_reply.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dacta/comm/CommChannel.h>
#include <dacta/transactions/messages/ReceiveMessageBase.h>
#include <dacta/transactions/messages/SendMessageBase.h>
#include <dacta/utils/Utils.h>

namespace {

namespace Utils = NuboLib::Utils;
using NuboLib::Transactions::Messages::ReceiveMessageBase;
using NuboLib::Transactions::Messages::SendMessageBase;

// Gathers the outcome of the helper calls in one table and reports them as a single result, so a
// failure names the helpers concerned rather than producing a check for each.
void utilities(HostCheck check) {
    // Neither array ends in a null character, so the calls below pass the lengths 3 and 9
    // explicitly.
    const unsigned char foo[] = {'f', 'o', 'o'};
    const unsigned char digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Starts with one element so that the expected {"x", "0", "12"} proves pipe_parse appends to
    // the vector instead of replacing its contents. The call has to come before the table, whose
    // entries are evaluated as it is built.
    std::vector<std::string> fields{"x"};
    Utils::pipe_parse("0|12", fields);
    const struct {
        bool ok;
        const char* name;
    } calls[] = {
        {Utils::to_int("  7xyz") == 7, "to_int"},
        {Utils::to_ll("-9000000000") == -9000000000LL, "to_ll"},
        {Utils::to_u32("4294967295") == 4294967295u, "to_u32"},
        {Utils::to_u64("18446744073709551615") == 18446744073709551615ull, "to_u64"},
        {Utils::split_lines("a\r\nb\n") == std::vector<std::string>{"a", "b"}, "split_lines"},
        {Utils::base64_encode(foo, 3) == "Zm9v", "base64_encode"},
        {Utils::base64_decode(std::string("Zm8")) == std::vector<unsigned char>{'f', 'o'}, "base64_decode"},
        {Utils::base64_decode("Zm9v", 4).size() == 3, "base64_decode of a view"},
        {Utils::calculate_checksum(digits, 9) == 2309065087u, "calculate_checksum"},
        {Utils::validate_checksum("abc", 739719564u), "validate_checksum"},
        {Utils::string_split("a||b", '|') == std::vector<std::string>{"a", "", "b"}, "string_split"},
        {fields == std::vector<std::string>{"x", "0", "12"}, "pipe_parse"},
        {Utils::to_pipe("MatchTemplateByID", -1LL, std::string("QUJD")) == "MatchTemplateByID|-1|QUJD", "to_pipe"},
        {Utils::fits_field("QUJD") && !Utils::fits_field("a|b"), "fits_field"},
        {Utils::strip_line_ends("a\r\nb") == "ab", "strip_line_ends"},
        {Utils::base64_chars.size() == 64, "base64_chars"},
    };
    // Each failed name is added with a leading space: if to_int and to_u64 fail, the detail reads
    // "wrong: to_int to_u64".
    std::string wrong;
    for (const auto& call : calls)
        if (!call.ok) wrong += std::string(" ") + call.name;
    check(wrong.empty(), "each function of utils/Utils.h from the host", wrong.empty() ? "" : "wrong:" + wrong);
}

// A request of the host's own: its keyword alone.
class HostRequest : public SendMessageBase {
public:
    explicit HostRequest(std::string keyword) : keyword_(std::move(keyword)) {}
    std::string pullMessageToSend() override { return keyword_; }

private:
    std::string keyword_;
};

// The host's replies, each on other helpers; `request` gives the echo.
class HostReply : public ReceiveMessageBase {
public:
    // Not owned. It points to a local of exchange() and is set only while that function runs, so a
    // reply must not use it afterwards.
    NuboLib::Comm::ICommSendMessage* request = nullptr;
};

// WaitNoFinger: the code alone.
class HostStatus : public HostReply {
public:
    void pushReceivedMessage(std::string& received) override { parseStatusOnly(received, request); }
};

// GetMifare: the result line picked, then stored and converted.
class HostCard : public HostReply {
public:
    unsigned long long number = 0;

    void pushReceivedMessage(std::string& received) override {
        std::string line;
        // Without a result line nothing is converted, and a newly built reply keeps the number 0.
        if (!selectResultLine(received, request, line)) return;
        // The index f[1] is not bounds-checked, so it must stay below the field count of 2 given
        // here. `line` is moved from and must not be read after this call.
        parseLine(
            std::move(line), 2, [this](std::vector<std::string>& f) { number = Utils::to_u64(f[1]); },
            [this] { number = 0; });
    }
};

// GetDedo: the image reply whole, cropped.
class HostImage : public HostReply {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;

    void pushReceivedMessage(std::string& received) override {
        parseImageReply(received, request, width, height, image, true);
    }
};

// GetFingerprint: the fields as views, the image among them, the template checked.
class HostFingerprint : public HostReply {
public:
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> image;
    int quality = 0;
    unsigned int templateChecksum = 0;
    std::string templateText;

    void pushReceivedMessage(std::string& received) override {
        parseReplyInPlace(
            received, request, 8,
            [this](std::vector<std::string_view>& f) {
                convertImage(f, width, height, image, true);
                quality = Utils::to_int(std::string(f[5]));
                templateChecksum = Utils::to_u32(std::string(f[6]));
                // The fields are views that own no characters, so the template is copied into a
                // string that can outlive the received text; the caller compares it after the
                // exchange.
                templateText = std::string(f[7]);
                checkPayload(f[7], f[6]);
            },
            [this] {
                width = height = 0;
                image.clear();
            });
    }
};

// ReadBio: any number of fields, the ids after their count.
class HostIds : public HostReply {
public:
    std::vector<long long> ids;

    void pushReceivedMessage(std::string& received) override {
        parseReply(
            received, request, 0,
            [this](std::vector<std::string>& f) {
                // With no fixed number of fields requested, at() is needed: a reply lacking the
                // count throws std::out_of_range, where f[1] would be undefined behaviour.
                const int count = Utils::to_int(f.at(1));
                for (std::size_t i = 2; i < f.size(); ++i) ids.push_back(Utils::to_ll(f[i]));
                // The ids start at index 2, so a count field of 2 followed by 10 and 11 gives two
                // ids and passes, while a count of 3 with the same ids throws. The sign is tested
                // first, so only a count of 0 or more is cast to the unsigned type.
                if (count < 0 || ids.size() != static_cast<std::size_t>(count))
                    throw std::length_error("the id count differs from the ids");
            },
            [this] { ids.clear(); });
    }
};

// One exchange of the host's own on the facade's channel, as the facade runs one:
// under a Turn, so that neither interleaves with the other; stale input purged
// before the request; receiveFromChannel reads on past the echo of the line sent.
bool exchange(NuboLib::Nubo& nubo, const std::string& keyword, HostReply& reply) {
    HostRequest request(keyword);
    reply.request = &request;
    // Stays false if the channel is not ready or the send fails, so the caller sees one false for
    // these as for a failed receive.
    bool received = false;
    {
        // The inner block ends the Turn before the function returns, so it is no longer held when
        // the caller goes on to the facade's own method.
        NuboLib::Nubo::Turn turn(nubo);
        // Must precede the use of nubo.channel, which is dereferenced only once this has
        // succeeded.
        if (nubo.check_comm_ready()) {
            NuboLib::Comm::CommChannel& channel = *nubo.channel;
            channel.purgeCommPort();
            if (channel.sendToChannel(request)) {
                // Called only after a successful send and before the wait for the reply.
                turn.requestWritten();
                received = channel.receiveFromChannel(reply);
            }
        }
    }
    // The request is destroyed on return, while the reply lives on in the caller; clearing the
    // pointer keeps it from dangling.
    reply.request = nullptr;
    return received;
}

std::string codes(int host, int facade) {
    return "code " + std::to_string(host) + ", the facade's " + std::to_string(facade);
}

}  // namespace

// Each comparison needs the reader to answer the same command alike twice in a row, so the finger
// or card must not change between the two calls.
void hostReplyChecks(NuboLib::Nubo& nubo, HostCheck check) {
    utilities(check);

    HostStatus status;
    bool received = exchange(nubo, "WaitNoFinger", status);
    int code = nubo.waitNoFinger();
    check(received && status.code == 0 && status.code == code, "a host reply on parseStatusOnly: WaitNoFinger",
          codes(status.code, code));

    HostCard card;
    received = exchange(nubo, "GetMifare", card);
    unsigned long long number = 0;
    code = nubo.getMifare(number);
    check(received && card.code == 0 && card.code == code && card.number == number,
          "a host reply on selectResultLine and parseLine: GetMifare",
          codes(card.code, code) + ", " + std::to_string(card.number));

    HostImage image;
    received = exchange(nubo, "GetDedo", image);
    std::vector<unsigned char> pixels;
    unsigned int width = 0;
    unsigned int height = 0;
    code = nubo.getDedo(pixels, width, height);
    // Two empty images would compare equal, so the host's image must also hold data.
    check(received && image.code == 0 && image.code == code && !image.image.empty() && image.width == width &&
              image.height == height && image.image == pixels,
          "a host reply on parseImageReply: GetDedo",
          codes(image.code, code) + ", " + std::to_string(image.width) + " x " + std::to_string(image.height));

    HostFingerprint fingerprint;
    received = exchange(nubo, "GetFingerprint", fingerprint);
    std::string templateText;
    int quality = 0;
    // Still holds the GetDedo image; emptied so that older pixels cannot be mistaken for this
    // call's result.
    pixels.clear();
    code = nubo.getFingerprint(templateText, width, height, pixels, quality);
    // Checks the copied template against the converted checksum field, apart from the check made
    // on the views during parsing.
    const bool checksummed = Utils::validate_checksum(fingerprint.templateText, fingerprint.templateChecksum);
    check(received && fingerprint.code == 0 && fingerprint.code == code && checksummed &&
              !fingerprint.templateText.empty() && fingerprint.templateText == templateText &&
              fingerprint.quality == quality && fingerprint.width == width && fingerprint.height == height &&
              fingerprint.image == pixels,
          "a host reply on parseReplyInPlace, convertImage and checkPayload: GetFingerprint",
          codes(fingerprint.code, code) + ", quality " + std::to_string(fingerprint.quality));

    HostIds ids;
    received = exchange(nubo, "ReadBio", ids);
    std::vector<long long> stored;
    code = nubo.readBio(stored);
    // Accepts a code of 0 or more, where the replies above need exactly 0. The ids must match in
    // order as well as in number.
    check(received && ids.code >= 0 && ids.code == code && ids.ids == stored, "a host reply on parseReply: ReadBio",
          codes(ids.code, code) + ", " + std::to_string(ids.ids.size()) + " ids");
}
