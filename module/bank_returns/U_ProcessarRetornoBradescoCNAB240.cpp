#include "module/bank_returns/U_ProcessarRetornoBradescoCNAB240.h"

#include "module/foundation/TextHelpers.h"

namespace quira::bank_returns {

qint64 ValorSomenteDigitos(const QString& texto)
{
    // A run of digits too long for 64 bits is no item number: the lookup binds -1, which no item has.
    const QString digitos = SomenteDigitos(texto);
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    return ok ? n : -1;
}

bool LeitorBradescoCNAB240::continuacaoJ52(const QString& linha) const
{
    return Campo(linha, 18, 2) == QLatin1String("52");
}

QString LeitorBradescoCNAB240::numeroItem(const QString& texto) const
{
    return QString::number(ValorSomenteDigitos(texto));
}

void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno** tela)
{
    LeitorBradescoCNAB240 leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
