/*
 * Asks for a destination bank and has a database package copy one barcode type to it. The opener
 * must set idTipoCodBarOrigem first, since that id alone tells the package what to copy. The
 * destination is typed or searched for, and either way its name is looked up for the label. OK
 * looks the code up again, runs the copy in a unit of work and then passes control to the base
 * filter.
 */
#include "module/payables/U_Copia_Config_Boleto.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Copia_Config_Boleto* F_Copia_Config_Boleto = nullptr;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
const QString TagPrg = QStringLiteral("/*PRG #3564*/");
} // namespace

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QObject* owner)
    : TFilter(owner, QStringLiteral("F_Copia_Config_Boleto"), forms::FormClass(QStringLiteral("TF_Copia_Config_Boleto"), QStringLiteral("TFilter")))
{
    F_Copia_Config_Boleto = this;
    SetCaption(s("Copiar Configuração do Boleto de um Banco para Outro"));
    resize(520, 180);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto rotulo = [corpo](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::TLabel(corpo, QString::fromLatin1(nome), texto);
        l->SetBounds(x, y, w, 16);
        return l;
    };
    rotulo("Label1", QStringLiteral("Banco Origem"), 8, 12, 100);
    L_BancoOrigem = rotulo("L_BancoOrigem", {}, 112, 12, 380);
    rotulo("Label2", QStringLiteral("Tipo CodBar"), 8, 36, 100);
    L_TipoCodBarOrigem = rotulo("L_TipoCodBarOrigem", {}, 112, 36, 380);
    rotulo("Label3", QStringLiteral("Banco Destino"), 8, 66, 100);
    edtBanco = new TNumEdit(corpo, QStringLiteral("edtBanco"));
    edtBanco->SetBounds(112, 62, 70, 22);
    // Bank codes are whole numbers, so no decimals are accepted.
    edtBanco->SetDecimals(0);
    b_banco = new ui::TSpeedButton(corpo, QStringLiteral("b_banco"), QStringLiteral("..."));
    b_banco->SetBounds(184, 62, 22, 22);
    L_BancoDestino = rotulo("L_BancoDestino", {}, 212, 66, 290);
    L_BancoDestino->SetFontBold(true);
    L_BancoDestino->SetFontColor(ui::clNavy);

    edtBanco->OnExit = [this](QObject* o) { edtBancoExit(o); };
    // F3 in the code field opens the same search as the button.
    edtBanco->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            b_bancoClick(b_banco);
    };
    b_banco->OnClick = [this](QObject* o) { b_bancoClick(o); };
}

TF_Copia_Config_Boleto::~TF_Copia_Config_Boleto()
{
    // The global is cleared only by the instance it points to.
    if (F_Copia_Config_Boleto == this)
        F_Copia_Config_Boleto = nullptr;
}

void TF_Copia_Config_Boleto::edtBancoExit(QObject*)
{
    // Zero stands for no bank chosen: the name is cleared without a query.
    if (edtBanco->Value() == 0) {
        L_BancoDestino->SetCaption(QString());
        return;
    }
    // For an unknown code the null result turns into an empty caption, so a blank name beside a
    // code shows that no bank was found.
    L_BancoDestino->SetCaption(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "NOME", SqlColumn(QStringLiteral("CODIGO_BANCO")),
                                          SqlCondition(), edtBanco->Value())
                                   .toString());
}

void TF_Copia_Config_Boleto::b_bancoClick(QObject*)
{
    // Without the shared search form there is nothing to open, and the typed code stays as it is.
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().SetText(
        s("SELECT %1 NOME \"Nome\", CODIGO_BANCO \"Código\" FROM QUIRA_FIN.BANCO WHERE NOME LIKE :wordsearch ORDER BY NOME").arg(TagPrg));
    // The second column, the bank code, is the result; the name in the first is only there for the
    // user to recognise.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    edtBanco->SetValue(codigo.toDouble());
    // The exit check is called directly, so that the label shows the name of the bank just picked.
    edtBancoExit(edtBanco);
}

void TF_Copia_Config_Boleto::B_OKClick(QObject* sender)
{
    // The destination is checked before the dialog closes, so that a wrong code can be corrected.
    const double destino = edtBanco->Value();
    // Looks up the code by itself, purely to learn whether the row exists. An empty field gives 0
    // and goes through the same test.
    if (BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "CODIGO_BANCO", SqlColumn(QStringLiteral("CODIGO_BANCO")), SqlCondition(), destino)
            .isNull()) {
        ui::MessageDlg(s("Banco Destino informado (") + edtBanco->Text() + s(") não encontrado !\r\nInforme um Banco válido!"), ui::mtWarning,
                       ui::mbOKOnly, s(".:: Advertência ::."));
        if (edtBanco->CanFocus())
            SetActiveControl(edtBanco);
        // Leaves without calling the base, so the code can be corrected and OK pressed again.
        return;
    }
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    try {
        // Opened before the block runs and marked done only after it succeeds; an exception from
        // ExecSQL skips Done and ends the unit as unfinished.
        db::UnitOfWork trabalho(*base);
        db::Query bloco;
        bloco.SetDatabaseName(DataBaseName);
        bloco.SQL().SetText(QStringLiteral("BEGIN %1 QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR(:id_tipo_codbar_origem, :Codigo_Banco_Destino); END;")
                                .arg(TagPrg));
        bloco.ParamByName(QStringLiteral("id_tipo_codbar_origem")).SetAsFloat(idTipoCodBarOrigem);
        bloco.ParamByName(QStringLiteral("Codigo_Banco_Destino")).SetAsFloat(destino);
        bloco.ExecSQL();
        trabalho.Done();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The platform's own exceptions carry a QString message; any other standard exception has
        // its text decoded as UTF-8.
        const auto* erro = dynamic_cast<const Exception*>(&e);
        ui::MessageDlg(s("Problemas ao Copiar Tipo. Processo Cancelado!\r\n\r\n") + (erro ? erro->message() : QString::fromUtf8(e.what())),
                       ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
    }
    // Reached after a copy and also after a failure already reported. A missing bank and EAbort
    // never get here.
    TFilter::B_OKClick(sender);
}

} // namespace quira
