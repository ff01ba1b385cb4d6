// The receivable-title list over 1 000 000 titles of company 1 (10 000 customers, due dates over
// six years around the pinned day, a tenth written off, a third with a boleto, 1 % with a boleto
// inconsistency): shown as an opener shows it (search with "Abertos", grid mode), from FormShow to
// the first screen painted; and a "Favorecido" "Contendo" search on the shown list.

#include "database/Database.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Erro.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/base/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/DayCount.h"
#include "platform/ui/grid/CxGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

using namespace quira;

namespace {

// Measures the receivable list as a user meets it: the time to the first painted screen, and a
// search on a list already shown. banco() generates the data once, dataBase() attaches it once,
// and novaLista() builds on both to give a form of fixed size, so the benchmarks share data but
// not forms. Events are processed before each repaint, so queued work counts in the timing. With
// QUIRA_BENCH_PLANO set, main prints the query plan of the list and ends without running a
// benchmark.
const QDateTime Agora(QDate(2025, 3, 10), QTime(9, 0));
// QUIRA_BENCH_TITULOS sets another count (a quick look at a smaller list).
int titulos()
{
    // An unset or non-numeric variable reads as 0, and 0 or a negative number falls back to the
    // default million.
    const int n = qEnvironmentVariableIntValue("QUIRA_BENCH_TITULOS");
    return n > 0 ? n : 1000000;
}

// Filled on the first call and shared afterwards. main calls it before the benchmarks, so the long
// fill falls in none of them.
db::sqlite::SqliteConnection& banco()
{
    static std::unique_ptr<db::sqlite::SqliteConnection> c = [] {
        database::registerPackages();
        QElapsedTimer feito;
        feito.start();
        auto conn = database::createMemoryDatabase(true);
        const double hoje = db::sqlite::toDayCount(Agora.date());
        conn->setServerClock([] { return Agora; });
        conn->executeRaw(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000) "
            "INSERT INTO QUIRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CEP) "
            "SELECT 100000 + x, 'CLIENTE ' || printf('%05d', x) || ' LTDA', 'CLIENTE ' || x, 'J', '13010-000' FROM c"));
        // The due day is the pinned day - 1095 + (x * 7919) % 2190, from 1095 days back to 1094
        // ahead. Title 1 falls due 254 days ahead and stays open. Title 10 fell due 745 days back
        // and, as a multiple of 10, is written off on its due day with its full value of 110
        // received.
        conn->executeRaw(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
            "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, "
            "MORA_DIARIA, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, DATA_CRIACAO, "
            "USUARIO_CRIACAO) "
            "SELECT 1000000 + x, 1, 1, 100000 + (x % 10000) + 1, 1, printf('%08d', x), d - 30, d, d, 100 + (x % 5000), 2, 0.033, "
            "CASE WHEN x % 10 = 0 THEN d ELSE NULL END, CASE WHEN x % 10 = 0 THEN 100 + (x % 5000) ELSE 0 END, 'D', 1, 3102, 1, "
            "d - 30, 'QUIRA' FROM (SELECT x, %2 - 1095 + ((x * 7919) % 2190) d FROM c)")
                             .arg(titulos())
                             .arg(hoje, 0, 'f', 0));
        // The title key doubles as the boleto key, which keeps it unique. The test is on the key,
        // not on x: 1000002 is divisible by 3, so title 2 has a boleto and title 3 has none. The
        // lower bound leaves out titles with keys below the generated range.
        conn->executeRaw(QStringLiteral(
            "INSERT INTO QUIRA_FIN__TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, ORIGEM) "
            "SELECT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 'M' FROM QUIRA_FIN__TITULO_RECEBER "
            "WHERE SEQUENCIAL_TITULO_RECEBER >= 1000000 AND SEQUENCIAL_TITULO_RECEBER % 3 = 0"));
        // Keys ending in 01 get an inconsistency: 1000001, 1000101 and so on, 10000 of them at the
        // default count.
        conn->executeRaw(QStringLiteral(
            "INSERT INTO QUIRA_FIN__TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM) "
            "SELECT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 'Conta sem convênio' FROM QUIRA_FIN__TITULO_RECEBER "
            "WHERE SEQUENCIAL_TITULO_RECEBER >= 1000000 AND SEQUENCIAL_TITULO_RECEBER % 100 = 1"));
        // Run after all the inserts, so that the planner's statistics reflect the final table
        // sizes.
        conn->executeRaw(QStringLiteral("ANALYZE"));
        // Written to stderr, so it does not mix with the benchmark report on stdout.
        std::fprintf(stderr, "%d titles made in %lld ms\n", titulos(), (long long)feito.elapsed());
        return conn;
    }();
    return *c;
}

// Allocated once and kept for the whole process, so forms can be created and freed around it.
db::Database& dataBase()
{
    static db::Database* d = [] {
        auto* base = new db::Database(DataBaseName);
        base->Attach(&banco());
        return base;
    }();
    return *d;
}

// The database is attached before the form is created. The caller owns the form and frees it; the
// fixed size keeps the number of visible rows equal between runs.
TF_Titulo_Receber_Novo* novaLista()
{
    dataBase();
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
    lista->resize(1280, 800);
    return lista;
}

void BM_ListaAbertosAteAPrimeiraTela(benchmark::State& state)
{
    Clock::setFixed(Agora);
    for (auto _ : state) {
        state.PauseTiming();
        // Built with the timer paused: the measurement starts at Show, unlike the search
        // benchmark, which shows its form before the loop.
        TF_Titulo_Receber_Novo* lista = novaLista();
        state.ResumeTiming();
        lista->Show();   // FormShow: the search with "Abertos", grid mode
        // Handles what Show has queued, so that the repaint below draws the list in its final
        // state.
        QCoreApplication::processEvents();
        lista->grd_TituloReceber->repaint();
        state.PauseTiming();
        // Guards against timing an empty grid; the check and the Free are not timed.
        if (lista->view_TituloReceber->DataController().RecordCount() == 0)
            state.SkipWithError("no open title shown");
        lista->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListaAbertosAteAPrimeiraTela)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FavorecidoContendo(benchmark::State& state)
{
    Clock::setFixed(Agora);
    TF_Titulo_Receber_Novo* lista = novaLista();
    lista->Show();
    QCoreApplication::processEvents();
    // The field is found by its caption, so a reordered list still works; a missing caption would
    // give -1, which selects nothing.
    lista->ComboBox1->SetItemIndex(receivables::CamposPesquisa().indexOf(QStringLiteral("Favorecido")));
    lista->ComboBox1Change(lista->ComboBox1);
    // Set after the change handler has run, so the handler cannot replace this choice.
    lista->ComboBox2->SetItemIndex(0);   // Contendo
    // Customer 104242 is named 'CLIENTE 04242 LTDA' and owns titles 4241, 14241, 24241 and so on:
    // 100 at the default count, none a multiple of 10 and so none written off. With fewer than
    // 4241 titles generated, this customer has none.
    lista->Word_Search->SetText(QStringLiteral("cliente 04242"));
    for (auto _ : state) {
        // The click runs the whole search again in each iteration, on the same form and with the
        // same text.
        lista->B_Pesquisa->Click();
        QCoreApplication::processEvents();
        lista->grd_TituloReceber->repaint();
    }
    // Reports how many rows the last search left in the grid, which shows whether the time belongs
    // to a search that found something.
    state.counters["rows"] = lista->view_TituloReceber->DataController().RecordCount();
    lista->Free();
}
BENCHMARK(BM_FavorecidoContendo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Application().CreateForm(F_Erro);
    benchmark::Initialize(&argc, argv);
    banco();
    // QUIRA_BENCH_PLANO: the engine's plan of the list's statement as the opener runs it.
    if (qEnvironmentVariableIsSet("QUIRA_BENCH_PLANO")) {
        dataBase();
        auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        db::Query& q = *lista->Q_Titulo_Receber;
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
        q.ParamByName(QStringLiteral("ABERTO")).SetAsString(QStringLiteral("S"));
        q.ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(QStringLiteral("N"));
        q.ParamByName(QStringLiteral("VENCIDO")).SetAsString(QStringLiteral("N"));
        // The query is not opened here, so its BeforeOpen handler is called by hand; the SQL text
        // is read after it, with any change the handler makes.
        q.BeforeOpen(q);
        // rewrite gives the statement in the form the engine takes, which is needed because it
        // goes straight to sqlite3 below.
        const QString sql = banco().rewrite(q.SQL().Text()).sql;
        banco().executeRaw(QStringLiteral("CREATE TEMP TABLE plano AS SELECT * FROM (SELECT 1) WHERE 0"));
        auto* h = banco().handle();
        sqlite3_stmt* st = nullptr;
        const QByteArray texto = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        // EXPLAIN QUERY PLAN lists the steps without running the query, so the statement is
        // prepared and stepped with no values bound.
        if (sqlite3_prepare_v2(h, texto.constData(), -1, &st, nullptr) == SQLITE_OK) {
            // Columns 0, 1 and 3 are the step's id, its parent's id and its description; the
            // parent id lets the reader rebuild the tree from the flat output.
            while (sqlite3_step(st) == SQLITE_ROW)
                std::fprintf(stderr, "%d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                             reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            // Finalized only after a successful prepare; on failure sqlite3 leaves st null and the
            // error text is printed instead.
            sqlite3_finalize(st);
        } else {
            std::fprintf(stderr, "plan: %s\n", sqlite3_errmsg(h));
        }
        lista->Free();
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
