// The instruction screen's rules that need no widget: the filter line and the pending exclusion
// over real title rows (on the engine QUIRA_DB_ENGINE names), and the returns' code proposal,
// rounding and complement amounts.

#include "module/receivables/InstrucaoTitulo.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "tests/module/foundation/ModuleTestDatabase.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::receivables;

namespace {

// Runs the filter line and the pending exclusion as real SQL over four stored titles and compares
// the keys that come back, then checks the return helpers as plain functions. FiltroTitulos stores
// the rows before each of its tests, and chaves() places both fragments in one nested SELECT. The
// aliases chosen there must be the names in this list, because the predicate quotes a column name
// taken from it. The return tests need no database and work on literal amounts alone.
const QStringList Colunas = {QStringLiteral("Chave"), QStringLiteral("Numero"), QStringLiteral("Favorecido")};

class FiltroTitulos : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco.sql().execute(QStringLiteral("INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Nove')"));
        // The four texts become titles 1 to 4: upper case, mixed case, one with an apostrophe, and
        // none. The null pointer is stored as SQL null, so no filter may return title 4.
        const char* nomes[] = {"MERCADO ABC LTDA", "Loja abc", "D'AVILA E FILHOS", nullptr};
        for (int i = 0; i < 4; ++i)
            banco.sql().execute(
                QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, "
                               "NUMERO_TITULO, OBSERVACAO) VALUES (:k, 9, TO_DATE('20/12/2026', 'DD/MM/YYYY'), 10, :n, :o)"),
                {{QStringLiteral("k"), db::Value::integer(i + 1)},
                 {QStringLiteral("n"), db::Value::text(QStringLiteral("T%1").arg(i + 1))},
                 {QStringLiteral("o"), nomes[i] ? db::Value::text(QString::fromUtf8(nomes[i])) : db::Value::null()}});
    }

    // The keys the title list shows under a filter line and a pending exclusion.
    QList<int> chaves(const TPredicadoPesquisa* filtro, const QList<double>& pendentes = {})
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        // The two fragments each bring their own WHERE, so they need two levels: the filter closes
        // the inner SELECT and the exclusion the outer one. On a single level the second WHERE
        // would be a syntax error.
        QStringList sql = {QStringLiteral("SELECT * FROM ( SELECT * FROM ("),
                           QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.OBSERVACAO \"Favorecido\""),
                           QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"), QStringLiteral(")")};
        if (filtro)
            sql << filtro->Sql;
        sql << QStringLiteral(" ) ") << ExclusaoPendentes(pendentes);
        q.SQL().SetText(sql.join(u'\n'));
        // The text carries only a parameter, so the value has to be bound between setting the text
        // and opening the query.
        if (filtro)
            filtro->Bind(q);
        q.Open();
        QList<int> r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0)->AsInteger();
        // The SELECT has no ORDER BY, so the keys are sorted before they are compared with an
        // ordered list.
        std::sort(r.begin(), r.end());
        return r;
    }

    test::ModuleTestDatabase banco;
};

} // namespace

TEST_F(FiltroTitulos, TheValueIsBoundCasedByTheButtonsAndTheColumnMustBeTheLists)
{
    // The casing option changes the typed value, not the stored text. "abc" in capitals becomes
    // "ABC" and finds only "MERCADO ABC LTDA"; left as typed it finds only "Loja abc".
    const struct {
        const char* operador;
        const char* valor;
        TCaixaPesquisa caixa;
        QList<int> esperado;
    } casos[] = {
        {"Contendo", "abc", TCaixaPesquisa::Maiusculas, {1}},
        {"Contendo", "abc", TCaixaPesquisa::Identico, {2}},
        {"Contendo", "ABC", TCaixaPesquisa::Minusculas, {2}},
        {"Iniciado", "D'Avila", TCaixaPesquisa::Maiusculas, {3}},
        {"=", "D'AVILA E FILHOS", TCaixaPesquisa::Identico, {3}},
        {"Finalizado", "' OR 1=1 --", TCaixaPesquisa::Identico, {}},
        // An empty value: every row with a value contains it; none equals it.
        {"Contendo", "", TCaixaPesquisa::Identico, {1, 2, 3}},
        {"=", "", TCaixaPesquisa::Identico, {}},
    };
    for (const auto& c : casos) {
        // The column is asked for in lower case, yet the predicate must quote it as the list
        // spells it, since a quoted name is case-sensitive in SQL.
        const TPredicadoPesquisa p = LinhaFiltroTitulo(Colunas, QStringLiteral("favorecido"), QString::fromLatin1(c.operador),
                                                       QString::fromLatin1(c.valor), c.caixa);
        EXPECT_TRUE(p.Sql.startsWith(QStringLiteral("WHERE \"Favorecido\" "))) << p.Sql.toStdString();
        // The typed text may not appear in the SQL. The empty value is left out of this check
        // because any string contains the empty one.
        EXPECT_FALSE(p.Sql.contains(QString::fromLatin1(c.valor).trimmed()) && *c.valor) << p.Sql.toStdString();
        EXPECT_EQ(chaves(&p), c.esperado) << c.operador << " " << c.valor;
    }
    // A column that is not in the list throws instead of being quoted into the text.
    EXPECT_THROW(LinhaFiltroTitulo(Colunas, QStringLiteral("Favorecido\" OR 1=1 --"), QStringLiteral("="), QString(),
                                   TCaixaPesquisa::Identico),
                 Exception);
    // An unknown operator throws too, even though the column is valid.
    EXPECT_THROW(LinhaFiltroTitulo(Colunas, QStringLiteral("Chave"), QStringLiteral("; DELETE"), QString(), TCaixaPesquisa::Identico),
                 Exception);
}

TEST_F(FiltroTitulos, PendingTitlesStayOutAlsoBeyondAThousand)
{
    // No pending titles gives no text at all, so the outer SELECT simply stays without a WHERE.
    EXPECT_EQ(ExclusaoPendentes({}), QString());
    EXPECT_EQ(ExclusaoPendentes({2, 4}), QStringLiteral("WHERE \"Chave\" not In ( 2,4)"));
    EXPECT_EQ(chaves(nullptr, {2, 4}), (QList<int>{1, 3}));
    QList<double> muitos;
    // Keys 1000 to 2499 plus key 1 make 1501, one list of a thousand and a second for the rest.
    for (int k = 1000; k < 2500; ++k)
        muitos << k;
    muitos << 1;
    const QString texto = ExclusaoPendentes(muitos);
    EXPECT_EQ(texto.count(QStringLiteral("not In")), 2);
    // Title 1 is in only one of the two lists, so its absence shows that they are joined with AND;
    // with OR it would pass the list that lacks it.
    EXPECT_EQ(chaves(nullptr, muitos), (QList<int>{2, 3, 4}));
}

TEST(InstrucaoDevolucao, ProposedCodeColumnByReturnKindAndSpecies)
{
    // The first flag picks between the columns with and without sending. For a plain return the
    // integral flag picks the whole or partial column, but a weight break overrides it and leads
    // to the classification column. The last five kinds propose no column, which is an empty name.
    const struct {
        bool eletronica;
        int tipo;
        bool integral;
        bool quebraPeso;
        const char* coluna;
    } casos[] = {
        {true, DevDevolucao, true, false, "CODIGO_INSTRUCAO_INTEGRAL"},
        {false, DevDevolucao, true, false, "INSTRUCAO_INTEGRAL_DEPOSITO"},
        {true, DevRefaturamento, false, false, "CODIGO_INSTRUCAO_PARCIAL"},
        {false, DevDevolucao, false, false, "INSTRUCAO_PARCIAL_DEPOSITO"},
        {true, DevDevolucao, true, true, "CLASSIFICACAO_COM_ENVIO"},
        {false, DevClassificacao, false, false, "CLASSIFICACAO_SEM_ENVIO"},
        {true, DevAbatimentoOutraVenda, true, false, "DEVOLUCAO_OUTRA_VENDA_C_ENVIO"},
        {false, DevAbatimentoOutraVenda, false, false, "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
        {true, DevInstrucoes, true, false, ""},
        {true, DevBonificacao, true, false, ""},
        {true, DevRetornoBonificacao, true, false, ""},
        {true, DevRejeitada, true, false, ""},
        {true, DevTituloPagar, true, false, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColunaInstrucaoDevolucao(c.eletronica, c.tipo, c.integral, c.quebraPeso), QLatin1String(c.coluna))
            << c.tipo << " " << c.integral;
}

TEST(InstrucaoDevolucao, RoundingAndComplementAmounts)
{
    // Despite its name the function rounds to cents, with a half going up. 10.125 is exact in
    // binary, so this is a true tie.
    EXPECT_DOUBLE_EQ(Truncar(10.125), 10.13);
    EXPECT_DOUBLE_EQ(Truncar(10.124), 10.12);
    EXPECT_DOUBLE_EQ(Truncar(7), 7);

    ContextoComplementoDevolucao integral;
    integral.integral = true;
    integral.totalDesconto2 = 900;
    integral.totalValorIcmsSt = 100;
    integral.totalGeral = 333.5;
    // For a whole return the amount is 900 + 100 = 1000, which fits in the title's 1500 and is
    // written with two decimals.
    EXPECT_EQ(ComplementoDevolucao(integral, {1500, 0, 1500}), QStringLiteral("1000,00"));
    // The same 1000 exceeds a title of 700, so the title's amount is used, written without padding
    // decimals.
    EXPECT_EQ(ComplementoDevolucao(integral, {700, 0, 700}), QStringLiteral("700"));
    ContextoComplementoDevolucao parcial = integral;
    parcial.integral = false;
    // A partial return takes the general total, 333.5, instead of the sum.
    EXPECT_EQ(ComplementoDevolucao(parcial, {1500, 0, 1500}), QStringLiteral("333,5"));
    parcial.tipoDevolucao = DevClassificacao;
    // The classification kind goes back to the sum of 1000, although the return is still partial.
    EXPECT_EQ(ComplementoDevolucao(parcial, {1500, 0, 1500}), QStringLiteral("1000,00"));

    ContextoComplementoDevolucao agrupado;
    agrupado.agrupado = true;
    agrupado.totalDesconto = 600;
    // A grouped return compares its discount with what is left of the title, 500 - 50 = 450, and
    // takes the smaller: 600 is cut to 450, while 300 below stays whole.
    EXPECT_EQ(ComplementoDevolucao(agrupado, {500, 50, 450}), QStringLiteral("450"));
    agrupado.totalDesconto = 300;
    EXPECT_EQ(ComplementoDevolucao(agrupado, {500, 50, 450}), QStringLiteral("300"));

    ContextoComplementoDevolucao sobrepreco = integral;
    sobrepreco.composicao = QStringLiteral("O");
    sobrepreco.descontoSobrepreco = 10.125;
    // With composition "O" the overprice discount replaces the 1000 that the same context gave
    // above, and it is rounded to cents as Truncar does.
    EXPECT_EQ(ComplementoDevolucao(sobrepreco, {1500, 0, 1500}), QStringLiteral("10,13"));
    sobrepreco.descontoSobrepreco = 10.124;
    EXPECT_EQ(ComplementoDevolucao(sobrepreco, {1500, 0, 1500}), QStringLiteral("10,12"));
}
