/*
 * Changes where a segment A's amount and date are read and which codes accept a row; the walk
 * through the lines stays with LeitorCNAB240, which calls valoresA from its own reconhece.
 */
#include "module/bank_returns/U_ProcessarRetornoREAL.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace quira::bank_returns {

void LeitorReal::valoresA(const QString& linha, RegistroRetorno& r) const
{
    r.valorDocumento = Campo(linha, 120, 15);
    // Document and paid amount share one field.
    r.valorPagamento = r.valorDocumento;
    r.dataPagamento = Campo(linha, 94, 8);
}

bool LeitorReal::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    const QString codigo = retorno.FieldByName(QStringLiteral("IR1"))->AsString();
    return codigo == QLatin1String("00") || codigo == QLatin1String("BD");
}

void ProcessarRetornoReal(TF_Processar_Retorno** tela)
{
    LeitorReal leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
