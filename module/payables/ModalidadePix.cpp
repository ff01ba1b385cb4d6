// PIX keys and social-security payment codes on the bank tabs of the payment-modality screen: the
// key's length and characters follow its kind, a telephone key gets the country prefix, the key
// is checked on leaving and kept in upper case; Banrisul's account data is locked while a key is
// chosen; the payment-code fields show the code's description and keep its key.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace quira {

namespace {

// Ties each PIX key memo to its kind selector, and each payment-code field to its search button,
// through tables of control names. The handlers are shared: each one finds its row from the name
// of the control that called it, so a new tab needs a table row rather than a new method. The kind
// decides length and accepted keys while typing, and the final check on leaving reads the record's
// columns instead of the controls. A payment code, typed or picked in the search, ends in
// CodigoPagamentoExit, which resolves it to its key and description. Changes to the record are
// made only while it is being edited, and the searches start an edit when none is open.
QString s(const char* t) { return QString::fromUtf8(t); }
const QString TagPrg = QStringLiteral("/*PRG #6018 */");

// A kind selector and the key memo it governs. blocoDe accepts either name, so both controls'
// handlers reach the same row.
struct BlocoPix {
    const char* tipo;
    const char* chave;
    bool esvaziaNaTroca;   // Itaú empties the key when its kind changes
};
constexpr BlocoPix Blocos[] = {
    {"cxTipoChave", "memoChave", true},
    {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", false},
    {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", false},
    {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", false},
};

// The payment-code fields with the label of the code's description and the search button. F3
// in a field clicks its button; on the tax sub-tabs only while the button is enabled and shown.
struct CodigoPagamento {
    const char* edit;
    const char* descricao;
    const char* pesquisa;
    bool f3Condicional;
};
constexpr CodigoPagamento Codigos[] = {
    {"dbtCodigoPagamentoItau", "lblCodigoPagamentoItau", "psqCodigoPagamentoItau", true},
    {"dbtCodigoPagamentoBradesco", "DBText22", "psqCodigoPagamentoBradesco", true},
    {"edtSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", true},
    {"edtBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", true},
    {"Edt_CodigoPagamentoSicoob", "DBText25", "SpBCodigoPagamentoSicoob", true},
    {"DBEdit11", "DBText4", "SpeedButton9", false},   // HSBC's, on its credit sub-tab
};

// Unibanco's GPS searches over the screen's list of GPS codes: the field, its column and the
// column of the list it takes.
struct PesquisaGps {
    // Both rows run the same query and differ only in the result column taken and the field it
    // goes to.
    const char* edit;
    const char* botao;
    const char* coluna;
    int resultado;
};
constexpr PesquisaGps PesquisasGps[] = {
    {"dbeCodReceitaUnb", "psqCodPagGPSUnb", "CODIGO_RECEITA_TRIBUTO", 1},
    {"dbeTipoDocUnb", "psqTipoDocUnb", "TIPO_DOCUMENTO", 3},
};

void foca(QObject* o)
{
    // A null object, one that is not a control, or one that cannot take focus now is skipped.
    if (auto* c = dynamic_cast<ui::TControl*>(o); c && c->CanFocus())
        c->SetFocus();
}

// A search button beside its field (created when the tab's description has none).
ui::TSpeedButton* botaoAoLado(ui::TDBEdit* e, ui::TSpeedButton* b, const char* nome)
{
    if (!b)
        b = new ui::TSpeedButton(e->parentWidget(), QString::fromLatin1(nome), QStringLiteral("..."));
    const QRect g = e->geometry();
    // QRect's right() is left + width - 1, so a field at x = 100 with width 80 puts the button at
    // 183.
    b->SetBounds(g.right() + 4, g.top(), 22, 22);
    return b;
}

const BlocoPix* blocoDe(QObject* o)
{
    // A null sender gives an empty name, which matches no row, so the callers get a null pointer
    // and leave. The pointer returned refers to the static table and stays valid.
    const QString nome = o ? o->objectName() : QString();
    for (const BlocoPix& b : Blocos)
        if (nome == QLatin1String(b.tipo) || nome == QLatin1String(b.chave))
            return &b;
    return nullptr;
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::constroiPix()
{
    for (const BlocoPix& b : Blocos) {
        auto* tipo = C<ui::TDBRadioGroup>(b.tipo);
        auto* chave = C<ui::TDBMemo>(b.chave);
        // The assertion exists only in debug builds; in release a missing control would be
        // dereferenced just below, so both names of a row must exist on the screen.
        Q_ASSERT_X(tipo && chave, "ModalidadePix", b.chave);
        tipo->OnClick = [this](QObject* o) { TipoChavePixChange(o); };
        chave->OnKeyPress = [this](QObject* o, QChar& k) { ChavePixKeyPress(o, k); };
        chave->OnExit = [this](QObject* o) { DBM_chave_pixExit(o); };
    }
    // A field that already has an exit handler keeps it, so a special handler must be assigned
    // before this runs.
    for (const CodigoPagamento& c : Codigos)
        if (auto* e = C<ui::TDBEdit>(c.edit); e && !e->OnExit)
            e->OnExit = [this](QObject* o) { CodigoPagamentoExit(o); };
    for (const char* n : {"ckPagFGTSBB", "ckPagFGTSReal", "cxDBCheckBox1", "cxDBCheckBox2", "CkBPgtoFGTSSicoob"})
        if (auto* fgts = C<ui::TDBCheckBox>(n)) {
            // The handler reads PAGAMENTO_FGTS from the record, not from the box, so the click has
            // to reach the field at once.
            fgts->SetImmediatePost(true);
            fgts->OnClick = [this](QObject* o) { PagamentoFGTSChange(o); };
        }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::constroiPesquisasTributo()
{
    // `pode`: whether F3 in the field may click the button now.
    auto liga = [this](const char* edit, const char* botao, std::function<bool(ui::TSpeedButton*)> pode,
                       std::function<void(QObject*)> clique) {
        auto* e = C<ui::TDBEdit>(edit);
        Q_ASSERT_X(e, "ModalidadePix", edit);
        auto* b = botaoAoLado(e, C<ui::TSpeedButton>(botao), botao);
        // A button made by botaoAoLado is unknown to the screen until registered here, and
        // searches by name, such as showing or hiding it, need it there.
        controles_.insert(b->objectName(), b);
        b->OnClick = std::move(clique);
        // The handler holds the bare button pointer, so the button must live as long as the field.
        // F3 goes through Click, and both ways in therefore run the same handler.
        e->OnKeyDown = [b, pode = std::move(pode)](QObject*, int& key, ui::TShiftState) {
            if (key == Qt::Key_F3 && pode(b))
                b->Click();
        };
        return b;
    };
    // When f3Condicional is false the condition is true straight away, and F3 works even with the
    // button hidden or disabled.
    for (const CodigoPagamento& c : Codigos)
        liga(c.edit, c.pesquisa,
             [condicional = c.f3Condicional](ui::TSpeedButton* b) { return !condicional || (b->Enabled() && b->Visible()); },
             [this](QObject* o) { PesquisaCodigoPagamentoClick(o); });
    for (const PesquisaGps& p : PesquisasGps)
        liga(p.edit, p.botao, [](ui::TSpeedButton* b) { return b->Visible(); }, [this](QObject* o) { PesquisaGpsUnibancoClick(o); })
            ->SetHint(s("Pesquisa Banco"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaCodigoPagamentoClick(QObject* sender)
{
    const QString botao = sender ? sender->objectName() : QString();
    const CodigoPagamento* c = nullptr;
    // The sender here is the button, not the field, so the row is found by the button's name. An
    // unknown sender leaves before anything is touched.
    for (const CodigoPagamento& k : Codigos)
        if (botao == QLatin1String(k.pesquisa))
            c = &k;
    auto* e = c ? C<ui::TDBEdit>(c->edit) : nullptr;
    if (!e)
        return;
    // Focus goes to the field first, so the user is back in it when the search window closes.
    foca(e);
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    // The text must keep the :WordSearch parameter, because the search is run in its word mode
    // below. The %1 is replaced by the program tag.
    F_PesquisaGlobal->Query->SQL().Assign(
        QStringList{s("SELECT %1 codigo \"Código\", substr(descricao,1,250) \"Descrição\"").arg(TagPrg),
                    QStringLiteral(" FROM QUIRA_RH.PARAMETRO_PAGAMENTO_INSS"), QStringLiteral(" WHERE descricao LIKE :WordSearch ")});
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    // A null result means nothing was picked; the record is then left as it was, without even
    // entering edit mode.
    if (codigo.isNull())
        return;
    if (!editando())
        MainTable->Edit();
    campo("CODIGO_PARAMETRO_PAG_INSS")->SetAsFloat(codigo.toDouble());
    // A value set from code does not trigger the field's exit, so it is called by hand to fetch
    // the description and key. It must come after the code is stored, since the handler reads the
    // column.
    if (e->OnExit)
        e->OnExit(e);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaGpsUnibancoClick(QObject* sender)
{
    const QString botao = sender ? sender->objectName() : QString();
    const PesquisaGps* p = nullptr;
    for (const PesquisaGps& k : PesquisasGps)
        if (botao == QLatin1String(k.botao))
            p = &k;
    if (!p)
        return;
    foca(Controle(QString::fromLatin1(p->edit)));
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().SetText(SQL_TipoDocUnb);
    F_PesquisaGlobal->ResultField = p->resultado;
    // The search window is shared and PesquisaCodigoPagamentoClick leaves this flag on, so it is
    // switched off explicitly.
    F_PesquisaGlobal->WordSearch = false;
    const QVariant valor = F_PesquisaGlobal->Open();
    if (valor.isNull())
        return;
    if (!editando())
        MainTable->Edit();
    campo(p->coluna)->SetAsString(valor.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFGTSChange(QObject*)
{
    if (!editando())
        return;
    // An FGTS payment is collected from the company: its contributor is a CNPJ.
    if (MainTable->State() == db::dsInsert && campo("PAGAMENTO_FGTS")->AsInteger() == 1)
        campo("TIPO_CONTRIBUINTE")->SetAsString(QStringLiteral("2"));
    // The page is laid out again after the flag changes, whatever its new value.
    MostraFormaLancamento();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChavePixChange(QObject* sender)
{
    const BlocoPix* b = blocoDe(sender);
    auto* tipo = dynamic_cast<ui::TDBRadioGroup*>(sender);
    if (!b || !tipo)
        return;
    const QString kind = tipo->ButtonValue(tipo->ItemIndex());
    // Kinds 01 and 03 allow 14 characters: a telephone is "+55" plus 11 digits, and a CNPJ has 14.
    // The e-mail kind, 02, allows 77 and any other kind 40.
    C<ui::TDBMemo>(b->chave)->SetMaxLength(kind == QLatin1String("01") || kind == QLatin1String("03") ? 14
                                           : kind == QLatin1String("02")                             ? 77
                                                                                                     : 40);
    if (b->esvaziaNaTroca && editando())
        campo("CHAVE_PIX")->Clear();
    // The Banrisul selector also governs the supplier account, and its OnClick is taken by this
    // method, so the locking is called from here.
    if (QLatin1String(b->tipo) == QLatin1String("ckb_Banrisul_tipo_chave_pix"))
        ckb_Banrisul_tipo_chave_pixClick(sender);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixKeyPress(QObject* sender, QChar& key)
{
    const BlocoPix* b = blocoDe(sender);
    if (!b)
        return;
    auto* tipo = C<ui::TDBRadioGroup>(b->tipo);
    const QString kind = tipo->ButtonValue(tipo->ItemIndex());
    const bool telefone = kind == QLatin1String("01");
    // Only telephone and CPF/CNPJ keys are filtered while typing; the other kinds accept any
    // character.
    if (!telefone && kind != QLatin1String("03"))
        return;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII. Backspace must pass
    // or the user could not correct the key; a null character cancels the rest.
    if (!(key.isDigit() && key.unicode() < 128) && key != QChar(u'\b')) {
        key = QChar();
        return;
    }
    auto* chave = C<ui::TDBMemo>(b->chave);
    const QString texto = chave->Text();
    // The key being pressed is not in the text yet, so the prefix goes in at the second one: with
    // "1" in the memo, pressing 2 first makes "+551" and the 2 then lands at the end, where the
    // cursor was moved. A key that already starts with "+" is left alone.
    if (telefone && texto.size() == 1 && texto[0].isDigit()) {
        chave->SetText(QStringLiteral("+55") + texto);
        chave->SetSelStart(int(chave->Text().size()));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit(QObject* sender)
{
    if (!MainTable || !MainTable->Active())
        return;
    const QString kind = campo("TIPO_CHAVE")->AsString();
    const QString chave = campo("CHAVE_PIX")->AsString();
    // Shows the message, returns focus to the memo and throws, so no check or write after a
    // refusal runs. Callers must expect EAbort.
    auto recusa = [&](const char* texto) {
        ui::MessageDlg(s(texto), ui::mtError, ui::mbOKOnly);
        if (auto* c = dynamic_cast<ui::TControl*>(sender); c && c->CanFocus())
            c->SetFocus();
        throw EAbort();
    };
    if (kind == QLatin1String("02") && !chave.trimmed().isEmpty() && !chave.contains(u'@'))
        recusa("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.");
    // Blank keys pass, as leaving the field empty is allowed here. Otherwise only the length
    // without outer blanks counts: 11 for a CPF, 14 for a CNPJ, and 12 is refused.
    if (kind == QLatin1String("03") && !chave.trimmed().isEmpty() && chave.trimmed().size() != 11 && chave.trimmed().size() != 14)
        recusa("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
    // The comparison avoids writing a value that is already in upper case. This applies to every
    // kind, e-mail included.
    if (editando() && chave != chave.toUpper())
        campo("CHAVE_PIX")->SetAsString(chave.toUpper());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick(QObject*)
{
    auto* tipo = C<ui::TDBRadioGroup>("ckb_Banrisul_tipo_chave_pix");
    // Positions 0 to 3 are kinds of key and lock the account; position 4, or no choice, leaves it
    // open. A disabled selector never locks, which is how the forms without PIX keep the account
    // editable.
    const bool chave = tipo->Enabled() && tipo->ItemIndex() >= 0 && tipo->ItemIndex() < 4;
    for (const char* n : {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                          "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"})
        if (auto* e = C<ui::TDBEdit>(n)) {
            e->SetReadOnly(chave);
            e->SetColor(chave ? ui::clMenu : ui::clWindow);
            e->SetTabStop(!chave);
        }
    habilita("btnBanrisulBancoFornecedor", !chave);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit(QObject*)
{
    db::Field* codigo = campo("CODIGO_PARAMETRO_PAG_INSS");
    // An empty or zero code is not looked up, and outside an edit the key and description are left
    // alone.
    if (codigo->IsNull() || codigo->AsFloat() == 0 || !editando())
        return;
    QVariant id;
    QVariant descricao;
    try {
        // The code is turned into a whole number for the query, so any fraction is cut off. The
        // description is then read by the key found, not by the code.
        id = ValorConsulta(QStringLiteral("SELECT %1 ID_PARAMETRO_PAGAMENTO_INSS FROM QUIRA_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :codigo").arg(TagPrg),
                           {{QStringLiteral("codigo"), qint64(codigo->AsFloat())}});
        if (!id.isNull())
            descricao = ValorConsulta(
                QStringLiteral("SELECT %1 DESCRICAO FROM QUIRA_RH.PARAMETRO_PAGAMENTO_INSS WHERE ID_PARAMETRO_PAGAMENTO_INSS = :id").arg(TagPrg),
                {{QStringLiteral("id"), id}});
    } catch (const std::exception&) {
        return;   // a failing query changes nothing
    }
    // An unknown code loses its old key and description so that they cannot stay attached to it.
    // The typed code remains, and since nothing is thrown the user may leave the field.
    if (id.isNull()) {
        campo("DESCRICAO_PARAMETRO_PAG_INSS")->Clear();
        campo("ID_PARAMETRO_PAGAMENTO_INSS")->Clear();
        ui::MessageDlg(s("Atenção! ") + QChar(u'\r') + s("Código de Pagamento não localizado!"), ui::mtError, ui::mbOKOnly);
        return;
    }
    // Both columns are written only after both queries have worked, so the key and the description
    // stay in step.
    campo("ID_PARAMETRO_PAGAMENTO_INSS")->SetValue(id);
    campo("DESCRICAO_PARAMETRO_PAG_INSS")->SetAsString(descricao.toString());
}

} // namespace quira
