#pragma once
// The message of the failure an action ends with, or "<nenhuma falha>".

#include "platform/base/Errors.h"

#include <QString>

#include <functional>

namespace quira::boleto::teste {

inline QString mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<nenhuma falha>");
}

} // namespace quira::boleto::teste
