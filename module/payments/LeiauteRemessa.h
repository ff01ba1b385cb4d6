#pragma once
// What the job frame asks of each remittance layout: its own checks of an item, the writing of
// the records, and the few points where the layouts differ (extension, CNPJ/CPF check, program
// tag). The frame owns everything around it: the common checks, the log, the report, the file
// name, the file itself, the checker and the post-steps.

#include "module/payments/FonteRemessa.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

namespace quira::payments {

// The running totals the checker compares (kept on the host's password screen and in the job).
struct TotaisRemessa {
    double valorGerado = 0;             // ValorGerado: amounts written into item records
    double valorPagamento = 0;          // ValorPagamento: the total they must match
    double qtdeRegistros = 0;           // QtdeRegistros: records written
    double qtdeRegistrosControle = 0;   // QtdeRegistrosControle: header and trailer records
    double qtdeTitulosGerados = 0;      // QtdeTitulosGerados: item records written
};

// Where the records go: one text line per record.
class SaidaRemessa {
public:
    virtual ~SaidaRemessa() = default;
    virtual void linha(const QString& registro) = 0;
};

// Lines kept in memory as the file would hold them (Windows-1252, CR LF).
class SaidaMemoria : public SaidaRemessa {
public:
    void linha(const QString& registro) override;
    const QByteArray& conteudo() const { return conteudo_; }
    int linhas() const { return linhas_; }

private:
    QByteArray conteudo_;
    int linhas_ = 0;
};

// Records one inconsistency of an item: the message, the title key (0 for a transfer) and the
// supplier (the destination company for a transfer).
using RegistraInconsistencia =
    std::function<void(const QString& mensagem, double sequencialTitulo, double codigoFornecedor)>;

// The checks of an item's modality and service type that the Itaú and Santander layouts share: on
// a title, an empty modality, an empty service type and a bill (13, 19, 28) without its typeable
// line; on every item an empty modality; then what would get no record: a transfer without
// service type and a modality the layout does not write (`modalidadeGerada` false).
void ChecaModalidadeFinalidade(const LinhaRemessa& item, bool modalidadeGerada,
                               const std::function<void(const QString&)>& loga);

class LeiauteRemessa {
public:
    virtual ~LeiauteRemessa() = default;

    virtual QString nome() const = 0;                     // for messages and logs ("Itaú")
    virtual QString programa() const = 0;                 // tag of its statements ("/*PRG #7990*/")
    virtual QString extensao() const { return QStringLiteral(".REM"); }
    virtual bool checaCnpjCpf() const { return true; }
    virtual QString mensagemGerado(const QString& caminho) const
    {
        return QStringLiteral("Arquivo ") + caminho + QStringLiteral(" gerado !");
    }

    // Called once before the items are checked, with the account's parameters (null when none).
    virtual void preparaChecagem(const LinhaRemessa* /*parametro*/) {}
    // The layout's own checks of one item, after the frame's settled-title and CNPJ/CPF checks.
    virtual void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                           const RegistraInconsistencia& registra) = 0;

    // Writes every record of the batch and keeps the totals the checker compares
    // (valorPagamento is set by the frame before).
    virtual void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) = 0;
};

} // namespace quira::payments
