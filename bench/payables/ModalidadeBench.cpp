// The payment-modality screen: its creation with every bank tab built from the descriptions, and
// the twelve banks with a tab shown in turn on a new instruction (the bank's exit: the bank looked
// up, its tab chosen, the lists of the view-based banks reopened, the form of posting laid out).

#include "database/Database.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/Clock.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace quira;

// Measures two costs of the modality screen against one in-memory database that both benchmarks
// share. base() builds that database on its first call, so both call it before creating a form,
// and the application and database clocks are pinned to the moment below. The first benchmark
// creates and deletes the screen repeatedly; the second keeps one screen and one unposted row, and
// runs the exit handler of the bank field for a list of bank codes.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));

// conexao is declared first and so destroyed last: base is given a plain pointer to it and must go
// before it.
struct Base {
    std::unique_ptr<db::sqlite::SqliteConnection> conexao;
    std::unique_ptr<db::Database> base;
    Base()
    {
        database::registerPackages();
        Clock::setFixed(Agora);
        conexao = database::createMemoryDatabase(true);
        conexao->setServerClock([] { return Agora; });
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->Attach(conexao.get());
    }
};

Base& base()
{
    static Base b;
    return b;
}

void BM_CriaTelaModalidade(benchmark::State& state)
{
    base();
    TF_Titulo_Pagar* lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
    TF_Titulo_Pagar_Detalhe* detalhe = lista->F_Detalhe();
    for (auto _ : state) {
        // Creation and deletion are both timed. The list and its detail form stay outside the loop
        // because they supply the data sources passed here.
        auto* t = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(detalhe, detalhe->DS_Titulo_Modalidade, lista->DS_TituloPagar);
        benchmark::DoNotOptimize(t);
        delete t;
    }
    lista->Free();
}
BENCHMARK(BM_CriaTelaModalidade)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MostraCadaAbaDeBanco(benchmark::State& state)
{
    base();
    TF_Titulo_Pagar* lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
    F_Titulo_Pagar = lista;
    lista->AbreParaInclusao();
    TF_Titulo_Pagar_Detalhe* detalhe = lista->F_Detalhe();
    TF_Titulo_Pagar_Detalhe_Modalidade* t = F_Titulo_Pagar_Detalhe_Modalidade;
    db::Query* m = detalhe->Q_Titulo_Modalidade;
    m->Close();
    m->ParamByName(QStringLiteral("CHAVE")).SetValue(-1);
    m->Open();
    t->MainTable = m;
    // The insert state lets the loop write the bank code without an Edit; the Cancel after the
    // loop drops the row unposted.
    m->Insert();
    const int bancos[] = {1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 756};
    for (auto _ : state) {
        // One iteration is twelve exits, so the reported time covers them together. Neighbouring
        // codes differ, also from 756 back to 1 in the next iteration, so the handler meets a
        // changed bank at each call.
        for (int banco : bancos) {
            m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(banco);
            t->DBEdit2Exit(t->DBEdit2);
        }
    }
    m->Cancel();
    lista->Free();
}
BENCHMARK(BM_MostraCadaAbaDeBanco)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
