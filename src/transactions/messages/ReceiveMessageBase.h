#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comm/ICommReceiveMessage.h"
#include "transactions/ResultCodes.h"
#include "dacta_export.h"
#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// Base of every reply: the accepted result line and the result code, with the
// rules all replies share.
class DACTA_API ReceiveMessageBase : public Comm::ICommReceiveMessage {
public:
    std::string text;
    int code = Result::UnknownError;

    ~ReceiveMessageBase() override;

    // The line the road sent: from now on the echo this reply recognises, so that
    // nothing is rebuilt (a request can be an encoded image or a whole file).
    void setSentLine(std::string line);

    // Parses like pushReceivedMessage, and the result line is taken out of `received`
    // instead of being copied.
    void takeReceivedMessage(std::string&& received) override;

protected:
    ReceiveMessageBase() = default;

    // Whether the received line [begin, end), its '\r' left out, is the echo of the
    // request: the sent line when known, else what expectedEcho() gives.
    bool isEcho(const char* begin, const char* end);

    bool sentLineKnown = false;
    std::string sentLine;

    // Picks the result line out of the received text: one line that is not the
    // echo, or the echo followed by one line. False when there is none or it is
    // empty. Failures here (memory, the request's own line) reach the caller.
    bool selectResultLine(const std::string& received, std::string& line);

    // The whole reply rule: stores the result line in `text`, splits it and, when it
    // holds `count` fields (any number when `count` is 0), converts field 1 into
    // `code` and hands the fields to `convert`. A std::exception raised from the
    // storing on empties `text`, sets `code` to -1 and then calls `reset`.
    template <class Convert, class Reset>
    void parseReply(const std::string& received, std::size_t count, Convert convert, Reset reset) {
        std::string line;
        if (!selectResultLine(received, line)) return;
        parseLine(std::move(line), count, convert, reset);
    }

    // The same rule with the fields as views into `text`, for replies whose payload
    // is large: it is checked and decoded where it lies, never copied.
    template <class Convert, class Reset>
    void parseReplyInPlace(const std::string& received, std::size_t count, Convert convert, Reset reset) {
        std::string line;
        if (!selectResultLine(received, line)) return;
        storeAndConvert<std::string_view>(std::move(line), count, convert, reset);
    }

    // The reply rule from the storing on, for a result line already picked (a reply
    // that checks something between picking and storing).
    template <class Convert, class Reset>
    void parseLine(std::string line, std::size_t count, Convert convert, Reset reset) {
        storeAndConvert<std::string>(std::move(line), count, convert, reset);
    }

    // A reply whose result line is the result code alone.
    void parseStatusOnly(const std::string& received);

    // A payload arrives with the CRC-32 of its base64 text in the field before it;
    // a mismatch turns a code of 0 or more into -7. The payload is kept either way.
    void checkPayload(std::string_view payload, std::string_view checksumField);

private:
    // The text handed over by takeReceivedMessage while it is parsed.
    std::string* ownReceived = nullptr;

    static void splitFields(const std::string& line, std::vector<std::string>& fields) {
        Utils::pipe_parse(line, fields);
    }
    static void splitFields(const std::string& line, std::vector<std::string_view>& fields);

    template <class Field, class Convert, class Reset>
    void storeAndConvert(std::string line, std::size_t count, Convert& convert, Reset& reset) {
        try {
            text = std::move(line);
            std::vector<Field> fields;
            splitFields(text, fields);
            if (count != 0 && fields.size() != count) return;
            code = Utils::to_int(std::string(fields.at(0)));
            convert(fields);
        } catch (const std::exception&) {
            text.clear();
            code = Result::UnknownError;
            reset();
        }
    }
};

// A reply bound to the request of its own transaction. Its echo is the line the road
// sent; a reply used without the road rebuilds it from the request.
template <class EnvioX>
class ReplyTo : public ReceiveMessageBase {
public:
    EnvioX* request = nullptr;

    const std::string& expectedEcho() override {
        if (sentLineKnown) return sentLine;
        rebuiltEcho = request ? Utils::strip_line_ends(request->pullMessageToSend()) : std::string();
        return rebuiltEcho;
    }

private:
    std::string rebuiltEcho;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
