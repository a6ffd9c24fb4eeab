/*
 * Gives the four factory commands the base's usual check. A negative code other than UnknownError
 * still validates, -16 for example, so success has to be read from the code and not from the
 * validation.
 */
#include "transactions/Factory.h"

namespace NuboLib {
namespace Transactions {

Gravar::Gravar(Comm::CommChannel* channel) : Transaction(channel) {}
bool Gravar::validateTransaction() { return usualValidation(); }

Calibrar::Calibrar(Comm::CommChannel* channel) : Transaction(channel) {}
bool Calibrar::validateTransaction() { return usualValidation(); }

Erase::Erase(Comm::CommChannel* channel) : Transaction(channel) {}
bool Erase::validateTransaction() { return usualValidation(); }

FinalizarFabricacao::FinalizarFabricacao(Comm::CommChannel* channel) : Transaction(channel) {}
bool FinalizarFabricacao::validateTransaction() { return usualValidation(); }

}  // namespace Transactions
}  // namespace NuboLib
