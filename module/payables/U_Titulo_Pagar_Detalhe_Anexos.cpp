/*
 * Edits one attachment row through a file picker and a description box. The picker writes the bare
 * file name to the row and keeps the full path in arquivoAnexado, so the two change together until
 * the form is shown again. Saving goes through the inherited grid form, except when the owner
 * reports Devolucao(): the row is then posted directly and the form closes itself.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

namespace quira {

TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner, db::DataSource* anexo)
    : TF_DetailGrid5(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"), QStringLiteral("TF_Titulo_Pagar_Detalhe_Anexos"))
{
    // Null when the owner is of another type; B_GravaClick then takes the inherited route.
    detalhe_ = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(owner);
    F_Titulo_Pagar_Detalhe_Anexos = this;
    SetCaption(QString::fromUtf8("Título Pagar Detalhe Anexos"));
    resize(560, 260);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* l1 = new ui::TLabel(corpo, QStringLiteral("Label1"), QStringLiteral("Arquivo"));
    l1->SetBounds(8, 12, 70, 16);
    edtArquivo = new ui::TDBEdit(corpo, QStringLiteral("edtArquivo"));
    edtArquivo->SetBounds(80, 8, 420, 22);
    edtArquivo->SetDataSource(anexo);
    edtArquivo->SetDataField(QStringLiteral("NOME_ARQUIVO"));
    // Read-only, so the name changes through the picker, which records the matching path as well.
    edtArquivo->SetReadOnly(true);
    edtArquivo->SetColor(ui::clMenu);
    edtArquivo->SetFontBold(true);
    edtArquivo->SetFontColor(ui::clNavy);
    B_Anexo = new ui::TSpeedButton(corpo, QStringLiteral("B_Anexo"), QStringLiteral("..."));
    B_Anexo->SetBounds(504, 8, 22, 22);
    auto* l2 = new ui::TLabel(corpo, QStringLiteral("Label2"), QString::fromUtf8("Descrição"));
    l2->SetBounds(8, 40, 70, 16);
    edtDescricao = new ui::TDBMemo(corpo, QStringLiteral("edtDescricao"));
    edtDescricao->SetBounds(80, 36, 446, 120);
    edtDescricao->SetDataSource(anexo);
    edtDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    edtDescricao->SetMaxLength(250);
    B_Anexo->OnClick = [this](QObject* o) { B_AnexoClick(o); };
    edtArquivo->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            B_AnexoClick(B_Anexo);
    };
}

TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos()
{
    // Another instance may have taken over the global since, and its pointer must survive this
    // destructor.
    if (F_Titulo_Pagar_Detalhe_Anexos == this)
        F_Titulo_Pagar_Detalhe_Anexos = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(QObject* sender)
{
    // Cleared on every show, so a path picked for an earlier row is not taken for this one's.
    arquivoAnexado.clear();
    if (edtArquivo->CanFocus())
        SetActiveControl(edtArquivo);
    TF_DetailGrid5::FormShow(sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick(QObject*)
{
    ui::TFileDialogOptions opcoes;
    opcoes.filter = QStringLiteral("*.*|*.*");
    const std::optional<QString> escolhido = ui::Dialogs().OpenFile(opcoes);
    // Cancelling leaves both the row and any path picked before as they were.
    if (!escolhido || escolhido->isEmpty() || !MainTable)
        return;
    arquivoAnexado = *escolhido;
    if (edtDescricao->CanFocus())
        SetActiveControl(edtDescricao);
    // A browsing row must enter edit before its field is written; a new row stays in insert.
    if (MainTable->State() != db::dsInsert && MainTable->State() != db::dsEdit)
        MainTable->Edit();
    // A choice of "/docs/nota.pdf" is stored as "nota.pdf".
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(QFileInfo(*escolhido).fileName());
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(QObject* sender)
{
    if (edtArquivo->CanFocus())
        SetActiveControl(edtArquivo);
    TF_DetailGrid5::B_NovoClick(sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_GravaClick(QObject* sender)
{
    if (!detalhe_ || !detalhe_->Devolucao() || !MainTable) {
        TF_DetailGrid5::B_GravaClick(sender);
        return;
    }
    ExecutaOnExit();
    try {
        MainTable->Post();
    } catch (...) {
        // After a failed post the row goes back to edit, and the rethrow skips Close, so the user
        // can correct it and retry.
        if (MainTable->State() != db::dsEdit && MainTable->State() != db::dsInsert)
            MainTable->Edit();
        throw;
    }
    Close();
}

} // namespace quira
