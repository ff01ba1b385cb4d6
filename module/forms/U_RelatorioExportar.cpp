#include "module/forms/U_RelatorioExportar.h"

#include "module/forms/C_Print_Form5.h"
#include "module/forms/FormLook.h"

namespace quira {

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QObject* owner, const QString& name, const QString& className)
    : TF_Consult_Form5(owner, name, forms::FormClass(className, QStringLiteral("TF_Consult_Form5")))
{
    SetCaption(QStringLiteral("Exportar"));
    resize(460, 150);
    B_Localiza->SetCaption(QStringLiteral("&Salvar"));
    B_Localiza->SetHint(QStringLiteral("Salvar"));
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
    ToolBar1->ArrangeButtons();

    Label1 = new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Formato"));
    Label1->SetBounds(12, 52, 60, 16);
    cxComboFormaExportar = new ui::TComboBox(this, QStringLiteral("cxComboFormaExportar"), QStringLiteral("TcxComboBox"));
    cxComboFormaExportar->SetStyle(ui::csDropDownList);
    cxComboFormaExportar->SetItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->SetBounds(12, 70, 120, 22);
    Label2 = new ui::TLabel(this, QStringLiteral("Label2"), QStringLiteral("Caminho"));
    Label2->SetBounds(144, 52, 60, 16);
    caminho = new ui::TEdit(this, QStringLiteral("caminho"));
    caminho->SetBounds(144, 70, 270, 22);
    b_arquivo = new ui::TButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    b_arquivo->SetBounds(418, 69, 26, 24);
    SaveDialog1 = forms::AddComponent(this, QStringLiteral("SaveDialog1"), QStringLiteral("TSaveDialog"));

    b_arquivo->OnClick = [this](QObject* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormCreate(QObject* sender)
{
    TF_Consult_Form5::FormCreate(sender);
    printForm_ = ui::TForm::Create<TF_Print_Form5>(&ui::Application());
    F_Print_Form5 = printForm_;
}

void TF_RelatorioExportar::FormDestroy(QObject* sender)
{
    TF_Consult_Form5::FormDestroy(sender);
    if (printForm_) {
        if (F_Print_Form5 == printForm_)
            F_Print_Form5 = nullptr;
        printForm_->Free();
        printForm_ = nullptr;
    }
    if (F_RelatorioExportar == this)
        F_RelatorioExportar = nullptr;
}

void TF_RelatorioExportar::FormShow(QObject* sender)
{
    TF_Consult_Form5::FormShow(sender);
    cxComboFormaExportar->SetItemIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick(QObject* sender)
{
    (void)sender;
    ui::TFileDialogOptions options;
    options.defaultExt = QStringLiteral("xlsx");
    options.fileName = caminho->Text();
    if (const std::optional<QString> chosen = ui::Dialogs().SaveFile(options))
        caminho->SetText(*chosen);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* sender)
{
    TF_Consult_Form5::B_LocalizaClick(sender);
    const QString path = caminho->Text();
    if (path.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                       ui::mtInformation, ui::mbOKOnly);
        caminho->SetFocus();
        return;
    }
    if (cxComboFormaExportar->Text() == QLatin1String("PDF"))
        printForm_->exportar_pdf(ppRelatorio, path + QStringLiteral(".pdf"));
    else if (cxComboFormaExportar->Text() == QLatin1String("Excel"))
        printForm_->exportar_excel2(Q_Registro, path);
}

} // namespace quira
