// The record screens on a real database: saving and deleting in one transaction with the commit
// hook inside it, the state after a failure, the read-only presentation and its restore, the
// close question, the rights checked where data is written, and the OK/Cancel record window.

#include "AccountWindow.h"
#include "FormsTestDatabase.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "module/forms/C_DetailGrid2.h"
#include "module/forms/C_DetailGrid5.h"
#include "module/forms/C_Detail_Grid.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::test {
namespace {

using ui::test::FocusTarget;
using ui::test::PressKey;

const QString Conta = QStringLiteral("QUIRA_FIN.TESTE_CONTA");
const QString ContaLog = QStringLiteral("QUIRA_FIN.TESTE_CONTA_LOG");
// Dialog texts handed to ExpectMessage word for word, accents included. PerguntaExcluir is the
// Portuguese question; with English active the second revision asks a different text.
const QString PerguntaExcluir = QStringLiteral("Deseja excluir registro?");
const QString PerguntaGravar = QStringLiteral("Dados alterados. Deseja gravar o registro?");
const QString SemPermissao = QStringLiteral("Atenção! Usuário sem permissão para esta operação.");

// Declared without a body on purpose: a base added to Bases without its own specialization does
// not build, instead of running under a wrong class name.
template <class Base> QString baseName();
template <> QString baseName<TF_DetailGrid2>() { return QStringLiteral("TF_DetailGrid2"); }
template <> QString baseName<TF_DetailGrid5>() { return QStringLiteral("TF_DetailGrid5"); }

// An account record screen as the subsystems build them: data-aware edits, a child grid, a
// button of its own, and a commit hook that writes a dependent row in the same transaction.
template <class Base>
class TF_Conta : public Base {
public:
    // The class name differs per base, for example "TF_Conta_TF_DetailGrid2" over
    // "TF_DetailGrid2", so the two instantiations never share one name.
    explicit TF_Conta(QObject* owner)
        : Base(owner, QStringLiteral("F_Conta"), forms::FormClass(QStringLiteral("TF_Conta_") + baseName<Base>(), baseName<Base>()))
    {
        this->resize(420, 300);
        DS_Conta = new db::DataSource(this);
        E_Id = new ui::TDBEdit(this, QStringLiteral("E_Id"));
        E_Id->SetBounds(10, 50, 80, 22);
        E_Id->SetDataSource(DS_Conta);
        E_Id->SetDataField(QStringLiteral("ID"));
        E_Nome = new ui::TDBEdit(this, QStringLiteral("E_Nome"));
        E_Nome->SetBounds(10, 80, 200, 22);
        E_Nome->SetDataSource(DS_Conta);
        E_Nome->SetDataField(QStringLiteral("NOME"));
        // Counts exits so that a test can tell whether saving ran the handler of the edit that
        // still had the focus, and ran it just once.
        E_Nome->OnExit = [this](QObject*) { ++nomeExits; };
        Grid = new ui::grid::TDBGrid(this, QStringLiteral("Grid"));
        Grid->SetBounds(10, 110, 300, 100);
        B_Extra = forms::AddToolBarButton(this->ToolBar1, QStringLiteral("B_Extra"), QStringLiteral("&Extra"), {});
        // Starts disabled so that a restore of the earlier states can be told apart from code that
        // merely enables every button.
        B_Extra->SetEnabled(false);
        // Notes whether a transaction is open, writes the log row through a query of its own on
        // "Data_Base", and only then may throw. Throwing last matters: the log row already exists,
        // so a rollback has the hook's own work to undo as well as the record's.
        this->OnCommit = [this](bool excluindo) {
            inTransaction << this->MainTable->database()->InTransaction();
            db::Query log;
            log.SetDatabaseName(QStringLiteral("Data_Base"));
            log.SQL().Add(QStringLiteral("INSERT INTO QUIRA_FIN.TESTE_CONTA_LOG (ID, ACAO) VALUES (:ID, :ACAO)"));
            log.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
            log.ParamByName(QStringLiteral("ACAO")).SetAsString(excluindo ? QStringLiteral("EXCLUI") : QStringLiteral("GRAVA"));
            log.ExecSQL();
            if (falhaNoCommit)
                throw Exception(QStringLiteral("Falha ao gravar o histórico."));
        };
    }

    void FormShow(QObject* sender) override
    {
        // Set before the base handler runs. Tests expect E_Nome to be the active control on
        // showing, although E_Id was created first.
        this->FirstTabField = E_Nome;
        Base::FormShow(sender);
        // Counts completed runs of the show handler, not openings of the window: a successful
        // B_Novo adds one while the window stays open, and ConsultaRegistro adds none.
        ++shows;
    }

    db::DataSource* DS_Conta;
    ui::TDBEdit* E_Id;
    ui::TDBEdit* E_Nome;
    ui::grid::TDBGrid* Grid;
    ui::TSpeedButton* B_Extra;
    // One entry per run of the constructor's commit hook, true when a transaction was open. An
    // empty list means the hook did not run.
    QList<bool> inTransaction;
    bool falhaNoCommit = false;
    int shows = 0;
    int nomeExits = 0;
};

// Shared ground for the tests of both revisions and of the OK/Cancel window: a fresh account
// table, a query with cached updates over it, and a list of the errors that reach the
// application's handler.
class RecordScreenFixture : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The table has to exist before the query over it is prepared.
        db.createAccounts();
        db.prepareAccountQuery(Q_Conta, Upd_Conta);
        // Errors raised inside a button click end up here and are collected, while errors from a
        // record method the test calls directly reach the test as exceptions. That is why some
        // tests look at `errors` and others use EXPECT_THROW.
        ui::Application().OnException = [this](QObject*, const std::exception& e) {
            const auto* known = dynamic_cast<const Exception*>(&e);
            errors << (known ? known->message() : QString::fromUtf8(e.what()));
        };
    }
    void TearDown() override
    {
        // The handler captures this fixture, and the application object outlives it, so the
        // handler is removed before the fixture goes.
        ui::Application().OnException = nullptr;
        UiTest::TearDown();
    }

    // Runs `work` as the user's part of the next modal showing.
    void whenShown(std::function<void(ui::TForm&)> work)
    {
        // Has to be set before the call that shows the form: the record methods return only after
        // the user's part has run, which is also why that part may capture the test's locals by
        // reference.
        ui::Application().SetModalDriver([work = std::move(work)](ui::TForm& form) { work(form); });
    }
    // Reads the query's current record, including values not yet saved. To see what is stored, the
    // tests select through db.text instead.
    QVariant field(const char* name) { return Q_Conta.FieldByName(QString::fromLatin1(name))->Value(); }

    // Declared first, so it is built before the queries and destroyed after them; they work on its
    // connection.
    FormsTestDatabase db;
    ui::TScopedDialogs dialogs;
    db::Query Q_Conta;
    db::UpdateSql Upd_Conta;
    QStringList errors;
};

// Runs with each record-screen base in turn. The screen and the test share Q_Conta, so a value the
// test sets on a field is the value the screen saves.
template <class Base>
class RecordScreenTest : public RecordScreenFixture {
protected:
    void SetUp() override
    {
        RecordScreenFixture::SetUp();
        // The application is passed as owner, and the test keeps a plain pointer that it does not
        // delete.
        form = ui::TForm::Create<TF_Conta<Base>>(&ui::Application());
        form->DS_Conta->SetDataSet(&Q_Conta);
    }
    TF_Conta<Base>* form = nullptr;
};

// What a read-only presentation switches off (every button but B_Sair, every menu item but
// Sair1, the grids) and what it leaves on.
template <class Form>
void expectReadOnlyPresentation(Form* form)
{
    for (ui::TSpeedButton* b : {form->B_Novo, form->B_Grava, form->B_Extra})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    // The way out has to stay enabled, since the read-only tests leave the window through this
    // button.
    EXPECT_TRUE(form->B_Sair->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled());
    EXPECT_FALSE(form->Grava1->Enabled());
    EXPECT_FALSE(form->Adiciona1->Enabled());
    EXPECT_TRUE(form->Sair1->Enabled());
    EXPECT_TRUE(form->Grid->ReadOnly());
}

// The controls as the screen built them (its own button B_Extra starts disabled).
template <class Form>
void expectControlsAsBuilt(Form* form)
{
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->B_Grava->Enabled());
    // A restore that simply enabled everything would fail on this line.
    EXPECT_FALSE(form->B_Extra->Enabled());
    EXPECT_TRUE(form->Novo1->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    EXPECT_FALSE(form->Grid->ReadOnly());
}

using Bases = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
// Each TYPED_TEST below runs once per base. The fixture is a dependent base class there, which is
// why its members need `this->`.
TYPED_TEST_SUITE(RecordScreenTest, Bases);

TYPED_TEST(RecordScreenTest, SaveWritesTheRecordAndTheCommitHookInOneTransaction)
{
    auto* form = this->form;
    this->whenShown([&](ui::TForm&) {
        EXPECT_EQ(form->ActiveControl(), form->E_Nome);
        this->Q_Conta.FieldByName("ID")->SetAsInteger(2);
        // The name is typed into the focused edit rather than set on the field, so the save itself
        // must bring the edit's text into the record. The two keys give "br" in the new, empty
        // field.
        PressKey(FocusTarget(form), Qt::Key_B);
        PressKey(FocusTarget(form), Qt::Key_R);
        form->B_Grava->click();
    });
    form->NovoRegistro(&this->Q_Conta);

    EXPECT_TRUE(this->errors.isEmpty()) << this->errors.join('\n').toStdString();
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 2"), QStringLiteral("br"));
    EXPECT_EQ(this->db.count(ContaLog), 1);
    // A single true: the hook ran once, and the transaction was open at that moment.
    EXPECT_EQ(form->inTransaction, (QList<bool>{true}));
    EXPECT_FALSE(this->db.dataBase().InTransaction());
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());
    EXPECT_EQ(this->Q_Conta.State(), db::dsBrowse);
    // The exit handler of the focused edit ran once, explicitly, before saving.
    EXPECT_EQ(form->nomeExits, 1);
}

TYPED_TEST(RecordScreenTest, FailedSaveKeepsTheDatabaseAndPutsTheTypedRecordBackIntoEdit)
{
    auto* form = this->form;
    this->whenShown([&](ui::TForm&) {
        // Key 1 exists: the insert fails inside the transaction.
        this->Q_Conta.FieldByName("ID")->SetAsInteger(1);
        // Setting the fields directly leaves the edits out of it, so the failure comes from the
        // duplicate key alone.
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Banco"));
        form->B_Grava->click();
        EXPECT_EQ(this->errors.size(), 1);
        EXPECT_TRUE(form->isVisible());
        // The record began as an insert but comes back in dsEdit, still pending in the cache, with
        // the typed values kept for correction.
        EXPECT_EQ(this->Q_Conta.State(), db::dsEdit);
        EXPECT_EQ(this->field("NOME").toString(), QStringLiteral("Banco"));
        EXPECT_TRUE(this->Q_Conta.UpdatesPending());
        EXPECT_FALSE(this->db.dataBase().InTransaction());
        EXPECT_EQ(this->db.count(Conta), 1);
        EXPECT_EQ(this->db.count(ContaLog), 0);

        // The user corrects the key and saves again.
        this->Q_Conta.FieldByName("ID")->SetAsInteger(3);
        // With key 3 the same record is accepted: the failed attempt left nothing behind, and the
        // table goes from one row to two.
        form->B_Grava->click();
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 3"), QStringLiteral("Banco"));
    EXPECT_EQ(this->db.count(Conta), 2);
}

TYPED_TEST(RecordScreenTest, CommitHookThatFailsRollsBackTheSaveAndTheDelete)
{
    auto* form = this->form;
    // Stays set for the whole test, so the save and the later delete both fail in the hook, after
    // their log row was written.
    form->falhaNoCommit = true;
    this->whenShown([&](ui::TForm&) {
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Alterado"));
        form->B_Grava->click();
        EXPECT_EQ(this->Q_Conta.State(), db::dsEdit);
        // The change is still unsaved after the failure, so closing asks. Answering No discards it
        // and lets the window go.
        this->dialogs->ExpectMessage(PerguntaGravar, ui::mrNo);
        form->Close();
    });
    form->AlteraRegistro(&this->Q_Conta);
    EXPECT_EQ(this->errors, QStringList{QStringLiteral("Falha ao gravar o histórico.")});
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 1"), QStringLiteral("Caixa"));
    // The hook had already inserted its row before throwing. Zero rows here show that the insert
    // belonged to the transaction that was rolled back.
    EXPECT_EQ(this->db.count(ContaLog), 0);

    // A failed delete: rolled back, the cache cancelled, the row back in the caller's query.
    this->dialogs->ExpectMessage(PerguntaExcluir, ui::mrYes);
    // Called by the test and not from a click, so the hook's exception arrives here and not in
    // `errors`.
    EXPECT_THROW(form->ExcluiRegistro(&this->Q_Conta), Exception);
    EXPECT_EQ(this->db.count(Conta), 1);
    EXPECT_EQ(this->db.count(ContaLog), 0);
    EXPECT_FALSE(this->db.dataBase().InTransaction());
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());
    // The row removed from the query by the attempt has to be back, or the caller's list would
    // disagree with the table.
    EXPECT_EQ(this->Q_Conta.RecordCount(), 1);
}

// The host's Database on the same session ends the transaction while the save runs (a routine
// of its own that rolls back): nothing was written, so the save fails and nothing is lost.
TYPED_TEST(RecordScreenTest, SaveOrDeleteRolledBackThroughAnotherDatabaseOnTheSessionFails)
{
    auto* form = this->form;
    db::Database host(QStringLiteral("ERP_Base"));
    // Both Database objects now work on one session, so a rollback through `host` ends the
    // transaction the screen opened through the other.
    host.Attach(this->db.dataBase().Handle());
    bool desfaz = true;
    // Replaces the hook set in the constructor, so in this test no log rows are written and
    // inTransaction stays empty.
    form->OnCommit = [&](bool) {
        if (desfaz)
            host.Rollback();
    };
    const QString desfeita = QStringLiteral("A transação foi desfeita antes de ser confirmada; nada foi gravado.");
    this->whenShown([&](ui::TForm&) {
        this->Q_Conta.FieldByName("ID")->SetAsInteger(2);
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Banco"));
        form->B_Grava->click();
        EXPECT_EQ(this->errors, QStringList{desfeita});
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(this->Q_Conta.State(), db::dsEdit);
        EXPECT_TRUE(this->Q_Conta.UpdatesPending());
        EXPECT_EQ(this->db.count(Conta), 1);
        // From here the hook does nothing. The same record with key 2 can be saved again because
        // the first insert was undone.
        desfaz = false;
        form->B_Grava->click();
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 2"), QStringLiteral("Banco"));
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());

    desfaz = true;
    this->dialogs->ExpectMessage(PerguntaExcluir, ui::mrYes);
    try {
        form->ExcluiRegistro(&this->Q_Conta);
        // Reached only if the delete returns normally, which would report success for rows that
        // are still there.
        ADD_FAILURE() << "a delete rolled back passed for done";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), desfeita);
    }
    // The original account and the one saved above; the undone delete took neither.
    EXPECT_EQ(this->db.count(Conta), 2);
    EXPECT_EQ(this->Q_Conta.RecordCount(), 2);
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());
    host.Detach();
}

TYPED_TEST(RecordScreenTest, DeleteAsksAndRunsTheCommitHookInsideTheTransaction)
{
    auto* form = this->form;
    this->dialogs->ExpectMessage(ui::mtConfirmation, PerguntaExcluir, ui::mrNo);
    // Answering No is an ordinary return without an exception, and the hook's empty list shows
    // that the delete was not started.
    form->ExcluiRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.count(Conta), 1);
    EXPECT_TRUE(form->inTransaction.isEmpty());

    this->dialogs->ExpectMessage(ui::mtConfirmation, PerguntaExcluir, ui::mrYes);
    form->ExcluiRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.count(Conta), 0);
    EXPECT_EQ(this->db.text("SELECT ACAO FROM QUIRA_FIN.TESTE_CONTA_LOG"), QStringLiteral("EXCLUI"));
    EXPECT_EQ(form->inTransaction, (QList<bool>{true}));
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());
    EXPECT_TRUE(this->Q_Conta.IsEmpty());
}

TYPED_TEST(RecordScreenTest, WithoutTheUpdateRightTheRecordIsShownReadOnlyAndCannotBeSaved)
{
    auto* form = this->form;
    // The arguments are withheld rights in the order insert, update, delete, so a 1 takes the
    // right away. Here only updating is refused.
    this->db.setRights(0, 1, 0);
    this->whenShown([&](ui::TForm&) {
        expectReadOnlyPresentation(form);
        // The user can type, but saving is refused even when a descendant enables the button.
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Alterado"));
        form->B_Grava->SetEnabled(true);
        this->dialogs->ExpectMessage(ui::mtWarning, SemPermissao, ui::mrOk);
        form->B_Grava->click();
        // A missing right is told to the user in a dialog and does not pass through the exception
        // handler.
        EXPECT_TRUE(this->errors.isEmpty());
        EXPECT_TRUE(form->isVisible());
        // Closing asks nothing.
        PressKey(FocusTarget(form), Qt::Key_Escape);
    });
    form->AlteraRegistro(&this->Q_Conta);
    EXPECT_EQ(form->shows, 1);
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 1"), QStringLiteral("Caixa"));
    EXPECT_EQ(this->db.count(ContaLog), 0);
    EXPECT_EQ(this->Q_Conta.State(), db::dsBrowse);

    // The same instance inserting: every control back as it was, and a new record can be saved.
    this->whenShown([&](ui::TForm&) {
        expectControlsAsBuilt(form);
        // A key that exists fails; the record back in edit is still a new one and saves.
        this->Q_Conta.FieldByName("ID")->SetAsInteger(1);
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Novo"));
        form->B_Grava->click();
        EXPECT_EQ(this->errors.size(), 1);
        this->Q_Conta.FieldByName("ID")->SetAsInteger(2);
        // The update right is still withheld and the record is now in dsEdit. The save passes
        // because the record counts as new and is held to the insert right.
        form->B_Grava->click();
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(form->shows, 2);
    // Still the one error from the duplicate key; the second save added none.
    EXPECT_EQ(this->errors.size(), 1) << this->errors.join('\n').toStdString();
    EXPECT_EQ(this->db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 2"), QStringLiteral("Novo"));
}

TYPED_TEST(RecordScreenTest, AfterSeveralReadOnlyShowingsAnInsertGetsTheControlsBackAsTheyWereFirst)
{
    auto* form = this->form;
    this->db.setRights(0, 1, 0);
    auto readOnlyShowing = [&] {
        this->whenShown([&](ui::TForm&) {
            expectReadOnlyPresentation(form);
            form->B_Sair->click();
        });
        form->AlteraRegistro(&this->Q_Conta);
    };
    // Two read-only showings in a row are the point of the test. If the second one noted the
    // states afresh, it would take the disabled buttons for the originals, and the insert at the
    // end would get them disabled.
    readOnlyShowing();
    readOnlyShowing();
    // A consultation in between may switch buttons on again; the next read-only showing still
    // switches them off, and still keeps the first states.
    this->whenShown([&](ui::TForm&) { form->B_Sair->click(); });
    form->ConsultaRegistro(&this->Q_Conta);
    readOnlyShowing();
    EXPECT_EQ(form->shows, 3);   // the consultation shows the form without its show handler

    this->whenShown([&](ui::TForm&) {
        expectControlsAsBuilt(form);
        form->B_Sair->click();
    });
    form->NovoRegistro(&this->Q_Conta);
    // Three read-only showings and this insert make four; the consultation is not counted.
    EXPECT_EQ(form->shows, 4);
    EXPECT_TRUE(this->errors.isEmpty()) << this->errors.join('\n').toStdString();
}

TYPED_TEST(RecordScreenTest, LeavingANewRecordNobodyTouchedAsksNothingAndSavesNothing)
{
    auto* form = this->form;
    this->whenShown([&](ui::TForm&) {
        // The record is already in insert state when the window appears, yet with no field touched
        // leaving it counts as no change, so no question is expected.
        EXPECT_EQ(this->Q_Conta.State(), db::dsInsert);
        form->B_Sair->click();
        EXPECT_FALSE(form->isVisible());
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(this->Q_Conta.State(), db::dsBrowse);
    EXPECT_FALSE(this->Q_Conta.UpdatesPending());
    EXPECT_EQ(this->db.count(Conta), 1);
    EXPECT_TRUE(this->errors.isEmpty()) << this->errors.join('\n').toStdString();
}

TYPED_TEST(RecordScreenTest, WithoutTheInsertRightANewRecordIsRefusedWhereItIsWritten)
{
    auto* form = this->form;
    // Only inserting is withheld. The window still opens for a new record, and the refusal comes
    // when it is to be written.
    this->db.setRights(1, 0, 0);
    this->whenShown([&](ui::TForm&) {
        this->Q_Conta.FieldByName("ID")->SetAsInteger(2);
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Novo"));
        this->dialogs->ExpectMessage(SemPermissao, ui::mrOk);
        // B_Novo saves the current record before preparing the next. As the save is refused, the
        // typed record stays and the show handler does not run again, so `shows` remains 1.
        form->B_Novo->click();
        EXPECT_EQ(this->Q_Conta.State(), db::dsInsert);
        EXPECT_EQ(form->shows, 1);
        this->dialogs->ExpectMessage(PerguntaGravar, ui::mrNo);
        form->Close();
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.count(Conta), 1);
    EXPECT_TRUE(this->errors.isEmpty());
}

TYPED_TEST(RecordScreenTest, WithoutTheDeleteRightNothingIsAskedOrDeleted)
{
    this->db.setRights(0, 0, 1);
    this->dialogs->ExpectMessage(SemPermissao, ui::mrOk);
    // A missing right aborts with EAbort, unlike the answer No, after which the call returns
    // normally. The refusal is the one dialog expected, so the delete question must not appear.
    EXPECT_THROW(this->form->ExcluiRegistro(&this->Q_Conta), EAbort);
    EXPECT_EQ(this->db.count(Conta), 1);
}

TYPED_TEST(RecordScreenTest, NovoSavesAndPreparesTheNextRecordAndTheCloseQuestionDecides)
{
    auto* form = this->form;
    this->whenShown([&](ui::TForm&) {
        this->Q_Conta.FieldByName("ID")->SetAsInteger(2);
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Primeiro"));
        PressKey(FocusTarget(form), Qt::Key_Insert);   // Novo1 clicks B_Novo
        EXPECT_EQ(this->db.count(Conta), 2);
        EXPECT_EQ(this->Q_Conta.State(), db::dsInsert);
        // The next record is prepared in the open window by running the show handler again.
        EXPECT_EQ(form->shows, 2);

        this->Q_Conta.FieldByName("ID")->SetAsInteger(3);
        this->Q_Conta.FieldByName("NOME")->SetAsString(QStringLiteral("Segundo"));
        // Cancel keeps the window open with the record unsaved, so the next Escape asks again, and
        // Yes then saves and closes.
        this->dialogs->ExpectMessage(PerguntaGravar, ui::mrCancel);
        PressKey(FocusTarget(form), Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        this->dialogs->ExpectMessage(PerguntaGravar, ui::mrYes);
        PressKey(FocusTarget(form), Qt::Key_Escape);
    });
    form->NovoRegistro(&this->Q_Conta);
    EXPECT_EQ(this->db.count(Conta), 3);
    // One log row for each of the two saves, through B_Novo and through the close question; the
    // cancelled close wrote none.
    EXPECT_EQ(this->db.count(ContaLog), 2);
}

// ---------------------------------------------------------------------------------------------
// Where the two revisions differ

using RecordScreenRevisionTest = RecordScreenFixture;

// Both revisions share one query. The first must leave the row as "Caixa", because the second
// starts from that value.
TEST_F(RecordScreenRevisionTest, TypedValueNotYetInItsFieldClosesSilentlyInTheFirstAndIsAskedInTheSecond)
{
    auto* form2 = ui::TForm::Create<TF_Conta<TF_DetailGrid2>>(&ui::Application());
    form2->DS_Conta->SetDataSet(&Q_Conta);
    whenShown([&](ui::TForm&) {
        // The letter is only in the edit when Escape comes, not yet in the field. This revision
        // sees an unchanged record, asks nothing and drops the letter.
        PressKey(FocusTarget(form2), Qt::Key_X);
        PressKey(FocusTarget(form2), Qt::Key_Escape);
    });
    form2->AlteraRegistro(&Q_Conta);
    EXPECT_EQ(Q_Conta.State(), db::dsBrowse);
    EXPECT_EQ(field("NOME").toString(), QStringLiteral("Caixa"));

    auto* form5 = ui::TForm::Create<TF_Conta<TF_DetailGrid5>>(&ui::Application());
    form5->DS_Conta->SetDataSet(&Q_Conta);
    whenShown([&](ui::TForm&) {
        // End puts the caret behind the existing text, so the letter is appended and "Caixa"
        // becomes "Caixax".
        PressKey(FocusTarget(form5), Qt::Key_End);
        PressKey(FocusTarget(form5), Qt::Key_X);
        dialogs->ExpectMessage(PerguntaGravar, ui::mrYes);
        PressKey(FocusTarget(form5), Qt::Key_Escape);
    });
    form5->AlteraRegistro(&Q_Conta);
    EXPECT_EQ(db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 1"), QStringLiteral("Caixax"));
}

TEST_F(RecordScreenRevisionTest, SecondRevisionTakesTheDeleteAnswerFromTheCaller)
{
    auto* form = ui::TForm::Create<TF_Conta<TF_DetailGrid5>>(&ui::Application());
    // The answer is passed as the last argument, so no dialog is expected for this call or the
    // next.
    form->ExcluiRegistro(&Q_Conta, false, ui::mrNo);
    EXPECT_EQ(db.count(Conta), 1);
    form->ExcluiRegistro(&Q_Conta, false, ui::mrYes);
    EXPECT_EQ(db.count(Conta), 0);
    // In English the question is the English text.
    ui::TsiLangDispatcher::Main().SetActiveLanguage(ui::langEnglish);
    // The new row is written straight through the session, and the open query would not show it.
    // Closing and reopening makes row 5, now the only account, the record to delete.
    Q_Conta.Close();
    db.sql().execute(QStringLiteral("INSERT INTO QUIRA_FIN.TESTE_CONTA (ID, NOME) VALUES (5, 'Outra')"));
    Q_Conta.Open();
    dialogs->ExpectMessage(QStringLiteral("Do you delete record?"), ui::mrNo);
    form->ExcluiRegistro(&Q_Conta);
    // The language belongs to the one main dispatcher, not to this form, so it is set back for
    // whatever runs next.
    ui::TsiLangDispatcher::Main().SetActiveLanguage(ui::langPortuguese);
    EXPECT_EQ(db.count(Conta), 1);
}

TEST_F(RecordScreenRevisionTest, ConsultationOfTheSecondRevisionGivesEachButtonItsOwnStateBack)
{
    auto* form = ui::TForm::Create<TF_Conta<TF_DetailGrid5>>(&ui::Application());
    // Disabled before the consultation so that it must come back disabled, while B_Grava and
    // Grava1 come back enabled.
    form->B_Novo->SetEnabled(false);
    whenShown([&](ui::TForm&) {
        EXPECT_FALSE(form->B_Grava->Enabled());
        EXPECT_FALSE(form->Grava1->Enabled());
        EXPECT_EQ(Q_Conta.State(), db::dsBrowse);
        form->B_Sair->click();
    });
    form->ConsultaRegistro(&Q_Conta);
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    EXPECT_FALSE(form->B_Novo->Enabled());
}

// ---------------------------------------------------------------------------------------------
// The OK/Cancel record window

using DetailGridTest = RecordScreenFixture;

TEST_F(DetailGridTest, InsertModeSavesEachOkAndClosingCancelsTheRecordLeftOpen)
{
    db::Query Q_Direta;
    db::UpdateSql Upd_Direta;
    // The last argument turns cached updates off, so an OK has no cache to apply afterwards.
    db.prepareAccountQuery(Q_Direta, Upd_Direta, false);
    auto* form = ui::TForm::Create<TF_Conta_Simples>(&ui::Application());
    whenShown([&](ui::TForm&) {
        EXPECT_EQ(form->ActiveControl(), form->E_Nome);
        // The window stays open after each OK and offers the next record, so two accounts are
        // saved in one showing.
        for (int id : {2, 3}) {
            Q_Direta.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
            Q_Direta.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Conta %1").arg(id));
            form->B_OK->click();
        }
        // A third record has been opened but not filled in. Closing has to cancel it, which leaves
        // three rows: "Caixa" and the two saved ones.
        EXPECT_EQ(Q_Direta.State(), db::dsInsert);
        form->Close();
    });
    form->NovoRegistro(&Q_Direta);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(db.count(Conta), 3);
    EXPECT_EQ(Q_Direta.State(), db::dsBrowse);
    EXPECT_EQ(Q_Direta.RecordCount(), 3);
}

TEST_F(DetailGridTest, ChangeModeSavesOnOkAndDiscardsOnCancelOrClose)
{
    db::Query Q_Direta;
    db::UpdateSql Upd_Direta;
    db.prepareAccountQuery(Q_Direta, Upd_Direta, false);
    auto* form = ui::TForm::Create<TF_Conta_Simples>(&ui::Application());
    struct Case {
        const char* what;
        const char* typed;
        std::function<void()> leave;
        const char* stored;
    };
    // The order matters: the first case stores "Caixa OK", and the other two expect to find that
    // text unchanged after discarding theirs.
    const Case cases[] = {
        {"OK", "Caixa OK", [&] { form->B_OK->click(); }, "Caixa OK"},
        {"Cancela", "Caixa cancelada", [&] { form->B_Cancela->click(); }, "Caixa OK"},
        {"closed without OK", "Caixa fechada", [&] { form->Close(); }, "Caixa OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        whenShown([&](ui::TForm&) {
            EXPECT_EQ(Q_Direta.State(), db::dsEdit);
            Q_Direta.FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(c.typed));
            c.leave();
        });
        // The same window and query serve all cases, so each one also checks that the previous way
        // of leaving did not block the next change.
        form->AlteraRegistro(&Q_Direta);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Q_Direta.State(), db::dsBrowse);
        EXPECT_EQ(db.text("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 1"), QString::fromUtf8(c.stored));
        // The query is checked as well as the table, since a discarded text could otherwise linger
        // in the record the caller goes on using.
        EXPECT_EQ(Q_Direta.FieldByName(QStringLiteral("NOME"))->AsString(), QString::fromUtf8(c.stored));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DetailGridTest, ViewModeDisablesTheFieldsUntilTheNextChangeOrInsertAndWithoutADatasetTheWindowRefuses)
{
    auto* form = ui::TForm::Create<TF_Conta_Simples>(&ui::Application());
    whenShown([&](ui::TForm&) {
        EXPECT_FALSE(form->E_Nome->Enabled());
        // OK remains usable while the fields are disabled, and in this mode it just closes the
        // window.
        EXPECT_TRUE(form->B_OK->Enabled());
        EXPECT_EQ(Q_Conta.State(), db::dsBrowse);
        form->B_OK->click();
    });
    form->ConsultaRegistro(&Q_Conta);
    EXPECT_FALSE(form->isVisible());

    // The same window then used for a change and for an insert: the fields are back.
    db::Query Q_Direta;
    db::UpdateSql Upd_Direta;
    db.prepareAccountQuery(Q_Direta, Upd_Direta, false);
    whenShown([&](ui::TForm&) {
        EXPECT_TRUE(form->E_Nome->Enabled());
        EXPECT_EQ(form->ActiveControl(), form->E_Nome);
        form->B_Cancela->click();
    });
    form->AlteraRegistro(&Q_Direta);
    // Another consultation disables the fields again, so the insert that follows has to enable
    // them itself and cannot profit from the change before it.
    whenShown([&](ui::TForm&) { form->B_OK->click(); });
    form->ConsultaRegistro(&Q_Direta);
    whenShown([&](ui::TForm&) {
        EXPECT_TRUE(form->E_Nome->Enabled());
        EXPECT_EQ(form->ActiveControl(), form->E_Nome);
        form->B_Cancela->click();
    });
    form->NovoRegistro(&Q_Direta);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // A fresh window, because `form` has already worked with datasets in the calls above.
    auto* other = ui::TForm::Create<TF_Conta_Simples>(&ui::Application());
    dialogs->ExpectMessage(ui::mtError, QStringLiteral("Procedimento inválido de ativação do formulário."), ui::mrOk);
    // The user's part is empty: after the error message the window has to be gone without anyone
    // closing it.
    whenShown([](ui::TForm&) {});
    other->AlteraRegistro(nullptr);
    EXPECT_FALSE(other->isVisible());
}

} // namespace
} // namespace quira::test
