// The payable list over 200 000 titles: the list shown with its defaults (company "<Todas>",
// "Abertos") until its first screen of rows is painted, and the hidden opening an opener makes
// for the first company (the returns wizard's way in).

#include "database/Database.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Clock.h"
#include "platform/db/Database.h"
#include "platform/ui/grid/DBGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace quira;

// Measures how long the payable list takes to open, once visibly and once without Show, over
// generated titles in an in-memory database. base() fills that database on the first call and both
// benchmarks reuse it, so the cost of the inserts stays outside the timed loops. Both create a
// fresh form in each iteration, so no measurement starts from a list that is already open. They
// differ in what they time: the first includes creating the form, the second pauses the timer for
// that.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));

// The member order matters: base is destroyed before conexao, to which it was given a plain
// pointer.
struct Base {
    std::unique_ptr<db::sqlite::SqliteConnection> conexao;
    std::unique_ptr<db::Database> base;

    Base()
    {
        database::registerPackages();
        // The application clock and the server clock further down are pinned to the same instant,
        // so dates taken from either side agree and runs on different days see the same data.
        Clock::setFixed(Agora);
        conexao = database::createMemoryDatabase(false);
        conexao->setServerClock([] { return Agora; });
        // The script gives user QUIRA both companies and the one title kind used by the generated
        // titles. Those follow through executeRaw, which takes the table as
        // QUIRA_FIN__TITULO_PAGAR instead of with a dot. For i = 400 the title belongs to company
        // 1, is issued on day 46035, falls due on day 46400 and is worth 500; 400 is not a
        // multiple of 3, so the CASE without ELSE leaves its settlement date and paid value NULL.
        // For i = 3 it belongs to company 2 and is settled on day 46003 for 103.
        conexao->executeScript(QStringLiteral(
            "INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Quira Alimentos', 1);\n"
            "INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Quira Filial', 1);\n"
            "INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);\n"
            "INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 2);\n"
            "INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, APROVACAO_PAGAMENTO) VALUES (1, 1);\n"
            "INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Maria', 'QUIRA', 1);\n"
            "INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');\n"
            "INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');\n"
            "INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 1, 'QUIRA');\n"
            "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (101, 'Aços Paulista Ltda');\n"));
        // 200 000 titles of the two companies, one in three settled, due dates around today.
        conexao->executeRaw(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
            "INSERT INTO QUIRA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
            "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, "
            "ORIGEM, USUARIO_CRIACAO, SITUACAO_APROVACAO, DATA_BAIXA, VALOR_PAGO) "
            "SELECT i, 1 + i % 2, 1 + i % 2, 101, 'NF ' || i, 1, 1, 46000 + i % 365, 46000 + i % 730, 46000 + i % 730, "
            "100 + i % 1000, 'D', 'QUIRA', 'N', CASE WHEN i % 3 = 0 THEN 46000 + i % 365 END, CASE WHEN i % 3 = 0 THEN 100 + i % 1000 END "
            "FROM n"));
        // Attached after the inserts, so the forms find the rows complete.
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->Attach(conexao.get());
    }
};

Base& base()
{
    static Base b;
    return b;
}

void BM_ListaComPadroes(benchmark::State& state)
{
    base();
    for (auto _ : state) {
        auto* lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        // A fixed size keeps the number of rows painted the same from run to run.
        lista->resize(1000, 600);
        lista->Show();
        // repaint draws at once, without waiting for the event loop, so the painting falls inside
        // the timed part.
        lista->DBGrid1->repaint();
        state.PauseTiming();
        // An empty list would give a fast but meaningless time, so it is reported as an error. The
        // check and the Free run with the timer paused.
        if (lista->Q_TituloPagar->IsEmpty())
            state.SkipWithError("no rows");
        lista->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListaComPadroes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AberturaOcultaPrimeiraEmpresa(benchmark::State& state)
{
    base();
    for (auto _ : state) {
        state.PauseTiming();
        auto* lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        state.ResumeTiming();
        // The one timed call; creating and freeing the form around it are excluded.
        lista->AbreParaInclusao();
        state.PauseTiming();
        lista->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AberturaOcultaPrimeiraEmpresa)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", ":/etc/localtime", 0);
    // Set before QApplication is constructed, which is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
