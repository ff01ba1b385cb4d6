// The bank register as a user works it, in real modal message loops on a private X display: main
// window -> "Contas a Pagar / Banco" -> Banco do Brasil changed -> page "Cheque" -> the amount's
// position dialog -> a line typed and the dialog left by its exit button -> the bank saved -> the
// list closed. What was written is read from a second connection to the same database.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalUser.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Initialised before main runs, so the display is asked for before any Qt application object
// exists.
const bool onDisplay = test::RequestDisplay();

using test::clica;

TEST(BankRegisterOnADisplay, ALineTypedInThePositionDialogAndLeftByItsExitButtonIsSavedWithTheBank)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    const QString work = test::makeTempDir();
    const test::HostTestDatabase database(work);
    // log and out are declared before the session that is given out, so they are destroyed after
    // it.
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    // Opens a new session on each call, so it sees only what has been committed, never an edit
    // still pending in the screens.
    const auto texto = [&](const QString& sql) {
        const db::Value v = database.openSession()->queryValue(sql);
        return v.type == db::ValueType::Float ? QString::number(v.f) : v.type == db::ValueType::Integer ? QString::number(v.i) : v.s;
    };
    const QString posicao = QStringLiteral("SELECT LINHA_VALOR || '|' || COLUNA_VALOR FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 1");
    // The starting position must be known and differ from 17, or the final check would prove
    // nothing.
    ASSERT_EQ(texto(posicao), QStringLiteral("2|58"));

    // Filled by the callback below and checked once the window is gone. passo tells which visit a
    // screen is on: 1 after the bank is opened for change, 2 after the position dialog is asked
    // for, 3 after saving.
    QStringList visto;
    QString naLinhaDoBanco, gravadoAoVoltar;
    int passo = 0;
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), QStringLiteral("Banco"));
        ASSERT_TRUE(entrada && entrada->isEnabled());
        // Handles whichever form is in front. It returns true only where the last screen is closed
        // and false while more steps are to come. passo is changed before each click, since a
        // click may open the next screen and lead back in here.
        test::Usuario usuario([&](ui::TForm& frente) {
            const QString classe = frente.ClassName();
            // A screen seen several times running is noted once, so visto holds the changes of
            // screen and not the number of calls.
            if (visto.isEmpty() || visto.last() != classe)
                visto << classe;
            auto* bancos = frente.findChild<db::Query*>(QStringLiteral("Q_Banco"));
            if (classe == QLatin1String("TF_Banco")) {
                if (passo == 0 && bancos && bancos->Locate(QStringLiteral("CODIGO_BANCO"), 1)) {
                    passo = 1;
                    clica(frente, "B_Altera");
                    return false;
                }
                // Read before the list closes, so the value must have been committed by the record
                // screen's save and not by leaving the list.
                gravadoAoVoltar = texto(posicao);
                clica(frente, "B_Sair");
                return true;
            }
            if (classe == QLatin1String("TF_Banco_Detalhe")) {
                auto* paginas = frente.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
                if (passo == 1) {
                    // The page is brought to the front first, as the button clicked next belongs
                    // to it.
                    paginas->SetActivePage(frente.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet2")));
                    passo = 2;
                    clica(frente, "B_Valor");
                    return false;
                }
                // The record screen edits the list's row.
                auto* codigo = frente.FindComponentAs<ui::TDBEdit>(QStringLiteral("DBEdit1"));
                // Taken before the save, this shows that the dialog's exit button alone had
                // already carried the typed line into the row.
                naLinhaDoBanco = codigo->DataSource()->DataSet()->FieldByName(QStringLiteral("LINHA_VALOR"))->AsString();
                passo = 3;
                clica(frente, "B_Grava");
                return false;
            }
            if (classe == QLatin1String("TF_Detalhe_Banco_Cheque_Valores")) {
                auto* linha = frente.FindComponentAs<ui::TControl>(QStringLiteral("SpinLinha"));
                linha->SetFocus();
                QWidget* w = linha->Widget();
                // Select all first, so that the digits replace the old 2; otherwise they would be
                // added to it, as in 217.
                test::PressKey(w, Qt::Key_A, Qt::ControlModifier);
                test::PressKey(w, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
                test::PressKey(w, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
                clica(frente, "B_Sair");
                return false;
            }
            // Closing the unknown form ends its modal loop; left open, it would keep trigger()
            // from returning.
            ADD_FAILURE() << "unexpected screen " << classe.toStdString();
            frente.Close();
            return true;
        });
        // Runs the whole visit: control comes back once the list has been closed.
        entrada->trigger();
    }
    EXPECT_EQ(visto, (QStringList{"TF_Banco", "TF_Banco_Detalhe", "TF_Detalhe_Banco_Cheque_Valores", "TF_Banco_Detalhe", "TF_Banco"}));
    EXPECT_EQ(naLinhaDoBanco, QStringLiteral("17"));
    // The line went from 2 to 17 and the column kept its 58.
    EXPECT_EQ(gravadoAoVoltar, QStringLiteral("17|58"));
    session.stop();
}

} // namespace
