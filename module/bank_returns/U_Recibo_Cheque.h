#pragma once
// The receipt of a check ("R E C I B O"), which the payee signs on taking it: one receipt per row
// of its query (A4 portrait, Courier New 10), with the check's number and bank, its gross value,
// additions, discounts and net value, the company's name, the net value in words, the payable
// titles it pays, the place and date, the signature line and the payee.

#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QObject>
#include <QStringList>

namespace quira {

namespace bank_returns {
// "CAMPINAS, 05 de MARÇO de 2025": the city upper-cased a to z, the day in two digits, the month's
// name in capitals (MARÇO keeps its cedilla) and the year.
QString LocalDataRecibo(const QString& cidade, const QDate& data);
} // namespace bank_returns

class TF_Recibo_Cheque : public QObject {
public:
    explicit TF_Recibo_Cheque(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Recibo_Cheque"));

    report::Report& QuickRep() { return report_; }

    db::Query* Q_Recibo = nullptr;
    report::Band* DetailBand1 = nullptr;
    report::Label* QRLabel_Empresa = nullptr;     // "Recebemos de " and the company
    report::Label* QRLabel_Extenso = nullptr;     // LIQUIDO in words, 161 mm wide, wrapped
    report::Label* QRLabel_LocalData = nullptr;   // place and date

    // The statement for the selected checks (keys of the code's own numbers joined by ","): with
    // `bancoObrigatorio` only payables with a bank count.
    static QStringList Sql(const QString& movimentos, bool bancoObrigatorio);
    // Replaces the query by the receipts of these checks of the account, for the current company.
    void Prepara(const QString& movimentos, qint64 contaCorrente);
    // Lays out the pages; the query is read again first.
    const report::Document& Paginas();

private:
    report::Report report_;
    report::DatasetSource fonte_;
};

} // namespace quira
