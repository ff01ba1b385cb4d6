#pragma once
// What the generation run, the outside component's path and the laser print share: reading the
// boleto data row, failing with a message the way the form's mode wants, filling the engine
// title and composing its instructions. Internal to the boleto generation form's units.

#include "module/boleto/InstrucoesBoleto.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include <QDate>

namespace quira {

struct GeracaoBoletoInterna {
    // Values of the current row of a query; a null number is 0, a null date an empty date.
    static QString texto(db::Query& q, const char* coluna);
    static bool nulo(db::Query& q, const char* coluna);
    static int inteiro(db::Query& q, const char* coluna);
    static Currency moeda(db::Query& q, const char* coluna);
    static QDate data(db::Query& q, const char* coluna);

    // Batch mode: raises ERecusaBoleto with the message; otherwise the error box and a silent stop.
    [[noreturn]] static void falha(TF_eDocImpressaoBoleto& f, const QString& mensagem, const QString& caixa = {});

    // The first-row checks of a run; `semAutorizacao`: only for a row without a supplier code.
    static void verificaPrimeiraLinha(TF_eDocImpressaoBoleto& f, bool semAutorizacao);
    // The parameters of the company of the current row (Q_Parametros, Q_ParametrosFinanceiro,
    // Q_DadosCedente) for the whole run.
    static void abreParametros(TF_eDocImpressaoBoleto& f);
    static void abreParametrosFinanceiro(TF_eDocImpressaoBoleto& f);

    // The observation template of the current row, substituted (nothing when the template is null),
    // with its marks; the form's observation marks and V_ObservacaoBoleto are set from it.
    struct Observacao {
        std::optional<QString> texto;
        int gerarObsPadraoVariaveis = 0;
        int valorAbatimento = 0;
        int diasProtesto = 0;
    };
    static Observacao observacao(TF_eDocImpressaoBoleto& f, int opcaoValor);

    // Per-title state back to empty (seal inputs, observation marks).
    static void limpaTitulo(TF_eDocImpressaoBoleto& f);
    // Q_AgenciaBoleto for the default and correspondent accounts of the current row.
    static void abreAgencia(TF_eDocImpressaoBoleto& f);
    // Draws the our number, warns about the range and remembers the title's bank; for the outside
    // component prints the title through it and ends the run silently (EAbort).
    static void numeraTitulo(TF_eDocImpressaoBoleto& f);

    // A fresh engine title filled from the current row. `laser`: the beneficiary codes and the
    // fixed instruction texts of the laser print. Answers the substituted observation.
    static QString preencheCobBoleto(TF_eDocImpressaoBoleto& f, int opcaoValor, bool laser);
};

} // namespace quira
