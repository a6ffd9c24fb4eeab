#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../../comm/ICommReceiveMessage.h"
#include "../../comm/ICommSendMessage.h"
#include "../ResultCodes.h"
#include "dacta_export.h"
#include "../../utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

// Base of every reply: the accepted result line and the result code, with the
// rules all replies share. A reply's `request` (declared last by each reply) gives
// its echo; the parse helpers take it from there.
class DACTA_API ReceiveMessageBase : public Comm::ICommReceiveMessage {
public:
    std::string text;
    int code = Result::UnknownError;

    ~ReceiveMessageBase() override;

    // The operation road's way in, beside pushReceivedMessage: the text is the
    // reply's to take apart, so a large result line is moved out of it rather than
    // copied. `echoLines` >= 0: the read already took that many lines of the echo of
    // the line sent off the text's front, so none is rebuilt here. -1: the text is whole.
    void takeText(std::string&& received, int echoLines);

protected:
    ReceiveMessageBase() = default;

    // Picks the result line out of the received text: one line that is not the
    // echo of `request`, or the echo followed by one line. False when there is none
    // or it is empty. Failures here (memory, the request's own line) reach the caller.
    bool selectResultLine(const std::string& received, Comm::ICommSendMessage* request, std::string& line);

    // The whole reply rule: stores the result line in `text`, splits it and, when it
    // holds `count` fields (any number when `count` is 0), converts field 1 into
    // `code` and hands the fields to `convert`. A std::exception raised from the
    // storing on empties `text`, sets `code` to -1 and then calls `reset`.
    template <class Convert, class Reset>
    void parseReply(const std::string& received, Comm::ICommSendMessage* request, std::size_t count,
                    Convert convert, Reset reset) {
        std::string line;
        if (!selectResultLine(received, request, line)) return;
        parseLine(std::move(line), count, convert, reset);
    }

    // The same rule with the fields as views into `text`, for replies whose payload
    // is large: it is checked and decoded where it lies, never copied.
    template <class Convert, class Reset>
    void parseReplyInPlace(const std::string& received, Comm::ICommSendMessage* request, std::size_t count,
                           Convert convert, Reset reset) {
        std::string line;
        if (!selectResultLine(received, request, line)) return;
        storeAndConvert<std::string_view>(std::move(line), count, convert, reset);
    }

    // The reply rule from the storing on, for a result line already picked (a reply
    // that checks something between picking and storing).
    template <class Convert, class Reset>
    void parseLine(std::string line, std::size_t count, Convert convert, Reset reset) {
        storeAndConvert<std::string>(std::move(line), count, convert, reset);
    }

    // A reply whose result line is the result code alone.
    void parseStatusOnly(const std::string& received, Comm::ICommSendMessage* request);

    // The image reply's fields 2 to 5 (`code` is already converted) into the reply's
    // own members, the pixels checked: an image shorter than width x height is a
    // payload error like a CRC-32 mismatch, so no short buffer is ever handed on.
    // Only a sound image with a code of 0 or more is cropped, by 20 rows.
    void convertImage(std::vector<std::string_view>& fields, unsigned int& width, unsigned int& height,
                      std::vector<unsigned char>& image, bool crops);
    // The whole image reply: exactly five fields, as views into `text`; a failure
    // clears the image.
    void parseImageReply(const std::string& received, Comm::ICommSendMessage* request, unsigned int& width,
                         unsigned int& height, std::vector<unsigned char>& image, bool crops);

    // A payload arrives with the CRC-32 of its base64 text in the field before it;
    // a mismatch turns a code of 0 or more into -7. The payload is kept either way.
    void checkPayload(std::string_view payload, std::string_view checksumField);

private:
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

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
