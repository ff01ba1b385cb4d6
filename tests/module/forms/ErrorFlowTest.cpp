// A record screen's failed save as the user meets it: the error leaves the save through the
// button's click, reaches the error dialog installed as the application's handler, and the
// screen stays open with the record in edit.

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
    }

    FormsTestDatabase db;
    ui::TScopedDialogs dialogs;
    db::Query Q_Conta;
    db::UpdateSql Upd_Conta;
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
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("UNIQUE constraint failed: QUIRA_FIN.TESTE_CONTA.ID"));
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

} // namespace
} // namespace quira::test
