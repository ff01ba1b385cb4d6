// The collection instructions of a return of goods as a user gives them, in real modal message
// loops on a private X display: main window -> "Devoluções" -> "Devolução de Produtos" (the demo's
// integral return of order 7070, record 1) -> "Instruções" -> both open titles added with the
// proposed complement -> "Confirmar" -> closing: the check's question answered No (this showing's
// instructions go, the screen stays), then Yes. What was written is read from a second connection
// to the same database file.

#include "database/Database.h"
#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalUser.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QCoreApplication>
#include <QTableView>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Initialised before any test body in this file can run, so the display has already been requested
// when the test starts. The result is asserted first, and whether a display is really available is
// asked separately.
const bool onDisplay = test::RequestDisplay();

using test::clica;

// A mouse click on a row of the title grid.
void clicaLinha(ui::TForm& form, int linha)
{
    // ASSERT_TRUE returns from this void helper alone; the caller carries on after such a failure.
    auto* grade = qobject_cast<QTableView*>(form.FindComponentAs<ui::TControl>(QStringLiteral("DBGrid1"))->Widget());
    ASSERT_TRUE(grade);
    // visualRect answers in viewport coordinates, which is why the events below go to
    // grade->viewport() and not to the view itself.
    const QRect r = grade->visualRect(grade->model()->index(linha, 1));
    const QPointF p = r.center();
    // sendEvent delivers synchronously, so the press and the release have both been handled when
    // the helper returns and the caller can read the record the click selected.
    QMouseEvent press(QEvent::MouseButtonPress, p, grade->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grade->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, grade->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grade->viewport(), &release);
}

// One entrada->trigger() runs the whole conversation. The first callback acts on the form in
// front, and passo says which stage is due: 0 opens the instructions, 1 and 2 add a title each, 3
// confirms, 4 closes and gets No, 5 closes and gets Yes. The callbacks mostly collect values,
// which are compared after the window is gone.
TEST(ReturnsInstructionsOnADisplay, GivenFromTheReturnsScreenConfirmedAndCheckedOnClosing)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    const QString work = test::makeTempDir();
    const test::HostTestDatabase database(work);
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    // The options are complete before the session is built from them, and the session is started
    // before the main window uses it.
    erp::HostSession session(options, out);
    session.start();
    // The other connection: what it sees is what the first one has made durable.
    const auto numero = [&](const QString& sql) {
        // A new connection is opened for each reading, so no result depends on what an earlier
        // reading had already seen.
        auto outra = database.openSession();
        const db::Value v = outra->queryValue(sql);
        // A null becomes -1, which no COUNT can yield; a Float is cut to an integer, so 2.0 reads
        // as 2.
        return v.isNull() ? qint64(-1) : v.type == db::ValueType::Float ? qint64(v.f) : v.i;
    };
    const auto texto = [&](const QString& sql) { return database.openSession()->queryValue(sql).s; };
    // Starts at FROM so that the same joins and filters serve both the COUNT(*) and the
    // I.COMPLEMENTO queries.
    const QString doPedido = QStringLiteral(
        "FROM QUIRA_FIN.INSTRUCAO_TITULO I, QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE I.SEQUENCIAL_TITULO_RECEBER = "
        "R.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_PEDIDO = 7070 AND I.CODIGO_INSTRUCAO_COBRANCA = 7");
    // The join counts a link only while its instruction still exists.
    const QString vinculos = QStringLiteral(
        "SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO D, QUIRA_FIN.INSTRUCAO_TITULO I "
        "WHERE D.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER AND D.ID_DEVOLUCAO_PEDIDO = 1");
    // With zero rows at the start, the two found after confirming must come from this run.
    ASSERT_EQ(numero(QStringLiteral("SELECT COUNT(*) ") + doPedido), 0);

    QStringList visto, mensagens, complementos;
    // The counters start at -1, so a stage that is never reached fails against the expected 0 or
    // 2.
    int titulosAoAbrir = -1, titulosAposConfirmar = -1, pendentesAposConfirmar = -1;
    qint64 gravadas = -1, ligadas = -1, lista5 = -1, aposNao = -1, ligadasAposNao = -1;
    QString codigo, complementosGravados;
    int passo = 0;
    double primeiro = 0, segundo = 0;
    QList<double> pendentesTitulos;
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Devoluções"), QStringLiteral("Devolução de Produtos"));
        ASSERT_TRUE(entrada && entrada->isEnabled());
        int respostasDoFechamento = 0;
        test::Usuario usuario(
            [&](ui::TForm& frente) {
                const QString classe = frente.ClassName();
                // Consecutive callbacks for the same class are noted once: confirming and both
                // closings of the instruction screen add a single entry to visto.
                if (visto.isEmpty() || visto.last() != classe)
                    visto << classe;
                if (classe == QLatin1String("TF_DevolucaoMercadoria")) {
                    // This screen comes to the front twice. The second time passo is no longer 0,
                    // so it is closed and the conversation ends.
                    if (passo == 0) {
                        // The stage moves on before the click, here and in the cases below, so a
                        // callback that arrives during the click already finds the next stage.
                        passo = 1;
                        clica(frente, "b_Instrucoes");
                        return false;
                    }
                    frente.Close();
                    return true;
                }
                if (classe == QLatin1String("TF_Instrucao_Titulo_Detalhe")) {
                    // Kept before the key is pressed, to be compared later with the complement
                    // stored in the database.
                    complementos << frente.FindComponentAs<ui::TControl>(QStringLiteral("DBEdit1"))->Widget()->property("text").toString();
                    // The proposed complement accepted with the dialog's Insert key.
                    ui::TControl* foco = frente.ActiveControl();
                    test::PressKey(foco ? foco->Widget() : &frente, Qt::Key_Insert);
                    return false;
                }
                // The remaining screen is recognised by its two datasets. A form without them
                // fails the test and is closed, so that its modal loop does not hold the run.
                auto* titulos = frente.findChild<db::Query*>(QStringLiteral("Q_Titulo"));
                auto* pendentes = frente.findChild<db::Dataset*>(QStringLiteral("Q_Instrucao"));
                if (!titulos || !pendentes) {
                    ADD_FAILURE() << "unexpected screen " << classe.toStdString();
                    frente.Close();
                    return true;
                }
                switch (passo) {
                case 1:
                    titulosAoAbrir = titulos->RecordCount();
                    codigo = frente.FindComponentAs<ui::TEdit>(QStringLiteral("Edit_Instrucao"))->Text();
                    // The click comes before Chave is read, because it is what makes the row the
                    // current record.
                    clicaLinha(frente, 0);
                    primeiro = titulos->FieldByName(QStringLiteral("Chave"))->AsFloat();
                    passo = 2;
                    clica(frente, "b_adiciona");
                    return false;
                case 2:
                    clicaLinha(frente, 1);
                    segundo = titulos->FieldByName(QStringLiteral("Chave"))->AsFloat();
                    pendentesTitulos << pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
                    passo = 3;
                    clica(frente, "b_adiciona");
                    return false;
                case 3:
                    // Walks all pending instructions before confirming, since the dataset is
                    // expected to be empty afterwards.
                    for (pendentes->First(); !pendentes->Eof(); pendentes->Next())
                        pendentesTitulos << pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
                    passo = 4;
                    clica(frente, "b_confirmar");
                    return false;
                case 4:
                    titulosAposConfirmar = titulos->RecordCount();
                    pendentesAposConfirmar = pendentes->RecordCount();
                    gravadas = numero(QStringLiteral("SELECT COUNT(*) ") + doPedido);
                    // MIN and MAX pick the order's lower and higher title key, giving the two
                    // stored complements joined by "|", lower key first.
                    for (const char* f : {"MIN", "MAX"})
                        complementosGravados += (complementosGravados.isEmpty() ? QString() : QStringLiteral("|"))
                                       + texto(QStringLiteral("SELECT I.COMPLEMENTO ") + doPedido
                                               + QStringLiteral(" AND I.SEQUENCIAL_TITULO_RECEBER = (SELECT %1(SEQUENCIAL_TITULO_RECEBER) "
                                                                "FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_PEDIDO = 7070)")
                                                     .arg(QLatin1String(f)));
                    ligadas = numero(vinculos);
                    {
                        // Bound to the session's own database, unlike numero and texto, so list 5
                        // is read as the host's connection sees it.
                        db::Query q;
                        q.SetDatabase(&session.database());
                        q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5"));
                        q.Open();
                        lista5 = q.Fields(0)->AsInteger();
                    }
                    passo = 5;
                    // Passed to naFila instead of being called here, since closing raises the
                    // question that the message callback has to answer.
                    test::naFila(frente, [&frente] { frente.Close(); });
                    return false;
                case 5:
                    // The question was answered No: the screen stayed open.
                    aposNao = numero(QStringLiteral("SELECT COUNT(*) ") + doPedido);
                    ligadasAposNao = numero(vinculos);
                    passo = 6;
                    test::naFila(frente, [&frente] { frente.Close(); });
                    return false;
                default:
                    return false;
                }
            },
            [&](const QString& mensagem) {
                mensagens << mensagem;
                // Only the closing question advances the counter: the first gets No and later ones
                // Yes. Other messages get OK and leave the count alone.
                if (mensagem.startsWith(QStringLiteral("Valor da Instrução")))
                    return ++respostasDoFechamento == 1 ? QStringLiteral("&No") : QStringLiteral("&Yes");
                return QStringLiteral("OK");
            });
        entrada->trigger();
    }
    EXPECT_EQ(visto, (QStringList{"TF_DevolucaoMercadoria", "TF_Instrucao_Titulo", "TF_Instrucao_Titulo_Detalhe", "TF_Instrucao_Titulo",
                                  "TF_Instrucao_Titulo_Detalhe", "TF_Instrucao_Titulo", "TF_DevolucaoMercadoria"}));
    EXPECT_EQ(codigo, QStringLiteral("7"));
    EXPECT_NE(primeiro, segundo);
    // The first entry was read when one title had been added; the other two come from the walk
    // over both before confirming.
    EXPECT_EQ(pendentesTitulos, (QList<double>{primeiro, primeiro, segundo}));
    EXPECT_EQ(titulosAoAbrir, 2);
    ASSERT_EQ(complementos.size(), 2);
    EXPECT_EQ(titulosAposConfirmar, 0);
    EXPECT_EQ(pendentesAposConfirmar, 0);
    EXPECT_EQ(gravadas, 2);
    // complementos is in the order the rows were clicked and the stored text in key order, so
    // differing complements match only if the first row has the lower key.
    EXPECT_EQ(complementosGravados, complementos.join(QLatin1Char('|')));
    EXPECT_EQ(ligadas, 2);
    EXPECT_EQ(lista5, 2);
    // Stops here if indexes 0 to 2 would not all exist; the exact count follows below.
    ASSERT_GE(mensagens.size(), 3);
    EXPECT_EQ(mensagens[0], QStringLiteral("Operação confirmada !"));
    // The instruction amount is left open in the first question; in the second it must be 0,00,
    // because No removed the instructions.
    EXPECT_TRUE(mensagens[1].startsWith(QStringLiteral("Valor da Instrução (R$ "))) << mensagens[1].toStdString();
    EXPECT_TRUE(mensagens[1].endsWith(QStringLiteral(") não confere com o Valor Total da Devolução (R$ 1.000,00). Deseja Continuar!")));
    EXPECT_EQ(aposNao, 0);
    EXPECT_EQ(ligadasAposNao, 0);
    EXPECT_EQ(mensagens[2], QStringLiteral("Valor da Instrução (R$ 0,00) não confere com o Valor Total da Devolução (R$ 1.000,00). "
                                           "Deseja Continuar!"));
    EXPECT_EQ(mensagens.size(), 3);
    session.stop();
    // After the program's end, the other connection still reads none of them.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) ") + doPedido), 0);
}

} // namespace
