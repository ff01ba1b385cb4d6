/*
 * Keeps one process-wide factory, empty until SetFabricaCobreBemX installs one, and creates
 * account objects through it; without a factory CriaCobreBemX returns null.
 */
#include "platform/com/CobreBemX.h"

namespace quira::com {

namespace {

TFabricaCobreBemX& fabrica()
{
    static TFabricaCobreBemX f;
    return f;
}

} // namespace

std::unique_ptr<TCobreBemXContaCorrente> CriaCobreBemX(const QString& progId)
{
    return fabrica() ? fabrica()(progId) : nullptr;
}

TFabricaCobreBemX SetFabricaCobreBemX(TFabricaCobreBemX nova)
{
    TFabricaCobreBemX anterior = std::move(fabrica());
    fabrica() = std::move(nova);
    return anterior;
}

} // namespace quira::com
