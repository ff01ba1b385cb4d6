#pragma once
// "Relação Cheques Emitidos": the issued checks of a print, grouped by supplier with the group's
// sum and the total, on the default report page (Letter). Each check paying payable titles gives
// one line per title; a check without titles one line with its payee.

#include "module/forms/U_Relatorio_Default.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"

#include <QStringList>

namespace quira {

class TF_Rel_Cheque_Emitido : public TF_Relatorio_Default {
public:
    explicit TF_Rel_Cheque_Emitido(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Rel_Cheque_Emitido"));

    db::Query* Q_Relatorio = nullptr;
    report::Label* QRLabel_Banco = nullptr;      // "Banco: " and the bank's name, on every page
    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* GroupHeaderBand1 = nullptr;    // per CODIGO_FORNECEDOR
    report::Band* DetailBand1 = nullptr;
    report::Band* GroupFooterBand1 = nullptr;    // the group's sum
    report::Band* SummaryBand1 = nullptr;        // the total

    // The bank's name as the check screen shows it; written when the page header prints.
    QString NomeBanco;

    // The statement of the list for these movements (keys of the code's own numbers joined by ",").
    static QStringList Sql(const QString& movimentos);
    // Replaces the query by the list of these movements and opens it.
    void Abre(const QString& movimentos);

private:
    report::DatasetSource fonte_;
};

} // namespace quira
