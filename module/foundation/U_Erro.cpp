/*
 * Turns an exception into what the user gets to see. Translate drops silent aborts and then picks
 * a path by the message text: the ordinary one asks the server for a wording and opens this
 * dialog, the accounting one records the inconsistency, shows its list and clears it again. The
 * second path falls back to the first when the server has nothing to list. Server calls use
 * queries of their own that live for one call, so a failing one leaves nothing open behind.
 */
#include "module/foundation/U_Erro.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QStyle>

namespace quira {

TF_Erro* F_Erro = nullptr;

namespace {

const QString MarcaContabilizacao = QStringLiteral("CTB_ONLINE");

// The platform's exceptions carry their text as a QString. Any other standard exception offers
// only bytes, which are read as UTF-8.
QString messageOf(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Exception*>(&error))
        return known->message();
    return QString::fromUtf8(error.what());
}

// Runs a server block on its own query, freed also on failure.
void executaBloco(const QString& bloco)
{
    db::Query query;
    query.SetDatabaseName(DataBaseName);
    query.SQL().Add(bloco);
    query.ExecSQL();
}

void gravaInconsistencia()
{
    executaBloco(QStringLiteral("BEGIN") + QStringLiteral("  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                 + QStringLiteral("END;"));
}

// Resets the package and removes the table's rows in one block, with no condition on the DELETE:
// every row the session can see goes.
void zeraInconsistencia()
{
    executaBloco(QStringLiteral("BEGIN") + QStringLiteral("  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                 + QStringLiteral("  DELETE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
}

void liberaLista()
{
    if (F_ProcessarContabilizacaoInconsistencia) {
        TF_ProcessarContabilizacaoInconsistencia* lista = F_ProcessarContabilizacaoInconsistencia;
        // The global is cleared before the form is freed, so code that runs during its destruction
        // does not find a form half gone.
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        lista->Free();
    }
}

} // namespace

TF_Erro::TF_Erro(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_Erro"), QStringLiteral("TF_Erro"))
{
    // Without a frame there is no title bar and no close button, so the dialog offers its own OK
    // button and menu item.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    SetCaption(QStringLiteral("Mensagem"));
    SetColor(ui::clWhite);
    resize(479, 208);
    SetPosition(ui::poScreenCenter);

    Image1 = new ui::TImage(this, QStringLiteral("Image1"));
    Image1->SetAlign(ui::alClient);
    Image1->SetStretch(true);
    Image2 = new ui::TImage(this, QStringLiteral("Image2"));
    Image2->SetBounds(16, 16, 32, 32);
    if (QStyle* style = QApplication::style())
        Image2->SetPicture(style->standardPixmap(QStyle::SP_MessageBoxCritical));

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Copiarinformaestcnicas1"),
                                                QStringLiteral("Copiar informações técnicas"));
    Fechar1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Fechar1"), QStringLiteral("Fechar"), ui::ShortCut(Qt::Key_Return));

    Memo1 = new ui::TMemo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(64, 16, 399, 140);
    Memo1->SetReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->SetColor(ui::clWhite);
    Memo1->SetFontColor(ui::clNavy);
    Memo1->SetPopupMenu(PopupMenu1);

    SpeedButton1 = new ui::TSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->SetBounds(383, 170, 80, 26);
    SpeedButton1->SetFlat(true);
    SpeedButton1->SetFontBold(true);
    SpeedButton1->SetFontColor(ui::clNavy);

    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    Fechar1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    Copiarinformaestcnicas1->OnClick = [this](QObject* s) { Copiarinformaestcnicas1Click(s); };
}

void TF_Erro::Translate(QObject* sender, const std::exception& error)
{
    (void)sender;
    // Tested first because an abort also carries a message and would otherwise reach the dialog.
    if (dynamic_cast<const EAbort*>(&error))
        return;
    const QString mensagem = messageOf(error);
    // The test is case-sensitive and looks anywhere in the text: "ORA-20001: CTB_ONLINE" takes the
    // accounting path, "ctb_online" does not.
    if (mensagem.contains(MarcaContabilizacao, Qt::CaseSensitive))
        inconsistenciaContabil(mensagem);
    else
        mostraMensagem(mensagem);
}

void TF_Erro::mostraMensagem(const QString& mensagem)
{
    // Stored before the server is asked, so the technical text can be copied even when the lookup
    // fails.
    sMensagemTecnica = mensagem;
    QString texto;
    try {
        db::Query query;
        query.SetDatabaseName(DataBaseName);
        query.SQL().Add(QStringLiteral("select quira.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The parameter is really named "1", after the ":1" in the statement.
        query.ParamByName(QStringLiteral("1")).SetAsString(mensagem);
        query.Open();
        texto = query.FieldByName(QStringLiteral("mensagem"))->AsString();
    } catch (...) {
        // Without the server's wording (no connection, no translation function) the user still
        // learns what went wrong: the raw text is shown.
        texto.clear();
    }
    // An empty text means either that the lookup failed or that the server returned no wording.
    // Both show the raw message.
    Memo1->SetText(texto.isEmpty() ? mensagem : texto);
    ShowModal();
}

void TF_Erro::inconsistenciaContabil(const QString& mensagem)
{
    // A failure to record leaves the table as it was and reaches the caller.
    gravaInconsistencia();
    bool listaVazia = false;
    try {
        ui::Application().CreateForm(F_ProcessarContabilizacaoInconsistencia);
        db::Query* lista = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        // Closed and opened again so that the list includes the row recorded just before.
        lista->Close();
        lista->Open();
        // Only noted here: the message waits until the form is freed and the table cleared, so its
        // modal dialog does not hold up that cleanup.
        if (lista->IsEmpty())
            listaVazia = true;
        else
            F_ProcessarContabilizacaoInconsistencia->ShowModal();
    } catch (...) {
        // The cleanup has its own handler, so a second failure is swallowed and the throw below
        // passes on the first one.
        liberaLista();
        try {
            zeraInconsistencia();
        } catch (...) {
            // The first failure is the one the user must see.
        }
        throw;
    }
    liberaLista();
    zeraInconsistencia();
    // The server recorded nothing: the error would go unseen, so it is shown as any other.
    if (listaVazia)
        mostraMensagem(mensagem);
}

void TF_Erro::SpeedButton1Click(QObject* sender)
{
    (void)sender;
    // Setting a modal result is what ends ShowModal in mostraMensagem.
    SetModalResult(ui::mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject* sender)
{
    (void)sender;
    // Takes the text now in the memo, a blank line and the raw message, joined with CR LF and
    // closed by one more.
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), Memo1->Text(), QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    ui::Dialogs().SetClipboardText(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace quira
