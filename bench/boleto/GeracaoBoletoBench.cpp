// One boleto generation run over 1 000 titles of mixed banks (the demo titles 801, 802 and 808 to
// 811 of Itaú, Bradesco, Santander, Caixa, HSBC and Sicredi, cloned), end to end from the in-memory
// embedded database as the invoicing calls it (Faturamento, no e-mail): our number, range check,
// engine title, seal, PDF, stored row. Beside it, the PDF writing alone of the same titles, for its
// share of the run.

#include "database/Database.h"
#include "erp/objects/DialogosTexto.h"
#include "module/boleto/CobSaida.h"
#include "module/boleto/GeracaoBoletoInterna.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace quira;

// Compares the cost of a full boleto generation run with that of writing the PDFs alone. Both
// benchmarks build the same database of cloned titles and a form to work on it. The first resets
// the titles before each round, times the whole run and then counts the stored pages; the second
// walks the form's query itself and stops the clock while each title is filled. Dialogs are
// silenced in main, so neither waits for a user.
constexpr int Titulos = 1000;
const int Modelos[] = {801, 802, 808, 809, 810, 811};

// Owns the database of one benchmark. The connection is declared before the object it is attached
// to, so it is destroyed after it.
struct Base {
    std::unique_ptr<db::sqlite::SqliteConnection> conexao = database::createMemoryDatabase(true);
    db::Database dataBase{QStringLiteral("Data_Base")};

    Base()
    {
        dataBase.Attach(conexao.get());
        auto& c = *conexao;
        // Titles 100000 on, cycling over the six demo titles; ranges wide enough for the run.
        const QString lista = c.queryValue(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('QUIRA_FIN__TITULO_RECEBER')")).s;
        // The insert below names no target columns, so this list must give every column in table
        // order: the key is replaced by a new one and the others are copied from the model title.
        QStringList colunas;
        for (const QString& coluna : lista.split(u','))
            colunas << (coluna == QLatin1String("SEQUENCIAL_TITULO_RECEBER") ? QStringLiteral("100000 + n.i")
                                                                             : QStringLiteral("c.") + coluna);
        // The models are numbered k = 0 to 5 by key and matched with i % 6: title 100002 copies
        // 808, and title 100007 copies 802 because 7 % 6 = 1.
        c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_RECEBER WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1"
                                    " FROM n WHERE i < %1) SELECT %2 FROM n JOIN (SELECT c.*, ROW_NUMBER() OVER (ORDER BY"
                                    " SEQUENCIAL_TITULO_RECEBER) - 1 k FROM QUIRA_FIN__TITULO_RECEBER c WHERE SEQUENCIAL_TITULO_RECEBER IN"
                                    " (801, 802, 808, 809, 810, 811)) c ON c.k = n.i % 6")
                         .arg(Titulos - 1)
                         .arg(colunas.join(u',')));
        c.executeRaw(QStringLiteral("UPDATE QUIRA_FIN__CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 99999999, FLAG_MENSAGEM = 0"));
        c.executeRaw(QStringLiteral("DELETE FROM QUIRA_FIN__HOMOLOGACAO_BOLETO"));
        // Gives SQLite's planner statistics that include the rows just inserted.
        c.executeRaw(QStringLiteral("ANALYZE"));
        LimpaClausulaIn(10);
        for (int i = 0; i < Titulos; ++i)
            InsereClausulaIn(10, double(100000 + i));
    }
    // Puts the cloned titles back to their state before a run, with no stored boleto, bank number
    // or typeable line, so that each round does the same work. The key limit leaves the demo
    // titles alone.
    void limpa()
    {
        conexao->executeRaw(QStringLiteral("DELETE FROM QUIRA_FIN__TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER >= 100000"));
        conexao->executeRaw(QStringLiteral("UPDATE QUIRA_FIN__TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, LINHA_DIGITAVEL_BOLETO = NULL"
                                           " WHERE SEQUENCIAL_TITULO_RECEBER >= 100000"));
    }
    // Pages of the stored boletos.
    int paginas()
    {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({QStringLiteral("SELECT BOLETO_IMPRESSO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER >= 100000")});
        q.Open();
        // Counts page objects in the PDF text. The final [^s] rejects /Pages, the page tree node,
        // which would otherwise be counted too. Latin-1 turns each byte into one character, so
        // binary data in the file cannot upset the conversion.
        static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
        int n = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString pdf = QString::fromLatin1(q.Fields(0)->AsBytes());
            n += int(pdf.count(pagina));
        }
        return n;
    }
};

void BM_GeracaoBoletos(benchmark::State& state)
{
    Base base;
    TF_eDocImpressaoBoleto form(nullptr);
    form.ImpressaoBoletoPelaTelaTituloReceber = true;
    form.Faturamento = true;
    int paginas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base.limpa();
        state.ResumeTiming();
        if (!form.GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, makeDateTime(QDate(2026, 12, 17)), QString(), true, false,
                              false))
            state.SkipWithError("the run answered false");
        // The page count reads every stored PDF back, so it is kept off the clock.
        state.PauseTiming();
        paginas = base.paginas();
        state.ResumeTiming();
    }
    state.counters["pages"] = paginas;
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsIterationInvariantRate);
}
// Process CPU time counts the work of all threads, not just the one running the loop.
BENCHMARK(BM_GeracaoBoletos)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// The same titles' PDFs alone: the engine titles are filled untimed, GerarPDF is timed.
void BM_SomentePDF(benchmark::State& state)
{
    Base base;
    TF_eDocImpressaoBoleto form(nullptr);
    db::Query& q = *form.Q_Impressao_Boleto_Laser;
    for (auto _ : state) {
        state.PauseTiming();
        // Prepared again in each round because the loop below leaves the query at its end and
        // starts from the current row without calling First.
        boleto::PreparaImpressaoBoleto(q, form.sql_boleto_laser.split(u'\n'), boleto::SelecaoBoleto::Titulos,
                                       boleto::OpcaoValor::Original, makeDateTime(QDate(2026, 12, 17)));
        GeracaoBoletoInterna::abreParametros(form);
        state.ResumeTiming();
        // The clock is running when Next is called, so the timed part holds the cursor step as
        // well as GerarPDF and the removal of its file.
        for (int i = 0; !q.Eof(); q.Next(), ++i) {
            state.PauseTiming();
            GeracaoBoletoInterna::abreAgencia(form);
            // No number is drawn from the account here; the titles simply get 5000 to 5999.
            form.NumeroBoletoTitulo = QString::number(5000 + i);
            GeracaoBoletoInterna::preencheCobBoleto(form, 0, false);
            state.ResumeTiming();
            QStringList mensagem;
            QFile::remove(boleto::GerarPDF(*form.CobBoleto, QStringLiteral("X"), QStringLiteral("M"), mensagem));
        }
    }
    state.counters["titles/s"] = benchmark::Counter(Titulos, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SomentePDF)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

} // namespace

using namespace quira;

int main(int argc, char** argv)
{
    // A platform chosen in the environment is kept; offscreen is just the default.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", ":/etc/localtime", 0);
    QApplication app(argc, argv);
    // The run's warnings go nowhere: nobody answers them in a benchmark.
    QString descartado;
    // The stream writes into the string and the dialogs into the stream, so they are declared in
    // that order and destroyed in reverse.
    QTextStream saida(&descartado);
    DialogosTexto dialogos(saida);
    DialogosInstalados instalados(&dialogos);
    // Closes a modal form with Cancel at once, as nobody is there to do it.
    ui::Application().SetModalDriver([](ui::TForm& f) { f.SetModalResult(ui::mrCancel); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
