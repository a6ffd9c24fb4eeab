#include "transactions/messages/FirmwareMessages.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

namespace {

// The base64 text of a file must fit the 32-bit lengths of the encoder and the CRC-32.
constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFull / 4 * 3;
constexpr char kKeyword[] = "UpdateFirmware";

#ifdef _WIN32
using FileStatus = struct _stat64;
bool statusOf(const char* name, FileStatus& status) { return _stat64(name, &status) == 0; }
bool statusOf(std::FILE* file, FileStatus& status) { return _fstat64(_fileno(file), &status) == 0; }
bool isRegular(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFREG; }
#else
using FileStatus = struct stat;
bool statusOf(const char* name, FileStatus& status) { return ::stat(name, &status) == 0; }
bool statusOf(std::FILE* file, FileStatus& status) { return ::fstat(::fileno(file), &status) == 0; }
bool isRegular(const FileStatus& status) { return S_ISREG(status.st_mode); }
#endif

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void EnvioUpdateFirmware::setFilename(const char* name) { filename = name; }
const char* EnvioUpdateFirmware::getFilename() const { return filename; }

std::string EnvioUpdateFirmware::readFile(const char* name) {
    if (name == nullptr) return std::string();
    // Looked at before opening: opening a FIFO would wait for a writer.
    FileStatus status{};
    if (!statusOf(name, status) || !isRegular(status)) return std::string();
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(name, "rb"));
    if (!file) return std::string();
    // Again on what was opened, which may not be what the name showed a moment ago.
    if (!statusOf(file.get(), status) || !isRegular(status) || status.st_size < 0) return std::string();
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > kMaxFileBytes) return std::string();

    // The size only reserves; the content is what the reading yields, up to the end.
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        content.append(chunk, got);
        if (content.size() > kMaxFileBytes) return std::string();
    }
    if (std::ferror(file.get()) || content.size() < size) return std::string();
    return content;
}

std::string EnvioUpdateFirmware::pullMessageToSend() {
    std::string content = readFile(filename);
    if (content.empty()) return std::string();
    std::string payload = Utils::base64_encode(reinterpret_cast<const unsigned char*>(content.data()),
                                               static_cast<unsigned int>(content.size()));
    std::string().swap(content);  // the file's bytes go before the line is built
    const std::string crc = std::to_string(Utils::calculate_checksum(
        reinterpret_cast<const unsigned char*>(payload.data()), static_cast<unsigned int>(payload.size())));

    // The text to_pipe would give, in one buffer of its final size: the payload is
    // nearly all of it, and a stream would copy it twice over. One byte more for
    // the line end the channel appends.
    std::string line;
    line.reserve(sizeof kKeyword - 1 + 1 + payload.size() + 1 + crc.size() + 1);
    line.append(kKeyword).append(1, '|').append(payload).append(1, '|').append(crc);
    return line;
}

void RetornoUpdateFirmware::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
