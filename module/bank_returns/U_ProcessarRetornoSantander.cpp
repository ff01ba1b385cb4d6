#include "module/bank_returns/U_ProcessarRetornoSantander.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "module/foundation/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>

namespace quira::bank_returns {

QStringList LeitorSantander::consulta(const RegistroRetorno&) const
{
    // Rows with a null retorno need their own test, because null <> 'O' is not true in SQL.
    return {QStringLiteral("select rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade "),
            QStringLiteral(" from quira_fin.item_pagamento_eletronico                          "),
            QStringLiteral("where sequencial_item_pagamento = :sequencial                      "),
            QStringLiteral("   and (retorno <> 'O' or retorno is null)                       ")};
}

void LeitorSantander::inicio(TF_Processar_Retorno& tela)
{
    // The base call clears the batch form and the counted flag, which are private to it.
    LeitorCNAB240::inicio(tela);
    tela.RetornoAgendamento = 1;
    algumPagamento_ = false;
}

void LeitorSantander::examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno&)
{
    if (Campo(linha, 143, 1) == QLatin1String("1"))
        RecusaRemessa();
}

void LeitorSantander::valoresA(const QString& linha, RegistroRetorno& r) const
{
    r.valorDocumento = Campo(linha, 120, 15);
    r.valorPagamento = Campo(linha, 163, 15);
    r.dataPagamento = Campo(linha, 155, 8);
}

LeitorRetorno::Reconhecimento LeitorSantander::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno& tela)
{
    const bool detalhe = Campo(linha, 8, 1) == QLatin1String("3");
    const QString segmento = Campo(linha, 14, 1);
    Reconhecimento reconhecido;
    if (detalhe && segmento == QLatin1String("I")) {
        for (int i = 0; i < 5; ++i)
            r.ocorrencias[size_t(i)] = Campo(linha, 231 + 2 * i, 2);
        // Available for this segment because batch headers take the other branch, where the base
        // class stores the form.
        r.formaPagamento = formaPagamento();
        r.codigoBanco = Campo(linha, 1, 3);
        r.fornecedor = Campo(linha, 33, 40);
        r.banco = Campo(linha, 1, 3);
        r.campoTotal = FormaCampoTotal::Nome;
        r.item = SomenteDigitos(Campo(linha, 136, 20));
        r.valorDocumento = Campo(linha, 113, 15);
        r.valorPagamento = r.valorDocumento;
        r.dataVencimento = Campo(linha, 128, 8);
        r.dataPagamento = r.dataVencimento;
        reconhecido = {true, true};
    } else {
        reconhecido = LeitorCNAB240::reconhece(linha, r, tela);
        // Must follow the base call, which put the amount at 153 in both fields; here the document
        // amount comes from 100 and only the paid one from 153.
        if (reconhecido.tratado && segmento == QLatin1String("J")) {
            r.banco = Campo(linha, 1, 3);
            r.valorDocumento = Campo(linha, 100, 15);
            r.valorPagamento = Campo(linha, 153, 15);
        } else if (reconhecido.tratado && segmento == QLatin1String("O")) {
            r.banco = Campo(linha, 1, 3);
            // The base class fills branch and account when the code at 18 is "356"; they are
            // cleared because the record now shows the name.
            r.agencia.clear();
            r.conta.clear();
            r.campoTotal = FormaCampoTotal::Nome;
        }
    }
    // A line that was passed over is not examined for codes. Later records without "00" do not set
    // the mode back.
    if (reconhecido.tratado && std::find(r.ocorrencias.begin(), r.ocorrencias.end(), QStringLiteral("00")) != r.ocorrencias.end()) {
        tela.RetornoAgendamento = 0;
        tela.Label8->SetCaption(QStringLiteral("Confirmação de Pagamentos"));
        algumPagamento_ = true;
    }
    return reconhecido;
}

bool LeitorSantander::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    return AlgumaOcorrencia(retorno, {"00"});
}

// Does not call the base version, which would enable the button for any file. Without a "00" the
// mode ends at 1 and the button stays off.
void LeitorSantander::fim(TF_Processar_Retorno& tela)
{
    tela.RetornoAgendamento = algumPagamento_ ? 0 : 1;
    tela.b_processa->SetEnabled(algumPagamento_);
}

void ProcessarRetornoSantander(TF_Processar_Retorno** tela)
{
    LeitorSantander leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
