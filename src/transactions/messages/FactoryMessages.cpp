/*
 * Builds the request lines of the factory commands and reads their status-only replies. Setters
 * just store; values are checked when the line is built, and an unusable one yields the empty text
 * instead of a line. The erase key gets extra care: its buffer is overwritten before being
 * replaced or released.
 */
#include "transactions/messages/FactoryMessages.h"

#include "utils/Utils.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

void EnvioGravar::setSerialNumber(const std::string& value) { serialNumber = value; }
void EnvioGravar::setDate(const std::string& value) { date = value; }
const std::string& EnvioGravar::getSerialNumber() const { return serialNumber; }
const std::string& EnvioGravar::getDate() const { return date; }

std::string EnvioGravar::pullMessageToSend() {
    // Checked here rather than in the setters, because the fields are public and can be written
    // directly.
    if (serialNumber.empty() || date.empty()) return std::string();
    if (!Utils::fits_field(serialNumber) || !Utils::fits_field(date)) return std::string();
    // Serial "A1" and date "0102" give "Gravar|A1|0102".
    return Utils::to_pipe(std::string("Gravar"), serialNumber, date);
}

void RetornoGravar::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

void EnvioCalibrar::setInitialX(int value) { initialX = value; }
void EnvioCalibrar::setInitialY(int value) { initialY = value; }
void EnvioCalibrar::setFinalWidth(int value) { finalWidth = value; }
void EnvioCalibrar::setFinalHeight(int value) { finalHeight = value; }
int EnvioCalibrar::getInitialX() const { return initialX; }
int EnvioCalibrar::getInitialY() const { return initialY; }
int EnvioCalibrar::getFinalWidth() const { return finalWidth; }
int EnvioCalibrar::getFinalHeight() const { return finalHeight; }

std::string EnvioCalibrar::pullMessageToSend() {
    // Zero passes, so an untouched request gives "Calibrar|0|0|0|0"; a single -1 among the four
    // gives the empty text.
    for (int value : {initialX, initialY, finalWidth, finalHeight})
        if (value < 0) return std::string();
    return Utils::to_pipe(std::string("Calibrar"), initialX, initialY, finalWidth, finalHeight);
}

void RetornoCalibrar::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

// The body runs before the members are destroyed, so the buffer is still owned when it is
// overwritten.
EnvioErase::~EnvioErase() { detail::wipe(key); }

void EnvioErase::setKey(const std::string& value) {
    detail::wipe(key);  // an assignment that reallocates would free the old key as it is
    key = value;
}

// Returns a copy, which the wiping in this class does not reach.
std::string EnvioErase::getKey() const { return key; }

std::string EnvioErase::pullMessageToSend() {
    if (key.empty() || !Utils::fits_field(key)) return std::string();
    // The line to_pipe gives, built in one buffer: no stream keeps a copy of the key.
    static const char keyword[] = "EraseBoot|";
    std::string line;
    // sizeof counts the terminating NUL, hence the minus one: 10 characters of keyword plus a
    // 4-character key reserve 14.
    line.reserve(sizeof keyword - 1 + key.size());
    line.append(keyword).append(key);
    return line;
}

// A result line that was not the echo may still carry the key.
RetornoErase::~RetornoErase() { detail::wipe(text); }

void RetornoErase::pushReceivedMessage(std::string& received) { parseStatusOnly(received, request); }

std::string EnvioFinalizarFabricacao::pullMessageToSend() { return "FinalizarFabricacao"; }

void RetornoFinalizarFabricacao::pushReceivedMessage(std::string& received) {
    parseStatusOnly(received, request);
}

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
