// The list of receivable titles as a user works it, in a real modal message loop on a private X
// display: main window -> "Contas a Receber" -> "Títulos a Receber" opens it with the open titles;
// "Favorecido" chosen, "boa" typed key by key, F9 -> only that customer's open titles, the typed
// text bound and never statement text; a hostile text finds nothing and leaves the statement alone.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalUser.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace quira;

namespace {

const bool onDisplay = test::RequestDisplay();

// Returns the first column of the first row as a number, read on the session's own connection.
int contagem(erp::HostSession& sessao, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&sessao.database());
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsInteger();
}

// Sends one key press per character. The key code comes from the upper-case form while the text
// keeps the character as typed, so "b" goes out as the key B with the text "b".
void digita(QWidget* campo, const QString& texto)
{
    for (QChar c : texto)
        test::PressKey(campo, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

TEST(ReceivableListOnADisplay, OpenedFromTheMenuSearchedByTypingAndF9)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    // Restates the list's opening condition independently: not settled, due today or later, and of
    // a permitted company. "Today" moves with the server's date, so the expected numbers are
    // counted in the same run. The text ends inside its WHERE clause, so further conditions can be
    // appended.
    const QString abertos = QStringLiteral(
        "SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER T LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
        "WHERE T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= TRUNC(SYSDATE) AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)");
    const int todos = contagem(session, abertos);
    const int daBoaVista = contagem(session, abertos + QStringLiteral(" AND C.RAZAO_SOCIAL LIKE '%BOA%'"));
    // These two conditions give the search something to prove. Some titles must match and some
    // must not, or an unfiltered or empty list could pass.
    ASSERT_GT(daBoaVista, 0);
    ASSERT_LT(daBoaVista, todos);
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Títulos a Receber"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        int passo = 0;
        // The value -1 stands for a dataset that was not open or a step that was never reached,
        // which keeps it apart from a search that found zero rows.
        int aoAbrir = -1, aposBusca = -1, aposHostil = -1;
        QString classe, vinculado, sqlBusca, sqlHostil;
        test::Usuario usuario([&](ui::TForm& frente) {
            auto* q = frente.findChild<db::Query*>(QStringLiteral("Q_Titulo_Receber"));
            auto* campo = frente.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
            auto* busca = frente.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
            // Another window in front, such as an error, lacks these controls. It is reported and
            // closed, and the driving ends, so the test fails instead of hanging.
            if (!q || !campo || !busca) {
                ADD_FAILURE() << "not the list: " << frente.ClassName().toStdString();
                frente.Close();
                return true;
            }
            // Each call plays one step. The results of a search are read in the call after the one
            // that pressed F9.
            switch (passo++) {
            case 0:
                classe = frente.ClassName();
                aoAbrir = q->Active() ? q->RecordCount() : -1;
                // The user picks the field from the list, clicks into the box and types.
                campo->setCurrentIndex(campo->findText(QStringLiteral("Favorecido")));
                // Changing the index from code does not emit `activated`, which Qt reserves for a
                // choice by the user, so the signal is sent by hand.
                emit campo->activated(campo->currentIndex());
                busca->setFocus(Qt::MouseFocusReason);
                digita(busca, QStringLiteral("boa"));
                test::PressKey(busca, Qt::Key_F9);
                return false;
            case 1:
                aposBusca = q->Active() ? q->RecordCount() : -1;
                // The bound value shows what the screen makes of the typed text: "boa" is put in
                // upper case and wrapped in wildcards, giving "%BOA%".
                vinculado = q->ParamByName(QStringLiteral("FAVORECIDO")).AsString();
                sqlBusca = q->SQL().Text();
                busca->clear();
                // Contains a quote, a condition that is true for every row, and comment marks, so
                // it would change the result if it became part of the statement.
                digita(busca, QStringLiteral("x' OR '1'='1 -- == */"));
                test::PressKey(busca, Qt::Key_F9);
                return false;
            default:
                aposHostil = q->Active() ? q->RecordCount() : -1;
                sqlHostil = q->SQL().Text();
                frente.Close();
                return true;
            }
        });
        entrada->trigger();
        EXPECT_EQ(classe, QStringLiteral("TF_Titulo_Receber_Novo"));
        EXPECT_EQ(aoAbrir, todos);
        EXPECT_EQ(aposBusca, daBoaVista);
        EXPECT_EQ(vinculado, QStringLiteral("%BOA%"));
        EXPECT_TRUE(sqlBusca.contains(QStringLiteral("CLIENTE.RAZAO_SOCIAL LIKE :FAVORECIDO")));
        EXPECT_FALSE(sqlBusca.contains(QStringLiteral("BOA")));
        // No customer name contains that text, so zero rows is right for a bound value. Had its OR
        // condition been executed, rows would have come back.
        EXPECT_EQ(aposHostil, 0);
        // The statement is identical after two different searches, so only the parameter changed
        // between them.
        EXPECT_EQ(sqlHostil, sqlBusca);
    }
    // The table still holds its titles after the searches.
    EXPECT_EQ(contagem(session, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER")) > 0, true);
    session.stop();
}

} // namespace
