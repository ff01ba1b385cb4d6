#pragma once
// The payment receipts of payable titles (TF_Titulo_Pagar_DataPagamento, "Informe a data", single
// instance F_Titulo_Pagar_DataPagamento, created and released by the payable list): the dialog
// asks the payment date of the layouts that print one day's payments, and carries the receipts'
// queries and their six layouts. The titles of a receipt are the keys of QUIRA.CLAUSULA_IN list 0.
//
//     LimpaClausulaIn(0); InsereClausulaIn(0, chave) ...
//     F_Titulo_Pagar_DataPagamento->ImprimeRecibo(empresa, chaveAtual, numeroAtual, SaidaRecibo::Tela);

#include "module/forms/C_Filter.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/db/Query.h"
#include "platform/report/Extenso.h"
#include "platform/ui/ExtCtrls.h"

#include <QDate>
#include <QVariant>
#include <memory>

namespace quira {

namespace report {
class Report;
class Document;
} // namespace report

// Where a receipt goes: the preview, the default printer, or a PDF file (the host's job).
enum class SaidaRecibo { Tela, Impressora, Pdf };

class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(QObject* owner, const QString& name = QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    ~TF_Titulo_Pagar_DataPagamento() override;

    ui::TDateEdit* data_pagamento = nullptr;   // "Data Pagamento"
    report::Extenso Extenso1;                  // "real", "reais", "centavo", "centavos"

    double v_valor_titulo = 0;
    // "N": the receipt prints what was paid on the titles; "S": only the amounts of the settlement
    // transactions of lists 12 and 99.
    QString v_lista_valor_liquidado = QStringLiteral("N");
    // OK closed the dialog with a date.
    bool Confirmado = false;

    db::Query* Q_Empresa_Report = nullptr;
    db::Query* Q_Firma = nullptr;
    db::Query* Q_Recibo = nullptr;
    db::Query* Q_Pagamento = nullptr;
    db::Query* Q_FormaPagamento = nullptr;
    db::Query* Q_HistoricoPagamento = nullptr;
    db::Query* Q_Recibo_layoutA = nullptr;

    void B_OKClick(QObject* sender) override;
    void B_CancelaClick(QObject* sender) override;

    // The dialog's date when it lies from 01/01/1970 to today plus 3650 days; else none.
    QDate DataValida() const;
    void AbreEmpresa(double empresa);
    // Q_Recibo for the layout (C and D: the titles paid on the dialog's date).
    void Q_ReciboBeforeOpen(const QString& layout);
    void AbreRecibo(const QString& layout);
    void AbrePagamento(double fornecedor);
    void AbreFormaPagamento(double fornecedor);
    void AbreHistorico(double fornecedor, const QDate& data);
    void AbreReciboLayoutA();
    // The latest payment date of the title among its payments of a kind of settlement of payables
    // (PAGAR 1, TIPO "B", "C" or "D"); none when it has none.
    static QDate UltimoPagamento(double titulo);

    // The report of a layout ("LAYOUT_B" ... "LAYOUT_F"; anything else: one receipt per title) over
    // its open query.
    std::unique_ptr<report::Report> MontaRecibo(const QString& layout);
    db::Query* DadosDoRecibo(const QString& layout) const;

    // Prints the receipt of the titles of list 0: the current title's company and number, the date
    // asked for layouts C and D (`perguntaData` false: the proposed date taken as it is). False
    // when the receipt stopped with a message (shown), or the dialog was cancelled.
    bool ImprimeRecibo(double empresa, double titulo, const QString& numero, SaidaRecibo saida, const QString& arquivoPdf = {},
                       bool perguntaData = true);

private:
    LogotipoRelatorio logotipo_;
};

extern TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;

// The host's job "recibo-pagar PDF CHAVE...": the receipt of those titles in the configured layout
// written to the PDF (C and D on the date the button would propose). Exit 0; 1 with the refusal
// printed; 2 otherwise.
int ReciboPagar(const QStringList& argumentos, QTextStream& out);

// "dd de MÊS de aaaa" as the receipts write a date ("17 de DEZEMBRO de 2026").
QString DataPorExtensoRecibo(const QDate& data);

} // namespace quira
