// The Itaú remittance of a 100 000-item batch, end to end from the embedded database: the items
// read through the host's queries, checked, written, moved to their name, read back by the
// checker, and the batch marked sent.

#include "database/Database.h"
#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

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

// The demo batch 501 grown to `Itens` items, cycling over the demo's fourteen title items.
void preparaLote(db::sqlite::SqliteConnection& c)
{
    const QString numeros = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(Itens - 15);
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_PAGAR ") + numeros + QStringLiteral("SELECT ")
                 + colunasClonadas(c, QStringLiteral("QUIRA_FIN__TITULO_PAGAR"),
                                   {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + QStringLiteral(" FROM n JOIN QUIRA_FIN__TITULO_PAGAR c ON c.SEQUENCIAL_TITULO_PAGAR = 501 + n.i % 14"));
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_PAGAR_MODALIDADE ") + numeros + QStringLiteral("SELECT ")
                 + colunasClonadas(c, QStringLiteral("QUIRA_FIN__TITULO_PAGAR_MODALIDADE"),
                                   {{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("100000 + n.i")},
                                    {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("100000 + n.i")}})
                 + QStringLiteral(" FROM n JOIN QUIRA_FIN__TITULO_PAGAR_MODALIDADE c ON c.ID_TITULO_PAGAR_MODALIDADE = 501 + n.i % 14"));
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR) ")
                 + numeros
                 + QStringLiteral("SELECT 200000 + n.i, 501, 100000 + n.i, 100000 + n.i, c.VALOR FROM n "
                                  "JOIN QUIRA_FIN__TITULO_PAGAR_MODALIDADE c ON c.ID_TITULO_PAGAR_MODALIDADE = 501 + n.i % 14"));
}

void BM_RemessaItau(benchmark::State& state)
{
    QTemporaryDir pasta;
    auto conexao = database::createMemoryDatabase(true);
    preparaLote(*conexao);
    db::Database base(QStringLiteral("Data_Base"));
    base.Attach(conexao.get());
    conexao->execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta"),
                     {{QStringLiteral("pasta"), db::Value::text(pasta.path())}});
    const double itens = conexao->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO "
                                                            "WHERE SEQUENCIAL_PAGAMENTO = 501")).i + 1;

    auto* tela = new TF_Enviar_Pagamento_Banco(nullptr);
    auto* senha = new TF_Enviar_Pagamento_Banco_Senha(nullptr);
    ui::TScriptedDialogs dialogos;
    ui::TDialogs* anterior = ui::SetDialogs(&dialogos);
    for (auto _ : state) {
        state.PauseTiming();
        conexao->execute(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL"));
        for (const QString& f : QDir(pasta.path()).entryList(QDir::Files))
            QFile::remove(pasta.path() + QLatin1Char('/') + f);
        dialogos.ExpectMessageContaining(QStringLiteral(" gerado !"), ui::mrOk);
        state.ResumeTiming();

        tela->AbrePagamentos(QStringLiteral("A"));
        tela->LocalizaPagamento(501);
        payments::GeraPagamentoEletronicoItau(&tela, senha);
    }
    ui::SetDialogs(anterior);
    const QString situacao = conexao->queryValue(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO "
                                                                "WHERE SEQUENCIAL_PAGAMENTO = 501")).s;
    if (situacao != QLatin1String("E"))
        state.SkipWithError("the batch was not marked sent");
    state.counters["items/s"] = benchmark::Counter(itens, benchmark::Counter::kIsIterationInvariantRate);
    tela->Free();
    senha->Free();
}
BENCHMARK(BM_RemessaItau)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
