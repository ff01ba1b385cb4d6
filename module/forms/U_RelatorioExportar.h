#pragma once
// TF_RelatorioExportar: the small dialog in which the user chooses the format (Excel or PDF) and
// the file of an export; "&Salvar" exports through a hidden TF_Print_Form5. A PDF goes to the
// typed path followed by ".pdf"; a spreadsheet to the path as typed, with every field.

#include "module/forms/C_Consult_Form5.h"

namespace quira::db {
class Dataset;
} // namespace quira::db

namespace quira::report {
class Report;
} // namespace quira::report

namespace quira {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(QObject* owner, const QString& name = QStringLiteral("F_RelatorioExportar"),
                                  const QString& className = QStringLiteral("TF_RelatorioExportar"));

    ui::TLabel* Label1 = nullptr;
    ui::TComboBox* cxComboFormaExportar = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TEdit* caminho = nullptr;
    ui::TButton* b_arquivo = nullptr;
    QObject* SaveDialog1 = nullptr;

    db::Dataset* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void b_arquivoClick(QObject* sender);
    void B_LocalizaClick(QObject* sender) override;

private:
    TF_Print_Form5* printForm_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;

} // namespace quira
