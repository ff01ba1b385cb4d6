/*
 * Reads a 240-column return whose file header sets the mode: the digit at column 181 goes to
 * RetornoAgendamento, which decides the caption and which code accepts a row. Batch headers leave
 * the service type and payment form for the details after them, and the service type also picks
 * the lookup statement through the record's tipo. A refusal in scheduling mode is remembered until
 * fim, which needs it to set the button, so fim must come after the rows are judged.
 */
#include "module/bank_returns/U_ProcessarRetornoHSBC.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <cmath>

namespace quira::bank_returns {

namespace {

const QString Transferencia = QStringLiteral("50");

// An amount of a whole part and two cents digits as the cents text the frame reads.
QString Centavos(const QString& inteiro, const QString& centavos)
{
    // Rounding matters because binary fractions fall short: 0.29 * 100.0 comes out just under 29,
    // and cutting it off would give "28" instead of "29".
    return QString::number(std::llround(ValorPartes(inteiro, centavos) * 100.0));
}

} // namespace

QStringList LeitorHSBC::consulta(const RegistroRetorno& registro) const
{
    if (registro.tipo != QLatin1String("T"))
        return LeitorRetorno::consulta(registro);
    // The null test is needed on its own, since in SQL a null retorno compared with 'O' is not
    // true and the row would be lost.
    return {QStringLiteral("Select /*PRG# 7328*/ rownum, id_item_pagamento_transf  from quira_fin.item_pagamento_transferencia "),
            QStringLiteral(" where id_item_pagamento_transf = :sequencial "), QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
}

void LeitorHSBC::inicio(TF_Processar_Retorno&)
{
    formaPagamento_.clear();
    tipoServico_.clear();
    agendamentoRejeitado_ = false;
}

void LeitorHSBC::examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela)
{
    tela.RetornoAgendamento = DigitoCabecalho(Campo(linha, 181, 1));
    tela.Label8->SetCaption(tela.RetornoAgendamento == 1 ? QStringLiteral("Consistência de Arquivo")
                                                         : QStringLiteral("Confirmação de Pagamentos"));
}

LeitorRetorno::Reconhecimento LeitorHSBC::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno&)
{
    const QString tipo = Campo(linha, 8, 1);
    if (tipo == QLatin1String("1")) {
        tipoServico_ = Campo(linha, 10, 2);
        formaPagamento_ = Campo(linha, 12, 2);
        return {};
    }
    const QString segmento = Campo(linha, 14, 1);
    if (tipo != QLatin1String("3") || (segmento != QLatin1String("A") && segmento != QLatin1String("J")))
        return {};

    r.ocorrencias[0] = Campo(linha, 231, 2);
    r.formaPagamento = formaPagamento_;
    r.tipoDocumento = tipoServico_;
    // This letter is what consulta tests to look in the transfer table instead of the payable
    // items.
    r.tipo = tipoServico_ == Transferencia ? QStringLiteral("T") : QStringLiteral("D");
    r.codigoBanco = Campo(linha, 1, 3);
    if (segmento == QLatin1String("A")) {
        FavorecidoA(linha, r);
        r.digitoAgencia.clear();   // HSBC's branch digit is never shown
        r.item = Campo(linha, 74, 16);
        r.valorDocumento = Centavos(Campo(linha, 122, 11), Campo(linha, 133, 2));
        r.dataVencimento = Campo(linha, 94, 8);
        r.dataPagamento = r.dataVencimento;
    } else {
        CedenteJ(linha, r);
        r.item = Campo(linha, 183, 20);
        r.valorDocumento = Centavos(Campo(linha, 155, 11), Campo(linha, 166, 2));
        r.dataVencimento = Campo(linha, 92, 8);
        r.dataPagamento = Campo(linha, 145, 8);
    }
    r.valorPagamento = r.valorDocumento;
    return {true, true};
}

// Each mode has one accepting code: "BD" when schedulings are checked, "00" otherwise. In mode 1 a
// row with "00" is therefore refused and sets the flag; a refusal in the other mode leaves the
// flag alone.
bool LeitorHSBC::aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela)
{
    const QString codigo = retorno.FieldByName(QStringLiteral("IR1"))->AsString();
    if (tela.RetornoAgendamento != 1)
        return codigo == QLatin1String("00");
    if (codigo == QLatin1String("BD"))
        return true;
    agendamentoRejeitado_ = true;
    return false;
}

void LeitorHSBC::fim(TF_Processar_Retorno& tela)
{
    // The button is off in one case only: mode 1 without a refused row. Mode 1 with a refusal, or
    // a payment confirmation, turns it on.
    tela.b_processa->SetEnabled(!(tela.RetornoAgendamento == 1 && !agendamentoRejeitado_));
}

void ProcessarRetornoHSBC(TF_Processar_Retorno** tela)
{
    LeitorHSBC leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
