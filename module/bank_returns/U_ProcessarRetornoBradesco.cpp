/*
 * Teaches the shared payment-return processing how to read one bank's fixed-column lines. The
 * first line sets RetornoAgendamento, which decides which occurrence codes count as acceptance.
 * Each later line is cut into a RegistroRetorno, whose type and payment form choose the lookup
 * that finds the payable item. Scheduling refusals are remembered along the way, and at the end
 * they decide whether the process button is enabled.
 */
#include "module/bank_returns/U_ProcessarRetornoBradesco.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira::bank_returns {

namespace {

const QString Transferencia = QStringLiteral("T");
const QString Boleto = QStringLiteral("30");

} // namespace

std::optional<ItemEncontrado> LeitorBradescoPagfor::localiza(RegistroRetorno& registro, TF_Processar_Retorno& tela)
{
    if (registro.tipo == Transferencia)
        return LocalizaTransferencia(registro.item);
    // The order matters: a transfer is settled by its type alone, and the payment form is looked
    // at just for the rest. Anything but form 30 is found directly by its item number.
    if (registro.formaPagamento != Boleto)
        return LocalizaItemModalidade(registro.item);
    // A boleto is known by its tracking code; the item that pays it, by its payment instruction.
    const std::optional<QVariantList> instrucao = ExecutaLocalizacao(
        {QStringLiteral("Select /*PRG# 7327*/ rownum, id_titulo_pagar_modalidade from quira_fin.titulo_pagar_modalidade "),
         QStringLiteral(" where codigo_rastreamento = :codigo_rastreamento ")},
        QStringLiteral("codigo_rastreamento"), registro.item);
    if (!instrucao)
        return std::nullopt;
    const QVariant modalidade = instrucao->value(0);
    db::Query& pagamento = *tela.Q_LocalizaPagamento;
    pagamento.Close();
    pagamento.ParamByName(QStringLiteral("id_titulo_pagar_modalidade")).SetValue(modalidade);
    pagamento.Open();
    // The tracking code in the record is replaced by the paying item's number. An instruction
    // without a payment gives "0", yet the instruction itself is still returned as found.
    registro.item = pagamento.IsEmpty() ? QStringLiteral("0") : pagamento.Fields(0)->AsString();
    return ItemEncontrado{{}, modalidade};
}

// Clears the refusal left by an earlier run, which would otherwise affect fim.
void LeitorBradescoPagfor::inicio(TF_Processar_Retorno&)
{
    agendamentoRejeitado_ = false;
}

void LeitorBradescoPagfor::examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela)
{
    if (Campo(linha, 106, 1) == QLatin1String("0"))
        RecusaRemessa();
    // Stored before any line is judged, since aceita and fim both read it.
    tela.RetornoAgendamento = DigitoCabecalho(Campo(linha, 68, 1));
    tela.Label8->SetCaption(tela.RetornoAgendamento == 1 ? QStringLiteral("Confirmação de Agendamento")
                                                         : QStringLiteral("Confirmação de Pagamentos"));
}

LeitorRetorno::Reconhecimento LeitorBradescoPagfor::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno&)
{
    // Every line is a transaction: its record type is never looked at.
    const QString tipo = linha.mid(119, 1);
    const bool letra = tipo == QLatin1String("D") || tipo == Transferencia;
    r.tipo = letra ? tipo : QStringLiteral("X");
    r.item = letra ? Campo(linha, 121, 15) : Campo(linha, 120, 16);
    r.formaPagamento = Campo(linha, 264, 2);
    r.cgc = Campo(linha, 3, 15);
    r.fornecedor = Campo(linha, 18, 30);
    r.banco = Campo(linha, 96, 3);
    r.agencia = Campo(linha, 99, 5);
    r.digitoAgencia = Campo(linha, 104, 1);
    r.conta = Campo(linha, 105, 13);
    r.digitoConta = Campo(linha, 118, 2);
    r.campoTotal = FormaCampoTotal::Conta;
    r.formatoData = FormatoData::AAAAMMDD;
    r.dataVencimento = Campo(linha, 166, 8);
    r.dataPagamento = Campo(linha, 266, 8);
    r.valorDocumento = CampoValor(linha, 195, 8, r);
    r.centavosDocumento = CampoValor(linha, 203, 2, r);
    r.valorPagamento = CampoValor(linha, 205, 13, r);
    r.centavosPagamento = CampoValor(linha, 218, 2, r);
    r.tipoDocumento = Campo(linha, 250, 2);
    // Five codes of two characters side by side, starting at 279, 281, 283, 285 and 287.
    for (int i = 0; i < 5; ++i)
        r.ocorrencias[size_t(i)] = Campo(linha, 279 + 2 * i, 2);
    r.numeroTitulo = Campo(linha, 416, 35);
    return {true, true};
}

// HF is accepted in both kinds of file. A payment file otherwise needs BW, and a scheduling file
// BD or HA. A refused scheduling sets the flag, and later accepted lines do not clear it.
bool LeitorBradescoPagfor::aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela)
{
    if (AlgumaOcorrencia(retorno, {"HF"}))
        return true;
    if (tela.RetornoAgendamento != 1)
        return AlgumaOcorrencia(retorno, {"BW"});
    if (AlgumaOcorrencia(retorno, {"BD", "HA"}))
        return true;
    agendamentoRejeitado_ = true;
    return false;
}

void LeitorBradescoPagfor::fim(TF_Processar_Retorno& tela)
{
    // Disabled in one case: a scheduling file with no refusal. A payment file, or a scheduling
    // file with at least one refusal, leaves the button enabled.
    tela.b_processa->SetEnabled(!(tela.RetornoAgendamento == 1 && !agendamentoRejeitado_));
}

void ProcessarRetornoBradesco(TF_Processar_Retorno** tela)
{
    LeitorBradescoPagfor leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
