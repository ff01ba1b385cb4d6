// The Itaú and Bradesco CNAB 240 remittances of a 100 000-item batch, end to end from the
// embedded database (the Itaú one also from the test server): the items read through the host's queries, checked, written, moved to their
// name, read back by the checker, and the batch marked sent.

#include "database/Database.h"
#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgEngine.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>

namespace {

using namespace quira;

constexpr int Itens = 100000;

// Every column of a table, with the key and the title replaced by the clone's.
QString colunasClonadas(db::sqlite::SqliteConnection& c, const QString& tabela, const QMap<QString, QString>& trocas)
{
    const QString lista = c.queryValue(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('%1')").arg(tabela)).s;
    QStringList colunas;
    for (const QString& coluna : lista.split(u','))
        colunas << (trocas.contains(coluna) ? trocas.value(coluna) : QStringLiteral("c.") + coluna);
    return colunas.join(u',');
}

// A demo batch and the writer that sends it.
struct LoteDemo {
    int lote;          // its key, the key of its first title, modality and item
    int titulos;       // its title items (keys lote .. lote + titulos - 1); one transfer besides
    void (*gera)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);
    const char* variante = nullptr;   // the demo variant that holds the batch
};

// The demo batch grown to `Itens` items, cycling over its title items.
void preparaLote(db::sqlite::SqliteConnection& c, const LoteDemo& l)
{
    const QString numeros = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(Itens - l.titulos - 1);
    const QString ciclo = QStringLiteral(" = %1 + n.i % %2").arg(l.lote).arg(l.titulos);
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_PAGAR ") + numeros + QStringLiteral("SELECT ")
                 + colunasClonadas(c, QStringLiteral("QUIRA_FIN__TITULO_PAGAR"),
                                   {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + QStringLiteral(" FROM n JOIN QUIRA_FIN__TITULO_PAGAR c ON c.SEQUENCIAL_TITULO_PAGAR") + ciclo);
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_PAGAR_MODALIDADE ") + numeros + QStringLiteral("SELECT ")
                 + colunasClonadas(c, QStringLiteral("QUIRA_FIN__TITULO_PAGAR_MODALIDADE"),
                                   {{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("100000 + n.i")},
                                    {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + QStringLiteral(" FROM n JOIN QUIRA_FIN__TITULO_PAGAR_MODALIDADE c ON c.ID_TITULO_PAGAR_MODALIDADE") + ciclo);
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR) ")
                 + numeros
                 + QStringLiteral("SELECT 200000 + n.i, %1, 100000 + n.i, 100000 + n.i, c.VALOR FROM n "
                                  "JOIN QUIRA_FIN__TITULO_PAGAR_MODALIDADE c ON c.ID_TITULO_PAGAR_MODALIDADE").arg(l.lote)
                 + ciclo);
}

// The same on the server, in its own SQL (the setup is not what is measured).
void preparaLoteServidor(db::postgres::PgConnection& c, const LoteDemo& l)
{
    const auto colunas = [&c](const char* tabela, const QMap<QString, QString>& trocas) {
        PGresult* r = PQexec(c.handle(), QByteArray("SELECT upper(column_name) FROM information_schema.columns WHERE table_schema = 'quira_fin' "
                                                    "AND table_name = '") + tabela + "' ORDER BY ordinal_position");
        QStringList lista;
        for (int k = 0; k < PQntuples(r); ++k) {
            const QString coluna = QString::fromUtf8(PQgetvalue(r, k, 0));
            lista << (trocas.contains(coluna) ? trocas.value(coluna) : QStringLiteral("c.") + coluna);
        }
        PQclear(r);
        return lista.join(u',');
    };
    const QString numeros = QStringLiteral(" FROM generate_series(0, %1) n(i) JOIN ").arg(Itens - l.titulos - 1);
    const QString ciclo = QStringLiteral(" = %1 + n.i % %2").arg(l.lote).arg(l.titulos);
    c.executeRaw(QStringLiteral("INSERT INTO quira_fin.titulo_pagar SELECT ")
                 + colunas("titulo_pagar", {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + numeros + QStringLiteral("quira_fin.titulo_pagar c ON c.SEQUENCIAL_TITULO_PAGAR") + ciclo);
    c.executeRaw(QStringLiteral("INSERT INTO quira_fin.titulo_pagar_modalidade SELECT ")
                 + colunas("titulo_pagar_modalidade", {{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("100000 + n.i")},
                                                       {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + numeros + QStringLiteral("quira_fin.titulo_pagar_modalidade c ON c.ID_TITULO_PAGAR_MODALIDADE") + ciclo);
    c.executeRaw(QStringLiteral("INSERT INTO quira_fin.item_pagamento_eletronico (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR) SELECT 200000 + n.i, %1, 100000 + n.i, "
                                "100000 + n.i, c.VALOR").arg(l.lote)
                 + numeros + QStringLiteral("quira_fin.titulo_pagar_modalidade c ON c.ID_TITULO_PAGAR_MODALIDADE") + ciclo);
    c.executeRaw(QStringLiteral("ANALYZE"));
}

void enviaLote(benchmark::State& state, db::Session& conexao, const LoteDemo& l);

void remessa(benchmark::State& state, const LoteDemo& l)
{
    auto conexao = database::createMemoryDatabase(true);
    if (l.variante)
        database::loadDemoVariant(*conexao, QLatin1String(l.variante));
    preparaLote(*conexao, l);
    enviaLote(state, *conexao, l);
}

void enviaLote(benchmark::State& state, db::Session& conexao_, const LoteDemo& l)
{
    QTemporaryDir pasta;
    db::Session* conexao = &conexao_;
    db::Database base(QStringLiteral("Data_Base"));
    base.Attach(conexao);
    conexao->execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta"),
                     {{QStringLiteral("pasta"), db::Value::text(pasta.path())}});
    const QString doLote = QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = %1").arg(l.lote);
    const double itens = conexao->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO") + doLote).i + 1;

    auto* tela = new TF_Enviar_Pagamento_Banco(nullptr);
    auto* senha = new TF_Enviar_Pagamento_Banco_Senha(nullptr);
    ui::TScriptedDialogs dialogos;
    ui::TDialogs* anterior = ui::SetDialogs(&dialogos);
    for (auto _ : state) {
        state.PauseTiming();
        conexao->execute(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL"));
        for (const QString& f : QDir(pasta.path()).entryList(QDir::Files))
            QFile::remove(pasta.path() + QLatin1Char('/') + f);
        // " gerado !" or, for Santander, " gerado!".
        dialogos.ExpectMessageContaining(QStringLiteral(" gerado"), ui::mrOk);
        state.ResumeTiming();

        tela->AbrePagamentos(QStringLiteral("A"));
        tela->LocalizaPagamento(l.lote);
        l.gera(&tela, senha);
    }
    ui::SetDialogs(anterior);
    const QString situacao = conexao->queryValue(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO") + doLote).s;
    if (situacao != QLatin1String("E"))
        state.SkipWithError("the batch was not marked sent");
    state.counters["items/s"] = benchmark::Counter(itens, benchmark::Counter::kIsIterationInvariantRate);
    tela->Free();
    senha->Free();
}

// The Itaú demo batch 501: fourteen title items.
void BM_RemessaItau(benchmark::State& state)
{
    remessa(state, {501, 14, payments::GeraPagamentoEletronicoItau});
}
BENCHMARK(BM_RemessaItau)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same Itaú batch on the server (QUIRA_DB_ENGINE=postgres, QUIRA_PG_HOST the socket folder of
// scripts/pg-server): a private database cloned from the demo template of the test server.
void BM_RemessaItauServidor(benchmark::State& state)
{
    if (test::testDbEngine() != test::DbEngine::Postgres) {
        state.SkipWithError("QUIRA_DB_ENGINE=postgres and QUIRA_PG_HOST name the server");
        return;
    }
    auto servidor = test::createTestDatabase(test::TestContent::Demo);
    const LoteDemo itau{501, 14, payments::GeraPagamentoEletronicoItau};
    preparaLoteServidor(dynamic_cast<db::postgres::PgConnection&>(servidor->session()), itau);
    enviaLote(state, servidor->session(), itau);
}
BENCHMARK(BM_RemessaItauServidor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Bradesco CNAB 240 demo batch 521: eighteen title items.
void BM_RemessaBradescoCNAB240(benchmark::State& state)
{
    remessa(state, {521, 18, payments::GeraPagamentoEletronicoBradescoCNAB240});
}
BENCHMARK(BM_RemessaBradescoCNAB240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Banco do Brasil demo batch 541: seventeen title items.
void BM_RemessaBrasil(benchmark::State& state)
{
    remessa(state, {541, 17, payments::GeraPagamentoEletronicoBrasil});
}
BENCHMARK(BM_RemessaBrasil)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Santander demo batch 561: eighteen title items.
void BM_RemessaSantander(benchmark::State& state)
{
    remessa(state, {561, 18, payments::GeraPagamentoEletronicoSantander});
}
BENCHMARK(BM_RemessaSantander)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Banco Real demo batch 581: fifteen title items.
void BM_RemessaReal(benchmark::State& state)
{
    remessa(state, {581, 15, payments::GeraPagamentoEletronicoReal});
}
BENCHMARK(BM_RemessaReal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The generic CNAB 240 demo batch 621 (a Sicoob account): eleven title items.
void BM_RemessaCNAB240(benchmark::State& state)
{
    remessa(state, {621, 11, payments::GeraPagamentoEletronicoCNAB240});
}
BENCHMARK(BM_RemessaCNAB240)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The HSBC demo batch 661: nine title items.
void BM_RemessaHSBC(benchmark::State& state)
{
    remessa(state, {661, 9, payments::GeraPagamentoEletronicoHSBC});
}
BENCHMARK(BM_RemessaHSBC)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Safra demo batch 701: six title items.
void BM_RemessaSafra(benchmark::State& state)
{
    remessa(state, {701, 6, payments::GeraPagamentoEletronicoSafra});
}
BENCHMARK(BM_RemessaSafra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Citibank demo batch 721: five title items.
void BM_RemessaCitiBank(benchmark::State& state)
{
    remessa(state, {721, 5, payments::GeraPagamentoEletronicoCitiBank});
}
BENCHMARK(BM_RemessaCitiBank)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Unibanco demo batch 681: nine title items, one per modality; every kind "2" record computes
// its control number through one statement on the database.
void BM_RemessaUnibanco(benchmark::State& state)
{
    remessa(state, {681, 9, payments::GeraPagamentoEletronicoUnibanco});
}
BENCHMARK(BM_RemessaUnibanco)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Bradesco PAGFOR batch 641 of the demo variant bradesco_pagfor: nine title items.
void BM_RemessaBradescoPagfor(benchmark::State& state)
{
    remessa(state, {641, 9, payments::GeraPagamentoEletronicoBradesco, "bradesco_pagfor"});
}
BENCHMARK(BM_RemessaBradescoPagfor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A set TZ keeps the C library from re-reading the zone file on every date the engine reads.
    setenv("TZ", ":/etc/localtime", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
