// Check printing: the texts of a check and of its back as tables, and the check-printing screen
// on the demo database (bank 341's layout, the checks of account 1) with both clocks at
// 10/03/2025 09:00, the capture back end, scripted dialogs and the modal driver.

#include "module/bank_returns/ChequeLeiaute.h"
#include "module/bank_returns/CopiaCheque.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo_Numero.h"
#include "module/bank_returns/U_Recibo_Cheque.h"
#include "module/bank_returns/U_Relatorio_Recibo.h"
#include "module/bank_returns/U_Impressao_Cheque_Adiciona_Ferlamo.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"
#include "module/bank_returns/U_Impressao_Cheque_Modifica_Ferlamo.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/forms/U_Preview.h"
#include "platform/base/Windows1252.h"
#include "platform/report/PdfOutput.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/report/Extenso.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/EscP.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/bank_returns/ImpressoraRecusa.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::bank_returns;

namespace {

// The one moment that the fixture gives to the application clock and to the session's server
// clock. The demo checks are dated 05/03, so a printed "05" proves that a date comes from the
// movement and not from today.
const QDateTime Agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));

// Builds the filler that pads the amount and payee lines, so that the expected texts state their
// filler as a count.
QString asteriscos(int n)
{
    return QString(n, u'*');
}

// ---------------------------------------------------------------------------------------------
// The texts of the check.

struct CasoExtenso {
    // Shown through SCOPED_TRACE, so a failing row of the table names itself.
    const char* nome;
    double valor;
    // When true, the figures stand in brackets before the words on the first line and take room
    // from them: for 100,00 the filler there drops from 44 asterisks to 35.
    bool valorNaLinha;
    QString primeira;
    QString segunda;
};

// Compares both lines whole, because the filler, the split point and the brackets depend on one
// another. For 100,00 the first line is 10 characters of "(CEM REAIS", 44 asterisks and ")", 55 in
// all. For 1.234,56 the words reach the end of the line, so it stays open after 55 letters and the
// second line goes on with " CENTAVOS", its filler and the ")".
TEST(ChequeLeiaute, WordsLinesOfAmountsFollowThePositions)
{
    const CasoExtenso casos[] = {
        {"100,00", 100.00, false, QStringLiteral("(CEM REAIS") + asteriscos(44) + u')', u'(' + asteriscos(54) + u')'},
        {"100,00 with figures", 100.00, true, QStringLiteral("(100,00)(CEM REAIS") + asteriscos(35) + u')', u'(' + asteriscos(57) + u')'},
        {"1.234,56", 1234.56, false, QStringLiteral("(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS"),
         QStringLiteral(" CENTAVOS") + asteriscos(44) + u')'},
        {"1.234,56 with figures", 1234.56, true, QStringLiteral("(1.234,56)(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQU"),
         QStringLiteral("ENTA E SEIS CENTAVOS") + asteriscos(33) + u')'},
        // Accented letters stay lower case; a first line closed is 55 characters long.
        {"3,00", 3.00, false, QStringLiteral("(TRêS REAIS") + asteriscos(43) + u')', u'(' + asteriscos(54) + u')'},
    };
    for (const CasoExtenso& c : casos) {
        SCOPED_TRACE(c.nome);
        const LinhasExtenso l = ExtensoCheque(report::valorPorExtenso(c.valor), c.valor, c.valorNaLinha);
        EXPECT_EQ(l.primeira, c.primeira);
        EXPECT_EQ(l.segunda, c.segunda);
    }
    // Size counts UTF-16 units, so the "ê" of "TRêS" is one position: 11 characters of "(TRêS
    // REAIS", 43 asterisks and ")" give 55.
    EXPECT_EQ(ExtensoCheque(report::valorPorExtenso(3.0), 3.0, false).primeira.size(), 55);
}

// Covers the edges of the first line with made-up words of exact length. At 53 letters there is
// still room for ")"; at 54 the bracket no longer fits; past 110 letters the rest is lost. The
// amount 1.0 must not show, since the figures are switched off.
TEST(ChequeLeiaute, WordsThatFillTheFirstLineRunOnOrAreCut)
{
    const QString w53 = QString(53, u'A');
    const QString w54 = QString(54, u'B');
    // Three different letters show where each cut falls: the 55 C fill the first line after "(",
    // the 55 D fill the second, and the five E are dropped.
    const QString w115 = QString(55, u'C') + QString(55, u'D') + QStringLiteral("EEEEE");
    struct Caso {
        QString palavras;
        QString primeira;
        QString segunda;
    } casos[] = {
        // Closed right after the words, no asterisk.
        {w53, u'(' + w53 + u')', u'(' + asteriscos(55) + u')'},
        // Fills the first line without ")"; the second holds only the filler.
        {w54, u'(' + w54, asteriscos(53) + u')'},
        // Cut at position 110, without ")".
        {w115, u'(' + QString(55, u'C'), QString(55, u'D')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palavras.size());
        const LinhasExtenso l = ExtensoCheque(c.palavras, 1.0, false);
        EXPECT_EQ(l.primeira, c.primeira);
        EXPECT_EQ(l.segunda, c.segunda);
    }
}

// Checks the remaining small texts. The payee is padded to 55 characters, so 40 letters get 15
// asterisks. The date text leaves the year out, because the year is printed by itself at its own
// column.
TEST(ChequeLeiaute, PayeeDateYearAndTheNextNumber)
{
    const QString quarenta(40, u'N');
    EXPECT_EQ(NominalCheque(quarenta), quarenta + asteriscos(15));
    EXPECT_EQ(NominalCheque(QStringLiteral("Aços Paulista Ltda")).size(), 55);
    EXPECT_EQ(DataCheque(QStringLiteral("Campinas"), QDate(2025, 3, 5)), QStringLiteral("Campinas, 05    Março"));
    EXPECT_EQ(AnoCheque(QDate(2025, 3, 5)), QStringLiteral("2025"));
    EXPECT_EQ(ValorChequeEntreParenteses(1400.75), QStringLiteral("(1.400,75)"));

    // The next number is the greatest numeric document plus one, compared as numbers: "9" and "10"
    // give 11, where a comparison of texts would pick "9". Documents such as "-" or "A-7" are
    // passed over, blanks and leading zeros do not matter (" 0099 " gives 100), and a list without
    // a number starts at 1.
    const struct {
        QStringList documentos;
        qint64 proximo;
    } numeros[] = {
        {{}, 1},
        {{QStringLiteral("9"), QStringLiteral("10")}, 11},
        {{QStringLiteral("9"), QStringLiteral("A-7"), QStringLiteral("10")}, 11},
        {{QStringLiteral("-"), QStringLiteral("A-7")}, 1},
        {{QStringLiteral(" 0099 ")}, 100},
    };
    for (const auto& n : numeros)
        EXPECT_EQ(ProximoNumeroCheque(n.documentos), n.proximo) << n.documentos.join(u'|').toStdString();
}

// Checks the two halves of the back's text: the joined list of titles, and its cut into one piece
// of 20 characters followed by five of 60.
TEST(ChequeLeiaute, BackListsTheTitlesAndCutsTheLines)
{
    // Each title gives its species, a dash and one number. The third value replaces the second
    // unless it is "." or "-", which stand for no bank number. An empty third value is not such a
    // mark: it is used as it is and leaves "DM-".
    const struct {
        QList<TituloVerso> titulos;
        QString lista;
    } casos[] = {
        {{{QStringLiteral("DM"), QStringLiteral("NF 4521/1"), QStringLiteral(".")},
          {QStringLiteral("DUP"), QStringLiteral("DUP 778-A"), QStringLiteral("00012345")}},
         QStringLiteral("DM-NF 4521/1, DUP-00012345")},
        {{{QStringLiteral("DM"), QStringLiteral("NF 1"), QStringLiteral("-")}}, QStringLiteral("DM-NF 1")},
        {{{QStringLiteral("DM"), QStringLiteral("NF 1"), QString()}}, QStringLiteral("DM-")},
        {{}, QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ListaTitulosVerso(c.titulos), c.lista);

    // The length matters for the placing: printed from column 5, 40 characters end at column 44,
    // and the titles begin at column 46 of the same line.
    EXPECT_EQ(TextoVerso.size(), 40);
    // The running alphabet makes a piece taken from a slightly wrong offset differ from the
    // expected one; 400 equal letters would hide such a shift.
    QString longa;
    for (int i = 0; i < 400; ++i)
        longa += QChar(u'a' + i % 26);
    const QStringList f = FatiasVerso(longa);
    // Six pieces hold 20 + 5 × 60 = 320 characters, so the last 80 of the 400 are dropped.
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[0], longa.left(20));
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(f[k], longa.mid(20 + 60 * (k - 1), 60));
    // A list of 26 characters splits 20 and 6, even in the middle of a number. The unused pieces
    // are still there but empty, so callers can index all six.
    const QStringList curta = FatiasVerso(QStringLiteral("DM-NF 4521/1, DUP-00012345"));
    EXPECT_EQ(curta[0], QStringLiteral("DM-NF 4521/1, DUP-00"));
    EXPECT_EQ(curta[1], QStringLiteral("012345"));
    EXPECT_TRUE(curta[2].isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The screen.

class TelaCheque : public ::testing::Test {
protected:
    // Builds the surroundings the screen expects, before any test creates the screen itself. The
    // clocks are fixed first, then the demo database is opened and attached under the name
    // DataBaseName. The global lookup form must exist as well, because the screen's lookup buttons
    // run it.
    void SetUp() override
    {
        // A dialog that no test scripted becomes a test failure with its text.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        teste_ = test::createTestDatabase(test::TestContent::Demo);
        teste_->session().setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(DataBaseName);
        // Attached to the test's own session, so SQL run by a test and SQL run by the screen share
        // one connection, its transaction and its private WORK_CHEQUE rows.
        base_->Attach(&teste_->session());
        ui::Application().CreateForm(F_PesquisaGlobal);
    }
    // Takes things down in the reverse order of use: the windows while their database is still
    // open, then the check of the dialog script, then the database, and last the clock.
    void TearDown() override
    {
        // The drivers capture locals of the test body by reference, and those are gone by now.
        // Clearing the driver first keeps a late modal window from running one.
        ui::Application().SetModalDriver({});
        fecha();
        if (F_PesquisaGlobal) {
            F_PesquisaGlobal->Free();
            // The pointer is a global that outlives the test, so it must not keep pointing to the
            // freed form.
            F_PesquisaGlobal = nullptr;
        }
        // Runs once the windows are closed, so the whole life of the screen counts when the script
        // is checked for dialogs that did not come.
        dialogos->Verify();
        // A trace callback may refer to a list in the finished test body, so it goes before any
        // further statement can reach it.
        teste_->session().setTrace({});
        // The database component is attached to the session owned by teste_, so it has to go
        // first.
        base_.reset();
        teste_.reset();
        Clock::reset();
    }

    // Opens the screen with its printer output captured and its printer dialog accepted and
    // counted. The work list is filled while the screen opens, so a test that wants other demo
    // data in the list changes it before this call.
    void abre()
    {
        ui::Application().CreateForm(F_Impressao_Cheque_Ferlamo);
        tela = F_Impressao_Cheque_Ferlamo;
        // The backend is shared with the fixture, so the captured jobs can still be read whatever
        // becomes of the screen.
        tela->RDprint1->setPrinterBackend(captura);
        tela->RDprint1->setupDialog = [this](textprint::RDprint&) {
            ++setups;
            return true;
        };
        tela->Show();
    }
    // May run twice in one test, once from the body and again from TearDown. That relies on the
    // global being null after Free; otherwise the second call would free the form again.
    void fecha()
    {
        if (F_Impressao_Cheque_Ferlamo)
            F_Impressao_Cheque_Ferlamo->Free();
        tela = nullptr;
    }

    // Runs on the screen's own session. This matters for WORK_CHEQUE, whose rows another session
    // does not see.
    void executa(const QString& sql) { teste_->session().execute(sql); }
    // Reads one value as text. The queries join their columns with '|' so that one comparison
    // covers several, and a null comes back as "<null>" to tell it from an empty text.
    QString texto(const QString& sql)
    {
        const db::Value v = teste_->session().queryValue(sql);
        return v.isNull() ? QStringLiteral("<null>") : v.s;
    }
    // An aggregate may arrive as a floating value or as an integer, so both are brought to one
    // type.
    qint64 numero(const QString& sql)
    {
        const db::Value v = teste_->session().queryValue(sql);
        return v.type == db::ValueType::Float ? qint64(v.f) : v.i;
    }
    // Returns "document|payee" straight from the stored movement, not from the work list. A
    // document of "-" means that the check has no number yet.
    QString movimento(int sequencial)
    {
        return texto(QStringLiteral("SELECT DOCUMENTO || '|' || NOMINAL FROM QUIRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1")
                         .arg(sequencial));
    }

    // Bank, branch and account typed and left, then "Executa a consulta".
    void conta(int banco, const QString& agencia = {}, int numeroConta = 0)
    {
        // Setting a value from code does not stand for leaving the field, so the exit handler is
        // called by hand. It is what fills in the branch, the account and the next number.
        tela->edtBanco->SetValue(banco);
        tela->edtBancoExit(tela->edtBanco);
        // Without a branch the test keeps the account that the bank's exit handler chose. With
        // one, branch comes before account, because the account is looked up within the selected
        // branch.
        if (!agencia.isEmpty()) {
            tela->edtAgencia->SetText(agencia);
            tela->edtAgenciaExit(tela->edtAgencia);
            tela->edtConta->SetValue(numeroConta);
            tela->edtContaExit(tela->edtConta);
        }
        tela->B_Consulta->Click();
    }
    // Walks the grid's own dataset and so shows what the user sees, including rows filtered out by
    // account or already printed. It leaves the cursor on the first row: a test that needs another
    // current row must call Locate after this.
    QStringList lista()
    {
        QStringList l;
        db::Dataset& q = *tela->Q_WorkCheque;
        for (q.First(); !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("DOCUMENTO"))->AsString() + u'|' + q.FieldByName(QStringLiteral("NOMINAL"))->AsString();
        q.First();
        return l;
    }
    // True only when all eight buttons are enabled. A false result therefore says that at least
    // one is disabled, not that all are.
    bool acoesHabilitadas() const
    {
        for (ui::TControl* b : std::initializer_list<ui::TControl*>{tela->B_Cheque, tela->B_Copia, tela->B_Modifica, tela->B_Exclui,
                                                                    tela->B_Recibo, tela->B_Verso, tela->B_Relacao, tela->B_SelecionaTodos})
            if (!b->Enabled())
                return false;
        return true;
    }
    // Sets the range of check forms at hand. Both ends count: 11 to 12 is two checks.
    void numeracao(int inicial, int final)
    {
        tela->edtInicial->SetValue(inicial);
        tela->edtFinal->SetValue(final);
    }
    // Changes how bank 341's checks lie on a sheet: how many side by side, the columns each one
    // takes, and eight lines per inch instead of six when the last value is 1. Call it before
    // printing.
    void layout(int cheques, int largura, int oitavos = 0)
    {
        executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET QUANTIDADE_CHEQUES = %1, LARGURA = %2, IMPRESSAO_OITAVOS = %3 WHERE CODIGO_BANCO = 341")
                    .arg(cheques)
                    .arg(largura)
                    .arg(oitavos));
    }
    // Needs at least one captured job, so the tests first assert the number of jobs. The reference
    // points into the job list and should not be kept across another print.
    const textprint::TextDocument& ultimo() const { return captura->jobs.last(); }
    QString celula(const textprint::TextDocument& d, int pagina, int linha, int coluna)
    {
        const textprint::TextCell* c = d.cellAt(pagina, linha, coluna);
        return c ? c->text : QStringLiteral("<none>");
    }

    std::unique_ptr<test::TestDatabase> teste_;
    std::unique_ptr<db::Database> base_;
    // Holds the scripted answers. A dialog must be expected before the action that raises it, and
    // in the order in which the screen asks.
    ui::TScopedDialogs dialogos;
    // Not owned: it follows the global form pointer and is valid between abre and fecha.
    TF_Impressao_Cheque_Ferlamo* tela = nullptr;
    std::shared_ptr<textprint::CaptureBackend> captura = std::make_shared<textprint::CaptureBackend>();
    // Counts how often the printer dialog was asked for. It tells a print stopped before the
    // dialog from one stopped after it.
    int setups = 0;
};

} // namespace

// Leaving the bank field fills branch and account and proposes the first check number. The second
// half shows that a value not found is refused and leaves no old key behind.
TEST_F(TelaCheque, ChoosingTheBankFillsItsOwnAccountAndProposesTheNextNumber)
{
    abre();
    tela->edtBanco->SetValue(341);
    tela->edtBancoExit(tela->edtBanco);
    EXPECT_EQ(tela->edtNomeBanco->Text(), QStringLiteral("Itaú Unibanco S.A."));
    EXPECT_EQ(tela->edtAgencia->Text(), QStringLiteral("1234"));
    EXPECT_EQ(tela->edtNomeAgencia->Text(), QStringLiteral("Campinas Centro"));
    EXPECT_EQ(tela->edtConta->Value(), 12345);
    EXPECT_EQ(tela->seq_conta, 1);
    // This global carries the chosen branch to the account lookup, so it has to change together
    // with the field.
    EXPECT_EQ(SequencialAgenciaSelecionada, 1);
    // "9" and "10" are numbers: 10 is the greatest.
    EXPECT_EQ(tela->edtInicial->Value(), 11);
    EXPECT_EQ(tela->edtFinal->Value(), 999999);

    // A document that is no number proposes nothing and does not fail.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                           "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (990, 1, 'CHE', 'A-7', 10)"));
    // Leaving the field again computes the proposal anew, now with "A-7" among the documents.
    tela->edtBancoExit(tela->edtBanco);
    EXPECT_EQ(tela->edtInicial->Value(), 11);

    const struct {
        const char* campo;
        QString mensagem;
    } recusas[] = {{"banco", MensagensCheque::BancoInexistente},
                   {"agencia", MensagensCheque::AgenciaInexistente},
                   {"conta", MensagensCheque::ContaInexistente}};
    // The order of the rows matters. The bank and branch cases put the good value back and run the
    // exit again, so the next case starts from a valid screen; the account case is last and
    // restores nothing.
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.campo);
        dialogos->ExpectMessage(ui::mtError, r.mensagem, ui::mrOk);
        // The user is in the field he leaves: the error puts him back there.
        if (qstrcmp(r.campo, "banco") == 0) {
            tela->edtBanco->SetFocus();
            tela->edtBanco->SetValue(999);
            // After its message the handler raises EAbort, which ends the action silently, so a
            // wrong value gives one dialog and no more.
            EXPECT_THROW(tela->edtBancoExit(tela->edtBanco), EAbort);
            tela->edtBanco->SetValue(341);
            tela->edtBancoExit(tela->edtBanco);
        } else if (qstrcmp(r.campo, "agencia") == 0) {
            tela->edtAgencia->SetFocus();
            tela->edtAgencia->SetText(QStringLiteral("9999"));
            EXPECT_THROW(tela->edtAgenciaExit(tela->edtAgencia), EAbort);
            // The refused branch resets the key to 0. With the old key kept, an account could
            // still be searched in the branch chosen before.
            EXPECT_EQ(SequencialAgenciaSelecionada, 0);
            tela->edtAgencia->SetText(QStringLiteral("1234"));
            tela->edtAgenciaExit(tela->edtAgencia);
        } else {
            tela->edtConta->SetFocus();
            tela->edtConta->SetValue(99999);
            EXPECT_THROW(tela->edtContaExit(tela->edtConta), EAbort);
            // The same rule for the account: no valid account leaves key 0, not the key of the
            // former one.
            EXPECT_EQ(tela->seq_conta, 0);
        }
    }
}

// Runs the bank lookup through its real window, first confirmed and then cancelled. The choice
// must have the same effect as typing the bank and leaving the field: the name and the account key
// are filled too.
TEST_F(TelaCheque, TheBankLookupRunsTheExitAndACancelChangesNothing)
{
    abre();
    QString sql;
    // The driver takes the user's place while the modal window is open; the button's Click returns
    // once the window is closed.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        ASSERT_EQ(&f, F_PesquisaGlobal);
        EXPECT_EQ(F_PesquisaGlobal->ResultField, 1);
        EXPECT_TRUE(F_PesquisaGlobal->WordSearch);
        // Copied inside the driver, while the lookup still holds this query, and checked after the
        // window has closed.
        sql = F_PesquisaGlobal->Query->SQL().Text();
        // The "%" is the LIKE wildcard: the text matches names that begin with "Ita" and leaves a
        // single bank in the demo data.
        F_PesquisaGlobal->Word_Search->SetText(QStringLiteral("Ita%"));
        F_PesquisaGlobal->B_Pesquisar->Click();
        ASSERT_EQ(F_PesquisaGlobal->Query->RecordCount(), 1);
        F_PesquisaGlobal->B_OK->Click();
    });
    tela->b_banco->Click();
    EXPECT_TRUE(sql.contains(QStringLiteral("like :wordsearch")));
    EXPECT_EQ(tela->edtBanco->Value(), 341);
    EXPECT_EQ(tela->edtNomeBanco->Text(), QStringLiteral("Itaú Unibanco S.A."));
    EXPECT_EQ(tela->seq_conta, 1);

    ui::Application().SetModalDriver([](ui::TForm&) { F_PesquisaGlobal->B_Cancela->Click(); });
    // One cancelled run for each of the three lookups. The values checked below are those of the
    // confirmed run, so a cancel that cleared or refilled a field would show.
    for (ui::TSpeedButton* b : {tela->b_banco, tela->b_agencia, tela->b_conta})
        b->Click();
    EXPECT_EQ(tela->edtBanco->Value(), 341);
    EXPECT_EQ(tela->edtAgencia->Text(), QStringLiteral("1234"));
    EXPECT_EQ(tela->edtConta->Value(), 12345);
    EXPECT_EQ(tela->seq_conta, 1);
}

// The work table must exist beforehand and keep its rows private to the session, so that two
// workstations can use the screen at once without creating or dropping tables.
TEST_F(TelaCheque, TheWorkListIsTheSessionsOwnAndCreatesNoTable)
{
    QStringList rastro;
    // Set before the screen is created, so the statements that fill the list are recorded, and
    // removed right after, so the test's own queries are not.
    teste_->session().setTrace([&](const QString& l) { rastro << l; });
    abre();
    teste_->session().setTrace({});
    // The list takes the unprinted checks of more than one account: 5.175,75 is the 5.080,75 of
    // account 1 plus a check of 95,00 held elsewhere. The query button then narrows the view to
    // one account.
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) || '|' || SUM(IMPRIME) || '|' || SUM(RECIBO) || '|' || SUM(VALOR) FROM WORK_CHEQUE")),
              QStringLiteral("4|4|1|5175,75"));
    for (const QString& l : rastro) {
        EXPECT_FALSE(l.contains(QStringLiteral("CREATE"), Qt::CaseInsensitive)) << l.toStdString();
        EXPECT_FALSE(l.contains(QStringLiteral("DROP"), Qt::CaseInsensitive)) << l.toStdString();
    }
    // A second connection to the same database sees no rows, which shows that the data belong to
    // the session and not merely to the table.
    std::unique_ptr<db::Session> outra = teste_->openSession();
    EXPECT_EQ(outra->queryValue(QStringLiteral("SELECT COUNT(*) FROM WORK_CHEQUE")).i, 0);
    outra.reset();
    fecha();
    // Closing the screen removes its rows although the session stays open, so the next opening
    // does not start with old checks.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM WORK_CHEQUE")), 0);
}

// The query shows the chosen account's checks, adds them up and enables the actions. An account
// without checks must disable the actions again and bring the total back to zero.
TEST_F(TelaCheque, ShowListsTheAccountsChecksWithTheirTotal)
{
    abre();
    EXPECT_FALSE(acoesHabilitadas());
    conta(341);
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("-|Aços Paulista Ltda"), QStringLiteral("-|Embalagens Cordeiro S.A."),
                                    QStringLiteral("-|Prefeitura Municipal de Campinas")}));
    // 200,00 + 1.400,75 + 3.480,00 = 5.080,75.
    EXPECT_DOUBLE_EQ(tela->edtValorTotal->Value(), 5080.75);
    EXPECT_EQ(tela->edtValorTotal->DisplayText(), QStringLiteral("5.080,75"));
    EXPECT_TRUE(acoesHabilitadas());
    tela->B_SelecionaTodos->Click();
    EXPECT_EQ(tela->DBGrid1->SelectedRows().Count(), 3);

    // Banco do Brasil's account of the other company has no check.
    conta(1, QStringLiteral("3001"), 55555);
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_FALSE(acoesHabilitadas());
    EXPECT_DOUBLE_EQ(tela->edtValorTotal->Value(), 0);
}

// Follows the list as it is edited: a row dropped, added back, printed checks added by period, a
// duplicate refused and a payee changed. The stored movements must stay as they were throughout.
TEST_F(TelaCheque, AddingChecksBackAndChangingAPayee)
{
    abre();
    conta(341);
    // Dropping a row leaves its movement alone; added again, the row has the movement's payee back.
    executa(QStringLiteral("UPDATE WORK_CHEQUE SET NOMINAL = 'Outro' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912"));
    // The update above went past the open dataset, so the list must be read again before Locate
    // can find the new payee.
    tela->ReabreLista();
    ASSERT_TRUE(tela->Q_WorkCheque->Locate(QStringLiteral("NOMINAL"), QStringLiteral("Outro")));
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ExcluirRegistro, ui::mrYes);
    tela->B_Exclui->Click();
    EXPECT_EQ(lista().size(), 2);
    // 5.080,75 less the 1.400,75 of the dropped check.
    EXPECT_DOUBLE_EQ(tela->edtValorTotal->Value(), 3680.00);
    EXPECT_EQ(movimento(912), QStringLiteral("-|Aços Paulista Ltda"));

    // Raised only near the end of the driver. The assertion after the click fails if the dialog
    // never opened or if the driver left early.
    int passo = 0;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& d = static_cast<TF_Impressao_Cheque_Adiciona_Ferlamo&>(f);
        ASSERT_EQ(d.Caption(), QStringLiteral("Adicionar Cheques"));
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
        EXPECT_FALSE(d.DateEdit1->Enabled());
        // Not printed: the dropped check is back in the dialog's list, and Esc adds it.
        d.B_Consulta->Click();
        ASSERT_EQ(d.Q_Movimento->RecordCount(), 1);
        // Adding takes the row out of the dialog's list and puts it into the screen's list at
        // once, while the dialog is still open.
        d.Sair1->Click();
        EXPECT_EQ(d.Q_Movimento->RecordCount(), 0);
        EXPECT_EQ(lista().size(), 3);

        // The second choice lists checks already printed, and for those a period is required. Both
        // dates are first left blank, then given the wrong way round, and each time the query is
        // refused before it runs.
        d.RadioGroup1->SetItemIndex(1);
        EXPECT_TRUE(d.DateEdit1->Enabled());
        dialogos->ExpectMessage(ui::mtError, MensagensCheque::PeriodoEmBranco, ui::mrOk);
        EXPECT_THROW(d.B_Consulta->Click(), EAbort);
        d.DateEdit1->SetDate(QDate(2025, 3, 10));
        d.DateEdit2->SetDate(QDate(2025, 3, 1));
        dialogos->ExpectMessage(ui::mtError, MensagensCheque::PeriodoInvertido, ui::mrOk);
        EXPECT_THROW(d.B_Consulta->Click(), EAbort);
        // The whole year holds both printed demo checks, "10" and "9".
        d.DateEdit1->SetDate(QDate(2025, 1, 1));
        d.DateEdit2->SetDate(QDate(2025, 12, 31));
        d.B_Consulta->Click();
        QStringList impressos;
        for (d.Q_Movimento->First(); !d.Q_Movimento->Eof(); d.Q_Movimento->Next())
            impressos << d.Q_Movimento->FieldByName(QStringLiteral("DOCUMENTO"))->AsString();
        EXPECT_EQ(impressos, (QStringList{QStringLiteral("10"), QStringLiteral("9")}));
        ASSERT_TRUE(d.Q_Movimento->Locate(QStringLiteral("DOCUMENTO"), QStringLiteral("10")));
        // This button adds the current row, as Sair1 did above, so the row leaves the dialog's
        // list and one check remains.
        d.B_Sair->Click();
        EXPECT_FALSE(d.Q_Movimento->Locate(QStringLiteral("DOCUMENTO"), QStringLiteral("10")));
        EXPECT_EQ(d.Q_Movimento->RecordCount(), 1);

        // Check "9" reached the list meanwhile (another way in): still shown here, refused.
        executa(QStringLiteral("INSERT INTO WORK_CHEQUE (DOCUMENTO, NOMINAL, VALOR, IMPRIME, RECIBO, SEQUENCIAL_MOVIMENTO_BANCARIO, "
                               "SEQUENCIAL_CONTA_CORRENTE) VALUES ('9', 'X', 350, 1, 0, 914, 1)"));
        ASSERT_TRUE(d.Q_Movimento->Locate(QStringLiteral("DOCUMENTO"), QStringLiteral("9")));
        dialogos->ExpectMessage(ui::mtError, MensagensCheque::RegistroExiste, ui::mrOk);
        // The duplicate is found by looking at the work list at the moment of adding, not by
        // trusting the dialog's own list, which was read earlier.
        EXPECT_THROW(d.B_Sair->Click(), EAbort);
        ++passo;
        d.B_Cancela->Click();
    });
    tela->B_Adiciona->Click();
    ASSERT_EQ(passo, 1);
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("-|Aços Paulista Ltda"), QStringLiteral("-|Embalagens Cordeiro S.A."),
                                    QStringLiteral("-|Prefeitura Municipal de Campinas"), QStringLiteral("10|Embalagens Cordeiro S.A."),
                                    QStringLiteral("9|X")}));
    // The list's 5.080,75 plus check "10" of 520,00 and the row for "9" of 350,00 makes 5.950,75.
    EXPECT_DOUBLE_EQ(tela->edtValorTotal->Value(), 5080.75 + 520 + 350);

    // Modify: only the payee changes, in the work row.
    ASSERT_TRUE(tela->Q_WorkCheque->Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 913));
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& d = static_cast<TF_Impressao_Cheque_Modifica_Ferlamo&>(f);
        EXPECT_EQ(d.Caption(), QStringLiteral("Modificar Cheque"));
        EXPECT_TRUE(d.DBEdit1->ReadOnly());
        EXPECT_TRUE(d.DBEdit3->ReadOnly());
        EXPECT_FALSE(d.DBEdit2->ReadOnly());
        EXPECT_EQ(d.FirstTabField, d.DBEdit2);
        // Writes through the dataset shared by the screen and the dialog. The query after the
        // dialog closes shows that OK stored the change in the work row.
        tela->Q_WorkCheque->FieldByName(QStringLiteral("NOMINAL"))->SetAsString(QStringLiteral("Cordeiro Embalagens"));
        d.B_OK->Click();
    });
    tela->B_Modifica->Click();
    EXPECT_EQ(texto(QStringLiteral("SELECT DOCUMENTO || '|' || NOMINAL || '|' || VALOR FROM WORK_CHEQUE WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 913")),
              QStringLiteral("-|Cordeiro Embalagens|3480"));
    EXPECT_EQ(movimento(913), QStringLiteral("-|Embalagens Cordeiro S.A."));
}

// The main path: the range is checked, the checks are printed, the movements take their numbers
// and the printed checks leave the list. With two forms for three checks, the third must stay
// untouched and wait for the next print.
TEST_F(TelaCheque, PrintingNumbersTheChecksPrintedAndTheirMovements)
{
    abre();
    conta(341);
    numeracao(0, 12);
    dialogos->ExpectMessage(ui::mtError, MensagensCheque::NumeroZero, ui::mrOk);
    EXPECT_THROW(tela->B_Cheque->Click(), EAbort);
    numeracao(12, 11);
    dialogos->ExpectMessage(ui::mtError, MensagensCheque::InicialMaior, ui::mrOk);
    EXPECT_THROW(tela->B_Cheque->Click(), EAbort);
    // Both refusals come before anything is sent to the printer.
    EXPECT_TRUE(captura->jobs.isEmpty());

    // The payee changed on the list is the one printed and stored.
    ASSERT_TRUE(tela->Q_WorkCheque->Locate(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), 912));
    // Changed in the table without reading the list again, so the expected "ME" shows that the
    // print takes its data from the work table and not from the rows already on the screen.
    executa(QStringLiteral("UPDATE WORK_CHEQUE SET NOMINAL = 'Aços Paulista Ltda ME' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912"));
    numeracao(11, 12);
    // The four questions come in this fixed order: checks, backs, copies, list. The script has to
    // follow it.
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrNo);
    tela->B_Cheque->Click();
    ASSERT_EQ(captura->jobs.size(), 1);
    EXPECT_EQ(setups, 1);
    const textprint::TextDocument& d = ultimo();
    EXPECT_EQ(d.columns, 80);
    EXPECT_EQ(d.lines, 22);
    EXPECT_EQ(d.lineSpacing, textprint::LinesPerInch::Seis);
    // This layout has one check to a sheet, so page 0 is check 11 and page 1 is check 12.
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(celula(d, 0, 1, 60), QStringLiteral("(1.400,75)"));
    // "(" and the words take 52 positions, so two asterisks and ")" bring the line to 55.
    EXPECT_EQ(celula(d, 0, 4, 10), QStringLiteral("(MIL E QUATROCENTOS REAIS E SETENTA E CINCO CENTAVOS") + asteriscos(2) + u')');
    EXPECT_EQ(celula(d, 0, 6, 1), u'(' + asteriscos(54) + u')');
    EXPECT_EQ(celula(d, 0, 8, 5), NominalCheque(QStringLiteral("Aços Paulista Ltda ME")));
    // The day is the movement's 05/03, while both clocks stand at 10/03. The year follows as a
    // text of its own at column 64.
    EXPECT_EQ(celula(d, 0, 11, 30), QStringLiteral("Campinas, 05    Março"));
    EXPECT_EQ(celula(d, 0, 11, 64), QStringLiteral("2025"));
    EXPECT_EQ(celula(d, 1, 1, 60), QStringLiteral("(3.480,00)"));
    EXPECT_EQ(celula(d, 1, 8, 5), NominalCheque(QStringLiteral("Embalagens Cordeiro S.A.")));

    EXPECT_EQ(movimento(912), QStringLiteral("11|Aços Paulista Ltda ME"));
    EXPECT_EQ(movimento(913), QStringLiteral("12|Embalagens Cordeiro S.A."));
    EXPECT_EQ(movimento(911), QStringLiteral("-|Prefeitura Municipal de Campinas"));
    // Keeps the movements numbered by this run in print order. The town hall's 911 is not among
    // them, because the range ended at 12.
    EXPECT_EQ(tela->clausula_in_movimento, QStringLiteral("912,913"));
    EXPECT_EQ(lista(), QStringList{QStringLiteral("-|Prefeitura Municipal de Campinas")});
    EXPECT_DOUBLE_EQ(tela->edtValorTotal->Value(), 200.00);
    // A printed row stays in the work table with its number and with IMPRIME at 0; that mark is
    // what takes it off the list.
    EXPECT_EQ(texto(QStringLiteral("SELECT DOCUMENTO || '|' || IMPRIME FROM WORK_CHEQUE WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 913")),
              QStringLiteral("12|0"));
    // The next print starts at the next form; so does the next proposal.
    EXPECT_EQ(tela->edtInicial->Value(), 13);
    tela->edtBancoExit(tela->edtBanco);
    EXPECT_EQ(tela->edtInicial->Value(), 13);
}

// Answering No to the printing still gives the work rows their numbers, so that the later steps
// can go on, but nothing reaches the movements. The range is the proposed one, from 11 on, so the
// three checks take 11, 12 and 13.
TEST_F(TelaCheque, AnsweringNoNumbersTheListButNotTheMovements)
{
    abre();
    conta(341);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrNo);
    tela->B_Cheque->Click();
    EXPECT_TRUE(captura->jobs.isEmpty());
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_FALSE(acoesHabilitadas());
    // In print order: Aços, Embalagens, the town hall.
    for (const auto& [m, documento] : {std::pair{912, "11"}, std::pair{913, "12"}, std::pair{911, "13"}})
        EXPECT_EQ(texto(QStringLiteral("SELECT DOCUMENTO || '|' || IMPRIME FROM WORK_CHEQUE WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1").arg(m)),
                  QLatin1String(documento) + QStringLiteral("|0"));
    for (int m : {911, 912, 913})
        EXPECT_TRUE(movimento(m).startsWith(QStringLiteral("-|")));
}

// The numbers are stored after the printer has accepted the job, so a refused job must leave no
// trace: movements at "-", the work rows as they were, and no movements kept as numbered.
TEST_F(TelaCheque, AFailingPrinterLeavesMovementsAndListAsTheyWere)
{
    abre();
    conta(341);
    // Replaces the capture backend that abre put in place with one that refuses the job.
    tela->RDprint1->setPrinterBackend(std::make_shared<test::ImpressoraRecusa>());
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessageContaining(QStringLiteral("sem papel"), ui::mrOk);
    // As the user's click: the error reaches the application's error dialog.
    try {
        tela->B_Cheque->Click();
    } catch (...) {
        ui::Application().HandleException(tela);
    }
    for (int m : {911, 912, 913})
        EXPECT_TRUE(movimento(m).startsWith(QStringLiteral("-|"))) << m;
    EXPECT_EQ(lista().size(), 3);
    // Four rows and not three, because the work table also holds the check of the other account.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM WORK_CHEQUE WHERE DOCUMENTO = '-' AND IMPRIME = 1")), 4);
    EXPECT_TRUE(tela->clausula_in_movimento.isEmpty());

    // A bank without its row prints nothing.
    tela->RDprint1->setPrinterBackend(captura);
    // The first half already asked for the printer dialog, so the count starts again for the
    // second half.
    setups = 0;
    // Set without running the exit handler: the list and the account stay as they were and only
    // the bank is unknown. The print then has to find this out by itself.
    tela->edtBanco->SetValue(999);
    numeracao(11, 999999);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtError, MensagensCheque::BancoInexistente, ui::mrOk);
    EXPECT_THROW(tela->B_Cheque->Click(), EAbort);
    EXPECT_TRUE(captura->jobs.isEmpty());
    // The bank is looked up after the question but before the printer dialog, so the user is not
    // asked for a printer in vain.
    EXPECT_EQ(setups, 0);
    EXPECT_EQ(lista().size(), 3);
}

// The host may already have a transaction open around the screen. If one number cannot be stored,
// the screen has to undo its own writes and leave the host's transaction open, neither committed
// nor rolled back.
TEST_F(TelaCheque, AFailingWriteInsideTheHostsTransactionStoresNoNumber)
{
    abre();
    conta(341);
    // The second movement refuses its number: the first must not keep its own in the host's work.
    test::addRefusingTrigger(teste_->session(), QStringLiteral("RECUSA_NUMERO_913"), QStringLiteral("QUIRA_FIN.MOVIMENTO_BANCARIO"),
                             QStringLiteral("UPDATE OF DOCUMENTO"), QStringLiteral("movimento conciliado"),
                             QStringLiteral("NEW.SEQUENCIAL_MOVIMENTO_BANCARIO = 913"));
    base_->StartTransaction();
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    EXPECT_ANY_THROW(tela->B_Cheque->Click());
    // The transaction is still the host's to end, in spite of the failure.
    ASSERT_TRUE(base_->InTransaction());
    // Committing makes any write left behind permanent. Without it, a number kept by 912 could
    // vanish with the transaction and go unnoticed.
    base_->Commit();
    for (int m : {911, 912, 913})
        EXPECT_TRUE(movimento(m).startsWith(QStringLiteral("-|"))) << m;
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM WORK_CHEQUE WHERE DOCUMENTO = '-' AND IMPRIME = 1")), 4);
    test::dropRefusingTrigger(teste_->session(), QStringLiteral("RECUSA_NUMERO_913"), QStringLiteral("QUIRA_FIN.MOVIMENTO_BANCARIO"));
}

// Two workstations may hold the same check on their lists. The movement is therefore looked at
// twice: before printing, to stop the job, and again when the numbers are stored, to keep a number
// that another station gave in the meantime.
TEST_F(TelaCheque, AnotherWorkstationsNumbersAreNeitherPrintedAgainNorOverwritten)
{
    abre();
    conta(341);
    // Opens a session of its own for each statement, so the change comes from outside the screen's
    // connection, as another workstation's would.
    const auto outraEstacao = [this](const QString& sql) { teste_->openSession()->execute(sql); };
    // Numbered elsewhere after this list was filled: nothing is printed, nothing changes.
    outraEstacao(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = '11' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912"));
    // The conflict is found after the user's Yes. One numbered check stops the whole job, so the
    // two others are not printed either.
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtError, MensagensCheque::NumeradoEmOutraEstacao.arg(QStringLiteral("Aços Paulista Ltda"), QStringLiteral("11")),
                            ui::mrOk);
    EXPECT_THROW(tela->B_Cheque->Click(), EAbort);
    EXPECT_TRUE(captura->jobs.isEmpty());
    EXPECT_EQ(movimento(912), QStringLiteral("11|Aços Paulista Ltda"));
    for (int m : {911, 913})
        EXPECT_TRUE(movimento(m).startsWith(QStringLiteral("-|"))) << m;
    EXPECT_EQ(lista().size(), 3);

    // Numbered elsewhere while this job was printing: that movement keeps the other number and the
    // check printed here for it is named; the others take theirs.
    executa(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = '-' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912"));
    // A printer that lets another station act during the print: it runs a callback as the job
    // arrives and only then captures the job. That moment lies after the first look at the
    // movements and before the numbers are stored.
    struct Concorrente : textprint::CaptureBackend {
        // Has to be set before the first print, since calling an empty std::function throws.
        std::function<void()> durante;
        void output(const textprint::TextDocument& d) override
        {
            durante();
            CaptureBackend::output(d);
        }
    };
    auto concorrente = std::make_shared<Concorrente>();
    concorrente->durante = [&] {
        outraEstacao(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = '21' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 913"));
    };
    tela->RDprint1->setPrinterBackend(concorrente);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    // The message names 12, the number printed on the paper for 913, so the user can find that
    // sheet. It comes before the questions on backs, copies and list.
    dialogos->ExpectMessage(ui::mtError, MensagensCheque::ChequesNaoGravados.arg(QStringLiteral("12")), ui::mrOk);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrNo);
    tela->B_Cheque->Click();
    ASSERT_EQ(concorrente->jobs.size(), 1);
    EXPECT_EQ(concorrente->jobs.first().pageCount(), 3);
    EXPECT_EQ(movimento(912), QStringLiteral("11|Aços Paulista Ltda"));
    EXPECT_EQ(movimento(913), QStringLiteral("21|Embalagens Cordeiro S.A."));
    // Number 12 is used up by the sheet already printed and is not handed to the next check: 911
    // keeps the 13 printed on its own sheet.
    EXPECT_EQ(movimento(911), QStringLiteral("13|Prefeitura Municipal de Campinas"));
}

// With several checks to a sheet, each one is shifted right by the width of a check. Four checks
// at three to a sheet need two pages, the second holding just the last check.
TEST_F(TelaCheque, ChecksSideBySideOnASheet)
{
    layout(3, 60, 1);
    // Four checks of the account: a fourth one of 95,00.
    executa(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET SEQUENCIAL_CONTA_CORRENTE = 1 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 916"));
    abre();
    conta(341);
    ASSERT_EQ(lista().size(), 4);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrNo);
    tela->B_Cheque->Click();
    ASSERT_EQ(captura->jobs.size(), 1);
    const textprint::TextDocument& d = ultimo();
    // Three checks of 60 columns each make 180. The print component's own column count has to be
    // set to the same width.
    EXPECT_EQ(d.columns, 180);
    EXPECT_EQ(tela->RDprint1->TamanhoQteColunas, 180);
    EXPECT_EQ(d.lineSpacing, textprint::LinesPerInch::Oito);
    ASSERT_EQ(d.pageCount(), 2);
    // The amount stands at column 60 of a check, so the three lie at 60, 120 and 180; the fourth
    // begins again at 60 on the next page.
    EXPECT_EQ(celula(d, 0, 1, 60), QStringLiteral("(1.400,75)"));
    EXPECT_EQ(celula(d, 0, 1, 120), QStringLiteral("(3.480,00)"));
    EXPECT_EQ(celula(d, 0, 1, 180), QStringLiteral("(95,00)"));
    EXPECT_EQ(celula(d, 1, 1, 60), QStringLiteral("(200,00)"));
    // The year's column 64 plus two check widths of 60.
    EXPECT_EQ(celula(d, 0, 11, 64 + 120), QStringLiteral("2025"));
    // In ESC/P these are the reset, the spacing of 1/8 inch and the start of the page length. The
    // spacing must come before the length, because a length given in lines is measured with the
    // spacing in force.
    EXPECT_TRUE(textprint::encodeEscP(d).startsWith(QByteArray::fromHex("1B401B301B43")));
}

// The back lies on the sheet as the front does, two checks of 60 columns here, but a check that
// pays no title is skipped and leaves no gap. The first title's blanks must be trimmed and its "."
// must give way to the title's own number.
TEST_F(TelaCheque, TheBackListsThePayablesOfEachCheck)
{
    layout(2, 60);
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = ' NF 4521/1 ', NUMERO_TITULO_BANCO = '.', "
                           "SEQUENCIAL_ESPECIE_TITULO = (SELECT SEQUENCIAL_ESPECIE_TITULO FROM QUIRA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DM') "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = 911"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'DUP 778-A', SEQUENCIAL_ESPECIE_TITULO = 11, "
                           "NUMERO_TITULO_BANCO = '00012345' WHERE SEQUENCIAL_TITULO_PAGAR = 912"));
    abre();
    conta(341);
    tela->B_Verso->Click();
    ASSERT_EQ(captura->jobs.size(), 1);
    EXPECT_EQ(setups, 1);
    const textprint::TextDocument& d = ultimo();
    EXPECT_EQ(d.columns, 120);
    ASSERT_EQ(d.pageCount(), 1);
    // Aços (two titles) first; the town hall's check pays no title and takes no place; Embalagens
    // is the second check of the sheet.
    EXPECT_EQ(celula(d, 0, 4, 5), TextoVerso);
    EXPECT_EQ(celula(d, 0, 4, 46), QStringLiteral("DM-NF 4521/1, DUP-00"));
    EXPECT_EQ(celula(d, 0, 5, 5), QStringLiteral("012345"));
    // The second check's columns are the first one's plus 60: 5 becomes 65 and 46 becomes 106.
    EXPECT_EQ(celula(d, 0, 4, 65), TextoVerso);
    EXPECT_EQ(celula(d, 0, 4, 106), QStringLiteral("TIT-DUP 778-A"));
    // Two fixed texts, two first pieces and one continuation. Empty pieces put nothing on the
    // page.
    EXPECT_EQ(d.pages.at(0).cells.size(), 5);
}

// ---------------------------------------------------------------------------------------------
// The copies of the checks.

namespace {

// Spells out the indentation of the copies as a count, since the copies are plain text placed by
// blanks.
QString brancos(int n)
{
    return QString(n, u' ');
}

// A filled-in copy with the wanted number of payment rows. Row n has the number "NF n" and the
// value n, so a row lost, repeated or out of order can be told apart. Number and payee are padded
// here, because the line builder does not pad them.
CopiaCheque copiaComLinhas(int linhas)
{
    CopiaCheque c;
    c.numero = 100;
    c.nomeBanco = QStringLiteral("Itaú Unibanco S.A.");
    c.agencia = QStringLiteral("1234");
    c.data = QStringLiteral("05/03/2025");
    c.documento = QStringLiteral("11");
    c.valor = 1400.75;
    c.extenso = report::valorPorExtenso(1400.75);
    c.nominal = QStringLiteral("Aços Paulista Ltda");
    for (int i = 1; i <= linhas; ++i)
        c.pagamentos.append({QStringLiteral("DM"), QStringLiteral("NF %1").arg(i).leftJustified(10), QStringLiteral("Aços Paulista Ltda").leftJustified(40),
                             double(i)});
    return c;
}

} // namespace

// A page is always 34 lines. The first page has 12 heading lines and a continuation has 13, each
// followed by at most 14 rows. With 30 rows the third page holds 13 + 2 = 15 lines and ends with
// 19 empty ones; with 28 the second holds 13 + 14 = 27 and ends with 7.
TEST(CopiaCheque, PagesKeep34LinesAndContinueAfter14Rows)
{
    const struct {
        int linhas;
        int paginas;
        int vaziasNoFim;
    } casos[] = {{1, 1, 21}, {14, 1, 8}, {15, 2, 20}, {28, 2, 7}, {30, 3, 19}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.linhas);
        const QStringList l = LinhasCopiaCheque(copiaComLinhas(k.linhas));
        ASSERT_EQ(l.size(), k.paginas * LinhasPaginaCopia);
        int vazias = 0;
        // Counts the empty lines from the end backwards. They pad the last page, so that the next
        // copy starts at the top of its own form.
        for (qsizetype i = l.size() - 1; i >= 0 && l[i].isEmpty(); --i)
            ++vazias;
        EXPECT_EQ(vazias, k.vaziasNoFim);
        // Every row once, in order; every page after the first starts with its continuation.
        QStringList linhas;
        // The prefix of six blanks, species and "NF" picks out the payment rows and passes over
        // headings and notices.
        for (const QString& x : l)
            if (x.startsWith(QStringLiteral("      DM NF ")))
                linhas << x;
        ASSERT_EQ(linhas.size(), k.linhas);
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("      DM NF %1 ").arg(k.linhas)));
        for (int p = 1; p < k.paginas; ++p) {
            // The notice stands on the fourth line from the end of the page before, which is index
            // 34 - 4 = 30.
            EXPECT_EQ(l[p * LinhasPaginaCopia - 4], ContinuaCopia) << p;
            EXPECT_EQ(l[p * LinhasPaginaCopia], QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: 100/%1").arg(p + 1));
            EXPECT_EQ(l[p * LinhasPaginaCopia + 1], brancos(12) + QStringLiteral("Itaú Unibanco S.A."));
            EXPECT_EQ(l[p * LinhasPaginaCopia + 11], brancos(29) + QStringLiteral("Aços Paulista Ltda"));
            EXPECT_EQ(l[p * LinhasPaginaCopia + 12], brancos(5) + QString(69, u'='));
        }
    }
    // 15 rows: the first page ends with 4 empty lines, the notice and 3 empty lines; the second
    // holds row 15 after its header.
    const QStringList l = LinhasCopiaCheque(copiaComLinhas(15));
    EXPECT_EQ(l.mid(26, 8), (QStringList{{}, {}, {}, {}, ContinuaCopia, {}, {}, {}}));
    EXPECT_TRUE(l[34 + 13].startsWith(QStringLiteral("      DM NF 15 ")));
    // A check without payments gives no lines at all, not an empty page. This is how such a check
    // gets no copy.
    EXPECT_TRUE(LinhasCopiaCheque(copiaComLinhas(0)).isEmpty());
}

// The words are cut by position, even inside a word: 65 characters, then up to 100 more, and what
// lies past 165 is dropped. Each line is indented by seven blanks, and accented letters stay lower
// case as on the check.
TEST(CopiaCheque, WordsSplitAt65And165AndLongTextsStayWhole)
{
    const QStringList e = ExtensoCopia(report::valorPorExtenso(987654.32));
    EXPECT_EQ(e[0], brancos(7) + QStringLiteral("NOVECENTOS E OITENTA E SETE MIL SEISCENTOS E CINQUENTA E QUATRO R"));
    EXPECT_EQ(e[1], brancos(7) + QStringLiteral("EAIS E TRINTA E DOIS CENTAVOS"));
    const QString longas = QString(65, u'a') + QString(100, u'b') + QStringLiteral("ccc");
    EXPECT_EQ(ExtensoCopia(longas), (QStringList{brancos(7) + QString(65, u'A'), brancos(7) + QString(100, u'B')}));
    EXPECT_EQ(ExtensoCopia(QStringLiteral("três reais"))[0], brancos(7) + QStringLiteral("TRêS REAIS"));

    // Right-justified texts are never cut.
    EXPECT_EQ(LinhaPagamentoCopia({QStringLiteral("DUPLI"), QStringLiteral("NF 123456789"), QStringLiteral("X"), 12345678.9}),
              QStringLiteral("   DUPLI NF 123456789 X 12.345.678,90"));
    CopiaCheque c = copiaComLinhas(1);
    c.documento = QStringLiteral("12345678901");
    c.nominal = QString(50, u'N');
    c.nomeBanco = QString(50, u'B');
    const QStringList l = LinhasCopiaCheque(c);
    // The document is set right in 10 positions. With 11 characters it keeps them all and pushes
    // the value one column to the right.
    EXPECT_EQ(l[5], brancos(8) + QStringLiteral("12345678901") + brancos(30) + QStringLiteral("1.400,75"));
    // Left-aligned texts are cut: the bank's name at 40 characters here, the payee at 45 below.
    EXPECT_EQ(l[1], brancos(12) + QString(40, u'B'));
    EXPECT_EQ(l[10], brancos(29) + QString(45, u'N'));
}

namespace {

// The check screen's copies, list and receipts on the demo checks: A is Aços (912), B the
// Embalagens check (913), C the town hall's (911).
class TelaChequeDocumentos : public TelaCheque {
protected:
    // Adds a forms printer to the screen's surroundings: the environment variable sends the copies
    // to a file in a fresh folder, where the tests read back the exact bytes.
    void SetUp() override
    {
        TelaCheque::SetUp();
        pasta_ = test::makeTempDir();
        destino = pasta_ + QStringLiteral("/formularios.prn");
        qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + destino).toUtf8());
        // The work file has a fixed name in a folder shared by the tests. One left by an earlier
        // run would spoil the check that a cancelled copy writes none.
        QFile::remove(PastaTemporaria() + QStringLiteral("Cheque.txt"));
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it must not reach the next test. This also
        // covers the tests that set it to another value.
        qunsetenv("QUIRA_FORMS_PRINTER");
        TelaCheque::TearDown();
    }

    // A pays "NF 4521/1" DM 1.250,75 and "NF 4610/1" DM 150,00 and was numbered 11; B pays
    // nothing; C pays the commitment "Manutenção da frota".
    void copiasDoEnunciado()
    {
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF 4521/1', SEQUENCIAL_ESPECIE_TITULO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 911"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF 4610/1', SEQUENCIAL_ESPECIE_TITULO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 912"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_TITULO SET VALOR_LIQUIDO = 1250.75 WHERE ID_PAGAMENTO_TITULO = 911"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_TITULO SET VALOR_LIQUIDO = 150 WHERE ID_PAGAMENTO_TITULO = 912"));
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = 913"));
        executa(QStringLiteral("UPDATE QUIRA_GER.EMPENHO SET DESCRICAO = 'Manutenção da frota' WHERE CODIGO_EMPENHO = 4101"));
    }
    // A's movement took its number when it was printed, after the list was filled.
    void numeraA() { executa(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = '11' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912")); }
    // The copy-number dialog answered with the number, or cancelled.
    void respondeCopia(std::optional<int> numero)
    {
        ui::Application().SetModalDriver([this, numero](ui::TForm& f) {
            auto* d = dynamic_cast<TF_Impressao_Cheque_Ferlamo_Numero*>(&f);
            ASSERT_NE(d, nullptr) << f.Name().toStdString();
            EXPECT_EQ(d->Caption(), QStringLiteral("Informe o número da cópia cheque..."));
            // Counted so that a test can tell a dialog that was answered from one that never
            // opened.
            ++dialogosCopia;
            if (numero) {
                d->edtCopia->SetValue(*numero);
                d->B_OK->Click();
            } else {
                d->B_Cancela->Click();
            }
        });
    }
    // Every preview shown: its pages.
    void capturaPrevias()
    {
        ui::Application().SetModalDriver([this](ui::TForm& f) {
            if (auto* p = dynamic_cast<TF_Preview*>(&f)) {
                previas.append(p->ppViewer1->document());
                p->B_Sair->Click();
                return;
            }
            ADD_FAILURE() << "unexpected window " << f.Name().toStdString();
            f.Close();
        });
    }
    // Returns raw bytes, because the encoding is part of what is checked. A file that cannot be
    // opened looks like an empty one, so a test that compares two files first asserts that one has
    // content.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Collects the first line of each item printed under this control name, page after page. The
    // list's length therefore tells how often a band was printed.
    static QStringList textos(const report::Document& d, const QString& controle)
    {
        QStringList t;
        for (const report::Page& p : d.pages)
            for (const report::PageItem* i : p.findAll(controle))
                t << i->lines.value(0).text;
        return t;
    }
    // Has the same name as the fixture's query helper and hides it: in these tests a query for a
    // text needs TelaCheque::texto.
    static QString texto(const report::Page& p, const QString& controle)
    {
        const report::PageItem* i = p.find(controle);
        return i ? i->lines.value(0).text : QStringLiteral("<none>");
    }

    QString pasta_;
    QString destino;
    int dialogosCopia = 0;
    // The documents previewed so far, oldest first.
    QList<report::Document> previas;
};

} // namespace

// The copies are written to a Windows-1252 text file, and that file goes unchanged to the forms
// printer. Numbers are given only to checks that pay something, so A is 100 and C is 101 with B
// between them on the list.
TEST_F(TelaChequeDocumentos, CopiesNumberTheChecksThatPayAndGoToThePrinterAsTheFileStands)
{
    copiasDoEnunciado();
    abre();
    conta(341);
    // After the list has been filled, so the number is in the movement and not in the work row.
    numeraA();
    respondeCopia(100);
    tela->B_Copia->Click();
    EXPECT_EQ(dialogosCopia, 1);

    const QByteArray arquivo = conteudo(PastaTemporaria() + QStringLiteral("Cheque.txt"));
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(conteudo(destino), arquivo);
    // The byte E7 is "ç" in Windows-1252; in UTF-8 it would be two bytes and would shift the
    // columns on the printer.
    EXPECT_TRUE(arquivo.contains("A\xE7os Paulista Ltda"));
    EXPECT_TRUE(arquivo.endsWith("\r\n"));
    const QStringList l = decodeWindows1252(arquivo).split(QStringLiteral("\r\n"));
    // Two copies of 34 lines each; splitting after the last line end adds one empty piece.
    ASSERT_EQ(l.size(), 2 * 34 + 1);   // the last CR LF ends the last line
    EXPECT_EQ(l[0], brancos(46) + QStringLiteral("Copia: 100/1"));
    EXPECT_EQ(l[1], brancos(12) + QStringLiteral("Itaú Unibanco S.A."));
    EXPECT_EQ(l[2], brancos(12) + QStringLiteral("1234") + brancos(44) + QStringLiteral("05/03/2025"));
    EXPECT_EQ(l[5], brancos(8) + QStringLiteral("        11") + brancos(30) + QStringLiteral("1.400,75"));
    EXPECT_EQ(l[7], brancos(7) + QStringLiteral("MIL E QUATROCENTOS REAIS E SETENTA E CINCO CENTAVOS"));
    EXPECT_EQ(l[10], brancos(29) + QStringLiteral("Aços Paulista Ltda"));
    EXPECT_EQ(l[11], brancos(5) + QString(69, u'='));
    EXPECT_EQ(l[12], QStringLiteral("      DM NF 4521/1  Aços Paulista Ltda") + brancos(23) + QStringLiteral("    1.250,75"));
    EXPECT_EQ(l[13], QStringLiteral("      DM NF 4610/1  Aços Paulista Ltda") + brancos(23) + QStringLiteral("      150,00"));
    for (int i = 14; i < 34; ++i)
        EXPECT_TRUE(l[i].isEmpty()) << i;
    // B pays nothing: no copy, no number. C is 101.
    EXPECT_EQ(l[34], brancos(46) + QStringLiteral("Copia: 101/1"));
    // C was never numbered, so its "-" is set right in the same 10 positions as a number.
    EXPECT_EQ(l[34 + 5], brancos(8) + QStringLiteral("         -") + brancos(30) + QStringLiteral("200,00"));
    // A check that pays a commitment has no title to name: species and number become "-" and the
    // commitment's description takes the payee's place.
    EXPECT_EQ(l[34 + 12], QStringLiteral("       -  -         Manutenção da frota") + brancos(20) + QStringLiteral("      200,00"));
    EXPECT_TRUE(l.last().isEmpty());
    // The list is back on its first row, as it was.
    EXPECT_EQ(lista().size(), 3);
}

// Cancelling the number ends the action before a file is written. A print queue that refuses the
// job must show its own reason to the user and not pass for a success.
TEST_F(TelaChequeDocumentos, ACancelledNumberOrARefusingPrinterSendsNothingAsDone)
{
    copiasDoEnunciado();
    abre();
    conta(341);
    respondeCopia(std::nullopt);
    tela->B_Copia->Click();
    EXPECT_EQ(dialogosCopia, 1);
    EXPECT_FALSE(QFile::exists(PastaTemporaria() + QStringLiteral("Cheque.txt")));
    EXPECT_FALSE(QFile::exists(destino));

    // A queue whose lp refuses: its cause reaches the error dialog.
    const QString lp = pasta_ + QStringLiteral("/lp");
    {
        QFile f(lp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\necho 'lp: Impressora desligada' >&2\nexit 1\n");
    }
    // Done after the block above has closed the file, so the script is complete on disk before it
    // may be run.
    QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray caminho = qgetenv("PATH");
    // The test's folder comes first in the search path, so its lp is found before the system's.
    // The old path is put back below, because other tests look for real programs in it.
    qputenv("PATH", (pasta_ + u':').toUtf8() + caminho);
    qputenv("QUIRA_FORMS_PRINTER", "lp:Formularios");
    respondeCopia(100);
    dialogos->ExpectMessageContaining(QStringLiteral("Impressora desligada"), ui::mrOk);
    try {
        tela->B_Copia->Click();
        // Reached only if no error was raised, in which case the refusal was lost.
        ADD_FAILURE() << "expected the printer's refusal";
    } catch (...) {
        ui::Application().HandleException(tela);
    }
    qputenv("PATH", caminho);
    EXPECT_FALSE(QFile::exists(destino));
}

// The list prints one row for each payable, grouped by supplier with a sum per group and a grand
// total at the end. Aços has two rows, 700,00 and 700,75, which make its 1.400,75.
TEST_F(TelaChequeDocumentos, TheListGroupsBySupplierWithSumsAndTheBankOnEveryPage)
{
    abre();
    conta(341);
    capturaPrevias();
    tela->B_Relacao->Click();
    ASSERT_EQ(previas.size(), 1);
    const report::Document& d = previas.first();
    ASSERT_GE(d.pageCount(), 1);
    // The bank stands in the page heading, so it is looked for on each page and not just on the
    // first.
    for (const report::Page& p : d.pages)
        EXPECT_EQ(texto(p, QStringLiteral("QRLabel_Banco")), QStringLiteral("Banco: Itaú Unibanco S.A."));
    EXPECT_EQ(texto(d.page(0), QStringLiteral("QRLabel1")), QStringLiteral("Relação Cheques Emitidos"));
    // Letter paper, 215,9 by 279,4 mm, rounded to whole millimetres.
    EXPECT_EQ(d.page(0).sizeMm.toSize(), QSize(216, 279));
    EXPECT_EQ(textos(d, QStringLiteral("QRDBText_Fornecedor")),
              (QStringList{QStringLiteral("Prefeitura Municipal de Campinas"), QStringLiteral("Aços Paulista Ltda"),
                           QStringLiteral("Embalagens Cordeiro S.A.")}));
    EXPECT_EQ(textos(d, QStringLiteral("QRExpr_Grupo")), (QStringList{QStringLiteral("200,00"), QStringLiteral("1.400,75"), QStringLiteral("3.480,00")}));
    EXPECT_EQ(textos(d, QStringLiteral("QRExpr_Total")), QStringList{QStringLiteral("5.080,75")});
    EXPECT_EQ(textos(d, QStringLiteral("QRDBText_VALOR")),
              (QStringList{QStringLiteral("200,00"), QStringLiteral("700,00"), QStringLiteral("700,75"), QStringLiteral("3.480,00")}));
    // The first row belongs to the town hall, so the two after it are the Aços payables.
    EXPECT_EQ(textos(d, QStringLiteral("QRDBText_NUMERO_TITULO")).mid(1, 2),
              (QStringList{QStringLiteral("NF 8841/1"), QStringLiteral("NF 8841/2")}));
    const report::PageItem* total = d.page(d.pageCount() - 1).find(QStringLiteral("QRExpr_Total"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->font.bold);
    EXPECT_TRUE(d.page(0).find(QStringLiteral("QRExpr_Grupo"))->font.italic);
    EXPECT_EQ(d.page(0).find(QStringLiteral("QRDBText_VALOR"))->font.pointSize, 8);
}

// Within the print flow the list covers the checks numbered by this run, not the whole screen
// list. With 11 to 12 that is 1.400,75 + 3.480,00 = 4.880,75, and the town hall is left out. It
// works from the work rows' numbers, so the No to printing does not matter.
TEST_F(TelaChequeDocumentos, ThePrintFlowListsTheChecksItNumberedOnly)
{
    abre();
    conta(341);
    numeracao(11, 12);
    capturaPrevias();
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrYes);
    tela->B_Cheque->Click();
    ASSERT_EQ(previas.size(), 1);
    EXPECT_EQ(textos(previas.first(), QStringLiteral("QRExpr_Total")), QStringList{QStringLiteral("4.880,75")});
    // Aços appears twice because its check pays two payables.
    EXPECT_EQ(textos(previas.first(), QStringLiteral("QRDBText_NOMINAL")),
              (QStringList{QStringLiteral("Aços Paulista Ltda"), QStringLiteral("Aços Paulista Ltda"), QStringLiteral("Embalagens Cordeiro S.A.")}));
    EXPECT_EQ(lista(), QStringList{QStringLiteral("-|Prefeitura Municipal de Campinas")});
}

// Unlike the list, the copies in the flow take in the unnumbered check too. They are made while
// the printed checks are still on the list; made later, they would find the town hall's check
// alone.
TEST_F(TelaChequeDocumentos, TheFlowsCopiesFollowTheChecksAndTheirNumbers)
{
    abre();
    conta(341);
    numeracao(11, 12);
    respondeCopia(7);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrYes);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirRelacao, ui::mrNo);
    tela->B_Cheque->Click();
    EXPECT_EQ(dialogosCopia, 1);
    const QStringList l = decodeWindows1252(conteudo(destino)).split(QStringLiteral("\r\n"));
    // Every listed check pays something: three copies, 7 to 9, in the list's order; the printed
    // ones carry their numbers.
    ASSERT_EQ(l.size(), 3 * 34 + 1);
    EXPECT_EQ(l[0], brancos(46) + QStringLiteral("Copia: 7/1"));
    // The town hall's check comes first, since it kept its "-" while the others have numbers.
    EXPECT_EQ(l[12].toStdString(),
              (QStringLiteral("       -  -         DESPESAS ADMINISTRATIVAS") + brancos(15) + QStringLiteral("      200,00")).toStdString());
    EXPECT_EQ(l[34 + 5].toStdString(), (brancos(8) + QStringLiteral("        11") + brancos(30) + QStringLiteral("1.400,75")).toStdString());
    EXPECT_EQ(l[68], brancos(46) + QStringLiteral("Copia: 9/1"));
    EXPECT_EQ(l[68 + 5].toStdString(), (brancos(8) + QStringLiteral("        12") + brancos(30) + QStringLiteral("3.480,00")).toStdString());
}

namespace {

// A check paying three payables of one supplier: gross 1.000,00, 500,00 and 250,00, an addition
// of 10,00 and a discount of 5,00, the same ledger accounts on all three; 1.755,00 net.
void tresTitulos(test::TestDatabase& base)
{
    db::Session& s = base.session();
    s.execute(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET VALOR = 1755 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 913"));
    s.execute(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_TITULO SET VALOR_BRUTO = 1000, ACRESCIMO1 = 10, VALOR_LIQUIDO = 1010, "
                             "CONTA_ACRESCIMO1 = 13, CONTA_DESCONTO1 = 10 WHERE ID_PAGAMENTO_TITULO = 913"));
    // The same number serves as key of the payable and of its payment. QString::arg fills each %1
    // at once, so it also ends up inside ' DUP %1 ', whose blanks the receipt has to trim.
    for (int t : {914, 915}) {
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                 "SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO, VALOR, ORIGEM) VALUES (%1, 1, 102, ' DUP %1 ', 12, "
                                 "TO_DATE('05/03/2025', 'DD/MM/YYYY'), %2, 'D')")
                      .arg(t)
                      .arg(t == 914 ? 500 : 250));
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
                                 "VALOR_BRUTO, DESCONTO1, VALOR_LIQUIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, CONTA_ACRESCIMO1, CONTA_DESCONTO1) "
                                 "VALUES (%1, %1, TO_DATE('05/03/2025', 'DD/MM/YYYY'), %2, %3, %4, 913, 13, 10)")
                      .arg(t)
                      .arg(t == 914 ? 500 : 250)
                      .arg(t == 914 ? 0 : 5)
                      .arg(t == 914 ? 500 : 245));
    }
}

} // namespace

// A receipt adds up the payments of one check and joins their title numbers: gross 1.750,00, plus
// 10,00, less 5,00, makes 1.755,00 net. A check without payables gets a receipt too, made from the
// check's own value and payee.
TEST_F(TelaChequeDocumentos, ReceiptsSumTheChecksPaymentsAndPlaceTheirTexts)
{
    tresTitulos(*teste_);
    abre();
    conta(341);
    executa(QStringLiteral("UPDATE QUIRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = '12' WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 913"));
    TF_Recibo_Cheque recibo;
    // The keys are given with 913 first, yet the receipts come out in DOCUMENTO order, "-" before
    // "12".
    recibo.Prepara(QStringLiteral("913,911"), 1);
    const report::Document& d = recibo.Paginas();
    ASSERT_EQ(d.pageCount(), 1);
    const report::Page& p = d.page(0);
    EXPECT_EQ(p.sizeMm.toSize(), QSize(210, 297));
    ASSERT_EQ(p.findAll(QStringLiteral("QRLabel_Recibo")).size(), 2);
    // The town hall's check ("-") comes first in DOCUMENTO order, then the three payables' one.
    const QList<const report::PageItem*> valores = p.findAll(QStringLiteral("QRDBText_VALOR_BRUTO"));
    ASSERT_EQ(valores.size(), 2);
    const auto campo = [&](const char* nome, int recibo) {
        const QList<const report::PageItem*> itens = p.findAll(QLatin1String(nome));
        return itens.size() > recibo ? itens[recibo]->lines.value(0).text : QStringLiteral("<none>");
    };
    EXPECT_EQ(campo("QRDBText_VALOR_BRUTO", 1), QStringLiteral("1.750,00"));
    EXPECT_EQ(campo("QRDBText_ACRESCIMO1", 1), QStringLiteral("10,00"));
    EXPECT_EQ(campo("QRDBText_ACRESCIMO2", 1), QStringLiteral("0,00"));
    EXPECT_EQ(campo("QRDBText_DESCONTO1", 1), QStringLiteral("5,00"));
    EXPECT_EQ(campo("QRDBText_VALOR_LIQUIDO", 1), QStringLiteral("1.755,00"));
    EXPECT_EQ(campo("QRLabel_Extenso", 1), QStringLiteral("MIL SETECENTOS E CINQUENTA E CINCO REAIS"));
    EXPECT_EQ(campo("QRDBText_Relacao", 1), QStringLiteral("DUP 778-A, DUP 914, DUP 915"));
    EXPECT_EQ(campo("QRLabel_Empresa", 1), QStringLiteral("Recebemos de QUIRA DEMONSTRAçãO INDúSTRIA LTDA"));
    // The date is that of the check, 05/03, and not the clock's 10/03.
    EXPECT_EQ(campo("QRLabel_LocalData", 1), QStringLiteral("CAMPINAS, 05 de MARÇO de 2025"));
    EXPECT_EQ(campo("QRDBText_RazaoSocial", 1), QStringLiteral("Embalagens Cordeiro S.A."));
    EXPECT_EQ(campo("QRDBText_Banco", 1), QStringLiteral("341 - Itaú Unibanco S.A."));
    EXPECT_EQ(campo("QRDBText_Cgc", 1), QStringLiteral("77.888.999/0001-81"));
    // Without payables: the check's value as gross and net, zeros, its payee.
    EXPECT_EQ(campo("QRDBText_VALOR_BRUTO", 0), QStringLiteral("200,00"));
    EXPECT_EQ(campo("QRDBText_ACRESCIMO1", 0), QStringLiteral("0,00"));
    EXPECT_EQ(campo("QRDBText_DESCONTO2", 0), QStringLiteral("0,00"));
    EXPECT_EQ(campo("QRDBText_VALOR_LIQUIDO", 0), QStringLiteral("200,00"));
    EXPECT_EQ(campo("QRDBText_RazaoSocial", 0), QStringLiteral("Prefeitura Municipal de Campinas"));
    EXPECT_EQ(campo("QRLabel_Extenso", 0), QStringLiteral("DUZENTOS REAIS"));

    // Positions in millimetres on the page (no side margins, 10 mm at the top; the second receipt
    // 138 mm lower).
    const auto caixa = [&](const char* nome, int recibo) {
        const QList<const report::PageItem*> itens = p.findAll(QLatin1String(nome));
        return itens.size() > recibo ? itens[recibo]->rect : QRectF();
    };
    // Top margin plus the height of one receipt: 148 mm is where the second receipt on the page
    // begins.
    const double topo = 10 + 138;
    EXPECT_NEAR(caixa("QRLabel_Recibo", 1).left(), 9, 0.01);
    EXPECT_NEAR(caixa("QRLabel_Recibo", 1).top(), topo + 11, 0.01);
    EXPECT_NEAR(caixa("QRDBText_Documento", 1).right(), 108, 0.01);
    // Amounts are checked by their right edge, because they are aligned there and their left edge
    // moves with the number of digits.
    EXPECT_NEAR(caixa("QRDBText_VALOR_BRUTO", 1).right(), 86, 0.01);
    EXPECT_NEAR(caixa("QRDBText_VALOR_BRUTO", 1).top(), topo + 24, 0.01);
    EXPECT_NEAR(caixa("QRDBText_VALOR_LIQUIDO", 1).top(), topo + 53, 0.01);
    EXPECT_NEAR(caixa("QRLabel_Extenso", 1).left(), 49, 0.01);
    // 49 + 161 = 210 mm: the words may run to the right edge of the A4 page.
    EXPECT_NEAR(caixa("QRLabel_Extenso", 1).width(), 161, 0.01);
    EXPECT_NEAR(caixa("QRLabel_LocalData", 1).left(), 93, 0.01);
    EXPECT_NEAR(caixa("QRLabel_LocalData", 1).top(), topo + 93, 0.01);
    EXPECT_NEAR(caixa("QRDBText_UF", 1).left(), 167, 0.01);
    EXPECT_NEAR(caixa("QRDBText_Cgc", 1).left(), 121, 0.01);
    const report::PageItem* titulo = p.find(QStringLiteral("QRLabel_Recibo"));
    EXPECT_TRUE(titulo->font.bold);
    EXPECT_EQ(titulo->font.pointSize, 16);
    EXPECT_EQ(p.find(QStringLiteral("QRLabel_Empresa"))->font.family, QStringLiteral("Courier New"));
}

// Receipts are made for the selected rows, through a dialog that asks for the printer before it
// shows a preview. The last part checks which payables are left out when the configuration demands
// a bank.
TEST_F(TelaChequeDocumentos, ReceiptsAskedForThroughTheDialogPrinterAndSelection)
{
    abre();
    conta(341);
    // Nothing selected: the warning and nothing else.
    dialogos->ExpectMessage(ui::mtInformation, MensagensCheque::SelecioneCheques, ui::mrOk);
    tela->B_Recibo->Click();

    tela->B_SelecionaTodos->Click();
    int dialogosRecibo = 0;
    // Read by the driver through a reference, so changing it here changes the next answer of the
    // printer dialog.
    bool cancela = true;
    // One driver serves both windows: the preview opens during the click inside the receipt
    // dialog, so the driver is entered again before its first call has ended.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        if (auto* r = dynamic_cast<TF_Relatorio_Recibo*>(&f)) {
            ++dialogosRecibo;
            EXPECT_EQ(r->Caption(), QStringLiteral("Impressão de Recibos"));
            EXPECT_TRUE(r->B_Visualiza->Enabled());
            EXPECT_TRUE(r->B_Imprime->Enabled());
            // Scripted just before the click that needs it; an empty answer stands for a cancelled
            // printer dialog.
            dialogos->ExpectPrinterSetup(cancela ? std::nullopt : std::optional<ui::TPrintSetup>(ui::TPrintSetup{}));
            r->B_Visualiza->Click();
            r->B_Sair->Click();
        } else if (auto* v = dynamic_cast<TF_Preview*>(&f)) {
            previas.append(v->ppViewer1->document());
            v->B_Sair->Click();
        } else {
            ADD_FAILURE() << "unexpected window " << f.Name().toStdString();
            f.Close();
        }
    });
    // A cancelled printer dialog ends the action.
    tela->B_Recibo->Click();
    EXPECT_EQ(dialogosRecibo, 1);
    EXPECT_TRUE(previas.isEmpty());
    cancela = false;
    tela->B_Recibo->Click();
    ASSERT_EQ(previas.size(), 1);
    // One receipt for each of the three selected checks.
    EXPECT_EQ(textos(previas.first(), QStringLiteral("QRLabel_Recibo")).size(), 3);

    // With a bank required of the payables, those without one give no receipt.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET OBRIGATORIO_BANCO_PAGAR = 1"));
    // Of the payables behind these checks, only the one of Embalagens gets a bank. Aços therefore
    // gives no receipt, while the town hall's check, which pays no title, is not held to the rule.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_PAGAR = 913"));
    tela->B_Recibo->Click();
    ASSERT_EQ(previas.size(), 2);
    QStringList recebedores = textos(previas.last(), QStringLiteral("QRDBText_RazaoSocial"));
    // Sorted, because this check is about who gets a receipt and not about their order.
    recebedores.sort();
    EXPECT_EQ(recebedores, (QStringList{QStringLiteral("Embalagens Cordeiro S.A."), QStringLiteral("Prefeitura Municipal de Campinas")}));
}

// Writes the list and the receipts as PDF and has outside programs read them, so the check does
// not depend on the project's own code. Where those programs are not installed, the test is
// skipped and does not fail.
TEST_F(TelaChequeDocumentos, TheListAndTheReceiptsAsPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf or pdftotext missing";
    abre();
    conta(341);
    capturaPrevias();
    tela->B_Relacao->Click();
    ASSERT_EQ(previas.size(), 1);
    TF_Recibo_Cheque recibo;
    recibo.Prepara(QStringLiteral("911,913"), 1);
    const QString relacao = pasta_ + QStringLiteral("/relacao.pdf");
    const QString recibos = pasta_ + QStringLiteral("/recibos.pdf");
    report::writePdf(previas.first(), relacao);
    report::writePdf(recibo.Paginas(), recibos);
    for (const QString& pdf : {relacao, recibos}) {
        QProcess q;
        // Checks the structure of the file; exit code 0 means that neither errors nor warnings
        // were found.
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        // Also false when the program could not be started, so the exit code below is not read
        // from a process that never ran.
        ASSERT_TRUE(q.waitForFinished());
        EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();
    }
    QProcess t;
    // In the content's order: the spaced title is read as it was written.
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), recibos, QStringLiteral("-")});
    ASSERT_TRUE(t.waitForFinished());
    const QString texto = QString::fromUtf8(t.readAllStandardOutput());
    // One title for each of the two checks asked for.
    EXPECT_EQ(texto.count(QStringLiteral("R E C I B O")), 2) << texto.toStdString();
    t.start(QStringLiteral("pdftotext"), {relacao, QStringLiteral("-")});
    ASSERT_TRUE(t.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(t.readAllStandardOutput()).contains(QStringLiteral("5.080,75")));
}

// An error in a late step of the flow must not undo what is already on paper. The checks are
// printed and numbered first, and the screen has to clear them from the list even though the
// copies then fail.
TEST_F(TelaChequeDocumentos, ARefusedCopyInThePrintFlowStillTakesThePrintedChecksOffTheList)
{
    abre();
    conta(341);
    numeracao(11, 12);
    // The forms printer cannot be opened: the copies fail after the checks were printed and
    // their movements numbered.
    qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + pasta_ + QStringLiteral("/sem-pasta/formularios.prn")).toUtf8());
    respondeCopia(100);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCheques, ui::mrYes);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirVersos, ui::mrNo);
    dialogos->ExpectMessage(ui::mtConfirmation, MensagensCheque::ImprimirCopias, ui::mrYes);
    dialogos->ExpectMessageContaining(QStringLiteral("sem-pasta"), ui::mrOk);
    try {
        tela->B_Cheque->Click();
        ADD_FAILURE() << "expected the printer's refusal";
    } catch (...) {
        ui::Application().HandleException(tela);
    }
    ASSERT_EQ(captura->jobs.size(), 1);
    EXPECT_EQ(movimento(912), QStringLiteral("11|Aços Paulista Ltda"));
    EXPECT_EQ(movimento(913), QStringLiteral("12|Embalagens Cordeiro S.A."));
    // The printed checks leave the list: a second "&Cheque" must not print them again under
    // other numbers.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("-|Prefeitura Municipal de Campinas")});
    // Looks at the work rows themselves, so the mark is known to be stored and not just hidden
    // from the grid.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM WORK_CHEQUE WHERE IMPRIME = 1 AND SEQUENCIAL_MOVIMENTO_BANCARIO IN (912, 913)")), 0);
}
