// The forms of posting of the payment-modality screen: what each pick of a bank's list stores and
// sets, and the layout of the bank tab for the stored code (sub-tab, panels, captions, purpose
// buttons), ending with the favoured party and payer defaults.

#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/ui/Dialogs.h"

namespace quira {

namespace {

// Turns the UTF-8 bytes of a source literal into a QString. Texts with accents such as "Exercício"
// go through here; a Latin-1 conversion would split each accented letter into two wrong
// characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// Exact text match against a short list. Codes are strings, so "01" and "1" differ, and the
// three-digit "071" never matches a two-digit entry. An empty code matches none of the lists used
// below, so a row without a form falls through the branches built on this test.
bool em(const QString& codigo, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

} // namespace

// Looks the control up by name and skips it quietly when the lookup gives null. A misspelt name
// therefore raises no error; the control just keeps its former state.
void TF_Titulo_Pagar_Detalhe_Modalidade::visivel(const char* nome, bool v)
{
    if (auto* c = C<ui::TControl>(nome))
        c->SetVisible(v);
}

// The reading counterpart of visivel, used by preencheFavorecido to decide which fields to fill or
// empty. A name that finds no control counts as not shown.
bool TF_Titulo_Pagar_Detalhe_Modalidade::mostrado(const char* nome) const
{
    // Tab sheets have to be tried first: what hides them in this screen is SetTabVisible, so their
    // state is read from TabVisible and not from the general Visible.
    if (auto* t = C<ui::TTabSheet>(nome))
        return t->TabVisible();
    auto* c = C<ui::TControl>(nome);
    return c && c->Visible();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::habilita(const char* nome, bool v)
{
    if (auto* c = C<ui::TControl>(nome))
        c->SetEnabled(v);
}

// Leaves one sub-tab of a page control visible and makes it the active one. paginas must name an
// existing page control, since the pointer is used without a check. A caller that needs a second
// tab must show it after this call, as the code 11 branches do, because the loop hides every sheet
// but the target.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraSomente(const char* paginas, const char* subAba)
{
    auto* pc = C<ui::TPageControl>(paginas);
    auto* alvo = C<ui::TTabSheet>(subAba);
    for (int i = 0; i < pc->PageCount(); ++i)
        pc->Pages(i)->SetTabVisible(pc->Pages(i) == alvo);
    // Activated only after the loop, when the target sheet is already visible.
    pc->SetActivePage(alvo);
}

// ---------------------------------------------------------------------------------------------
// Picks

void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(const QString& controle)
{
    // Without an open table there is no row to store the pick in, and the campo calls below would
    // have nothing to work on.
    if (!MainTable || !MainTable->Active())
        return;
    // Taken before the Edit call below. Values guarded by insercao are starting defaults for a new
    // row; on an existing row they are left alone so that a changed form does not overwrite what
    // was saved. Unguarded writes in the branches apply in both states.
    const bool insercao = MainTable->State() == db::dsInsert;
    // Sets the columns to null, whereas esvazia stores an empty string. The difference matters to
    // tests on IsNull, such as the one in padraoBanco; the vazio test in preencheFavorecido
    // accepts both.
    auto limpa = [this](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            campo(c)->Clear();
    };
    auto limpaInss = [&] { limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"}); };
    auto limpaContribuinte = [&] { limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); };
    // Branch and account with their check digits go together, so that a digit never stays behind
    // without its number. The bank code is not part of the group; pix clears it separately.
    auto limpaConta = [&] { limpa({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}); };
    auto esvazia = [this](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            campo(c)->SetAsString(QString());
    };
    // Writes without checking the table state. That holds because the table is put into edit
    // before the first branch that uses it.
    auto poe = [this](const char* c, const QVariant& v) { campo(c)->SetValue(v); };

    // View-based lists store the code themselves; the description follows the chosen row.
    if (auto* lookup = C<ui::TDBLookupComboBox>(controle.toLatin1().constData())) {
        // Only the description is written here, and only if the row is already being edited;
        // unlike the fixed lists further down, this path does not start an edit itself.
        if (editando())
            campo("DESCRICAO_MODALIDADE")->SetAsString(lookup->Text());
        // Runs in browse state too, so the layout still follows the stored code when nothing was
        // written.
        MostraFormaLancamento();
        return;
    }
    // The item is found by its text: the sorted list shows its items in its own order.
    auto* combo = C<ui::TDBComboBox>(controle.toLatin1().constData());
    // The entries with their codes come from ItensFormaLancamento, while the combo supplies just
    // the chosen text. The text is therefore the key between the two, and it has to be spelt the
    // same in both.
    const QList<ItemFormaLancamento>& itens = ItensFormaLancamento(controle);
    int indice = -1;
    // ItemIndex is negative when nothing is chosen, and indice then stays -1. The loop condition
    // stops at the first equal text, so of two entries with the same text the earlier one wins.
    if (combo->ItemIndex() >= 0)
        for (int i = 0; i < itens.size() && indice < 0; ++i)
            if (itens[i].texto == combo->Items().value(combo->ItemIndex()))
                indice = i;
    // With no match the item is empty, and so is its code. The lists other than DBComboBox2 still
    // go on in that case: their clearing, insert defaults and layout run with no code.
    const ItemFormaLancamento item = indice >= 0 ? itens[indice] : ItemFormaLancamento{};
    // Leaves before Edit, so an unmatched pick in this list does not put the row into edit state.
    if (indice < 0 && controle == QLatin1String("DBComboBox2"))
        return;
    // From here on the table is in insert or edit state, which the unguarded writes below rely on.
    if (!editando())
        MainTable->Edit();
    if (indice >= 0) {
        // An entry may have a text but no code, a heading for instance. In DBComboBox2 such an
        // entry stores nothing; in the other lists its text becomes the description.
        if (!item.codigo.isEmpty() || controle != QLatin1String("DBComboBox2"))
            campo("DESCRICAO_MODALIDADE")->SetAsString(item.texto);
        // An entry without a code keeps the previously stored code. MostraFormaLancamento reads
        // the stored field, so the layout then still belongs to the former form.
        if (!item.codigo.isEmpty())
            campo("MODALIDADE_PAGAMENTO")->SetAsString(item.codigo);
    }
    // The code just picked, empty for no match or for an entry without one. The branches below
    // decide on it and not on the stored field.
    const QString c = item.codigo;

    // SetarModalidadeBrasil writes the dependent fields first, because MostraFormaLancamento lays
    // out the tab from what the row contains.
    if (controle == QLatin1String("dbFormaLancamento")) {
        SetarModalidadeBrasil();
        MostraFormaLancamento();
        return;
    }
    // This list goes straight to the older layout with origin Escolha, so that captions, read-only
    // states and time fields are set as well. MostraFormaLancamento and its favoured party
    // defaults are not run on this path.
    if (controle == QLatin1String("DBComboBox1")) {
        layoutBradescoAntigo(c, LeiauteBradesco::Escolha);
        return;
    }
    if (controle == QLatin1String("DBComboBox2")) {
        if (c.isEmpty())
            return;
        // The layout comes before the values, since the branches below then adjust the Label17
        // group that layoutHSBC has just shown or hidden.
        layoutHSBC(c);
        // Proposes bank 399 when the bank is null, then calls the edit's exit handler as if the
        // user had left the field. A bank already present is kept, but the handler runs for it
        // too.
        auto padraoBanco = [&](const char* edit, void (TF_Titulo_Pagar_Detalhe_Modalidade::*saida)(QObject*)) {
            if (campo("CODIGO_BANCO_FORNECEDOR")->IsNull())
                poe("CODIGO_BANCO_FORNECEDOR", 399);
            (this->*saida)(C<ui::TDBEdit>(edit));
        };
        // Clears the INSS parameters along with hiding the controls that belong to them, so that
        // no value stays stored in a form where the user cannot see it.
        auto inssOculto = [&] {
            limpaInss();
            for (const char* n : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
                visivel(n, false);
        };
        if (c == QLatin1String("01")) {
            // Account type 1 is only a default for a new row here, while code 05 below writes type
            // 2 in edit state as well.
            if (insercao)
                poe("TIPO_CONTA", QStringLiteral("1"));
            padraoBanco("DBEdit6", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit);
            inssOculto();
        } else if (c == QLatin1String("02") || c == QLatin1String("07")) {
            padraoBanco("DBEdit6", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit);
            inssOculto();
        } else if (c == QLatin1String("03")) {
            inssOculto();
        } else if (c == QLatin1String("05")) {
            poe("TIPO_CONTA", QStringLiteral("2"));
            padraoBanco("DBEdit6", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit);
            inssOculto();
        } else if (c == QLatin1String("34")) {
            // The one form of this list that keeps the INSS parameters: they are not cleared, and
            // their controls are shown again.
            poe("FINALIDADE_DOC", QStringLiteral("95"));
            padraoBanco("DBEdit6", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit);
            for (const char* n : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
                visivel(n, true);
        } else if (c == QLatin1String("30")) {
            // Form 30 lies on TabSheet2 in layoutHSBC, and its bank default runs through DBEdit13
            // and its handler instead of DBEdit6.
            poe("TIPO_CONTA", QStringLiteral("1"));
            poe("FINALIDADE_DOC", QStringLiteral("1"));
            padraoBanco("DBEdit13", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit13Exit);
        } else if (c == QLatin1String("31")) {
            // Form 31 is captioned as settling titles held at other banks, so a supplier bank of
            // 399 is removed. Another bank code, 1 for instance, is kept.
            if (campo("CODIGO_BANCO_FORNECEDOR")->AsInteger() == 399)
                campo("CODIGO_BANCO_FORNECEDOR")->Clear();
            poe("TIPO_CONTA", QStringLiteral("1"));
            poe("FINALIDADE_DOC", QStringLiteral("1"));
        }
        return;
    }
    if (controle == QLatin1String("dbFormaLancamentoReal")) {
        limpaInss();
        // These defaults come before the code branches on purpose, because a branch may replace
        // them. On an insert with code 30, FINALIDADE_DOC is first 20 and then 98.
        if (insercao) {
            poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            poe("TIPO_CONTRIBUINTE", QStringLiteral("2"));
            poe("FINALIDADE_DOC", QStringLiteral("20"));
        }
        if (c == QLatin1String("01")) {
            // Written in edit state too: form 01 is bound to bank 356, and the layout disables the
            // bank field for it.
            poe("CODIGO_BANCO_FORNECEDOR", 356);
            limpaContribuinte();
        } else if (c == QLatin1String("02")) {
            // Account and digit are emptied but the branch is kept. The layout disables just these
            // two account edits for codes 02 and 10.
            esvazia({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
            limpaContribuinte();
        } else if (em(c, {"03", "41", "43"})) {
            limpaContribuinte();
        } else if (c == QLatin1String("10")) {
            poe("CODIGO_BANCO_FORNECEDOR", 356);
            esvazia({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
            limpaContribuinte();
        } else if (c == QLatin1String("11")) {
            // PAGAMENTO_FGTS decides the purpose on a new row: 0 gives 98, another value gives 22.
            if (insercao)
                poe("FINALIDADE_DOC", campo("PAGAMENTO_FGTS")->AsInteger() == 0 ? QStringLiteral("98") : QStringLiteral("22"));
        } else if (em(c, {"16", "17", "22", "23", "24", "25"})) {
            if (insercao)
                poe("FINALIDADE_DOC", QStringLiteral("22"));
        } else if (c == QLatin1String("18")) {
            if (insercao) {
                // Form 18 starts with its own revenue code and a zero accumulated gross revenue,
                // the values its extra panel pnlReceitaTributoReal goes with.
                poe("FINALIDADE_DOC", QStringLiteral("22"));
                poe("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
                poe("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
            }
        } else if (c == QLatin1String("26")) {
            poe("FINALIDADE_DOC", QStringLiteral("22"));
        } else if (c == QLatin1String("27")) {
            poe("FINALIDADE_DOC", QStringLiteral("22"));
            poe("NUMERO_PARCELA_NOTIFICACAO", QStringLiteral("5"));
        } else if (c == QLatin1String("30")) {
            poe("FINALIDADE_DOC", QStringLiteral("98"));
        } else if (c == QLatin1String("31")) {
            poe("FINALIDADE_DOC", QStringLiteral("98"));
            limpaContribuinte();
        }
        // The test is on the position in ItensFormaLancamento, not on the code: 0 to 4 and 15 to
        // 18 keep name and person type, the others, and -1 for no match, lose them. Reordering
        // that list or inserting an entry shifts the forms affected. On an insert
        // preencheFavorecido may fill the blanks again right afterwards, if the favoured party
        // panel is shown.
        if (!((indice >= 0 && indice <= 4) || (indice >= 15 && indice <= 18)))
            esvazia({"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
        // Has to follow the emptying above, since it ends in preencheFavorecido, which supplies a
        // name only where there is none.
        MostraFormaLancamento();
        return;
    }
    if (controle == QLatin1String("dbFormaLancamentoUnb")) {
        limpaInss();
        // As in the previous list, general defaults first and the exceptions per code after them.
        if (insercao) {
            poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            poe("CODIGO_COMPENSACAO", QStringLiteral("5"));
        }
        if (c == QLatin1String("01")) {
            limpaContribuinte();
            if (insercao)
                poe("FINALIDADE_DOC", QStringLiteral("2"));
        } else if (c == QLatin1String("02")) {
            limpaContribuinte();
            if (insercao) {
                poe("FINALIDADE_DOC", QStringLiteral("2"));
                poe("CODIGO_COMPENSACAO", QStringLiteral("5"));
            }
            // Not limited to inserts: forms 02, 03 and 04 bring the supplier bank back to 409 at
            // each pick.
            poe("CODIGO_BANCO_FORNECEDOR", 409);
        } else if (c == QLatin1String("03")) {
            limpaContribuinte();
            // Undoes a purpose left over from a former pick; this form stores it empty.
            esvazia({"FINALIDADE_DOC"});
            poe("CODIGO_BANCO_FORNECEDOR", 409);
        } else if (c == QLatin1String("04")) {
            limpaContribuinte();
            poe("CODIGO_BANCO_FORNECEDOR", 409);
            if (insercao)
                poe("FINALIDADE_DOC", QStringLiteral("7"));
        } else if (c == QLatin1String("30")) {
            limpaContribuinte();
        } else if (c == QLatin1String("31")) {
            limpaContribuinte();
            poe("FINALIDADE_DOC", QStringLiteral("9"));
        } else if (em(c, {"05", "06", "07"})) {
            // The three tax forms share contributor type 1 and purpose 6. Only 05 also gets a
            // revenue code, and the layout shows pnlReceitaTributoUnb for 05 alone.
            poe("TIPO_CONTRIBUINTE", QStringLiteral("1"));
            poe("FINALIDADE_DOC", QStringLiteral("6"));
            if (c == QLatin1String("05") && insercao)
                poe("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
        }
        MostraFormaLancamento();
        return;
    }
    if (controle == QLatin1String("dbFormaLancamentoCtb")) {
        limpaInss();
        // Cleared at each pick, on existing rows as well, so neither field survives a change of
        // form in this list.
        limpa({"FINALIDADE_DOC", "CODIGO_COMPENSACAO"});
        if (insercao)
            poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        // The branch office belongs to form 073, the same one for which the layout shows
        // pnlFilialCCCtb. An entry without a code leaves it untouched.
        if (!c.isEmpty() && c != QLatin1String("073"))
            limpa({"CODIGO_FILIAL"});
        MostraFormaLancamento();
        return;
    }
    // Completes key and key type from the supplier's record, each only where the row has none, so
    // a key typed by the user is not replaced. It is called for form 45 before pix, which for 45
    // clears the QR code and leaves these two fields alone.
    auto chavePixDoFornecedor = [&] {
        const QVariant fornecedor = titulo("CODIGO_FORNECEDOR");
        // Looks up one column of the supplier's row by Codigo_Fornecedor. A null result becomes an
        // empty string, and the field then simply stays without content.
        auto busca = [&](const SqlExpression& coluna) {
            return BuscaValor(SqlTable(QStringLiteral("QUIRA_MAT.Fornecedor")), coluna,
                              SqlColumn(QStringLiteral("Codigo_Fornecedor")), SqlCondition(), fornecedor.toString())
                .toString();
        };
        if (campo("CHAVE_PIX")->AsString().isEmpty())
            campo("CHAVE_PIX")->SetAsString(busca("CHAVE_PIX"));
        if (campo("TIPO_CHAVE")->AsString().isEmpty())
            campo("TIPO_CHAVE")->SetAsString(busca("TIPO_CHAVE"));
    };
    // A PIX payment is addressed by key or by QR code, so bank and account are cleared. The two
    // ways exclude each other: 45 drops the QR code, 47 drops key and key type.
    auto pix = [&] {
        limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
        limpaConta();
        if (c == QLatin1String("45"))
            limpa({"PIX_QRCODE"});
        else
            limpa({"TIPO_CHAVE", "CHAVE_PIX"});
    };
    if (controle == QLatin1String("dbFormaLancamentoItau")) {
        if (insercao) {
            poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            poe("TIPO_CONTRIBUINTE", QStringLiteral("2"));
            poe("FINALIDADE_DOC", QStringLiteral("20"));
        }
        // The same two codes for which the layout disables the account edits; clearing here
        // prevents an old account from staying in fields that can no longer be edited.
        if (em(c, {"02", "10"}))
            limpaConta();
        if (c == QLatin1String("45"))
            chavePixDoFornecedor();
        if (em(c, {"45", "47"})) {
            // Selects the PIX tab here because the 45 and 47 branch of the layout only makes tbPIX
            // visible and does not activate it.
            mostraSomente("pgFormaLancItau", "tbPIX");
            pix();
            C<ui::TDBRadioGroup>("cxDBRG_itau_pix")->SetItemIndex(2);
            poe("FINALIDADE_DOC", QStringLiteral("20"));
        }
        // Form 16 is the only one in this list that keeps the INSS parameters.
        if (c != QLatin1String("16"))
            limpaInss();
        // Hidden for each pick; the layout shows it again for the account credit forms. The tax
        // and PIX branches there do not touch this tab, so without this line it would stay beside
        // theirs.
        C<ui::TTabSheet>("TabCreditoCCItau")->SetTabVisible(false);
        MostraFormaLancamento();
        return;
    }
    if (controle == QLatin1String("DBCBFormaLancamentoBradesco")) {
        if (insercao) {
            poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            poe("TIPO_CONTRIBUINTE", QStringLiteral("2"));
            poe("FINALIDADE_DOC", QStringLiteral("01"));
        }
        if (c == QLatin1String("02"))
            limpaConta();
        if (c == QLatin1String("45"))
            chavePixDoFornecedor();
        if (em(c, {"45", "47"})) {
            // MostraFormaLancamento hides TabPix at its start and shows it again for bank 237
            // under CNAB 240. That later branch does not activate a page, so the choice is made
            // here.
            C<ui::TTabSheet>("TabPix")->SetTabVisible(true);
            C<ui::TPageControl>("pgFormaLancBradesco")->SetActivePage(C<ui::TTabSheet>("TabPix"));
            pix();
        }
        if (c != QLatin1String("16"))
            limpaInss();
        MostraFormaLancamento();
        return;
    }
    if (controle == QLatin1String("dbFormaLancamentoSantander")) {
        limpaInss();
        // Reset at each pick, otherwise a permitted form chosen earlier would suppress the warning
        // below for a form that does not allow the note.
        semAviso_ = false;
        // For entries other than the first in the list, the supplier's registered bank replaces
        // the one in the row, together with its name. When no bank is registered both fields are
        // left as they are.
        if (campo("CODIGO_BANCO_MODALIDADE")->AsInteger() == 33 && indice != 0 && editando()) {
            const QVariant banco = BancoFornecedorCadastrado();
            if (!banco.isNull()) {
                poe("CODIGO_BANCO_FORNECEDOR", banco);
                poe("BANCO_CREDITO", BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "NOME",
                                                SqlColumn(QStringLiteral("CODIGO_BANCO")), SqlCondition(), banco)
                                         .toString());
            }
        }
        if (insercao)
            poe("FINALIDADE_DOC", QStringLiteral("20"));
        // The forms that may carry the electronic payment note. They are the same codes for which
        // the layout shows pnlObservacao, so a change here belongs there too.
        if (em(c, {"01", "03", "05", "10", "20"}))
            semAviso_ = true;
        if (c == QLatin1String("01")) {
            poe("CODIGO_COMPENSACAO", QStringLiteral("000"));
            // Form 01 is a transfer inside bank 33. The user is told that the supplier needs an
            // account there, and the bank code is then set to 33; branch and account are not
            // changed.
            if (campo("CODIGO_BANCO_FORNECEDOR")->AsInteger() != 33) {
                ui::MessageDlg(s("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!"),
                               ui::mtInformation, ui::mbOKOnly, s(".:: Somente Transferência Bancária ::."));
                poe("CODIGO_BANCO_FORNECEDOR", 33);
            }
        } else if (c == QLatin1String("03")) {
            poe("CODIGO_COMPENSACAO", QStringLiteral("700"));
        } else if (c == QLatin1String("10")) {
            limpaConta();
        }
        if (c != QLatin1String("16"))
            limpaInss();
        // A warning only: the pick stays stored and the layout follows. With a note on the title,
        // code 30 brings the message and code 03 does not.
        if (!semAviso_ && !titulo("OBSERVACAO_PAGFOR").toString().isEmpty())
            ui::MessageDlg(s("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio.\r\n"
                             "Por Favor verificar."),
                           ui::mtWarning, ui::mbOKOnly);
        MostraFormaLancamento();
        return;
    }
}

// Stores the code of the chosen form for bank 1 and the fields that depend on it. It does not
// start an edit: outside insert or edit state the two helpers do nothing, so a call in browse
// state leaves the row as it was.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarModalidadeBrasil()
{
    if (!MainTable || !MainTable->Active() || campo("CODIGO_BANCO_MODALIDADE")->AsInteger() != 1)
        return;
    const bool escreve = editando();
    const bool insercao = MainTable->State() == db::dsInsert;
    auto poe = [&](const char* c, const QVariant& v) {
        if (escreve)
            campo(c)->SetValue(v);
    };
    auto limpa = [&](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            if (escreve)
                campo(c)->Clear();
    };
    // Done before the item is checked, so this clearing and the insert defaults below happen even
    // when no valid form is chosen.
    limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"});
    if (insercao) {
        poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        poe("FINALIDADE_DOC", QStringLiteral("20"));
    }
    auto* combo = C<ui::TDBComboBox>("dbFormaLancamento");
    const int indice = combo->ItemIndex();
    const QList<ItemFormaLancamento>& itens = ItensFormaLancamento(QStringLiteral("dbFormaLancamento"));
    // Takes the entry at the shown position and goes on only if its text equals the one displayed
    // there. The checks run in this order so that itens is never read outside its bounds.
    if (indice < 0 || indice >= itens.size() || itens[indice].texto != combo->Items().value(indice))
        return;
    const QString c = itens[indice].codigo;
    poe("MODALIDADE_PAGAMENTO", c);
    if (c == QLatin1String("01")) {
        // The bank is fixed to 1 for this form in edit state as well as on insert.
        poe("CODIGO_BANCO_FORNECEDOR", 1);
        limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
    } else if (c == QLatin1String("02")) {
        // Account and digit are emptied while bank and branch stay, in contrast to code 10 below,
        // which clears the whole destination.
        poe("CONTA_CORRENTE_FORNECEDOR", QString());
        poe("DIGITO_CONTA_FORNECEDOR", QString());
        limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
    } else if (c == QLatin1String("03")) {
        limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
    } else if (c == QLatin1String("04")) {
        // Replaces the insert default 20, and an existing purpose in edit state too.
        poe("FINALIDADE_DOC", QStringLiteral("30"));
        limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
    } else if (c == QLatin1String("05")) {
        if (insercao)
            poe("FINALIDADE_DOC", QStringLiteral("20"));
    } else if (c == QLatin1String("10")) {
        limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
               "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
    } else if (c == QLatin1String("18")) {
        if (insercao) {
            poe("FINALIDADE_DOC", QStringLiteral("98"));
            poe("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        // The revenue code is set again at each pick, whereas purpose and accumulated revenue are
        // starting values for a new row.
        poe("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
    } else if (insercao) {
        // Codes without a branch of their own, such as 11, 16 or 30, change the insert default
        // from 20 to 98. On an existing row they change neither.
        poe("FINALIDADE_DOC", QStringLiteral("98"));
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void TF_Titulo_Pagar_Detalhe_Modalidade::layoutBradescoAntigo(const QString& c, LeiauteBradesco origem)
{
    // Called from MostraFormaLancamento, the method sets tabs and captions plus a few insert
    // defaults. From the other origins it also sets which fields are editable or visible and runs
    // control handlers. A code without a branch leaves PageControl2 as it was.
    const bool porEscolha = origem != LeiauteBradesco::FormaLancamento;
    auto* pc = C<ui::TPageControl>("PageControl2");
    // Shows the page control and leaves a single sheet in it. A null caption keeps the sheet's
    // present title; a text is needed where forms share a sheet, as 03, 07 and 08 do.
    auto pagina = [&](const char* nome, const char* caption) {
        pc->SetVisible(true);
        mostraSomente("PageControl2", nome);
        if (caption)
            C<ui::TTabSheet>(nome)->SetCaption(s(caption));
    };
    // DBEdit1 is switched through read-only, so it stays visible in the forms that do not let the
    // user change it.
    auto valorEditavel = [&](bool v) { DBEdit1->SetReadOnly(!v); };
    auto hora = [&](const char* rotulo, const char* edit, bool v) {
        visivel(rotulo, v);
        visivel(edit, v);
    };
    // Runs the click handler of the second group by hand between enabling that group and the other
    // two, so its effects take place without a user click.
    auto docTed = [&] {
        habilita("AdrockRadioGroup2", true);
        AdrockRadioGroup2Click(C<ui::TDBRadioGroup>("AdrockRadioGroup2"));
        habilita("AdrockRadioGroup3", true);
        habilita("AdrockRadioGroup4", true);
    };
    const bool insercao = MainTable && MainTable->State() == db::dsInsert;
    if (c == QLatin1String("01")) {
        pagina("TabSheet_cc", "Crédito em Conta Corrente");
        if (porEscolha) {
            if (editando())
                campo("INSTRUCAO")->SetAsString(QString());
            visivel("Label45", true);
            visivel("AdrockRadioGroup5", true);
            valorEditavel(true);
            hora("Label3", "AdrockDBDateTimeEdit1", false);
        }
        // Depends on the insert state alone, so a new row gets document type 05 whichever way the
        // layout was called.
        if (insercao)
            campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("05"));
    } else if (c == QLatin1String("02")) {
        pagina("TabSheet_ChequeOp", nullptr);
        if (porEscolha)
            valorEditavel(false);
    } else if (c == QLatin1String("03")) {
        pagina("TabSheet_doc", "DOC - Documento de Ordem de Crédito");
        if (porEscolha) {
            docTed();
            valorEditavel(true);
            hora("Label2", "AdrockDBDateTimeEdit4", false);
        }
    } else if (c == QLatin1String("05")) {
        pagina("TabSheet_cc", "Crédito em Conta Corrente Real Time");
        if (porEscolha) {
            // Form 05 shares its sheet with 01 and has to reverse what 01 sets: Label45 and its
            // radio group disappear, and the time field appears.
            visivel("Label45", false);
            visivel("AdrockRadioGroup5", false);
            valorEditavel(true);
            hora("Label3", "AdrockDBDateTimeEdit1", true);
        }
    } else if (c == QLatin1String("07") || c == QLatin1String("08")) {
        pagina("TabSheet_doc", c == QLatin1String("07") ? "TED CIP" : "TED STR");
        if (porEscolha) {
            docTed();
            // The two TED forms differ here: with 08 DBEdit1 can be edited, with 07 it is
            // read-only.
            valorEditavel(c == QLatin1String("08"));
            hora("Label2", "AdrockDBDateTimeEdit4", true);
        }
        if (c == QLatin1String("07") && insercao)
            campo("CAMPO_LIVRE")->SetAsString(QStringLiteral("C"));
    } else if (c == QLatin1String("31")) {
        pc->SetVisible(true);
        // Hides three sheets by name instead of using mostraSomente, so TabDDA keeps its state
        // here. Only the origin Escolha hides it, a few lines below.
        for (const char* t : {"TabSheet_cc", "TabSheet_doc", "TabSheet_ChequeOp"})
            C<ui::TTabSheet>(t)->SetTabVisible(false);
        C<ui::TTabSheet>("TabSheet_terceiro")->SetTabVisible(true);
        if (porEscolha) {
            pc->SetActivePage(C<ui::TTabSheet>("TabSheet_terceiro"));
            if (origem == LeiauteBradesco::Escolha)
                C<ui::TTabSheet>("TabDDA")->SetTabVisible(false);
            // The exit handler is run only when there is a bank code to work with; null or zero
            // skips it.
            if (campo("CODIGO_BANCO_FORNECEDOR")->AsInteger() > 0)
                edBancoExit(C<ui::TDBEdit>("edBanco"));
            valorEditavel(false);
        }
    } else if (c == QLatin1String("30")) {
        pagina("TabDDA", "Rastreamento de Titulos (DDA)");
        const QVariant banco = campo("CODIGO_BANCO_FORNECEDOR")->Value();
        // The panel is for titles of another bank: it stays hidden while the bank is null or 237
        // and appears for a code such as 1.
        visivel("Panel14", !banco.isNull() && banco.toInt() != 237);
    }
}

// Lays out the sub-tab from a table with one row per form. It writes no field of the row;
// FormaLancamentoChange does that after the call.
void TF_Titulo_Pagar_Detalhe_Modalidade::layoutHSBC(const QString& c)
{
    // The flags name what the user may edit: finalidade the purpose group, agencia DBEdit7 and
    // DBEdit9, conta DBEdit8 and DBEdit10. inss shows or hides the Label17 group instead of
    // locking it.
    struct Regra {
        const char* codigo;
        const char* pagina;
        const char* caption;
        bool finalidade, agencia, conta, inss;
    };
    // A new form needs only a row here. As an example, "05" has agencia false and conta true: the
    // branch edits become read-only in the menu colour, and the account edits stay writable in the
    // window colour.
    static const Regra regras[] = {
        {"01", "TabSheet1", "Crédito em Conta Corrente", true, true, true, false},
        {"02", "TabSheet1", "Crédito Administrativo", true, true, false, false},
        {"03", "TabSheet1", "DOC - Documento de Ordem de Crédito", true, true, true, false},
        {"05", "TabSheet1", "Crédito em Conta Poupança", true, false, true, false},
        {"07", "TabSheet1", "Emissão de Cheque Salário", true, false, false, false},
        {"34", "TabSheet1", "Arrecadação de Tributos Federeais", false, false, false, true},
        {"30", "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", true, false, false, false},
        {"31", "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança em outros Bancos", true, false, false, false},
    };
    // The first row with the code is applied and the method ends. A code missing from the table
    // leaves the tab untouched.
    for (const Regra& r : regras) {
        if (c != QLatin1String(r.codigo))
            continue;
        C<ui::TPageControl>("PageControl3")->SetVisible(true);
        mostraSomente("PageControl3", r.pagina);
        C<ui::TTabSheet>(r.pagina)->SetCaption(s(r.caption));
        // The flags concern controls set for TabSheet1, so the rows for 30 and 31 stop here and
        // their flag values have no effect.
        if (QLatin1String(r.pagina) == QLatin1String("TabSheet2"))
            return;
        C<ui::TDBRadioGroup>("AdrockDBRadioGroup12")->SetReadOnly(!r.finalidade);
        // Colour and read-only state are always set together, so a locked edit can be recognised
        // by its background.
        auto edita = [&](const char* nome, bool v) {
            auto* e = C<ui::TDBEdit>(nome);
            e->SetReadOnly(!v);
            e->SetColor(v ? ui::clWindow : ui::clMenu);
        };
        edita("DBEdit7", r.agencia);
        edita("DBEdit9", r.agencia);
        edita("DBEdit8", r.conta);
        edita("DBEdit10", r.conta);
        for (const char* n : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
            visivel(n, r.inss);
        return;
    }
}

// Rebuilds the bank tab from the stored bank and form, so it serves after a pick and for a row
// merely shown. It resets the shared controls, runs the branch of the bank, then fills in the
// parties. A bank or code without a branch keeps what was displayed before; bank 399 has none
// here, since layoutHSBC is run by the pick.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraFormaLancamento()
{
    if (!MainTable || !MainTable->Active())
        return;
    // 1
    C<ui::TTabSheet>("TabPix")->SetTabVisible(false);
    // Hidden first for whichever bank follows; only the branch of bank 33 can show it again.
    visivel("pnlObservacao", false);
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    // The method may run in browse state, where a write to a field is not allowed, so the few
    // assignments in the branches test this first.
    const bool escreve = editando();
    // For each of the two panels 1 shows, 0 hides, and a negative value leaves it alone. The
    // choice is more than cosmetic: preencheFavorecido later fills or empties the fields according
    // to whether these panels are shown.
    auto favorecidos = [&](const char* nome, const char* documento, int n, int d) {
        if (n >= 0)
            visivel(nome, n == 1);
        if (d >= 0)
            visivel(documento, d == 1);
    };
    auto paineis = [&](std::initializer_list<std::pair<const char*, bool>> lista) {
        for (const auto& [nome, v] : lista)
            visivel(nome, v);
    };
    // Entry i of the list holds the form codes for which button i is enabled. The loop stops at
    // the shorter of list and group, so further buttons keep their state. With the lists of
    // rgTipoServicoDupItau, code 19 enables just the third button, index 2.
    auto botoes = [&](const char* grupo, const QList<QStringList>& habilitados) {
        auto* g = C<ui::TDBRadioGroup>(grupo);
        for (int i = 0; i < habilitados.size() && i < g->ItemCount(); ++i)
            g->SetItemEnabled(i, habilitados[i].contains(c));
        g->update();
    };
    const int fgts = campo("PAGAMENTO_FGTS")->AsInteger();

    // 2
    if (banco == 1) {
        if (em(c, {"01", "02", "03", "04", "05", "10"})) {
            mostraSomente("pgFormaLancBB", "TabCreditoCCBB");
            favorecidos("pnlFavorecidoBB", "pnlDadosFavorecidoBB", 1, 1);
        } else if (em(c, {"30", "31"})) {
            mostraSomente("pgFormaLancBB", "TabDupBancariaBB");
            favorecidos("pnlFavorecidoBB", "pnlDadosFavorecidoBB", 1, 1);
            CarregaCamposBoleto();
        } else if (c == QLatin1String("11")) {
            mostraSomente("pgFormaLancBB", "TabDupBancariaBB");
            // Must come after mostraSomente, which has just hidden this sheet. The tax tab joins
            // the bar code tab only when the payment is marked as FGTS.
            C<ui::TTabSheet>("TabTributoBB")->SetTabVisible(fgts == 1);
            favorecidos("pnlFavorecidoBB", "pnlDadosFavorecidoBB", 1, 0);
            // The tax tab is shared with the other tax forms, so their panels are hidden one by
            // one and only the FGTS panel can remain.
            paineis({{"pnlFGTSBB", fgts == 1}, {"pnlTipoServicoTributoBB", false}, {"pnlDataExercicioBB", false},
                     {"pnlParcelaTributoBB", false}, {"pnlReceitaTributoBB", false}, {"pnlValorOutrasEntidadesBB", false},
                     {"pnlIeTributoBB", false}, {"pnlDividaAtivaTributoBB", false}});
            // Without FGTS the purpose is set back to 98 each time the layout runs on a row being
            // edited.
            if (fgts == 0 && escreve)
                campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("98"));
            CarregaCamposBoleto();
        } else if (em(c, {"16", "17", "18", "21", "22", "23", "24"})) {
            mostraSomente("pgFormaLancBB", "TabTributoBB");
            favorecidos("pnlFavorecidoBB", "pnlDadosFavorecidoBB", 0, 0);
            // These three codes share one set of extra panels: instalment, state registration and
            // active debt. The name stands for the same grouping in the other bank branches,
            // though the codes in it differ from bank to bank.
            const bool gare = em(c, {"22", "23", "24"});
            paineis({{"pnlFGTSBB", false}, {"pnlTipoServicoTributoBB", false}, {"pnlDataExercicioBB", true},
                     {"pnlParcelaTributoBB", gare}, {"pnlReceitaTributoBB", c == QLatin1String("18")},
                     {"pnlValorOutrasEntidadesBB", c != QLatin1String("21")}, {"pnlIeTributoBB", gare || c == QLatin1String("21")},
                     {"pnlDividaAtivaTributoBB", gare}});
            // The caption tells the user how to type the period, which depends on the form: 16
            // asks for a full date, 21 for month and year or an instalment number, 17 for month
            // and year.
            C<ui::TLabel>("lblExercicioBB")
                ->SetCaption(c == QLatin1String("16")   ? s("Exercício (DDMMAAAA)")
                             : c == QLatin1String("21") ? s("Exercício (MMAAAA) / N° Parcela")
                                                        : s("Exercício (MMAAAA)"));
        }
        // From here to the end of the branch the lines run for each code of bank 1 and set both
        // states, so a restriction from the former form is lifted when the form changes.
        habilita("dbeCodBancoForn", c != QLatin1String("10"));
        for (const char* e : {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})
            habilita(e, !em(c, {"02", "10"}));
        C<ui::TDBRadioGroup>("rgTipoServicoBB")->SetItemEnabled(0, c != QLatin1String("05"));
        habilita("rgTipoServicoDupBB", !em(c, {"30", "31"}));
        visivel("pnlTipoServPagBB", c != QLatin1String("04"));
        visivel("ckPagFGTSBB", c == QLatin1String("11"));
    } else if (banco == 33) {
        // The caption comes from the combo; if that shows nothing, the stored description takes
        // its place, so the sheet still gets a title.
        QString texto = C<ui::TDBComboBox>("dbFormaLancamentoSantander")->Text();
        if (texto.isEmpty())
            texto = campo("DESCRICAO_MODALIDADE")->AsString();
        PageControl1->SetActivePage(TabSantander);
        const QString tributos = s("Tributos e Impostos SEM código de barras - ") + texto;
        // One call per group of forms: selects the sheet, titles it, and shows or hides both
        // favoured party panels together.
        auto sub = [&](const char* aba, const QString& caption, bool favorecido) {
            mostraSomente("pgFormaLancSantander", aba);
            C<ui::TTabSheet>(aba)->SetCaption(caption);
            favorecidos("pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", favorecido, favorecido);
        };
        bool observacao = false;
        if (em(c, {"01", "05", "10", "03", "20", "35"})) {
            sub("TabCreditoCCSantander", texto, true);
            const bool doc = c == QLatin1String("03");
            // Codes 20 and 35 share the sheet but leave the FGTS panel in the state it already
            // has.
            if (!em(c, {"20", "35"}))
                visivel("pnlFGTSSantander", false);
            paineis({{"pnlTipoContaSantander", doc}, {"pnlCamaraCompensacaoSantander", doc}, {"pnlTipoServicoSantander", true}});
            // Form 35 is laid out like the others of this group but takes no note, which agrees
            // with the codes that set semAviso_ in the pick.
            observacao = c != QLatin1String("35");
        } else if (c == QLatin1String("11")) {
            sub("TabContasTributosComCodigoBarrasSantander", texto, true);
            AlternaEntradaContaTributo(QStringLiteral("B"));
            if (escreve)
                campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("98"));
            CarregaCamposBoleto();
        } else if (em(c, {"30", "31"})) {
            sub("TabDupBancariaSantander", texto, true);
            CarregaCamposBoleto();
        } else if (em(c, {"16", "17", "18", "22", "23", "24"})) {
            sub("TabTributoSantander", tributos, false);
            const bool gare = em(c, {"22", "23", "24"});
            paineis({{"pnlFGTSSantander", false}, {"pnlDataExercicioSantander", true}, {"pnlTipoServicoTributoSantander", true},
                     {"pnlParcelaTributoSantander", gare}, {"pnlReceitaTributoSantander", c == QLatin1String("18")},
                     {"pnlValorOutrasEntidadesSantander", !gare}, {"pnlIeTributoSantander", gare}, {"pnlDividaAtivaTributoSantander", gare}});
            C<ui::TLabel>("lblExercicioSantander")
                ->SetCaption(em(c, {"16", "18"}) ? s("Exercício (\"DDMMAAAA\")") : s("Exercício (\"MMAAAA\")"));
            // The reference can be typed for 16 and is locked for 17. The remaining tax codes do
            // not change it.
            if (em(c, {"16", "17"}))
                for (const char* n : {"lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"})
                    habilita(n, c == QLatin1String("16"));
        } else if (em(c, {"25", "26", "27"})) {
            sub("TabIpvaSantander", tributos, false);
        }
        // The bank can be changed only if the form is not 01, which is fixed to bank 33, and the
        // title names no favoured party. With one, preencheFavorecido takes the bank from that
        // party on insert.
        const bool livre = c != QLatin1String("01") && titulo("CODIGO_FAVORECIDO").toDouble() == 0;
        habilita("dbeCodBancoFornSantander", livre);
        habilita("psqBancoSantander1", livre);
        visivel("pnlObservacao", observacao);
    } else if (banco == 341) {
        if (em(c, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
            mostraSomente("pgFormaLancItau", "TabCreditoCCItau");
            favorecidos("pnlFavorecidoItau", "pnlDadosFavorecidoItau", 1, 1);
        } else if (em(c, {"13", "19", "28", "30", "31"})) {
            mostraSomente("pgFormaLancItau", "TabDupBancariaItau");
            favorecidos("pnlFavorecidoItau", "pnlDadosFavorecidoItau", 1, 1);
            // The payer panel belongs to 30 and 31 only; 13, 19 and 28 use the same sheet without
            // it.
            visivel("pnlPagadorItau", em(c, {"30", "31"}));
            CarregaCamposBoleto();
        } else if (em(c, {"16", "17", "18", "22"})) {
            auto* pc = C<ui::TPageControl>("pgFormaLancItau");
            // Three sheets are hidden by name, and TabCreditoCCItau is not among them; after a
            // pick, FormaLancamentoChange has already hidden it.
            for (const char* t : {"TabDupBancariaItau", "TabIpvaItau", "tbPIX"})
                C<ui::TTabSheet>(t)->SetTabVisible(false);
            C<ui::TTabSheet>("TabTributoItau")->SetTabVisible(true);
            pc->SetActivePage(C<ui::TTabSheet>("TabTributoItau"));
            favorecidos("pnlFavorecidoItau", "pnlDadosFavorecidoItau", 1, 0);
            const bool gare = c == QLatin1String("22");
            paineis({{"pnlDataExercicioItau", true}, {"pnlTipoServicoTributoItau", true}, {"pnlParcelaTributoItau", gare},
                     {"pnlIeTributoItau", gare}, {"pnlDividaAtivaTributoItau", gare}, {"pnlHonorarioItau", gare},
                     {"pnlReceitaTributoItau", c == QLatin1String("18")}, {"pnlValorOutrasEntidadesItau", !gare},
                     {"pnlCodigoPagamento", c == QLatin1String("16")}, {"pnlNumReferenciaItau", c == QLatin1String("16")}});
            C<ui::TLabel>("lblExercicioItau")->SetCaption(em(c, {"16", "18"}) ? s("Exercício (DDMMAAAA)") : s("Exercício (MMAAAA)"));
        } else if (em(c, {"25", "27"})) {
            mostraSomente("pgFormaLancItau", "TabIpvaItau");
            favorecidos("pnlFavorecidoItau", "pnlDadosFavorecidoItau", 1, 0);
        } else if (em(c, {"45", "47"})) {
            C<ui::TTabSheet>("tbPIX")->SetTabVisible(true);
            for (const char* t : {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"})
                C<ui::TTabSheet>(t)->SetTabVisible(false);
            const bool chave = c == QLatin1String("45");
            // Key and QR code exclude each other, matching the fields cleared by the pick: 45
            // opens key and key type, 47 only the QR code.
            habilita("cxTipoChave", chave);
            habilita("memoChave", chave);
            habilita("memoQRCode", !chave);
            C<ui::TDBRadioGroup>("cxDBRG_itau_pix")->SetItemIndex(2);
        }
        for (const char* e : {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau", "lblDigAgFornItau",
                              "lblContaFornItau", "lblDigContaFornItau"})
            habilita(e, !em(c, {"02", "10"}));
        // Nine lists for nine service buttons. Code 60 appears only in the fifth, so just that
        // button is enabled, and 16 only in the fourth. The PIX codes 45 and 47 are in none, which
        // disables all nine.
        botoes("rgTipoServicoItau", {{"01", "02", "03", "05", "10", "41"}, {"01", "02", "03", "10", "41"},
                                     {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
                                     {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}, {"01", "02", "03", "10", "41", "60"},
                                     {"01", "02", "03", "05", "10", "41"}, {"01", "02", "03", "10", "41"}, {"01", "02", "03", "10", "41"},
                                     {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}});
        botoes("rgTipoServicoDupItau", {{"13", "30", "31"}, {"13", "30", "31"}, {"19", "28"}});
    } else if (banco == 356) {
        if (em(c, {"01", "02", "03", "10", "20", "41", "43"})) {
            mostraSomente("pgFormaLancReal", "TabCreditoCCReal");
            favorecidos("pnlFavorecidoReal", "pnlDadosFavorecidoReal", 1, 1);
            // Codes 20, 41 and 43 use the same sheet but do not touch these two panels.
            if (em(c, {"01", "02", "03", "10"}))
                paineis({{"pnlDataExercicio", false}, {"pnlFGTSReal", false}});
        } else if (c == QLatin1String("11")) {
            mostraSomente("pgFormaLancReal", "TabDupBancariaReal");
            // The same order as for bank 1: first the bar code sheet alone, then the tax sheet
            // beside it when FGTS is marked.
            C<ui::TTabSheet>("TabTributoReal")->SetTabVisible(fgts == 1);
            favorecidos("pnlFavorecidoReal", "pnlDadosFavorecidoReal", 1, 0);
            paineis({{"pnlFGTSReal", fgts == 1}, {"pnlDataExercicio", false}, {"pnlParcelaTributoReal", false}, {"pnlReceitaTributoReal", false},
                     {"pnlValorOutrasEntidadesReal", false}, {"pnlIeTributoReal", false}, {"pnlDividaAtivaTributoReal", false}});
            if (fgts == 0 && escreve)
                campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("98"));
            CarregaCamposBoleto();
        } else if (em(c, {"30", "31"})) {
            mostraSomente("pgFormaLancReal", "TabDupBancariaReal");
            favorecidos("pnlFavorecidoReal", "pnlDadosFavorecidoReal", 1, 1);
            CarregaCamposBoleto();
        } else if (em(c, {"16", "17", "18", "19", "22", "23", "24"})) {
            mostraSomente("pgFormaLancReal", "TabTributoReal");
            favorecidos("pnlFavorecidoReal", "pnlDadosFavorecidoReal", 0, 0);
            const bool gare = em(c, {"22", "23", "24"});
            // Code 19 is in neither group: it gets the tax sheet without the period, instalment or
            // revenue panels, and the period caption is then not set.
            const bool darf = em(c, {"16", "17", "18"});
            paineis({{"pnlFGTSReal", false}, {"pnlTipoServicoTributoReal", true}, {"pnlDataExercicio", darf || gare},
                     {"pnlParcelaTributoReal", gare}, {"pnlReceitaTributoReal", c == QLatin1String("18")}, {"pnlValorOutrasEntidadesReal", darf},
                     {"pnlIeTributoReal", gare}, {"pnlDividaAtivaTributoReal", gare}});
            if (darf || gare)
                C<ui::TLabel>("lblExercicio")->SetCaption(em(c, {"16", "18"}) ? s("Exercício (\"DDMMAAAA\")") : s("Exercício (\"MMAAAA\")"));
            if (em(c, {"16", "17"}))
                for (const char* n : {"lblReferenciaTributo", "dbeReferenciaTributo"})
                    habilita(n, c == QLatin1String("16"));
        } else if (em(c, {"25", "26", "27"})) {
            mostraSomente("pgFormaLancReal", "TabIpvaReal");
            favorecidos("pnlFavorecidoReal", "pnlDadosFavorecidoReal", 0, 0);
        }
        // The lines up to the end of the branch run for each code and set both states, so nothing
        // from the former form remains locked or hidden.
        visivel("pnlParcelaIpvaReal", c != QLatin1String("27"));
        habilita("dbeCodBancoFornReal", c != QLatin1String("01"));
        habilita("psqBancoReal1", c != QLatin1String("01"));
        habilita("dbCcFornReal", !em(c, {"02", "10"}));
        habilita("dbDigCcFornReal", !em(c, {"02", "10"}));
        habilita("rgTipoServicoDupReal", !em(c, {"30", "31"}));
        visivel("ckPagFGTSReal", c == QLatin1String("11"));
    } else if (banco == 409) {
        if (em(c, {"01", "02", "03", "04"})) {
            mostraSomente("pgFormaLancUnb", "TabCreditoCCUnb");
            favorecidos("pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", 1, 1);
        } else if (em(c, {"30", "31"})) {
            mostraSomente("pgFormaLancUnb", "TabDupBancariaUnb");
            favorecidos("pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", 1, 1);
            CarregaCamposBoleto();
        } else if (em(c, {"05", "06", "07"})) {
            mostraSomente("pgFormaLancUnb", "TabTributoUnb");
            favorecidos("pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", 1, 0);
            paineis({{"pnlFGTSUnb", false}, {"pnlParcelaTributoUnb", false}, {"pnlIeTributoUnb", false}, {"pnlDividaAtivaTributoUnb", false},
                     {"pnlDataExercicioUnb", true}, {"pnlValorOutrasEntidadesUnb", true}, {"pnlTipoServicoTributoUnb", true},
                     {"pnlTipoDocumentoTribUnb", c == QLatin1String("07")}});
            // Here the period is typed year first: 07 wants 202401 for January 2024, while 05 and
            // 06 want a full date such as 20240131.
            C<ui::TLabel>("lblExercicioUnb")->SetCaption(c == QLatin1String("07") ? s("Exercício (AAAAMM)") : s("Exercício (AAAAMMDD)"));
            for (const char* n : {"lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"})
                habilita(n, c != QLatin1String("05"));
        }
        visivel("pnlReceitaTributoUnb", c == QLatin1String("05"));
        visivel("psqCodPagGPSUnb", c == QLatin1String("07"));
        C<ui::TDBRadioGroup>("rgCamaraCompensacaoUnb")->SetItemEnabled(2, c == QLatin1String("01"));
        auto* servico = C<ui::TDBRadioGroup>("rgTipoServicoUnb");
        // The first four services belong to 01 and 02, the next two to 04 or to a row that has no
        // form yet. With 03 all six are disabled.
        for (int i = 0; i < 4; ++i)
            servico->SetItemEnabled(i, em(c, {"01", "02"}));
        for (int i = 4; i < 6; ++i)
            servico->SetItemEnabled(i, c == QLatin1String("04") || c.isEmpty());
    } else if (banco == 237 && leiaute_pagfor != QLatin1String("CNAB 240")) {
        // Bank 237 has two layouts. This branch takes each setting other than "CNAB 240" and has
        // to stand before the plain test for 237, which would otherwise catch it.
        layoutBradescoAntigo(c, LeiauteBradesco::FormaLancamento);
    } else if (banco == 237) {
        if (em(c, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
            mostraSomente("pgFormaLancBradesco", "TabCreditoCCBradesco");
            favorecidos("pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", 1, 1);
        } else if (em(c, {"19", "30", "31"})) {
            mostraSomente("pgFormaLancBradesco", "TabDupBancariaBradesco");
            favorecidos("pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", 1, 1);
            CarregaCamposBoleto();
        } else if (c == QLatin1String("11")) {
            mostraSomente("pgFormaLancBradesco", "TabContasTributosComCodigoBarras");
            favorecidos("pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", 1, 1);
            AlternaEntradaContaTributo(QStringLiteral("B"));
        } else if (em(c, {"16", "17", "18", "22"})) {
            mostraSomente("pgFormaLancBradesco", "TabTributoBradesco");
            favorecidos("pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", 1, 0);
            const bool gare = c == QLatin1String("22");
            paineis({{"pnlDataExercicioBradesco", true}, {"pnlTipoServicoTributoBradesco", true}, {"pnlParcelaTributoBradesco", gare},
                     {"pnlIeTributoBradesco", gare}, {"pnlDividaAtivaTributoBradesco", gare}, {"pnlHonorarioBradesco", gare},
                     {"pnlReceitaTributoBradesco", c == QLatin1String("18")}, {"pnlValorOutrasEntidadesBradesco", !gare},
                     {"pnlCodigoPagamentoBradesco", c == QLatin1String("16")}, {"pnlNumReferenciaBradesco", c == QLatin1String("16")}});
            C<ui::TLabel>("lblExercicioBradesco")->SetCaption(em(c, {"16", "18"}) ? s("Exercício (DDMMAAAA)") : s("Exercício (MMAAAA)"));
        } else if (em(c, {"25", "27"})) {
            mostraSomente("pgFormaLancBradesco", "TabIpvaBradeco");
            favorecidos("pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", 1, 0);
        } else if (em(c, {"45", "47"})) {
            // TabPix was hidden at the top of the method, so it is shown again here while the
            // other sheets are hidden by name. The active page is chosen by the pick, not here.
            C<ui::TTabSheet>("TabPix")->SetTabVisible(true);
            for (const char* t : {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "TabIpvaBradeco",
                                  "TabContasTributosComCodigoBarras"})
                C<ui::TTabSheet>(t)->SetTabVisible(false);
            const bool chave = c == QLatin1String("45");
            habilita("cxDBRG_tipo_chave_pix", chave);
            habilita("DBM_chave_pix", chave);
            habilita("DBM_pix_qrcode", !chave);
            C<ui::TDBRadioGroup>("cxDBRG_tipo_do_pagamento")->SetItemIndex(0);
        }
        for (const char* e : {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco", "lblAgFornBradesco",
                              "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"})
            habilita(e, !em(c, {"02", "10"}));
        // The same scheme with the lists of this bank: 22 is found only in the fourth, so only
        // that service can be chosen, and 45 is in none.
        botoes("rgTipoServicoBradesco",
               {{"01", "02", "03", "05", "10", "41"}, {"01", "02", "03", "10", "41"}, {"01", "02", "03", "05", "10", "30", "31", "41", "43"},
                {"16", "17", "18", "19", "21", "22", "25", "27"}, {"01", "02", "03", "04", "10", "41"}, {"01", "02", "03", "05", "10", "41"},
                {"01", "02", "03", "10", "41"}, {"01", "02", "03", "10", "41"}, {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}});
        botoes("rgTipoServicoDupBradesco", {{"30", "31"}, {"13", "30", "31"}, {"19", "28"}});
    } else if (banco == 745) {
        if (em(c, {"071", "072", "073", "083"}))
            mostraSomente("pgFormaLancCtb", "TabCreditoCCCtb");
        else if (c == QLatin1String("081")) {
            mostraSomente("pgFormaLancCtb", "TabDupBancariaCtb");
            CarregaCamposBoleto();
        }
        // Codes of this bank have three digits. Both panels are shown for the five known forms;
        // for another code they are left as they were.
        if (em(c, {"071", "072", "073", "081", "083"}))
            favorecidos("pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", 1, 1);
        visivel("pnlFilialCCCtb", c == QLatin1String("073"));
        // Asks the sheet and not the code, so the handler also runs when the sheet was left
        // visible by an earlier form.
        if (C<ui::TTabSheet>("TabCreditoCCCtb")->TabVisible())
            dbeFilialCitiBankExit(C<ui::TDBEdit>("dbeFilialCitiBank"));
    } else if (banco == 41) {
        // This bank and the next three have their own pair of methods; the tab is shown first and
        // the fields are cleaned up after it.
        MostraTabBanrisul();
        LimpaCamposBanrisul();
    } else if (banco == 422) {
        MostraTabSafra();
        LimpaCamposSafra();
    } else if (banco == 637) {
        MostraTabSofisa();
        LimpaCamposSofisa();
    } else if (banco == 756) {
        MostraTabSicoob();
        LimpaCamposSicoob();
    }

    // Must stay last: it reads which panels the branches above have just shown.
    preencheFavorecido();
}

// Fills the favoured party, drawer and payer from the title and the local company, taking the
// visibility of the panels as its guide. The steps build on one another: the general supplier data
// first, then a favoured party named on the title, and finally the emptying of fields the form
// does not show.
void TF_Titulo_Pagar_Detalhe_Modalidade::preencheFavorecido()
{
    // Step 3 fills and clears the row only while it is being inserted or edited: a call in
    // browse state (an instruction shown after its save) writes nothing.
    if (!editando())
        return;
    const bool insercao = MainTable->State() == db::dsInsert;
    // Null and empty string both count as missing, because picks leave either of them behind.
    auto vazio = [this](const char* c) { return campo(c)->IsNull() || campo(c)->AsString().isEmpty(); };
    auto algum = [this](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            if (mostrado(n))
                return true;
        return false;
    };
    // 1
    if (insercao && vazio("RAZAO_SOCIAL_FAVORECIDO")
        && algum({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander", "pnlFavorecidoUnb",
                  "pnlFavorecidoCtb", "PnlFavorecidoSicoob", "TabBradesco", "TabBradescoCNAB240", "TabHSBC"}))
        campo("RAZAO_SOCIAL_FAVORECIDO")->SetValue(titulo("RAZAO_SOCIAL_FORNECEDOR"));
    // 2
    const bool itau = mostrado("pnlFavorecidoItau");
    // The drawer and payer defaults belong to this panel only, and unlike the supplier defaults
    // they also apply while an existing row is edited.
    if (itau) {
        // The query is closed before the parameter changes and opened again, so that it returns
        // the company of the current title and not the one read earlier.
        Q_EmpresaLocal->Close();
        Q_EmpresaLocal->ParamByName(QStringLiteral("codigo_empresa")).SetValue(titulo("CODIGO_EMPRESA_LOCAL"));
        Q_EmpresaLocal->Open();
        if (vazio("RAZAO_SOCIAL_SACADOR"))
            campo("RAZAO_SOCIAL_SACADOR")->SetValue(campo("RAZAO_SOCIAL_FAVORECIDO")->Value());
        // The blank name decides for all three payer fields, so name, person type and document
        // come from the same company. If no company is found they stay as they are.
        if (!Q_EmpresaLocal->IsEmpty() && vazio("RAZAO_SOCIAL_PAGADOR")) {
            campo("RAZAO_SOCIAL_PAGADOR")->SetValue(Q_EmpresaLocal->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value());
            campo("TIPO_PESSOA_PAGADOR")->SetValue(Q_EmpresaLocal->FieldByName(QStringLiteral("TIPO_PESSOA"))->Value());
            campo("CNPJ_CPF_PAGADOR")->SetValue(Q_EmpresaLocal->FieldByName(QStringLiteral("CGC"))->Value());
        }
    }
    // 3
    if (insercao && vazio("CNPJ_CPF_FAVORECIDO")
        && algum({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb", "pnlDadosFavorecidoCtb",
                  "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        // Person type and document are replaced together, since the type says how the number is to
        // be read.
        campo("TIPO_PESSOA_FAVORECIDO")->SetValue(titulo("TIPO_PESSOA_FORNECEDOR"));
        campo("CNPJ_CPF_FAVORECIDO")->SetValue(titulo("CGC_FORNECEDOR"));
    }
    // 4
    if (itau && vazio("CNPJ_CPF_SACADOR")) {
        // Copies from the row and not from the title, so it takes over a favoured party the user
        // has typed.
        campo("TIPO_PESSOA_SACADOR")->SetValue(campo("TIPO_PESSOA_FAVORECIDO")->Value());
        campo("CNPJ_CPF_SACADOR")->SetValue(campo("CNPJ_CPF_FAVORECIDO")->Value());
    }
    // 5
    if (insercao && titulo("CODIGO_FAVORECIDO").toDouble() != 0) {
        // A favoured party on the title outranks the supplier, on new rows only. The values are
        // overwritten without a test for blanks, so even a bank just set by the pick gives way:
        // form 01 of bank 356 stores 356, and this step replaces it with the party's own bank.
        auto texto = [this](const char* c) { return titulo(c).toString(); };
        campo("TIPO_PESSOA_FAVORECIDO")->SetAsString(texto("TIPO_PESSOA_FAVORECIDO_CCE"));
        campo("CNPJ_CPF_FAVORECIDO")->SetAsString(texto("CGC_FAVORECIDO"));
        campo("CODIGO_BANCO_FORNECEDOR")->SetAsString(texto("CODIGO_BANCO_FAVORECIDO_CCE"));
        campo("CODIGO_AGENCIA_FORNECEDOR")->SetAsString(texto("AGENCIA_FAVORECIDO_CCE"));
        campo("CONTA_CORRENTE_FORNECEDOR")->SetAsString(texto("CONTA_FAVORECIDO_CCE"));
        campo("DIGITO_AGENCIA_FORNECEDOR")->SetAsString(texto("DIGITO_AGENCIA_CCE"));
        campo("DIGITO_CONTA_FORNECEDOR")->SetAsString(texto("DIGITO_CONTA_FAVORECIDO_CCE"));
        campo("RAZAO_SOCIAL_FAVORECIDO")->SetAsString(texto("RAZAO_FAVORECIDO"));
    }
    // 6, 7
    if (!insercao)
        return;
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    // Names for each bank the control that must be shown for the name and the one for the document
    // to be kept. Some banks use a single control for both, and for 237 it depends on the file
    // layout.
    const QHash<int, std::pair<const char*, const char*>> controles{
        {1, {"pnlFavorecidoBB", "pnlDadosFavorecidoBB"}},
        {33, {"pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"}},
        {41, {"PnlBanrisulFavorecido", "PnlBanrisulFavorecido"}},
        {237, cnab240 ? std::pair{"pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"} : std::pair{"TabBradesco", "TabBradesco"}},
        {341, {"pnlFavorecidoItau", "pnlDadosFavorecidoItau"}},
        {356, {"pnlFavorecidoReal", "pnlDadosFavorecidoReal"}},
        {399, {"TabHSBC", "TabHSBC"}},
        {409, {"pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"}},
        {422, {"PnlSafraFavorecido", "PnlSafraFavorecido"}},
        {637, {"pnlSofisaFavorecido", "pnlSofisaFavorecido"}},
        {745, {"pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"}},
        {756, {"PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"}},
    };
    // A bank outside the table keeps what the earlier steps filled in.
    if (!controles.contains(banco))
        return;
    const auto [nome, documento] = controles.value(banco);
    // Runs after the filling steps so that it can undo them for forms that do not show the party.
    // Bank 1 with form 16 hides both panels, and name, person type and document are emptied. With
    // form 11 only the document panel is hidden, so the name stays.
    if (!campo("RAZAO_SOCIAL_FAVORECIDO")->IsNull() && !mostrado(nome))
        campo("RAZAO_SOCIAL_FAVORECIDO")->SetAsString(QString());
    if (!campo("CNPJ_CPF_FAVORECIDO")->IsNull() && !mostrado(documento)) {
        // The person type goes with the document, as it did when the two were filled in.
        campo("TIPO_PESSOA_FAVORECIDO")->SetAsString(QString());
        campo("CNPJ_CPF_FAVORECIDO")->SetAsString(QString());
    }
}

} // namespace quira
