// Instalments and the approval request of a receivable title, through the list and its record
// screen on the demo database (server clock 16/12/2026 14:05:09): the generator's series, its
// refusals and the contract mode; the record screen's instalment button and its approval button.

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Erro.h"
#include "module/receivables/U_GerarParcelasContasReceber.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Engine.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::receivables;

namespace {

// The fixture gives this one instant to both the application clock and the database server, and
// the approval test compares the report date with its date part, so changing it moves all three
// together.
const QDateTime Agora(QDate(2026, 12, 16), QTime(14, 5, 9));
// Shared by the two tests that run into a number already in use, one at the first number of the
// series and one in the middle.
const QString Duplicado = QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, cliente, "
                                         "data emissão, espécie e empresa!");

// Gives each test a fresh demo database, a list form and the generator that belongs to the list's
// record screen. A test usually opens a title with abre, fills the generator with prepara, queues
// the dialogs it expects and calls the click handler directly. It then checks the result through
// titulos, lista33 and situacao, which run their own queries and do not look at the form's
// dataset.
class ParcelasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the first script runs, so a statement that fails there marks the test
        // as failed instead of leaving the demo data half prepared unnoticed.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        // Database and application must agree on the time, otherwise a date taken from the server
        // would differ from one taken from Clock.
        banco.setServerNow(Agora);
        // Title 1 of the demo (2.100,00, customer 201), numbered 000900/01 and due first on 10/01/2025.
        banco.sql().executeScript(QStringLiteral(
            "UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '000900/01', DATA_VENCIMENTO_ORIGINAL = TO_DATE('10/01/2025', 'DD/MM/YYYY'), "
            "NUMERO_TITULO_BANCO = '00012345' WHERE SEQUENCIAL_TITULO_RECEBER = 1;"));
        ui::Application().CreateForm(F_Erro);
        // The handler captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        F_Titulo_Receber_Novo = lista;
        // Borrowed from the record screen, which the list form supplies. TearDown frees only
        // lista, and this pointer must not be used after that.
        gerador = lista->Detalhe()->F_GerarParcelasContasReceber;
    }
    void TearDown() override
    {
        // The contract test points this global at a local variable of its own body, which is
        // already gone when TearDown runs. It is cleared before the forms are freed.
        F_ContratoHost = nullptr;
        // The drivers set by the tests capture locals of the test body by reference, so none may
        // remain installed after the body ends.
        ui::Application().SetModalDriver({});
        // GoogleTest calls TearDown even when SetUp failed, so the list may never have been
        // created.
        if (lista)
            lista->Free();
        lista = nullptr;
        ui::Application().OnException = nullptr;
        // Runs after lista has been freed and its pointer cleared. F_Erro is reset right
        // afterwards so that the global does not keep the address of a destroyed form.
        ui::Application().FreeComponents();
        F_Erro = nullptr;
        // Checked here for every test, so no test body has to ask whether its queued dialogs
        // really appeared.
        dialogos->Verify();
        Clock::reset();
    }

    // Loads one title into the list's query by its key. The ASSERT leaves only this helper, not
    // the calling test, so after an empty result the test continues with the failure already
    // recorded.
    void abre(double chave)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        q.Close();
        // With 0 here the query still finds title 1, which titulos reads as a title of company 1.
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        // All three status filters are switched on so that the key alone decides what is found;
        // the approval test also opens title 2, which is already written off.
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(p)).SetAsString(QStringLiteral("S"));
        q.Open();
        ASSERT_FALSE(q.IsEmpty()) << chave;
    }
    // The generator as the record screen prepares it in normal mode.
    void prepara(const QString& quantidade, int modo = 1)
    {
        // FormShow goes first because the values set below must replace whatever the form shows on
        // opening. Mode 1 moves each due date on by the 30 days in Edit2, while mode 0 repeats the
        // same date for every instalment.
        gerador->FormShow(gerador);
        gerador->Edit1->SetText(quantidade);
        gerador->Edit2->SetText(QStringLiteral("30"));
        gerador->AdrockRadioGroup1->SetItemIndex(modo);
    }
    // number -> (due date, value, our number) of company 1's titles of customer 201 whose number starts with `prefixo`.
    // The demo's own "500-1" (title 871, emitted another day) is a series of its own and left out.
    QStringList titulos(const QString& prefixo)
    {
        // Each line holds the number, the current due date, the original due date, the value and
        // the bank's number, separated by spaces, as in "000900/02 09/02/2025 09/02/2025 2100 .".
        // Generated titles show "." in the last position.
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, NUMERO_TITULO_BANCO "
                                       "FROM QUIRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE :P AND CODIGO_EMPRESA = 1 "
                                       "AND SEQUENCIAL_TITULO_RECEBER <> 871 ORDER BY NUMERO_TITULO"));
        // The prefix decides whether the source title is included: "500" matches both 500-1 and
        // 500/02, while "700/" leaves 700-1 out.
        q.ParamByName(QStringLiteral("P")).SetAsString(prefixo + QStringLiteral("%"));
        q.Open();
        QStringList l;
        for (; !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() + u' '
                     + dateToStr(q.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date()) + u' '
                     + dateToStr(q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime().date()) + u' '
                     + q.FieldByName(QStringLiteral("VALOR"))->AsString() + u' '
                     + q.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString();
        return l;
    }
    // Keys the generator has put in key list 33, in ascending order, so last() is the highest key
    // and is compared with the last instalment created. The list keeps growing over several runs
    // within one test.
    QList<double> lista33()
    {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral("SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 33 ORDER BY NUMERO"));
        q.Open();
        QList<double> l;
        for (; !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("NUMERO"))->AsFloat();
        return l;
    }
    // Reads the approval state from the table, so an edit still pending on the screen does not
    // show. A null state comes back as "-", which keeps it distinct from a real code.
    QString situacao(int chave)
    {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral("SELECT NVL(SITUACAO_APROVACAO, '-') S FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :C"));
        q.ParamByName(QStringLiteral("C")).SetAsInteger(chave);
        q.Open();
        return q.FieldByName(QStringLiteral("S"))->AsString();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_GerarParcelasContasReceber* gerador = nullptr;
    QStringList erros;
};

TEST_F(ParcelasTest, SeriesByDaysCopiesTheTitleAndRefusesASecondRun)
{
    abre(1);
    // The count is the number of new titles, not the length of the series: 3 adds 02, 03 and 04 to
    // the existing 01. From 10/01/2025, steps of 30 days give 09/02, 11/03 and 10/04. They start
    // from the original due date, not from the current one, 31/07/2024.
    prepara(QStringLiteral("3"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
        .ExpectMessage(ui::mtWarning, QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    // Every instalment repeats the value; the bank's our number is not copied.
    EXPECT_EQ(titulos(QStringLiteral("000900/0")),
              (QStringList{"000900/01 31/07/2024 10/01/2025 2100 00012345", "000900/02 09/02/2025 09/02/2025 2100 .",
                           "000900/03 11/03/2025 11/03/2025 2100 .", "000900/04 10/04/2025 10/04/2025 2100 ."}));
    const QList<double> chaves = lista33();
    ASSERT_EQ(chaves.size(), 3);
    // The generator leaves the key of the last instalment here, and the record screen's test
    // expects the list to open on that title.
    EXPECT_EQ(gerador->v_new_sequencial, chaves.last());

    // A second run stops at the first number, nothing new.
    prepara(QStringLiteral("3"));
    // The title is not reopened, so the run starts from 000900/01 again and its first number,
    // 000900/02, is already taken.
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes).ExpectMessage(ui::mtWarning, Duplicado, ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    EXPECT_EQ(titulos(QStringLiteral("000900/0")).size(), 4);
    EXPECT_EQ(lista33().size(), 3);

    // No to the question: nothing, not even a message.
    prepara(QStringLiteral("3"));
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrNo);
    gerador->B_OKClick(gerador->B_OK);
    EXPECT_EQ(titulos(QStringLiteral("000900/0")).size(), 4);

    // An empty count.
    prepara(QString());
    // Only this error is queued: the count is checked before the confirmation question. The
    // handler then leaves by EAbort, which reaches the test because the click is called directly.
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("Digite a quantidade de parcelas !"), ui::mrOk);
    EXPECT_THROW(gerador->B_OKClick(gerador->B_OK), EAbort);
}

TEST_F(ParcelasTest, FixedModeAndNumbersAfterTheSeparatorOfTheCompany)
{
    // The source number uses "-", yet the new ones are expected with "/" and two digits: 500-1 is
    // followed by 500/02, 500/03 and 500/04.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '500-1' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    prepara(QStringLiteral("3"), 0);
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
        .ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    // In mode 0 the 30 in Edit2 has no effect, and each copy takes 10/01/2025, the original due
    // date of title 1, for both of its dates.
    EXPECT_EQ(titulos(QStringLiteral("500")), (QStringList{"500-1 31/07/2024 10/01/2025 2100 00012345", "500/02 10/01/2025 10/01/2025 2100 .",
                                                            "500/03 10/01/2025 10/01/2025 2100 .", "500/04 10/01/2025 10/01/2025 2100 ."}));
}

TEST_F(ParcelasTest, ANumberTakenInTheMiddleRefusesTheWholeSeries)
{
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '500-1' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    // A title numbered 500/03 of the same company, customer, species and emission date.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '500/03' WHERE SEQUENCIAL_TITULO_RECEBER = 2"));
    abre(1);
    prepara(QStringLiteral("3"));
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes).ExpectMessage(Duplicado, ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    // The two rows are the source 500-1 and the 500/03 set up above. 500/02 was free but is not
    // there either, so one collision leaves nothing of the series behind.
    EXPECT_EQ(titulos(QStringLiteral("500")).size(), 2);
    EXPECT_TRUE(lista33().isEmpty());
    // Zero means that no instalment was created, so a caller cannot take an older key for a new
    // one.
    EXPECT_EQ(gerador->v_new_sequencial, 0);
}

TEST_F(ParcelasTest, ContractModeCountsTheTitleAsTheFirstInstalment)
{
    // The contract total is 8.400,00, which is 4 × 2.100,00. The object lives on this test's stack
    // and must outlast every generator call made through F_ContratoHost.
    TelaContratoHost contrato{true, 8400.00};
    F_ContratoHost = &contrato;
    abre(1);
    prepara(QStringLiteral("4"), 0);
    // Both labels are shown by hand, after prepara has run FormShow, to put the form in the state
    // this mode needs.
    gerador->Label6->SetVisible(true);
    gerador->Label8->SetVisible(true);
    // Leaving the count field recalculates the total. It matches the contract here, so no dialog
    // is queued for this call.
    gerador->Edit1Exit(gerador->Edit1);
    EXPECT_EQ(gerador->Label8->Caption(), QStringLiteral("8.400,00"));
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
        .ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    // A count of 4 creates only three titles here, because title 1 is itself the first of the
    // four; outside contract mode the same count would create four.
    EXPECT_EQ(lista33().size(), 3);

    // Another total: the message on leaving the count and on OK, nothing stored.
    prepara(QStringLiteral("3"), 0);
    // 3 × 2.100,00 gives 6.300,00 against a contract of 8.400,00. Leaving the field only warns;
    // the refusal comes with OK, after the user has confirmed.
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("Valor total parcelas diferente do valor do contrato !"), ui::mrOk);
    gerador->Edit1Exit(gerador->Edit1);
    EXPECT_EQ(gerador->Label8->Caption(), QStringLiteral("6.300,00"));
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
        .ExpectMessage(ui::mtError, QStringLiteral("Valor total parcelas diferente do valor do contrato !"), ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    EXPECT_EQ(lista33().size(), 3);
}

TEST_F(ParcelasTest, InstalmentButtonRefusesAnEmptyValueAndReloadsTheListAfterTheGenerator)
{
    TF_Titulo_Receber_Novo_Detalhe& d = *lista->Detalhe();
    // Set by hand because the test calls the button's handler without going through the list's own
    // buttons.
    d.MainTable = lista->Q_Titulo_Receber;
    abre(1);
    lista->Q_Titulo_Receber->Edit();
    lista->Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR"))->Clear();
    int mostrou = 0;
    // Stands in for the user at the modal form: it counts each showing and closes the form at
    // once. The count is how the test proves that the generator was or was not opened.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        ++mostrou;
        f.Close();
    });
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("Valor deve ser digitado !"), ui::mrOk);
    d.b_parcelaClick(d.b_parcela);
    // The empty value is refused before the generator is shown, so the driver never ran.
    EXPECT_EQ(mostrou, 0);
    // Drops the cleared VALOR, so that reopening the title below starts from the stored value.
    lista->Q_Titulo_Receber->Cancel();

    // Closed without generating: the list shows the current title again, in edit, on "Documento".
    abre(1);
    d.b_parcelaClick(d.b_parcela);
    EXPECT_EQ(mostrou, 1);
    EXPECT_EQ(d.F_GerarParcelasContasReceber->Edit1->Text(), QStringLiteral("1"));
    EXPECT_EQ(d.F_GerarParcelasContasReceber->AdrockRadioGroup1->ItemIndex(), 1);
    // The form shows the original due date, from which the series is calculated, not the current
    // 31/07/2024.
    EXPECT_EQ(d.F_GerarParcelasContasReceber->Label3->Caption(), QStringLiteral("10/01/2025"));
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsInteger(), 1);
    EXPECT_EQ(lista->Q_Titulo_Receber->State(), db::dsEdit);
    EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
    // The flag is 1 although the generator was closed without creating anything, so it cannot be
    // read as proof that instalments exist.
    EXPECT_EQ(d.gerou_parcela, 1);
    // The button leaves the reloaded title in edit mode, so that edit is cancelled before the
    // query is opened again.
    lista->Q_Titulo_Receber->Cancel();

    // Two instalments generated: the list opens on the last.
    abre(1);
    // This driver replaces the counting one and works the generator from inside b_parcelaClick.
    // The cast holds because the generator is the form this button shows. Neither mode nor
    // interval is set, so the run uses what the form was given on opening.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& g = static_cast<TF_GerarParcelasContasReceber&>(f);
        g.Edit1->SetText(QStringLiteral("2"));
        dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
            .ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
        g.B_OKClick(g.B_OK);
        f.Close();
    });
    d.b_parcelaClick(d.b_parcela);
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsFloat(), lista33().last());
    // A count of 2 after 000900/01 creates 02 and 03, and the list has moved from title 1 to the
    // second of them.
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("000900/03"));
    lista->Q_Titulo_Receber->Cancel();
}

TEST_F(ParcelasTest, ApprovalRequestSendsReturnsAndRefuses)
{
    TF_Titulo_Receber_Novo_Detalhe& d = *lista->Detalhe();
    d.MainTable = lista->Q_Titulo_Receber;   // as the change button leaves it
    QList<double> relatorios;
    // Replaces the report step with a recorder, so the test can count how often a report is
    // requested, for which title and with which date.
    d.Lista().GuardaRelatorio = [&](double chave, const QDate& data) {
        EXPECT_EQ(data, Agora.date());
        relatorios << chave;
    };
    // The states used below are P while the title can be edited, N while it waits for approval and
    // A once approved.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    lista->Q_Titulo_Receber->Edit();
    d.B_EnviarAprovacao->SetCaption(QStringLiteral("Enviar Aprovação"));
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?"), ui::mrYes);
    d.B_EnviarAprovacaoClick(d.B_EnviarAprovacao);
    EXPECT_EQ(situacao(1), QStringLiteral("N"));
    EXPECT_EQ(relatorios, QList<double>{1});
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), QStringLiteral("Retornar Edição"));
    EXPECT_EQ(d.B_EnviarAprovacao->Hint(), QStringLiteral("Retornar Enviar Título Edição"));
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"))->AsString(),
              QStringLiteral("Aguardando Aprovação"));
    EXPECT_EQ(d.DBText_DESCRICAO_SITUACAO->Color(), ui::clYellow);
    // Sending the title also locks its fields; the return to P further down must unlock them
    // again.
    EXPECT_TRUE(d.DBEdit2->ReadOnly());

    // Again while waiting: the pending text only.
    dialogos->ExpectMessage(ui::mtError,
                            QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo "
                                           "de Aprovação para Reabrir e realizar novas alterações!."),
                            ui::mrOk);
    d.B_EnviarAprovacaoClick(d.B_EnviarAprovacao);
    // The refused click must not request another report, so the count stays at one.
    EXPECT_EQ(relatorios.size(), 1);

    // Approved elsewhere: the removal question takes it back to edition.
    lista->Q_Titulo_Receber->Cancel();
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    lista->Q_Titulo_Receber->Edit();
    dialogos->ExpectMessage(QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?"), ui::mrYes);
    d.B_EnviarAprovacaoClick(d.B_EnviarAprovacao);
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), QStringLiteral("Enviar Aprovação"));
    EXPECT_FALSE(d.DBEdit2->ReadOnly());
    // Taking an approval back requests no report.
    EXPECT_EQ(relatorios.size(), 1);

    // A failing report: the message, and the sent state stays committed.
    d.Lista().GuardaRelatorio = [](double, const QDate&) { throw db::EDatabaseError(QStringLiteral("sem espaço")); };
    dialogos->ExpectMessage(QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?"), ui::mrYes)
        .ExpectMessage(ui::mtError, QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: sem espaço"), ui::mrOk);
    d.B_EnviarAprovacaoClick(d.B_EnviarAprovacao);
    EXPECT_EQ(situacao(1), QStringLiteral("N"));
    // The caption keeps its old text although the stored state is already N: the state is saved
    // before the report step, and the failure comes before the caption changes.
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), QStringLiteral("Enviar Aprovação"));
    lista->Q_Titulo_Receber->Cancel();

    // A written-off title, whatever its state.
    abre(2);
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("Operação não permitida! O Título já foi baixado."), ui::mrOk);
    d.B_EnviarAprovacaoClick(d.B_EnviarAprovacao);
    // The title had no approval state, and the refusal leaves it null, shown here as "-".
    EXPECT_EQ(situacao(2), QStringLiteral("-"));
}

// Due dates on the days São Paulo skipped midnight (04/11/2018, 15/10/2017) are kept as those
// days; a database refusing the third instalment keeps the second, committed on its own, and
// the refused one's key stays in key list 33, where it goes before its insert.
TEST_F(ParcelasTest, DueDatesOnSkippedMidnightsAndARefusalInTheMiddle)
{
    // 30 days after 05/10/2018 is 04/11/2018, the first of the skipped midnights, and the next
    // step gives 04/12/2018. A date carried as local midnight could shift by an hour or a day
    // there.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '700-1', "
                                       "DATA_VENCIMENTO_ORIGINAL = TO_DATE('05/10/2018', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    prepara(QStringLiteral("2"));
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes)
        .ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
    gerador->B_OKClick(gerador->B_OK);
    EXPECT_EQ(titulos(QStringLiteral("700/")),
              (QStringList{"700/02 04/11/2018 04/11/2018 2100 .", "700/03 04/12/2018 04/12/2018 2100 ."}));

    // The trigger rejects only 800/03, so 800/02 gets through and the failure falls in the middle
    // of the series.
    test::addRefusingTrigger(banco.sql(), QStringLiteral("TRG_RECUSA_PARCELA"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER"),
                             QStringLiteral("INSERT"), QStringLiteral("parcela recusada"), QStringLiteral("NEW.NUMERO_TITULO = '800/03'"));
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '800-1', "
                                       "DATA_VENCIMENTO_ORIGINAL = TO_DATE('15/09/2017', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    prepara(QStringLiteral("3"));
    // No success message is queued: the database error leaves the click handler as an exception
    // before that point.
    dialogos->ExpectMessage(QStringLiteral("Confirma a criação das parcelas?"), ui::mrYes);
    EXPECT_ANY_THROW(gerador->B_OKClick(gerador->B_OK));
    test::dropRefusingTrigger(banco.sql(), QStringLiteral("TRG_RECUSA_PARCELA"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER"));
    // 15/09/2017 plus 30 days is 15/10/2017, the other skipped midnight. 800/04 is missing as
    // well, since the series stops at the first refusal.
    EXPECT_EQ(titulos(QStringLiteral("800/")), QStringList{"800/02 15/10/2017 15/10/2017 2100 ."});
    // The key of 800/02 is not reported although that title was stored, so a zero here does not
    // prove that the table is unchanged.
    EXPECT_EQ(gerador->v_new_sequencial, 0);
    EXPECT_EQ(lista33().size(), 4);   // 700/02, 700/03, 800/02 and the refused one's key
}

} // namespace
