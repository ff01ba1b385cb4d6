/*
 * Turns the lines of a 240-column return into payment records. A batch header (type 1) leaves its
 * payment form in the reader, and a detail (type 3) of segment A, J, O or N fills one
 * RegistroRetorno with it, along with codes, payee, item, amounts and dates. The row made from a
 * record is later judged by aceita on its IR1 field. The places where banks differ sit in small
 * virtual methods, so a derived reader can replace one and keep the rest. State lives from inicio
 * to fim, so inicio has to run before the first line.
 */
#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "module/foundation/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira::bank_returns {

void LeitorCNAB240::inicio(TF_Processar_Retorno&)
{
    formaPagamento_.clear();
    contado_ = false;
}

// Once the file is read and counted the screen is a payment confirmation, whatever it holds.
void LeitorCNAB240::confirmacao(TF_Processar_Retorno& tela)
{
    tela.RetornoAgendamento = 0;
    tela.Label8->SetCaption(QStringLiteral("Confirmação de Pagamentos"));
}

// In an ordinary J the barcode starts at column 18, so "52" there could also be the start of a
// bank code. The blank at 15, where an ordinary J has its movement type, tells the two apart.
bool LeitorCNAB240::continuacaoJ52(const QString& linha) const
{
    return Campo(linha, 15, 1).isEmpty() && Campo(linha, 18, 2) == QLatin1String("52");
}

// The zeros in front stay: "D000123" gives "000123".
QString LeitorCNAB240::numeroItem(const QString& texto) const
{
    return SomenteDigitos(texto);
}

void LeitorCNAB240::valoresA(const QString& linha, RegistroRetorno& r) const
{
    // One field fills both amounts, so they cannot differ on a segment A.
    r.valorDocumento = Campo(linha, 163, 15);
    r.valorPagamento = r.valorDocumento;
    r.dataPagamento = Campo(linha, 155, 8);
}

bool LeitorCNAB240::semData(const QString& dataPagamento) const
{
    return dataPagamento.isEmpty() || SoZeros(dataPagamento);
}

LeitorRetorno::Reconhecimento LeitorCNAB240::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno& tela)
{
    // Runs on the first line that gets here and not again until inicio clears the flag; fim covers
    // a file from which no line came.
    if (!contado_) {
        contado_ = true;
        confirmacao(tela);
    }
    const QString tipo = Campo(linha, 8, 1);
    if (tipo == QLatin1String("1")) {
        // Kept for the details that follow, until the next batch header replaces it.
        formaPagamento_ = Campo(linha, 12, 2);
        return {};
    }
    const QString segmento = Campo(linha, 14, 1);
    // The size test is needed because contains finds an empty string in any text: a detail with a
    // blank segment would pass and be read as an N by the last branch below.
    if (tipo != QLatin1String("3") || segmento.size() != 1 || !QStringLiteral("AJON").contains(segmento))
        return {};
    if (segmento == QLatin1String("J") && continuacaoJ52(linha))
        return {};

    for (int i = 0; i < 5; ++i)
        r.ocorrencias[size_t(i)] = Campo(linha, 231 + 2 * i, 2);
    r.formaPagamento = formaPagamento_;
    r.codigoBanco = Campo(linha, 1, 3);
    QString item;
    if (segmento == QLatin1String("A")) {
        FavorecidoA(linha, r);
        item = Campo(linha, 74, 20);
        r.dataVencimento = Campo(linha, 94, 8);
        valoresA(linha, r);
    } else if (segmento == QLatin1String("J")) {
        CedenteJ(linha, r);
        item = Campo(linha, 183, 20);
        r.valorDocumento = Campo(linha, 153, 15);
        r.valorPagamento = r.valorDocumento;
        r.dataVencimento = Campo(linha, 92, 8);
        r.dataPagamento = Campo(linha, 145, 8);
    } else if (segmento == QLatin1String("O")) {
        r.fornecedor = Campo(linha, 62, 30);
        r.banco = Campo(linha, 18, 3);
        // Branch and account are read from the line for this bank code alone; for other codes
        // those two fields are not touched.
        if (r.banco == QLatin1String("356")) {
            r.agencia = Campo(linha, 38, 4);
            r.conta = Campo(linha, 42, 7);
            r.campoTotal = FormaCampoTotal::Conta;
        } else {
            r.campoTotal = FormaCampoTotal::Nome;
        }
        item = Campo(linha, 123, 20);
        r.valorDocumento = Campo(linha, 108, 15);
        r.valorPagamento = r.valorDocumento;
        r.dataVencimento = Campo(linha, 92, 8);
        r.dataPagamento = Campo(linha, 100, 8);
    } else {
        r.fornecedor = Campo(linha, 58, 30);
        r.banco = Campo(linha, 1, 3);
        r.campoTotal = FormaCampoTotal::Conta;
        item = Campo(linha, 18, 20);
        r.valorDocumento = Campo(linha, 96, 15);
        r.valorPagamento = r.valorDocumento;
        r.dataVencimento = Campo(linha, 88, 8);
        r.dataPagamento = r.dataVencimento;
    }
    // The writers put "T" before a transfer's key and "D" before a payable item's number. The two
    // keys come from different sequences: a transfer taken for the payable item of the same number
    // would post that title as paid. It is counted and matches nothing.
    if (!item.startsWith(u'T'))
        r.item = numeroItem(item);
    return {true, true};
}

// Marks the row as well as judging it: "BD" writes 1 and accepts, "00" writes 0 and accepts, and
// another code writes 0 and refuses. The dataset is const here, yet its field is changed.
bool LeitorCNAB240::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    const QString codigo = retorno.FieldByName(QStringLiteral("IR1"))->AsString();
    const bool agendado = codigo == QLatin1String("BD");
    retorno.FieldByName(QStringLiteral("AGENDAMENTO"))->SetAsInteger(agendado ? 1 : 0);
    return agendado || codigo == QLatin1String("00");
}

void LeitorCNAB240::fim(TF_Processar_Retorno& tela)
{
    if (!contado_) {
        contado_ = true;
        confirmacao(tela);
    }
    tela.b_processa->SetEnabled(true);
}

void ProcessarRetornoCNAB240(TF_Processar_Retorno** tela)
{
    LeitorCNAB240 leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
