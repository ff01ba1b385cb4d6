#pragma once
// The rules of the record screen's boleto tab that need no widget: whether its buttons are open,
// and whether a complementary or substitute boleto title may be made, with the refusal shown
// otherwise.

#include "platform/ui/Dialogs.h"

#include <QString>

namespace quira::receivables {

// What decides the five boleto buttons of a title.
struct DadosBotoesBoleto {
    bool temEspecie = false;        // id_especie_cobranca not null
    bool temNotaSaida = false;      // sequencial_nota_saida not null
    QString calculoFaturamento;     // CALCULO_FATURAMENTO of QUIRA.CONFIG_QUIRA
    QString tipoEspecie;            // TIPO of the collection species (empty without one)
    QString origem;                 // the title's ORIGEM
};

// Enabled when the invoicing method A leaves a title with a species and no invoice, when the
// species is a collection one ("CO") or when the title was invoiced ("F").
bool BotoesBoletoHabilitados(const DadosBotoesBoleto& dados);

enum class AcaoBoleto { Complementar, Substituir };

// What the complement and substitute buttons know of the title when they decide.
struct SituacaoBoletoTitulo {
    bool temBoleto = false;
    bool originadoDeConversao = false;   // it is itself a complementary or substitute title
    bool temRecebimentos = false;
    int possuiRetiradaBanco = 0;         // the title carries the bank-withdrawal instruction
    double valorAtualizado = 0;
    QString codigoInstrucaoCancelamento;
};

// Either the screen opens, or a message is shown (possibly none at all: a substitute of a title
// with the withdrawal instruction and a negative updated value does nothing).
struct DecisaoBoleto {
    bool abre = false;
    QString mensagem;
    ui::TMsgDlgType tipo = ui::mtInformation;
};

namespace MensagensBoletoTitulo {
QString SemBoleto();
QString ComRecebimentos();
QString SemRecebimentos();
QString ValorModificado();
QString JaBaixado();
QString NaoExisteBoleto();
QString OriginadoDeConversao(AcaoBoleto acao);
QString SemRetirada(AcaoBoleto acao, const QString& codigoInstrucao);
} // namespace MensagensBoletoTitulo

DecisaoBoleto DecideComplementoSubstituto(AcaoBoleto acao, const SituacaoBoletoTitulo& titulo);

} // namespace quira::receivables

#include <functional>

namespace quira::receivables {

// A title number split as the complementary title's proposal reads it (the company's instalment
// separator `separador`): the prefix before the instalment, the suffix after a third separator
// (empty when there is none) and the instalment's digits (1 when it has none, as with letters).
struct PartesNumeroTitulo {
    QString prefixo;
    QString sufixo;
    qint64 parcela = 1;
};
PartesNumeroTitulo DivideNumeroTitulo(const QString& numero, const QString& separador);

// The number proposed for a complementary or substitute title of `numero`: the next instalment
// that no title uses. `formata` writes a number with an instalment in the company's form;
// `existe` says whether a title of the same company, client and species has that number. Each
// candidate is the previous one's instalment plus one, so the search ends at the first free
// instalment also where instalments are letters (whose digits read back as 1).
QString PropoeNumeroTitulo(const QString& numero, const QString& separador,
                           const std::function<QString(const QString& base, qint64 parcela)>& formata,
                           const std::function<bool(const QString& candidato)>& existe);

} // namespace quira::receivables
