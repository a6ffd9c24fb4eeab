// Factory operations: serial number and date, calibration, end of manufacturing,
// boot erase. None has outputs: the result is the reader's status.

#include "facade/NuboRoad.h"
#include "transactions/Factory.h"

namespace NuboLib {

int Nubo::Gravar(const std::string& serialNumber, const std::string& date) {
    return run<Transactions::Gravar>(
        [&](Transactions::Gravar::Request& request) {
            request.setSerialNumber(serialNumber);
            request.setDate(date);
        });
}

int Nubo::calibrar(int x, int y, int width, int height) {
    return run<Transactions::Calibrar>(
        [&](Transactions::Calibrar::Request& request) {
            request.setInitialX(x);
            request.setInitialY(y);
            request.setFinalWidth(width);
            request.setFinalHeight(height);
        });
}

int Nubo::FinalizarFabricacao() { return run<Transactions::FinalizarFabricacao>(); }

// The request and the reply hold the key: both overwrite it when the transaction goes.
int Nubo::eraseBoot(const std::string& key) {
    return run<Transactions::Erase>([&](Transactions::Erase::Request& request) { request.setKey(key); });
}

}  // namespace NuboLib
