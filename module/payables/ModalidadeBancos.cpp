// The supplier's account data on the bank tabs of the payment-modality screen: the credit bank
// exits (the bank's name, the checks of each family of tabs), the collection bank exits with the
// bank's default barcode type, the favoured party's name, HSBC's purpose and social-security
// payment code, Citibank's branch and Banrisul's chamber with its PIX block.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Banco.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

namespace quira {

namespace {

// Decodes the literal as UTF-8, so accented texts such as "Banco não encontrado" reach the dialogs
// with their letters intact.
QString s(const char* t) { return QString::fromUtf8(t); }
const QString TagPrg = QStringLiteral("/*PRG #6018 */");

// Credit bank fields: 1 the name follows the code, 2 an unknown code is refused, 3 HSBC's.
struct CreditoBanco {
    const char* edit;
    int variante;
};
// The number picks the branch CreditoBancoExit takes for a field. A field missing here gets no
// exit handler from constroiBancos, and the exit called with its name falls to variant 0, which
// does nothing.
constexpr CreditoBanco Creditos[] = {
    {"dbeCodBancoForn", 1},          {"dbeCodBancoFornReal", 1},       {"dbeCodBancoFornUnb", 1},       {"dbeCodBancoFornCtb", 1},
    {"dbeCodBancoFornItau", 1},      {"dbeCodBancoFornSantander", 1},  {"dbeCodBancoFornBradesco", 1},  {"edtBanrisulBancoFornecedor", 2},
    {"edtSafraBancoFornecedor", 2},  {"edtSofisaBancoFornecedor", 2},  {"DBEdit156", 2},                {"DBEdit6", 3},
};

// Collection bank fields with the label of the bank's name and the barcode-type field.
struct CobrancaBanco {
    const char* edit;
    const char* rotulo;
    // Has to equal a tipoEdit of the barcode table in ModalidadeCodBar.cpp: CobrancaBancoExit
    // hands this control to TipoCodBarExit, which finds its row through entradaDe and returns
    // silently for a name it does not know.
    const char* tipo;
    bool ignoraFalha;   // a failing lookup of the name leaves the label as it was
    const char* cadastro;   // the "Cadastrar Bancos" button beside the field
};
// The first eight rows swallow a failing name lookup and go on to the barcode type. The last five
// let the exception out, so for them neither the type nor the field grid is touched after a
// failure.
constexpr CobrancaBanco Cobrancas[] = {
    {"dbtCodBancoFornBB", "lblBancoForn", "dbtTipoCodBarBB", true, "cadBanco"},
    {"dbtCodBancoFornReal", "lblBancoFornReal", "dbtTipoCodBarReal", true, "SpeedButton15"},
    {"dbtCodBancoFornUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", true, "SpeedButton17"},
    {"dbtCodBancoFornCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", true, "SpeedButton19"},
    {"dbtCodBancoFornItau", "lblBancoFornItau", "dbtTipoCodBarItau", true, "SpeedButton21"},
    {"dbtCodBancoFornSantander", "lblBancoFornSantander", "dbtTipoCodBarSantander", true, "SpeedButton14"},
    {"dbtCodBancoFornBradesco", "lblBancoFornBradesco", "dbtTipoCodBarBradesco", true, "SpeedButton25"},
    {"DBEdit13", "Label21", "dbtTipoCodBarHSBC", true, "SpeedButton11"},
    {"edtBanrisulBancoFornecedorTT", "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT", false, "SpeedButton35"},
    {"edtSafraBancoFornecedorTT", "LblBancoFornSafra", "edtSafraTipoCodBarraTT", false, "btnCadastraBancoSafra"},
    {"edtSofisaBancoFornecedorTT", "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT", false, "SpeedButton36"},
    {"DBEdtCodBancoFornSicoob", "LblBancoFornSicoob", "DBEdTipoCodBarSicoob", false, "SpeedButton31"},
    {"edBanco", "lbbanco", "dbtTipoCodBar", false, "SpeedButton5"},
};

// The bank fields with their search buttons. F3 in a field clicks its button.
constexpr std::pair<const char*, const char*> Pesquisas[] = {
    {"dbeCodBancoForn", "psqBancoBB1"},           {"dbtCodBancoFornBB", "psqBancoBB"},
    {"dbeCodBancoFornReal", "psqBancoReal1"},     {"dbtCodBancoFornReal", "psqBancoReal"},
    {"dbeCodBancoFornUnb", "psqBancoUnb1"},       {"dbtCodBancoFornUnb", "psqBancoUnb"},
    {"dbeCodBancoFornCtb", "psqBancoCtb1"},       {"dbtCodBancoFornCtb", "psqBancoCtb"},
    {"dbeCodBancoFornItau", "psqBancoItau1"},     {"dbtCodBancoFornItau", "psqBancoItau"},
    {"dbeCodBancoFornSantander", "psqBancoSantander1"}, {"dbtCodBancoFornSantander", "psqBancoSantander"},
    {"dbeCodBancoFornBradesco", "psqBancoBradesco"},    {"dbtCodBancoFornBradesco", "psqBancoBradesco1"},
    {"DBEdit6", "SpeedButton8"},                  {"DBEdit13", "SpeedButton10"},
    {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor"}, {"edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT"},
    {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor"},       {"edtSafraBancoFornecedorTT", "btnSafraBancoTT"},
    {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor"},     {"edtSofisaBancoFornecedorTT", "btnSofisaBancoTT"},
    {"DBEdit156", "SpeedButton29"},               {"DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob"},
    {"DBEdit19", "SpeedButton2"},                 {"DBEdit26", "SpeedButton3"},
    {"edBanco", "B_Banco_Pagfor"},                {"DBEdit115", "SpeedButton4"},
};

// The favoured party's name edits whose leaving sets a missing person type.
constexpr const char* NomesFavorecido[] = {"DBEdit5h", "edtBanrisulRazaoFavorecido", "edtSafraRazaoFavorecido", "edtSofisaRazaoFavorecido",
                                           "DBEdit3b"};

// No bank is no name, not an empty one.
void defineNome(db::Field* f, const QString& nome)
{
    if (nome.isEmpty())
        f->Clear();
    else
        f->SetAsString(nome);
}

// A null object, one that is not a TControl or one that cannot take the focus is passed over, so
// callers hand in a lookup's result without checking it.
void foca(QObject* o)
{
    if (auto* c = dynamic_cast<ui::TControl*>(o); c && c->CanFocus())
        c->SetFocus();
}

} // namespace

// Returns an empty string for a null or blank code as well as for one BANCO does not hold, so
// callers test a single result. A failing query is not caught here: whether it is swallowed or
// stops the exit is up to each caller.
QString TF_Titulo_Pagar_Detalhe_Modalidade::NomeBanco(db::Field* codigo) const
{
    if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty())
        return {};
    // The code as its text: 237, not 237.0.
    const double v = codigo->AsFloat();
    // A code with a fraction fails the comparison and keeps its own text: 1.5 truncates to 1,
    // which differs from 1.5, whereas 237.0 equals 237 and is written "237".
    const QString texto = v == double(qint64(v)) ? QString::number(qint64(v)) : codigo->AsString();
    return BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "NOME", SqlColumn(QStringLiteral("CODIGO_BANCO")), SqlCondition(), texto)
        .toString();
}

// Wires the handlers by control name and creates the labels and buttons a tab lacks. A field that
// does not exist yet is skipped without notice, so the bank fields that constroiCodBar creates get
// their exits, buttons and F3 only if that method has run before this one.
void TF_Titulo_Pagar_Detalhe_Modalidade::constroiBancos()
{
    // A control created here is entered under its object name, the name by which the exits look it
    // up afterwards; without this, CobrancaBancoExit would have no label to write the bank's name
    // to.
    auto registra = [this](QObject* o) { controles_.insert(o->objectName(), o); };
    for (const CreditoBanco& c : Creditos)
        if (auto* e = C<ui::TDBEdit>(c.edit))
            e->OnExit = [this](QObject* o) { CreditoBancoExit(o); };
    for (const CobrancaBanco& c : Cobrancas) {
        auto* e = C<ui::TDBEdit>(c.edit);
        if (!e)
            continue;
        // An existing label is kept where it is. The exit writes to this label without a null
        // check, so one has to exist for every collection field that gets the handler.
        if (!Controle(QString::fromLatin1(c.rotulo))) {
            auto* l = new ui::TLabel(e->parentWidget(), QString::fromLatin1(c.rotulo), QString());
            const QRect g = e->geometry();
            l->SetBounds(g.right() + 200, g.top() + 4, 220, 16);
            registra(l);
        }
        e->OnExit = [this](QObject* o) { CobrancaBancoExit(o); };
        // Only a button created here gets the click handler and the hint; one already present
        // keeps its own. The search buttons further down differ: they are given both in either
        // case.
        if (!Controle(QString::fromLatin1(c.cadastro))) {
            auto* b = new ui::TSpeedButton(e->parentWidget(), QString::fromLatin1(c.cadastro), QStringLiteral("+"));
            const QRect g = e->geometry();
            b->SetBounds(g.right() + 172, g.top(), 22, 22);
            b->SetHint(s("Cadastrar Bancos"));
            b->OnClick = [this](QObject* o) { CadastrarBancosClick(o); };
            registra(b);
        }
    }
    SpeedButton7->OnClick = [this](QObject* o) { CadastrarBancosClick(o); };
    // A field's search button, its F3 key and the way back from button to field in
    // PesquisaBancoClick all come from this one table, so a new bank field needs just its pair
    // there.
    for (const auto& [campoBanco, botao] : Pesquisas) {
        auto* e = C<ui::TDBEdit>(campoBanco);
        if (!e)
            continue;
        auto* b = C<ui::TSpeedButton>(botao);
        if (!b) {
            b = new ui::TSpeedButton(e->parentWidget(), QString::fromLatin1(botao), QStringLiteral("..."));
            const QRect g = e->geometry();
            b->SetBounds(g.right() + 4, g.top(), 22, 22);
            registra(b);
        }
        b->SetHint(s("Pesquisa Banco"));
        b->OnClick = [this](QObject* o) { PesquisaBancoClick(o); };
        // The button is captured as a pointer, so F3 runs the same click as the mouse and
        // PesquisaBancoClick can still tell the field from the button's name.
        e->OnKeyDown = [this, b](QObject* o, int& key, ui::TShiftState) {
            if (key != Qt::Key_F3)
                return;
            // The collection fields search only while enabled; Real's credit field while its button is.
            auto* campoBanco = dynamic_cast<ui::TControl*>(o);
            if (o->objectName() == QLatin1String("dbeCodBancoFornReal") ? b->Enabled() : (!campoBanco || campoBanco->Enabled()))
                b->Click();
        };
    }
    for (const char* nome : NomesFavorecido)
        if (auto* e = C<ui::TDBEdit>(nome)) {
            e->SetCharCase(ui::ecUpperCase);
            e->OnExit = [this](QObject* o) { DBEdit32Exit(o); };
        }
    // Itaú's payer and drawer are typed in upper case as the favoured party is.
    for (const char* nome : {"dbeRazaoPagadorItau", "dbeRazaoSacadorItau"})
        if (auto* e = C<ui::TDBEdit>(nome))
            e->SetCharCase(ui::ecUpperCase);
    // Two exits lead to the same default purpose, this one and the account group's below.
    // Whichever comes first fills it, and the second then finds a value and leaves it alone.
    if (auto* cnpj = C<ui::TDBEdit>("DBEdit12h"))
        cnpj->OnExit = [this](QObject*) { FinalidadeHSBCPadrao(); };
    // Banrisul's and Safra's files hold a branch of five digits.
    for (const char* agencia : {"edtBanrisulAgenciaFornecedor", "edtSafraAgenciaFornecedor"})
        if (auto* e = C<ui::TDBEdit>(agencia))
            e->SetMaxLength(5);
    if (auto* conta = C<ui::TDBRadioGroup>("AdrockDBRadioGroup6"))
        conta->OnExit = [this](QObject*) { FinalidadeHSBCPadrao(); };
    if (auto* inss = C<ui::TDBEdit>("DBEdit11"))
        inss->OnExit = [this](QObject* o) { DBEdit11Exit(o); };
    if (auto* filial = C<ui::TDBEdit>("dbeFilialCitiBank")) {
        filial->OnExit = [this](QObject* o) { dbeFilialCitiBankExit(o); };
        if (!Controle(QStringLiteral("lblFilialCitiBank"))) {
            auto* l = new ui::TLabel(filial->parentWidget(), QStringLiteral("lblFilialCitiBank"), QString());
            l->SetBounds(filial->geometry().right() + 12, filial->geometry().top() + 4, 200, 16);
            registra(l);
        }
    }
    for (const char* camara : {"rgpBanrisulCamaraCompensacao", "rgpSafraCamaraCompensacao"})
        if (auto* g = C<ui::TDBRadioGroup>(camara))
            g->OnClick = [this](QObject* o) { rgpBanrisulCamaraCompensacaoClick(o); };
}

// Finds the field from the clicked button's name, lets the user choose a bank, writes its code
// into the instruction and then runs the field's exit by hand, since setting the column from code
// does not leave the field.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoClick(QObject* sender)
{
    const QString botao = sender ? sender->objectName() : QString();
    const char* campoBanco = nullptr;
    // The table is read backwards here, so a button name may appear in it only once. Mind
    // Bradesco: its credit field has psqBancoBradesco and its collection field psqBancoBradesco1,
    // while for the banks from BB to Santander the button ending in 1 belongs to the credit field.
    for (const auto& [c, b] : Pesquisas)
        if (botao == QLatin1String(b))
            campoBanco = c;
    auto* e = campoBanco ? C<ui::TDBEdit>(campoBanco) : nullptr;
    if (!e)
        return;
    if (e->CanFocus())
        e->SetFocus();
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().Assign(QStringList{s("SELECT %1 NOME \"Nome\", CODIGO_BANCO \"Código\" FROM QUIRA_FIN.BANCO").arg(TagPrg),
                                                      QStringLiteral(" WHERE NOME LIKE :WordSearch ")});
    // Counts the columns of the SELECT above from one: 1 is the name, 2 is CODIGO_BANCO.
    // Reordering that SELECT without changing this number would put a bank's name into the code
    // column.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant banco = F_PesquisaGlobal->Open();
    if (banco.isNull())
        return;
    // Edit mode is opened only after a bank was chosen, so a cancelled search leaves the
    // instruction unmodified.
    if (!editando())
        MainTable->Edit();
    campo("CODIGO_BANCO_FORNECEDOR")->SetValue(banco);
    // The DOC field has no exit of its own: the credit field's fills the bank's name.
    if (QLatin1String(campoBanco) == QLatin1String("DBEdit26"))
        DBEdit19Exit(C<ui::TDBEdit>("DBEdit19"));
    else if (e->OnExit)
        e->OnExit(e);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CadastrarBancosClick(QObject*)
{
    // Nothing here is refreshed afterwards: a new bank is found by the next search or exit.
    auto* cadastro = ui::TForm::Create<TF_Banco>(this);
    F_Banco = cadastro;
    cadastro->ShowModal();
    cadastro->Free();
}

// Brings BANCO_CREDITO into line with the code just entered. The variants differ in what an
// unknown code does: variant 1 clears the name and lets the user go on, variant 2 refuses to leave
// the field, and variant 3 ignores failures of the lookup.
void TF_Titulo_Pagar_Detalhe_Modalidade::CreditoBancoExit(QObject* sender)
{
    const QString nome = sender ? sender->objectName() : QString();
    int variante = 0;
    for (const CreditoBanco& c : Creditos)
        if (nome == QLatin1String(c.edit))
            variante = c.variante;
    db::Field* codigo = campo("CODIGO_BANCO_FORNECEDOR");
    db::Field* banco = campo("BANCO_CREDITO");
    switch (variante) {
    case 1: {
        if (!editando())
            return;
        // Handled before the lookup so that removing the code also removes the old bank's name.
        if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty()) {
            banco->Clear();
            return;
        }
        defineNome(banco, NomeBanco(codigo));
        // A favoured account at Banco do Brasil itself goes through no chamber.
        if (nome == QLatin1String("dbeCodBancoForn") && codigo->AsInteger() == 1)
            campo("CODIGO_COMPENSACAO")->Clear();
        // Bradesco's field reports an unknown code and takes the focus back, but throws nothing,
        // so the cleared name stays in the instruction. The other variant 1 fields clear the name
        // without a message.
        if (nome == QLatin1String("dbeCodBancoFornBradesco") && banco->AsString().isEmpty()) {
            ui::MessageDlg(s("Banco não encontrado. Verifique!"), ui::mtError, ui::mbOKOnly);
            foca(sender);
        }
        return;
    }
    case 2: {
        // The text of the edit is tested, not the column. An empty field may be left without a
        // lookup, and the name in BANCO_CREDITO is not touched in that case.
        auto* e = dynamic_cast<ui::TDBEdit*>(sender);
        if (e && e->Text().trimmed().isEmpty())
            return;
        const QString n = NomeBanco(codigo);
        if (n.isEmpty()) {
            ui::MessageDlg(s("Banco do Fornecedor não Localizado! Por favor, verifique!"), ui::mtError, ui::mbOKOnly);
            // The lookup and the refusal work outside edit mode too; only the writing of the
            // column depends on it. The name is cleared before the abort, so a refused code does
            // not stay beside the previous bank's name.
            if (editando())
                banco->Clear();
            foca(sender);
            // EAbort ends the exit without a second message, the user having just read one, and
            // keeps whatever called the exit from going on with an unknown bank.
            throw EAbort();
        }
        if (editando())
            defineNome(banco, n);
        return;
    }
    case 3:
        DBEdit6Exit(sender);
        return;
    default:
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit(QObject*)
{
    db::Field* codigo = campo("CODIGO_BANCO_FORNECEDOR");
    // A code of zero counts as none here, as null does, and both leave the name as it is instead
    // of clearing it.
    if (codigo->IsNull() || codigo->AsFloat() == 0 || !editando())
        return;
    try {
        defineNome(campo("BANCO_CREDITO"), NomeBanco(codigo));
    } catch (const std::exception&) {
        // The name stays as it was; the code itself is checked when the instruction is sent.
    }
}

// Shows the bank's name beside the field and decides whether the barcode type must follow the
// bank. It ends in TipoCodBarExit, which writes the type's description, refills the field grid,
// and warns and aborts when the instruction has no supplier bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::CobrancaBancoExit(QObject* sender)
{
    const QString nome = sender ? sender->objectName() : QString();
    const CobrancaBanco* c = nullptr;
    for (const CobrancaBanco& k : Cobrancas)
        if (nome == QLatin1String(k.edit))
            c = &k;
    if (!c)
        return;
    db::Field* codigo = campo("CODIGO_BANCO_FORNECEDOR");
    auto* rotulo = C<ui::TLabel>(c->rotulo);
    if (c->ignoraFalha) {
        try {
            rotulo->SetCaption(NomeBanco(codigo));
        } catch (const std::exception&) {
        }
    } else {
        rotulo->SetCaption(NomeBanco(codigo));
    }
    auto* e = dynamic_cast<ui::TDBEdit*>(sender);
    // What stands in the edit decides whether a bank was entered; the column is read only when the
    // sender is no TDBEdit.
    const QString texto = e ? e->Text().trimmed() : codigo->AsString().trimmed();
    if (nome == QLatin1String("dbtCodBancoFornBradesco") && rotulo->Caption().isEmpty() && !texto.isEmpty()) {
        ui::MessageDlg(s("Banco não encontrado. Verifique!"), ui::mtError, ui::mbOKOnly);
        foca(sender);
    }
    QObject* tipo = Controle(QString::fromLatin1(c->tipo));
    // NovoCodBanco remembers the bank for which the default type was last sought. With 237
    // remembered and 341 entered the bank counts as another one and its default type is fetched;
    // leaving the field again with 341 finds them equal, so a type the user picked meanwhile is
    // kept.
    const bool outroBanco = !texto.isEmpty() && codigo->AsFloat() != NovoCodBanco;
    // An unchanged bank still gets the default when the instruction has no type yet.
    if (!outroBanco && !campo("ID_TIPO_CODBAR")->IsNull() && !campo("ID_TIPO_CODBAR")->AsString().isEmpty()) {
        TipoCodBarExit(tipo);
        return;
    }
    const double padrao = TipoCodBarPadrao(codigo->AsFloat());
    // Noted even when the bank has no default type, so the next exit with the same bank does not
    // count as a change.
    NovoCodBanco = codigo->AsFloat();
    // Zero means the bank has no default. The type then stays as it was, and the instruction is
    // not put into edit mode for nothing.
    if (padrao > 0) {
        if (!editando())
            MainTable->Edit();
        campo("ID_TIPO_CODBAR")->SetAsFloat(padrao);
    }
    TipoCodBarExit(tipo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit13Exit(QObject* sender) { CobrancaBancoExit(sender ? sender : Controle(QStringLiteral("DBEdit13"))); }

void TF_Titulo_Pagar_Detalhe_Modalidade::edBancoExit(QObject* sender) { CobrancaBancoExit(sender ? sender : Controle(QStringLiteral("edBanco"))); }

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit32Exit(QObject*)
{
    // A name alone does not make the party a person: a company's "J" and its CNPJ stay as they
    // are; only a party without a type is taken for a person.
    if (!editando() || campo("RAZAO_SOCIAL_FAVORECIDO")->AsString().isEmpty())
        return;
    db::Field* tipo = campo("TIPO_PESSOA_FAVORECIDO");
    if (tipo->IsNull() || tipo->AsString().trimmed().isEmpty())
        tipo->SetAsString(QStringLiteral("F"));
}

// Fills an empty purpose only, so one chosen earlier survives however often the two fields that
// call this are left.
void TF_Titulo_Pagar_Detalhe_Modalidade::FinalidadeHSBCPadrao()
{
    if (editando() && campo("FINALIDADE_DOC")->IsNull())
        campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("20"));
}

// HSBC's code behaves as the payment-code fields of the tax sub-tabs: an unknown code takes the
// previous code's key and description away.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit11Exit(QObject* sender) { CodigoPagamentoExit(sender); }

// The label is emptied when there is no open instruction or no branch code, so the name of a
// branch shown before does not linger.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit(QObject*)
{
    auto* rotulo = C<ui::TLabel>("lblFilialCitiBank");
    if (!rotulo)
        return;
    if (!MainTable || !MainTable->Active() || campo("CODIGO_FILIAL")->AsString().isEmpty()) {
        rotulo->SetCaption(QString());
        return;
    }
    // Both texts go in through one arg call, which fills %1 and %2 in a single pass; a percent
    // sign with a digit inside SQL_FilialCitiBank is therefore not taken for a placeholder. The
    // branch code itself is bound as a parameter.
    const QVariant filial = ValorConsulta(
        s("select %1 \"Filial\" from (%2) where \"Código\" = :codigo_filial").arg(TagPrg, SQL_FilialCitiBank),
        {{QStringLiteral("codigo_filial"), campo("CODIGO_FILIAL")->AsString()}});
    // A code the query does not find gives a null value, whose text is empty, so the label goes
    // blank.
    rotulo->SetCaption(filial.toString());
}

// Opens or closes the PIX block according to the chosen chamber, drops a PIX key that does not fit
// the form of posting, and refuses PIX outside form 45.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(QObject*)
{
    auto* camara = C<ui::TDBRadioGroup>("rgpBanrisulCamaraCompensacao");
    // Index 2 is the group's third option. Reordering the options would tie the PIX block to
    // another chamber.
    const bool pix = camara->ItemIndex() == 2;
    // A disabled group leaves the block's state as it is; the checks on the form of posting below
    // run all the same.
    if (camara->Enabled()) {
        for (const char* n : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            habilita(n, pix);
        if (auto* chave = C<ui::TDBMemo>("edt_Banrisul_chave_pix")) {
            chave->SetReadOnly(!pix);
            chave->SetColor(pix ? ui::clWindow : ui::clMenu);
        }
    }
    // With form 45 the key and its type are kept whatever the chamber. With another form both are
    // cleared, which has to happen before the refusal below, since the abort ends the method.
    const bool transferenciaPix = campo("MODALIDADE_PAGAMENTO")->AsString() == QLatin1String("45");
    if (!transferenciaPix && editando()) {
        campo("CHAVE_PIX")->Clear();
        campo("TIPO_CHAVE")->Clear();
    }
    if (pix && !transferenciaPix) {
        ui::MessageDlg(s("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""), ui::mtInformation,
                       ui::mbOKOnly, s(".:: Opção Não Disponível ::."));
        throw EAbort();
    }
}

} // namespace quira
