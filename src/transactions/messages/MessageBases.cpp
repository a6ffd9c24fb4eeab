#include <cstring>

#include "transactions/ResultCodes.h"
#include "transactions/messages/ReceiveMessageBase.h"
#include "transactions/messages/SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

SendMessageBase::~SendMessageBase() = default;
ReceiveMessageBase::~ReceiveMessageBase() = default;

namespace {

// The text the road handed over while its reply parses it, with what the read
// already took of the echo. Kept per thread, outside the reply: a parse runs on the
// road's thread, within takeText.
struct Handover {
    std::string* received;
    int echoLines;
};
thread_local const Handover* handover = nullptr;

// Whether the line [begin, end), its '\r' left out, equals `echo` (which has none).
bool sameAsEcho(const char* begin, const char* end, const std::string& echo) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (std::memchr(begin, '\r', length) == nullptr)
        return length == echo.size() && std::memcmp(begin, echo.data(), length) == 0;
    std::size_t at = 0;
    for (const char* c = begin; c != end; ++c) {
        if (*c == '\r') continue;
        if (at == echo.size() || *c != echo[at]) return false;
        ++at;
    }
    return at == echo.size();
}

}  // namespace

void ReceiveMessageBase::takeText(std::string&& received, int echoLines) {
    const Handover mine{&received, echoLines};
    struct Restore {
        const Handover* saved;
        ~Restore() { handover = saved; }
    } restore{handover};
    handover = &mine;
    pushReceivedMessage(received);
}

namespace {
// Moves the characters [begin, end) of `text` to its front without their '\r' and
// cuts it there.
void keepWithoutCarriageReturns(std::string& text, std::size_t begin, std::size_t end) {
    char* const s = &text[0];
    std::size_t out = 0;
    while (begin < end) {
        const void* cr = std::memchr(s + begin, '\r', end - begin);
        const std::size_t stop = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - s) : end;
        if (out != begin) std::memmove(s + out, s + begin, stop - begin);
        out += stop - begin;
        begin = cr ? stop + 1 : end;
    }
    text.resize(out);
}

void appendWithoutCarriageReturns(std::string& line, const char* begin, const char* end) {
    line.reserve(static_cast<std::size_t>(end - begin));
    while (begin < end) {
        const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        line.append(begin, stop);
        begin = cr ? stop + 1 : end;
    }
}
}  // namespace

bool ReceiveMessageBase::selectResultLine(const std::string& received, Comm::ICommSendMessage* request,
                                          std::string& line) {
    const Handover* const own = handover && handover->received == &received ? handover : nullptr;
    // The lines as getline reads them; beyond two, only that there are more counts.
    std::size_t begins[2] = {0, 0}, ends[2] = {0, 0};
    int lines = 0;
    for (std::size_t start = 0; start < received.size() && lines < 3; ++lines) {
        std::size_t end = received.find('\n', start);
        if (end == std::string::npos) end = received.size();
        if (lines < 2) {
            begins[lines] = start;
            ends[lines] = end;
        }
        start = end + 1;
    }
    const char* const base = received.data();
    int chosen = 0;
    if (own && own->echoLines >= 0) {
        // The echo is off the front already: one line after at most one echo.
        if (lines != 1 || own->echoLines > 1) return false;
    } else {
        // Built only when a line has to be compared with it.
        std::string echo;
        bool built = false;
        auto isEcho = [&](int at) {
            if (!built) {
                if (request) echo = Utils::strip_line_ends(request->pullMessageToSend());
                built = true;
            }
            return sameAsEcho(base + begins[at], base + ends[at], echo);
        };
        if (lines == 1) {
            if (isEcho(0)) return false;
        } else if (lines == 2) {
            if (!isEcho(0)) return false;
            chosen = 1;
        } else {
            return false;
        }
    }
    const std::size_t begin = begins[chosen], end = ends[chosen];
    // A text handed over is cut down to its result line, unless the line is a small
    // part of it (a long echo before a short result).
    if (own && end - begin >= received.capacity() / 2) {
        keepWithoutCarriageReturns(*own->received, begin, end);
        line = std::move(*own->received);
    } else {
        line.clear();
        appendWithoutCarriageReturns(line, base + begin, base + end);
    }
    return !line.empty();
}

void ReceiveMessageBase::splitFields(const std::string& line, std::vector<std::string_view>& fields) {
    // As pipe_parse: one more field than there are separators, empty ones kept.
    const std::string_view all(line);
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = all.find('|', start);
        if (found == std::string_view::npos) {
            fields.push_back(all.substr(start));
            return;
        }
        fields.push_back(all.substr(start, found - start));
        start = found + 1;
    }
}

void ReceiveMessageBase::parseStatusOnly(const std::string& received, Comm::ICommSendMessage* request) {
    parseReply(received, request, 1, [](std::vector<std::string>&) {}, [] {});
}

void ReceiveMessageBase::checkPayload(std::string_view payload, std::string_view checksumField) {
    const unsigned int expected = Utils::to_u32(std::string(checksumField));
    const unsigned int crc = Utils::calculate_checksum(reinterpret_cast<const unsigned char*>(payload.data()),
                                                       static_cast<unsigned int>(payload.size()));
    if (crc != expected && code >= 0) code = Result::UsbCommunication;
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
