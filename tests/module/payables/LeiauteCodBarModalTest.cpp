// The barcode-type dialog, its field dialog and the copy dialog in real modal message loops on a
// private X display, driven by a user acting on the form in front: a field added to a type through
// "Adiciona" and saved, and the type copied to another bank. On the engine QUIRA_DB_ENGINE names.

#include "tests/platform/ui/DisplayTestSupport.h"
#include "tests/support/ModalUser.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/payables/U_Config_Boleto.h"
#include "module/payables/U_Copia_Config_Boleto.h"
#include "module/payables/U_TipoCodBar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace quira::test {
namespace {

// Initialised at namespace scope, so the display is requested during static initialisation, before
// a fixture's SetUp runs.
const bool onDisplay = RequestDisplay();

class LeiauteCodBarModal : public ui::test::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here. TearDown still runs after a skip, which is why the raw pointers start as null.
        if (IsSkipped())
            return;
        database::registerPackages();
        banco_ = createTestDatabase(TestContent::Schema);
        // Type 5 of bank 1 starts without fields and bank 237 without types, so rows found there
        // later can only come from the dialogs.
        banco_->session().executeScript(QStringLiteral(
            "INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');"
            "INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');"
            "INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (5, 1, 'Cobrança', 1);"));
        // The query below finds its connection through this name, so both strings must match.
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(&banco_->session());
        tipos_ = new db::Query;
        tipos_->SetDatabaseName(QStringLiteral("Data_Base"));
        tipos_->SQL().SetText(QStringLiteral("SELECT t.* FROM QUIRA_FIN.TIPO_CODBAR t WHERE t.codigo_banco = 1 ORDER BY t.id_tipo_codbar"));
        auto* upd = new db::UpdateSql(tipos_);
        // The key appears only in the WHERE clause: an edit can change the description and the
        // default flag, never the type's id.
        upd->ModifySQL().SetText(QStringLiteral("UPDATE QUIRA_FIN.TIPO_CODBAR SET DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO "
                                                "WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
        tipos_->SetCachedUpdates(true);
        tipos_->SetUpdateObject(upd);
        auto* ds = new db::DataSource(tipos_);
        ds->SetDataSet(tipos_);
        tipos_->Open();
        tela_ = ui::TForm::Create<TF_TipoCodBar>(nullptr, ds);
    }
    void TearDown() override
    {
        // Teardown runs from user to used: the form works on the query, the query on the named
        // database, and that on the test database's session.
        if (tela_)
            tela_->Free();
        delete tipos_;
        base_.reset();
        banco_.reset();
        DisplayTest::TearDown();
    }
    QString valor(const QString& sql) { return banco_->session().queryValue(sql).s; }

    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Database> base_;
    db::Query* tipos_ = nullptr;
    TF_TipoCodBar* tela_ = nullptr;
};

TEST_F(LeiauteCodBarModal, AFieldAddedThroughTheTypeDialogAndTheTypeCopied)
{
    int passo = 0;
    {
        // The callback acts once per call, with passo choosing the step; false asks for another
        // call and true ends the script. It must be in place before AlteraRegistro, which does not
        // return until the dialog closes.
        Usuario usuario([&](ui::TForm& frente) {
            switch (passo++) {
            case 0:
                EXPECT_EQ(&frente, tela_);
                clica(frente, "bt_Adiciona");
                return false;
            case 1: {
                auto* c = dynamic_cast<TF_Config_Boleto*>(&frente);
                EXPECT_TRUE(c);
                // EXPECT_TRUE records a failure but carries on, and ASSERT macros cannot be used
                // in a lambda that returns bool, so the null cast needs its own exit.
                if (!c)
                    return true;
                db::Query* q = c->MainTable;
                q->FieldByName(QStringLiteral("NOME_CAMPO"))->SetAsString(QStringLiteral("CAMPO_LIVRE"));
                // Position 20 with length 25 covers 20 to 44. ORDEM is not filled in here, yet the
                // check after the dialog expects 1.
                q->FieldByName(QStringLiteral("POSICAO"))->SetAsInteger(20);
                q->FieldByName(QStringLiteral("TAMANHO"))->SetAsInteger(25);
                clica(frente, "B_Grava");
                return false;
            }
            default:
                EXPECT_EQ(&frente, tela_);
                // Back in the type dialog, its own query must already show the saved field.
                EXPECT_EQ(tela_->Q_Config_Boleto->RecordCount(), 1);
                clica(frente, "B_Sair");
                return true;
            }
        });
        tela_->AlteraRegistro(tipos_);
        EXPECT_TRUE(usuario.feito());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME_CAMPO || ' ' || ORDEM FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 5")),
              QStringLiteral("CAMPO_LIVRE 1"));

    auto* copia = ui::TForm::Create<TF_Copia_Config_Boleto>(nullptr);
    // The source must be set before ShowModal; it names the seeded type 5 of bank 1.
    copia->codigoBancoOrigem = 1;
    copia->idTipoCodBarOrigem = 5;
    {
        Usuario usuario([&](ui::TForm& frente) {
            // A reference cast throws std::bad_cast if another form is in front.
            auto& c = dynamic_cast<TF_Copia_Config_Boleto&>(frente);
            c.edtBanco->SetValue(237);
            clica(frente, "B_OK");
            return true;
        });
        copia->ShowModal();
        EXPECT_TRUE(usuario.feito());
    }
    copia->Free();
    // The join returns a row only if both the type and its field were copied and the new field
    // points at the new type's id.
    EXPECT_EQ(valor(QStringLiteral("SELECT T.DESCRICAO || ' ' || C.NOME_CAMPO FROM QUIRA_FIN.TIPO_CODBAR T "
                                   "JOIN QUIRA_FIN.CONFIG_BOLETO C ON C.ID_TIPO_CODBAR = T.ID_TIPO_CODBAR WHERE T.CODIGO_BANCO = 237")),
              QString::fromUtf8("Cobrança CAMPO_LIVRE"));
}

} // namespace
} // namespace quira::test
