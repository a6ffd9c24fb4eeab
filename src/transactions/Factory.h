#pragma once
// The factory commands: each a status reply under the usual validation.

#include "Transaction.h"
#include "messages/FactoryMessages.h"

namespace NuboLib {
namespace Transactions {

// Writes a serial number and a date into the reader.
class DACTA_API Gravar : public Transaction<Messages::EnvioGravar, Messages::RetornoGravar> {
public:
    explicit Gravar(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Sends the sensor's calibration rectangle.
class DACTA_API Calibrar : public Transaction<Messages::EnvioCalibrar, Messages::RetornoCalibrar> {
public:
    explicit Calibrar(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Sends the boot-erase command with the caller's key.
class DACTA_API Erase : public Transaction<Messages::EnvioErase, Messages::RetornoErase> {
public:
    explicit Erase(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Ends manufacturing.
class DACTA_API FinalizarFabricacao
    : public Transaction<Messages::EnvioFinalizarFabricacao, Messages::RetornoFinalizarFabricacao> {
public:
    explicit FinalizarFabricacao(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
