#include "module/payments/LeiauteRemessa.h"

#include "platform/base/Windows1252.h"

namespace quira::payments {

void SaidaMemoria::linha(const QString& registro)
{
    conteudo_ += encodeWindows1252(registro);
    conteudo_ += "\r\n";
    ++linhas_;
}

} // namespace quira::payments
