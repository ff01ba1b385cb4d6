#pragma once
// The instruction area of an issued boleto: the bank's or account's observation template with its
// placeholders, the fixed texts of the company's billing method and the eight stored instruction
// lines. Plain functions over the values of one title's data row, so that the generation form and
// its tests share one set of rules; numbers and dates come out with Brazilian separators whatever
// the machine's locale.

#include "module/boleto/Cobranca.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quira::boleto {

// What the template's placeholders are replaced by. The first three come from lookups of their own
// (invoice, order, title's customer and agent): an empty optional stands for a lookup that failed,
// which leaves that placeholder in the text as it was; an empty text for a title without one.
struct ValoresObservacao {
    std::optional<QString> numeroNota = QString();
    std::optional<QString> numeroPedido = QString();
    std::optional<QString> codigoCliente = QString();
    std::optional<QString> codigoAgente = QString();
    int gerarObsPadraoVariaveis = 0;   // GERAR_OBS_PADRAO_VARIAVEIS of the template's source
    int opcaoValor = 0;                // 0 original, 1 open, 2 updated to the base date
    Currency descontoAbatimento;       // DESCONTO_ABATIMENTO of the data row
    Currency valorMulta;               // VALOR_MULTA
    Currency multa;                    // the species' MULTA (percent)
    Currency moraDiaria;               // the title's MORA_DIARIA
    Currency percentualMoraDiaria;     // the species' PERCENTUAL_MORA_DIARIA
    Currency valorDesconto;            // VALOR_DESCONTO
    Currency desconto;                 // the title's DESCONTO (percent)
    QDate dataDesconto, dataProtesto;  // null: empty in the text
    int diasProtesto = 0;
};

struct ObservacaoSubstituida {
    QString texto;
    int observacaoValorAbatimento = 0;   // 1: the template carried "<valor abatimento>"
    int observacaoDiasProtesto = 0;      // 1: the template carried "<dias protesto>"
};

ObservacaoSubstituida SubstituiObservacao(const QString& modelo, const ValoresObservacao& valores);

// What the composition of a title's instruction list reads besides the substituted template.
struct DadosInstrucoes {
    std::optional<QString> observacao;   // the substituted template; empty when OBSERVACAO_BOLETO is null
    int gerarObsPadraoVariaveis = 0;
    int observacaoValorAbatimento = 0;
    int observacaoDiasProtesto = 0;
    QString metodoFaturamento;           // CONFIG_QUIRA.calculo_faturamento
    int empresaLocal = 0;
    int banco = 0;                       // the title's bank
    QString bancoCorrespondente;         // empty without a correspondent
    int opcaoValor = 0;
    Currency valor;                      // VALOR of the data row
    Currency multa;                      // the species' MULTA
    QString cgcCedente;                  // the beneficiary company's CGC as stored
    QString codigoClienteRepresentante;
    QString numeroNota;                  // the invoice number as a plain number
    int descontoAbatimentoBoleto = 0;    // QUIRA_VEN.PARAMETROS.DESCONTO_ABATIMENTO_BOLETO
    Currency descontoAbatimento;         // DESCONTO_ABATIMENTO of the data row
    // The laser print's fixed texts: no protest line under "METODO_B", bank 1 and the protest
    // line before the payment-order line under "METODO_E", no value-option lines.
    bool laser = false;
};

// Fills the engine title's Instrucoes, GeraObsevacaoPadraoVariaveis, the species of document where
// the billing method sets it, and the abatement field DescontoAbatimento.
void ComporInstrucoes(TCobTitulo& titulo, const DadosInstrucoes& dados);

// The eight stored instruction lines: the template's sentences when the substituted template is not
// blank, else the first eight entries of the instruction list; each at most 70 characters.
std::array<QString, 8> LinhasInstrucao(const QString& observacaoSubstituida, const QStringList& instrucoes);

} // namespace quira::boleto
