// Two workstations send the same batch at the same moment: two host programs started together on
// one database (a file on the embedded engine, a database of the server on the other). Exactly one writes its file and marks the batch sent; the other is told why
// it did not: the batch was sent meanwhile, it was no longer approved (or already sent) when it
// looked, or the other's file already had the name (the headless send never picks another).

#include "database/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The batch commands have to run headless whatever the machine running the tests has set. An
// inherited choice of Qt platform plugin and the X11 and Wayland displays are therefore taken out
// of the child's environment.
QProcessEnvironment semTela()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Starts a host and returns without waiting for it, which is what lets two of them overlap. The
// caller owns the process and has to wait for its end, because destroying a running QProcess kills
// it.
std::unique_ptr<QProcess> inicia(const QString& pasta, const QStringList& argumentos)
{
    auto host = std::make_unique<QProcess>();
    host->setWorkingDirectory(pasta);
    host->setProcessEnvironment(semTela());
    // Standard error joins standard output, so one readAll finds a refusal on whichever of the two
    // it was printed.
    host->setProcessChannelMode(QProcess::MergedChannels);
    host->start(QStringLiteral(QUIRA_ERP_PROGRAM), argumentos);
    return host;
}

// Gives the first column of the first row, or a null QVariant when no row matches. The session is
// handed over and outlives the query and the Database that use it, since those are locals and go
// first.
QVariant valor(std::unique_ptr<quira::db::Session> conexao, const QString& sql)
{
    quira::db::Database base(QStringLiteral("Concorrente_Base"));
    base.Attach(conexao.get());
    quira::db::Query q;
    q.SetDatabase(&base);
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

} // namespace

TEST(EnvioConcorrente, TwoHostsSendingOneBatchTogetherSendItOnce)
{
    const QString trabalho = quira::test::makeTempDir();
    ASSERT_TRUE(QDir(trabalho).mkpath(QStringLiteral("remessa")));
    QString arquivoBanco = trabalho + QStringLiteral("/demo.db");
    std::unique_ptr<quira::test::TestDatabase> servidor;
    if (quira::test::testDbEngine() == quira::test::DbEngine::Postgres) {
        servidor = quira::test::createTestDatabase(quira::test::TestContent::Demo);
        // This call still needs the path inside the test folder, so it comes before the variable
        // is replaced by the server's address.
        quira::database::placeDemoFolders(servidor->session(), arquivoBanco);
        arquivoBanco = servidor->uri();
    } else {
        // This run must end before the two senders start, so that they compete for the batch and
        // not for creating the database.
        auto cria = inicia(trabalho, {QStringLiteral("--database"), arquivoBanco, QStringLiteral("--batch"), QStringLiteral("exports")});
        ASSERT_TRUE(cria->waitForFinished(120000));
        ASSERT_EQ(cria->exitCode(), 0) << cria->readAll().toStdString();
    }
    const auto sessao = [&] { return servidor ? servidor->openSession() : quira::database::openDatabase(arquivoBanco); };

    const QStringList envio{QStringLiteral("--database"), arquivoBanco, QStringLiteral("--batch"), QStringLiteral("remessa"),
                            QStringLiteral("501")};
    // Both are started before either is waited for; a wait in between would turn the race into two
    // sends in a row.
    auto primeiro = inicia(trabalho, envio);
    auto segundo = inicia(trabalho, envio);
    ASSERT_TRUE(primeiro->waitForFinished(120000));
    ASSERT_TRUE(segundo->waitForFinished(120000));
    const QString saidas[] = {QString::fromUtf8(primeiro->readAll()), QString::fromUtf8(segundo->readAll())};
    const int codigos[] = {primeiro->exitCode(), segundo->exitCode()};
    const std::string relato = saidas[0].toStdString() + "\n----\n" + saidas[1].toStdString();

    // If neither host exits with 0, index 1 is taken and the assertion below fails with both
    // outputs; if both do, the check on the other one fails.
    const int vencedor = codigos[0] == 0 ? 0 : 1;
    const int outro = 1 - vencedor;
    ASSERT_EQ(codigos[vencedor], 0) << relato;
    EXPECT_NE(codigos[outro], 0) << relato;
    EXPECT_EQ(saidas[0].count(QStringLiteral("batch sent")) + saidas[1].count(QStringLiteral("batch sent")), 1) << relato;
    // The exit code is tied to its message: 1 goes with the first two refusals and 2 with the last
    // two, so a right text with the wrong code fails.
    EXPECT_TRUE((codigos[outro] == 1 && saidas[outro].contains(QStringLiteral("Pagamento 501 já foi enviado ao banco por outra estação.")))
                || (codigos[outro] == 1 && saidas[outro].contains(QStringLiteral(" já existe no diretório!")))
                || (codigos[outro] == 2 && saidas[outro].contains(QStringLiteral("no approved electronic-payment batch 501")))
                || (codigos[outro] == 2 && saidas[outro].contains(QStringLiteral("batch 501 was already sent to the bank (file "))))
        << relato;

    // Hidden files count too, so a dot-named leftover of the losing host would also break the
    // count of one.
    const QStringList arquivos = QDir(trabalho + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(u' ').toStdString();
    EXPECT_EQ(valor(sessao(), QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).toString(),
              QStringLiteral("E"));
    // The column holds the name without its extension, which ties the row in the database to the
    // one file on disk.
    EXPECT_EQ(valor(sessao(), QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).toString()
                  + QStringLiteral(".REM"),
              arquivos.first());
    // The account's sequence has to stand at 1 after both runs, so a number taken by the host that
    // lost may not remain.
    EXPECT_EQ(valor(sessao(), QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                                                 "WHERE SEQUENCIAL_CONTA_CORRENTE = 1")).toInt(),
              1);
}
