// A record screen's failed save as the user meets it: the error leaves the save through the
// button's click, reaches the error dialog installed as the application's handler, and the
// screen stays open with the record in edit. Also the errors raised while a window comes back
// from a modal show above it (the error dialog itself, a lookup dialog): each is shown with its
// own text and the show that ended gives its caller its result.

#include "AccountWindow.h"
#include "FormsTestDatabase.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "module/forms/C_DetailGrid2.h"
#include "module/foundation/U_Erro.h"
#include "module/foundation/U_ProcessarContabilizacaoInconsistencia.h"

namespace quira::test {
namespace {

class TF_Lancamento : public TF_DetailGrid2 {
public:
    explicit TF_Lancamento(QObject* owner)
        : TF_DetailGrid2(owner, QStringLiteral("F_Lancamento"),
                         forms::FormClass(QStringLiteral("TF_Lancamento"), QStringLiteral("TF_DetailGrid2")))
    {
        // The accounting is posted with the record, in the same transaction.
        OnCommit = [this](bool) {
            if (!contabiliza)
                return;
            db::Query posting;
            posting.SetDatabaseName(QStringLiteral("Data_Base"));
            posting.SQL().Add(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE(1, 'CONTA', "
                                             ":ID, 'CONTA-' || :ID, 'Conta contábil inexistente'); END;"));
            posting.ParamByName(QStringLiteral("ID")).SetAsString(MainTable->FieldByName(QStringLiteral("ID"))->AsString());
            posting.ExecSQL();
        };
    }
    bool contabiliza = false;
};

class ErrorFlowTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        db.createAccounts();
        db.prepareAccountQuery(Q_Conta, Upd_Conta);
        ui::Application().CreateForm(F_Erro);
        ui::Application().OnException = [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); };
        form = ui::TForm::Create<TF_Lancamento>(&ui::Application());
    }
    void TearDown() override
    {
        ui::Application().OnException = nullptr;
        UiTest::TearDown();
        F_Erro = nullptr;
        F_PesquisaGlobal2 = nullptr;
    }

    // The OK window over the accounts without a cache: each post is written at once.
    TF_Conta_Janela* janelaDireta()
    {
        db.prepareAccountQuery(Q_Direta, Upd_Direta, false);
        return ui::TForm::Create<TF_Conta_Janela>(&ui::Application());
    }

    FormsTestDatabase db;
    ui::TScopedDialogs dialogs;
    db::Query Q_Conta;
    db::UpdateSql Upd_Conta;
    db::Query Q_Direta;
    db::UpdateSql Upd_Direta;
    TF_Lancamento* form = nullptr;
};

TEST_F(ErrorFlowTest, FailingStatementOfASaveReachesTheErrorDialogWithTheServersWording)
{
    QStringList mensagens;
    ui::Application().SetModalDriver([&](ui::TForm& shown) {
        if (auto* erro = dynamic_cast<TF_Erro*>(&shown)) {
            mensagens << erro->Memo1->Text();
            erro->SpeedButton1->click();
            return;
        }
        Q_Conta.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
        Q_Conta.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Duplicada"));
        form->B_Grava->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Q_Conta.State(), db::dsEdit);
        dialogs->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        form->B_Sair->click();
    });
    form->NovoRegistro(&Q_Conta);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Registro já cadastrado (QUIRA_FIN.TESTE_CONTA.ID).")});
    EXPECT_EQ(F_Erro->sMensagemTecnica, FormsTestDatabase::duplicateAccountError());
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 1);
}

TEST_F(ErrorFlowTest, AccountingFailureInsideTheSaveIsListedAndTheSaveRolledBack)
{
    form->contabiliza = true;
    QStringList listadas;
    ui::Application().SetModalDriver([&](ui::TForm& shown) {
        if (auto* lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&shown)) {
            for (lista->Q_Inconsistencia->First(); !lista->Q_Inconsistencia->Eof(); lista->Q_Inconsistencia->Next())
                listadas << lista->Q_Inconsistencia->FieldByName(QStringLiteral("CHAVE"))->AsString();
            lista->B_Sair->click();
            return;
        }
        ASSERT_EQ(&shown, form) << "unexpected form " << shown.Name().toStdString();
        Q_Conta.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
        Q_Conta.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Nova"));
        form->B_Grava->click();
        EXPECT_TRUE(form->isVisible());
        dialogs->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        form->B_Sair->click();
    });
    form->NovoRegistro(&Q_Conta);
    EXPECT_EQ(listadas, QStringList{QStringLiteral("CONTA-7")});
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 1);
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO")), 0);
}

// A record the database refuses is shown once: closing the error box brings the window back
// with the record still open and what the user typed in it, to be corrected and saved.
TEST_F(ErrorFlowTest, RefusedRecordOfTheOkWindowIsShownOnceAndKeptForCorrection)
{
    auto* janela = janelaDireta();
    QStringList mensagens;
    ui::Application().SetModalDriver([&](ui::TForm& shown) {
        if (auto* erro = dynamic_cast<TF_Erro*>(&shown)) {
            mensagens << erro->Memo1->Text();
            // Were the refusal to come back with the window, it would never end by itself.
            if (mensagens.size() > 3)
                Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
            erro->SpeedButton1->click();
            return;
        }
        ASSERT_EQ(&shown, janela) << "unexpected form " << shown.Name().toStdString();
        Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
        Q_Direta.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Duplicada"));
        janela->B_OK->click();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(Q_Direta.State(), db::dsInsert);
        EXPECT_EQ(Q_Direta.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
        EXPECT_EQ(Q_Direta.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Duplicada"));
        EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 1);
        // The correction is saved and the next record opened.
        Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
        janela->B_OK->click();
        EXPECT_EQ(Q_Direta.State(), db::dsInsert);
        janela->B_Cancela->click();
    });
    janela->NovoRegistro(&Q_Direta);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Registro já cadastrado (QUIRA_FIN.TESTE_CONTA.ID).")});
    EXPECT_EQ(db.text(QStringLiteral("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 2")), QStringLiteral("Duplicada"));
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 2);
    EXPECT_FALSE(F_Erro->Modal());
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);

    // A later error of another screen shows its own text.
    auto* outra = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Outra"));
    auto* botao = new ui::TButton(outra, QStringLiteral("B_Falha"), QStringLiteral("Falha"));
    botao->OnClick = [](QObject*) { throw Exception(QStringLiteral("Conta bloqueada para lançamentos.")); };
    outra->Show();
    botao->click();
    EXPECT_EQ(mensagens.value(1), QStringLiteral("Conta bloqueada para lançamentos."));
}

// A lookup opened from the window while a record is half typed: when it closes, the window comes
// back with the record still open, unposted, holding what was typed and the chosen value.
TEST_F(ErrorFlowTest, LookupClosingOverAHalfTypedRecordLeavesItOpenWithTheChosenValue)
{
    ui::Application().CreateForm(F_PesquisaGlobal2);
    auto* janela = janelaDireta();
    QStringList mensagens;
    ui::Application().SetModalDriver([&](ui::TForm& shown) {
        if (auto* erro = dynamic_cast<TF_Erro*>(&shown)) {
            mensagens << erro->sMensagemTecnica;
            if (mensagens.size() > 3)
                Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
            erro->SpeedButton1->click();
            return;
        }
        if (&shown == F_PesquisaGlobal2) {
            F_PesquisaGlobal2->B_OK->click();   // the first row, account 1 "Caixa"
            return;
        }
        ASSERT_EQ(&shown, janela) << "unexpected form " << shown.Name().toStdString();
        Q_Direta.FieldByName(QStringLiteral("VALOR"))->SetAsFloat(5);   // no key yet
        janela->B_Pesquisa->click();
        EXPECT_EQ(janela->escolhido.toString(), QStringLiteral("Caixa"));
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(Q_Direta.State(), db::dsInsert);
        EXPECT_EQ(Q_Direta.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 5.0);
        EXPECT_EQ(Q_Direta.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Caixa"));
        EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 1);
        Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
        janela->B_OK->click();
        janela->B_Cancela->click();
    });
    janela->NovoRegistro(&Q_Direta);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db.text(QStringLiteral("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 3")), QStringLiteral("Caixa"));
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 2);
    EXPECT_FALSE(F_PesquisaGlobal2->Modal());
}

} // namespace
} // namespace quira::test
