/*
 * Reads a 240-column return whose kind is learnt from its records, not from its header. Batch
 * headers leave the payment form, and details of segments A, J, O and N fill a record while their
 * codes set the screen's mode for that record. The row is then judged by aceita on IR1 to IR5. Two
 * flags gather what was seen over the whole file, and fim turns them into the final mode and
 * button state, so it must run after the last record is read and judged.
 */
#include "module/bank_returns/U_ProcessarRetornoItau.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira::bank_returns {

namespace {

const QString Agendamento = QStringLiteral("Confirmação de Agendamento");
const QString Pagamentos = QStringLiteral("Confirmação de Pagamentos");

// The places of a segment N's amounts and dates by its tax code, as the Itaú writer puts them
// (GPS, DARF and DARF Simples, GARE, IPVA and DPVAT); other codes at the generic places.
struct PosicoesN {
    // Columns count from 1, as Campo takes them. The dates have no size here because they are read
    // with 8 characters whatever the code.
    int documento, documentoTamanho, pago, pagoTamanho, vencimento, pagamento;
};

// For code "02" the document amount is in columns 64 to 77, the paid amount in 106 to 119, the due
// date in 120 to 127 and the payment date in 128 to 135. A layout with a single date gives the
// same column twice, as "01" does with 100.
PosicoesN PosicoesTributo(const QString& codigo)
{
    if (codigo == QLatin1String("01"))
        return {44, 14, 86, 14, 100, 100};
    if (codigo == QLatin1String("02") || codigo == QLatin1String("03"))
        return {64, 14, 106, 14, 120, 128};
    if (codigo == QLatin1String("05"))
        return {83, 14, 125, 14, 139, 147};
    if (codigo == QLatin1String("07") || codigo == QLatin1String("08"))
        return {67, 14, 95, 14, 109, 117};
    // Same starts as "01", but the amounts are 15 wide instead of 14.
    return {44, 15, 86, 15, 100, 100};
}

} // namespace

// The file counts as a scheduling until a "00" is found, so one without records ends as a
// scheduling too.
void LeitorItau::inicio(TF_Processar_Retorno& tela)
{
    tela.RetornoAgendamento = 1;
    formaPagamento_.clear();
    algumPagamento_ = false;
    agendamentoRejeitado_ = false;
}

LeitorRetorno::Reconhecimento LeitorItau::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno& tela)
{
    const QString tipo = Campo(linha, 8, 1);
    if (tipo == QLatin1String("1")) {
        formaPagamento_ = Campo(linha, 12, 2);
        return {};
    }
    const QString segmento = Campo(linha, 14, 1);
    // A blank segment would be found by contains, as an empty string is in any text; the size test
    // keeps such a line from being read as an N.
    if (tipo != QLatin1String("3") || segmento.size() != 1 || !QStringLiteral("AJON").contains(segmento))
        return {};
    // The J-52 continuation carries the parties of the boleto above it, no payment.
    if (segmento == QLatin1String("J") && Campo(linha, 18, 2) == QLatin1String("52"))
        return {};

    bool pagamento = false;
    // The loop goes on after a "00" because all five codes must be stored for aceita to see them
    // in the row.
    for (int i = 0; i < 5; ++i) {
        r.ocorrencias[size_t(i)] = Campo(linha, 231 + 2 * i, 2);
        pagamento = pagamento || r.ocorrencias[size_t(i)] == QLatin1String("00");
    }
    // This is the mode of the current record, not of the file. With a "00" record followed by a
    // "BD" one it goes to 0 and back to 1; algumPagamento_ keeps the first result and fim restores
    // 0.
    tela.RetornoAgendamento = pagamento ? 0 : 1;
    tela.Label8->SetCaption(pagamento ? Pagamentos : Agendamento);
    algumPagamento_ = algumPagamento_ || pagamento;

    r.formaPagamento = formaPagamento_;
    r.codigoBanco = Campo(linha, 1, 3);
    if (segmento == QLatin1String("A")) {
        FavorecidoA(linha, r);
        r.item = Campo(linha, 74, 20);
        r.valorDocumento = Campo(linha, 120, 15);
        r.valorPagamento = Campo(linha, 163, 15);
        r.dataVencimento = Campo(linha, 94, 8);
        r.dataPagamento = Campo(linha, 155, 8);
    } else if (segmento == QLatin1String("J")) {
        CedenteJ(linha, r);
        r.item = Campo(linha, 183, 20);
        r.valorDocumento = Campo(linha, 100, 15);
        r.valorPagamento = Campo(linha, 153, 15);
        r.dataVencimento = Campo(linha, 92, 8);
        r.dataPagamento = Campo(linha, 145, 8);
    } else if (segmento == QLatin1String("O")) {
        r.fornecedor = Campo(linha, 66, 30);
        r.banco = Campo(linha, 18, 3);
        if (r.banco == QLatin1String("341")) {
            r.agencia = Campo(linha, 38, 4);
            r.conta = Campo(linha, 42, 7);
            r.campoTotal = FormaCampoTotal::Conta;
        } else {
            r.campoTotal = FormaCampoTotal::Nome;
        }
        r.item = Campo(linha, 175, 20);
        r.valorDocumento = Campo(linha, 122, 15);
        r.valorPagamento = Campo(linha, 122, 15);
        r.dataVencimento = Campo(linha, 96, 8);
        r.dataPagamento = Campo(linha, 137, 8);
    } else {
        const PosicoesN p = PosicoesTributo(Campo(linha, 18, 2));
        r.fornecedor = Campo(linha, 166, 30);
        r.banco = Campo(linha, 1, 3);
        r.campoTotal = FormaCampoTotal::Conta;
        r.item = Campo(linha, 196, 20);
        r.valorDocumento = Campo(linha, p.documento, p.documentoTamanho);
        r.valorPagamento = Campo(linha, p.pago, p.pagoTamanho);
        r.dataVencimento = Campo(linha, p.vencimento, 8);
        r.dataPagamento = Campo(linha, p.pagamento, 8);
    }
    return {true, true};
}

bool LeitorItau::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    bool zero = false, bd = false;
    for (int i = 1; i <= 5; ++i) {
        const QString codigo = retorno.FieldByName(QStringLiteral("IR%1").arg(i))->AsString();
        zero = zero || codigo == QLatin1String("00");
        bd = bd || codigo == QLatin1String("BD");
    }
    // One good code among the five is enough, wherever it stands; only a row with neither sets the
    // flag that fim reads.
    if (zero || bd)
        return true;
    agendamentoRejeitado_ = true;
    return false;
}

void LeitorItau::fim(TF_Processar_Retorno& tela)
{
    tela.RetornoAgendamento = algumPagamento_ ? 0 : 1;
    // Stays off when the file has no payment and no refusal, that is, when it held only accepted
    // schedulings or no records.
    tela.b_processa->SetEnabled(algumPagamento_ || agendamentoRejeitado_);
}

void ProcessarRetornoItau(TF_Processar_Retorno** tela)
{
    LeitorItau leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
