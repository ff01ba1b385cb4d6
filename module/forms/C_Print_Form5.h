#pragma once
// TF_Print_Form5: the print-options dialog of the second family. Besides the guarded report
// buttons of TF_Print_Form (C_Print_Form.h) it previews reports in TF_Preview, exports a
// dataset to a spreadsheet, exports a report to PDF and opens a spreadsheet with the desktop's
// spreadsheet program. The export and e-mail buttons stay hidden until a descendant shows and
// binds them.
//
// The two spreadsheet exports keep their own rules:
//   exportar_excel   asks before overwriting, reads numbers and dates from the fields' texts,
//                    widens columns to their contents, writes no header for an empty dataset and
//                    lets errors through;
//   exportar_excel2  writes the header row always, types the cells by field type (a code made of
//                    digits in a text field stays text), names the sheet "Relatório" and answers
//                    any error with one message.

#include "module/forms/C_Print_Form.h"
#include "platform/ui/Languages.h"

namespace quira::db {
class Dataset;
} // namespace quira::db

namespace quira::report {
class Report;
} // namespace quira::report

namespace quira {

class TF_Print_Form5 : public ui::TForm {
public:
    explicit TF_Print_Form5(QObject* owner, const QString& name = QStringLiteral("F_Print_Form5"),
                            const QString& className = QStringLiteral("TF_Print_Form5"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_Visualiza = nullptr;
    ui::TSpeedButton* B_Imprime = nullptr;
    ui::TSpeedButton* B_Exportar = nullptr;
    ui::TSpeedButton* B_Envia = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    QObject* PrintDialog1 = nullptr;
    ui::TPrintSetup PrintDialog1Setup;
    ui::TsiLang* siLang_F_Print_Form5 = nullptr;

    bool BotaoClicado = false;
    ui::TNotifyEvent EventoVisualizaFilho;
    ui::TNotifyEvent EventoImprimeFilho;

    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual bool B_ConfiguraClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void ToolButton6Click(QObject* sender);
    // Enter moves to the next control; memos keep it for their line break.
    virtual void FormKeyPress(QObject* sender, QChar& key);

    void ExecutaVisualizaFilho(QObject* sender);
    void ExecutaImprimeFilho(QObject* sender);

    // Shows the report in TF_Preview, modally; the preview is released afterwards.
    void Preview(QObject* Sender, report::Report* Report);

    // The dataset's fields (the first NumeroTotalColunas of them; 0: all) to the spreadsheet
    // `caminho`, then "Relatório exportado com sucesso". Answering No to the overwrite question
    // writes nothing. Errors reach the caller; the cursor is restored.
    void exportar_excel(db::Dataset* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // Every field to the sheet "Relatório" of `caminho`, then offers to open it.
    void exportar_excel2(db::Dataset* Q_Registro, const QString& caminho);
    // The report to a PDF file, without a printer dialog.
    void exportar_pdf(report::Report* ppRelatorio, const QString& caminho);
    // Lets the user choose the format and the file (TF_RelatorioExportar).
    void exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
    // Opens the spreadsheet with the desktop's program for it, else with LibreOffice Calc; warns
    // when neither can be started. Never raises.
    void AbrePlanilha(const QString& arquivo);
    bool AbreNoExcel(const QString& arquivo);
    bool AbreNoOpenOffice(const QString& arquivo);

private:
    // The overwrite question of the automation and PDF exports; false when the user keeps the file.
    bool confirmaSobrescrita(const QString& caminho);
};

extern TF_Print_Form5* F_Print_Form5;

} // namespace quira
