// The barcode layouts of a bank: the type dialog with its fields grouped by kind, the field dialog
// (order of a new field, the column check on leaving and on saving), and the copy of a type to
// another bank in a unit of work of its own. Fixture: banks 1, 237 and 341; type 5 of bank 1 (the
// default, two barcode fields of orders 1 and 2 and one of order 5, one typeable-line field),
// type 6 of bank 1 without fields. On the engine QUIRA_DB_ENGINE names.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Config_Boleto.h"
#include "module/payables/U_Copia_Config_Boleto.h"
#include "module/payables/U_TipoCodBar.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace quira::test {
namespace {

// Drives the barcode layout dialogs against a new test database, with a modal driver acting in
// place of a user. The fixture holds the list of types open and hands it to the type dialog; abre
// opens that dialog, runs the test's callback inside it and passes a field dialog opened from
// there to the handler in campo. Message boxes a test expects are queued in dialogos before the
// action that raises them. Results are read back from the tables through valor and campos, so the
// checks rest on what was stored. The copy tests run another dialog on the same fixture.
QString u(const char* t) { return QString::fromUtf8(t); }

// The orders are chosen so that wrong ways of numbering a new field show up. For type 5 the
// highest kind-0 order plus one is 6, while counting the kind-0 rows would give 4 and taking the
// highest order of both kinds would give 10.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (5, 1, 'Cobrança BB', 1);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (6, 1, 'Sem campos', 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (1, 5, 1, 1, 'Moeda', 'MOEDA', 4, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (2, 5, 1, 2, 'Dígito', 'DIGITO_CODIGO_BARRA', 5, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (3, 5, 1, 5, 'Livre', 'CAMPO_LIVRE', 20, 25, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (4, 5, 1, 9, 'Valor', 'VALOR_DOCUMENTO', 38, 10, 1);
)SQL";

// Holds the connection, the list of types and the type dialog for one test. The raw pointers are
// released by hand in TearDown, whose order matters; the copy tests derive from this class to get
// the same data.
class LeiauteCodBarTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        banco_ = createTestDatabase(TestContent::Schema);
        // The rows go in before any query is opened, so the list opened at the end of SetUp
        // already holds types 5 and 6.
        banco_->session().executeScript(QString::fromUtf8(Fixture));
        // The queries here find their connection by the name Data_Base, so this object has to
        // exist, attached to the test session, before the first of them opens.
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(&banco_->session());
        // The bank record screen's list of the bank's types, as that screen keeps it.
        tipos_ = new db::Query;
        tipos_->SetDatabaseName(QStringLiteral("Data_Base"));
        tipos_->SQL().SetText(QStringLiteral("SELECT t.* --PRG# 3467\n FROM QUIRA_FIN.TIPO_CODBAR t WHERE t.codigo_banco = :codigo_banco "
                                             "ORDER BY t.id_tipo_codbar"));
        // The list is limited to bank 1, which is why AfterInsert gives new rows the same bank:
        // with another one they would not belong to the list on the next opening.
        tipos_->ParamByName(QStringLiteral("codigo_banco")).SetAsInteger(1);
        auto* upd = new db::UpdateSql(tipos_);
        upd->InsertSQL().SetText(QStringLiteral("INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                                                "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)"));
        // The row is found by the OLD_ parameter, the key as it was read, and neither key nor bank
        // is among the columns written.
        upd->ModifySQL().SetText(QStringLiteral("UPDATE QUIRA_FIN.TIPO_CODBAR SET DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO "
                                                "WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
        upd->DeleteSQL().SetText(QStringLiteral("DELETE FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
        // With cached updates a posted row waits in the dataset until it is applied through the
        // three statements above. A test that finds the row by SQL therefore also proves that the
        // dialog applied it.
        tipos_->SetCachedUpdates(true);
        tipos_->SetUpdateObject(upd);
        // Fills what the user does not type. The key comes from the sequence, whose first value in
        // the test database is 1000, so generated types are looked up as 1000 and 1001 and do not
        // collide with the fixture's 5 and 6.
        tipos_->AfterInsert = [](db::Dataset& d) {
            d.FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TIPO_CODBAR")));
            d.FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(1);
            d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(0);
        };
        ds_ = new db::DataSource(tipos_);
        ds_->SetDataSet(tipos_);
        tipos_->Open();
        // The dialog is created over the data source once the list is open, and one instance
        // serves every abre call of a test.
        tela_ = ui::TForm::Create<TF_TipoCodBar>(nullptr, ds_);
    }
    void TearDown() override
    {
        // Taken down from the top: the driver first, so nothing runs a form any more, then the
        // dialog, the query it works on, the named connection and last the database whose session
        // that connection uses.
        ui::Application().SetModalDriver(nullptr);
        if (tela_)
            tela_->Free();
        // Also the end for the update object and ds_, which were constructed on tipos_ and have no
        // delete of their own here.
        delete tipos_;
        base_.reset();
        banco_.reset();
        UiTest::TearDown();
    }
    // Turns the single value of a query into text so that numbers, strings and nulls are compared
    // in one way. Null becomes "<null>", which keeps it apart from an empty string.
    QString valor(const QString& sql)
    {
        const db::Value v = banco_->session().queryValue(sql);
        switch (v.type) {
        case db::ValueType::Null: return QStringLiteral("<null>");
        case db::ValueType::Integer: return QString::number(v.i);
        case db::ValueType::Float: return QString::number(v.f, 'g', 12);
        default: return v.s;
        }
    }
    // The fields of a type as "kind:order:column" in kind and order.
    QString campos(int tipo)
    {
        QStringList l;
        db::Query q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        // The row's own key closes the sort, so two fields of equal kind and order still come out
        // in a fixed sequence and the joined text can be compared literally.
        q.SQL().SetText(QStringLiteral("SELECT TIPO, ORDEM, NOME_CAMPO FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = %1 "
                                       "ORDER BY TIPO, ORDEM, SEQUENCIAL_CONFIG_BOLETO").arg(tipo));
        q.Open();
        // A type without fields never enters the loop and yields an empty string. For the
        // fixture's type 5 the first entry is "0:1:MOEDA".
        for (q.First(); !q.Eof(); q.Next())
            l << QStringLiteral("%1:%2:%3").arg(q.Fields(0)->AsString(), q.Fields(1)->AsString(), q.Fields(2)->AsString());
        return l.join(u' ');
    }
    // Opens the type dialog on type `id` (0: a new type) and runs `naTela` in it; a field dialog
    // it opens is handed to `campo`.
    void abre(int id, const std::function<void(TF_TipoCodBar&)>& naTela)
    {
        // The dialog changes the list's current row, so the cursor must be on the type first. A
        // failed assertion leaves abre alone, not the calling test.
        if (id)
            ASSERT_TRUE(tipos_->Locate(QStringLiteral("ID_TIPO_CODBAR"), id));
        // Without this flag a dialog that failed to open would skip the callback and every check
        // in it, and the test would pass.
        bool visto = false;
        // Called for each form run modally, the nested ones too; comparing addresses tells the
        // type dialog from a form opened on top of it.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            if (&form == tela_) {
                visto = true;
                naTela(*tela_);
                // The callback may have closed the dialog itself; otherwise it is closed here so
                // that the modal call returns to the test.
                if (tela_->isVisible())
                    tela_->Close();
                return;
            }
            // abre does not reset campo between calls, so a test assigns it anew before each
            // opening of the field dialog. With no handler the form is simply closed.
            if (campo)
                campo(form);
            if (form.isVisible())
                form.Close();
        });
        if (id)
            tela_->AlteraRegistro(tipos_);
        else
            tela_->NovoRegistro(tipos_);
        EXPECT_TRUE(visto);
        ui::Application().SetModalDriver(nullptr);
    }

    ui::TScopedDialogs dialogos;
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Database> base_;
    db::Query* tipos_ = nullptr;
    db::DataSource* ds_ = nullptr;
    TF_TipoCodBar* tela_ = nullptr;
    std::function<void(ui::TForm&)> campo;
};

TEST_F(LeiauteCodBarTest, FieldsGroupedByKindAndTheOrderOfANewField)
{
    abre(5, [&](TF_TipoCodBar& t) {
        auto& grupos = t.grdCfgBoletoDBTableView1->DataController().Groups();
        // Two groups come from the two kinds among the four rows: three of kind 0 in group 0 and
        // the single typeable-line field in group 1.
        ASSERT_EQ(grupos.GroupCount(), 2);
        EXPECT_EQ(grupos.GroupDisplayText(0), u("Código Barra"));
        EXPECT_EQ(grupos.GroupRowCount(0), 3);
        EXPECT_EQ(grupos.GroupDisplayText(1), u("Linha Digitável"));
        EXPECT_TRUE(grupos.Expanded(0) && grupos.Expanded(1));
        EXPECT_FALSE(t.grdCfgBoleto->Site()->isRowHidden(3));
        // Rows count from 0 across the groups, so row 3 is the fourth one, the only member of
        // group 1. Collapsing that group has to hide it.
        grupos.SetExpanded(1, false);
        EXPECT_TRUE(t.grdCfgBoleto->Site()->isRowHidden(3));
        // Stored kind-0 orders 1, 2 and 5 (the typeable line's 9 does not count): the new field is 6.
        campo = [&](ui::TForm& f) {
            auto* c = dynamic_cast<TF_Config_Boleto*>(&f);
            ASSERT_TRUE(c);
            db::Query* q = c->MainTable;
            EXPECT_EQ(q->FieldByName(QStringLiteral("ORDEM"))->AsInteger(), 6);
            EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO"))->AsInteger(), 0);
            // The column name goes into the record and into the edit, because the exit handler is
            // called directly and nothing is really typed.
            q->FieldByName(QStringLiteral("NOME_CAMPO"))->SetAsString(QStringLiteral("NOSSO_NUMERO"));
            c->DBEdit2->SetText(QStringLiteral("NOSSO_NUMERO"));
            c->DBEdit2Exit(c->DBEdit2);   // a new field takes the column as its description
            q->FieldByName(QStringLiteral("POSICAO"))->SetAsInteger(26);
            q->FieldByName(QStringLiteral("TAMANHO"))->SetAsInteger(11);
            c->B_GravaClick(c->B_Grava);
        };
        t.ChamaCadastroConfigBoleto(t.bt_Adiciona);
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM QUIRA_FIN.CONFIG_BOLETO WHERE NOME_CAMPO = 'NOSSO_NUMERO'")), QStringLiteral("NOSSO_NUMERO"));
        // The grid shows it at once, the field that was current is current again.
        EXPECT_EQ(t.Q_Config_Boleto->RecordCount(), 5);
        EXPECT_EQ(t.Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->AsInteger(), 1);
    });
    EXPECT_EQ(campos(5), QStringLiteral("0:1:MOEDA 0:2:DIGITO_CODIGO_BARRA 0:5:CAMPO_LIVRE 0:6:NOSSO_NUMERO 1:9:VALOR_DOCUMENTO"));
    // A type without kind-0 fields: order 1.
    abre(6, [&](TF_TipoCodBar& t) {
        campo = [&](ui::TForm& f) {
            EXPECT_EQ(static_cast<TF_Config_Boleto&>(f).MainTable->FieldByName(QStringLiteral("ORDEM"))->AsInteger(), 1);
            // Drops the inserted row once its order has been read; the empty result for type 6
            // below depends on it.
            forms::CancelPendingEdit(static_cast<TF_Config_Boleto&>(f).MainTable);
        };
        t.ChamaCadastroConfigBoleto(t.bt_Adiciona);
    });
    EXPECT_EQ(campos(6), QString());
}

TEST_F(LeiauteCodBarTest, OnlyTheSlipsOwnColumnsAsTheDictionarySpellsThem)
{
    struct Caso {
        const char* nome;
        bool aceito;
    } casos[] = {
        {"VALOR_DOCUMENTO", true},           {"CAMPO_LIVRE", true},
        {"valor_documento", false},          // the comparison is exact
        {"SEQUENCIAL_TITULO_PAGAR", false},  // a column of the instruction, but not the slip's
        {"VALOR", false},                    {"NAO_EXISTE", false},
        {"", false},
    };
    // Type 6 starts without fields, so whatever campos finds at the end came from an accepted
    // case.
    abre(6, [&](TF_TipoCodBar& t) {
        for (const Caso& k : casos) {
            campo = [&](ui::TForm& f) {
                auto* c = dynamic_cast<TF_Config_Boleto*>(&f);
                db::Query* q = c->MainTable;
                q->FieldByName(QStringLiteral("NOME_CAMPO"))->SetAsString(u(k.nome));
                q->FieldByName(QStringLiteral("POSICAO"))->SetAsInteger(1);
                q->FieldByName(QStringLiteral("TAMANHO"))->SetAsInteger(1);
                // Saving leaves the active control first. Making the column edit active is what
                // brings the second warning counted on below.
                c->SetActiveControl(c->DBEdit2);
                c->DBEdit2->SetText(u(k.nome));
                // An empty name is left out here: its case expects one message in all, the refusal
                // on saving, where a wrong name expects three.
                if (!k.aceito && *k.nome) {
                    dialogos->ExpectMessage(ui::mtError, u("Nome de Campo Inválido!"), ui::mrOk);   // leaving: a warning only
                    c->DBEdit2Exit(c->DBEdit2);
                    // The warning must have been used up by leaving the field, or it could stand
                    // in for one of the messages that saving is expected to raise.
                    EXPECT_EQ(dialogos->PendingCount(), 0);
                }
                if (k.aceito) {
                    c->B_GravaClick(c->B_Grava);
                    return;
                }
                // Saving leaves the field first (its warning again), then refuses.
                if (*k.nome)
                    dialogos->ExpectMessage(ui::mtError, u("Nome de Campo Inválido!"), ui::mrOk);
                dialogos->ExpectMessage(ui::mtError, u("Nome de Campo Inválido!"), ui::mrOk);
                EXPECT_THROW(c->B_GravaClick(c->B_Grava), EAbort) << k.nome;
                EXPECT_EQ(q->State(), db::dsInsert) << k.nome;   // the dialog keeps what was typed
                forms::CancelPendingEdit(q);
            };
            t.ChamaCadastroConfigBoleto(t.bt_Adiciona);
        }
    });
    // Orders 1 and 2 follow each other although five refused fields were tried after them, and
    // none of those five left a row.
    EXPECT_EQ(campos(6), QStringLiteral("0:1:VALOR_DOCUMENTO 0:2:CAMPO_LIVRE"));
}

TEST_F(LeiauteCodBarTest, AFieldAddedToANewTypeSavesTheTypeFirst)
{
    abre(0, [&](TF_TipoCodBar& t) {
        // Only the description is typed; key, bank and default mark come from the AfterInsert
        // handler set in SetUp.
        tipos_->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Novo"));
        campo = [&](ui::TForm& f) {
            auto* c = static_cast<TF_Config_Boleto*>(&f);
            c->MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->SetAsString(QStringLiteral("MOEDA"));
            c->B_GravaClick(c->B_Grava);
        };
        t.ChamaCadastroConfigBoleto(t.bt_Adiciona);
        // The state is dsEdit and no longer dsInsert: adding the field stored the type, whose key
        // the field row refers to, and the dialog went on editing the stored row.
        EXPECT_EQ(tipos_->State(), db::dsEdit);
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO || '/' || CODIGO_BARRA_PADRAO FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1000")),
              QStringLiteral("Novo/0"));
    EXPECT_EQ(campos(1000), QStringLiteral("0:1:MOEDA"));
}

// Adds one helper to the fixture. The type dialog is created as well but stays unopened, and the
// list of types is not what the copy is checked against.
class CopiaConfigBoletoTest : public LeiauteCodBarTest {
protected:
    // Copies type `tipo` to the bank typed as `destino`.
    void copia(int tipo, const QString& destino)
    {
        auto* c = ui::TForm::Create<TF_Copia_Config_Boleto>(nullptr);
        // The source is passed through public fields before any handler runs. Bank 1 is fixed
        // because both types of the fixture belong to it.
        c->codigoBancoOrigem = 1;
        c->idTipoCodBarOrigem = tipo;
        c->edtBanco->SetText(destino);
        // The form is not shown, so leaving the bank edit has to be called by hand before the OK
        // button, in the order a user would cause.
        c->edtBancoExit(c->edtBanco);
        c->B_OKClick(c->B_OK);
        c->Free();
    }
};

TEST_F(CopiaConfigBoletoTest, TheTypeAndItsFieldsWithoutTheDefaultMark)
{
    copia(5, QStringLiteral("237"));
    copia(6, QStringLiteral("341"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || '/' || DESCRICAO || '/' || CODIGO_BARRA_PADRAO FROM QUIRA_FIN.TIPO_CODBAR "
                                   "WHERE ID_TIPO_CODBAR = 1000")),
              u("237/Cobrança BB/0"));
    EXPECT_EQ(campos(1000), QStringLiteral("0:1:MOEDA 0:2:DIGITO_CODIGO_BARRA 0:5:CAMPO_LIVRE 1:9:VALOR_DOCUMENTO"));
    // The bank is stored in the field rows too. Counting all 4 under bank 237 shows that the copy
    // replaced the source's bank 1 there and not only in the type.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1000 AND CODIGO_BANCO = 237")), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || '/' || DESCRICAO FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1001")),
              QStringLiteral("341/Sem campos"));
    EXPECT_EQ(campos(1001), QString());
}

TEST_F(CopiaConfigBoletoTest, AnUnknownDestinationOrAFailureWritesNothing)
{
    dialogos->ExpectMessage(ui::mtWarning, u("Banco Destino informado (999) não encontrado !\r\nInforme um Banco válido!"), ui::mrOk,
                            u(".:: Advertência ::."));
    copia(5, QStringLiteral("999"));
    // Only one of type 5's four fields is of kind 1, so the type and the other three rows would be
    // accepted. The counts of 2 and 4 below prove that nothing of a half-done copy remains.
    addRefusingTrigger(banco_->session(), QStringLiteral("RECUSA_CAMPO"), QStringLiteral("QUIRA_FIN.CONFIG_BOLETO"), QStringLiteral("INSERT"),
                       QStringLiteral("campo recusado"), QStringLiteral("NEW.TIPO = 1"));
    dialogos->ExpectMessageContaining(u("Problemas ao Copiar Tipo. Processo Cancelado!\r\n\r\n"), ui::mrOk);
    copia(5, QStringLiteral("237"));
    EXPECT_NE(dialogos->Shown().back().text.indexOf(QStringLiteral("campo recusado")), -1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TIPO_CODBAR")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CONFIG_BOLETO")), QStringLiteral("4"));
    // After the failure the connection must not be left inside a transaction, or later work on it
    // would join the failed one.
    EXPECT_FALSE(base_->InTransaction());
}

TEST_F(CopiaConfigBoletoTest, AnotherPendingEditOfTheConnectionStaysPending)
{
    base_->StartTransaction();
    // An unrelated change waiting in the connection's open transaction. The copy may neither
    // commit it nor roll it back.
    banco_->session().execute(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET NOME = 'Pendente' WHERE CODIGO_BANCO = 341"));
    copia(6, QStringLiteral("237"));
    ASSERT_TRUE(base_->InTransaction());
    // Read before the rollback, to show that the copy itself went through while the other change
    // was still waiting.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237")), QStringLiteral("1"));
    base_->Rollback();
    // The old name returns only if the copy did not commit the outer transaction along with its
    // own rows.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 341")), u("Itaú"));
}

} // namespace
} // namespace quira::test
