// The statements the module issues, on the product's schema and the demo company, on the tests'
// engine: each returns what the server returns, on both engines.

#include "platform/base/DateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quira::db;
using quira::db::BindList;

namespace {

// GoogleTest builds a new fixture object for each test, so SetUp asks for a database of its own
// every time. The exact counts and the first sequence values expected below (1000, 1) rely on no
// earlier test having written to it.
class ModuleStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must exist before the clock can be set on its session. The pinned moment is
        // what SYSDATE yields there, so expectations such as weekday "2" and the date 15/07/2024
        // do not depend on the day the tests run.
        db_ = quira::test::createTestDatabase(quira::test::TestContent::Demo);
        // Monday, 15 July 2024, 09:00
        db_->session().setServerClock([] { return quira::makeDateTime(QDate(2024, 7, 15), QTime(9, 0)); });
    }
    // The reference belongs to db_ and must not be kept beyond the test that took it.
    Session& c() { return db_->session(); }
    std::unique_ptr<quira::test::TestDatabase> db_;
};

// Holds the statement together with the row it stands on. Columns are read on demand from the
// statement, so the Row must outlive the reads and nobody may step it in between.
struct Row {
    std::unique_ptr<Statement> st;
    // Searches the column names from left to right, compares them with case and takes the first
    // match. An unquoted alias is therefore asked for in upper case ("NO_INSERT"), a quoted one
    // exactly as written ("Data").
    Value operator[](const char* column) const
    {
        for (int i = 0; i < st->columnCount(); ++i)
            if (st->columnInfo(i).name == QLatin1String(column))
                return st->column(i);
        // ADD_FAILURE records the failure without returning, as a function with a result cannot
        // use the fatal FAIL. The caller goes on with a default Value, and its own comparison may
        // then fail as well.
        ADD_FAILURE() << "no column " << column;
        return {};
    }
};

// Prepares the statement, binds by name, then steps once. The statement moves out with the Row,
// still standing on that first row; any further rows are not looked at.
Row firstRow(Session& c, const QString& sql, const BindList& binds = {})
{
    Row r{c.prepare(sql)};
    for (const auto& [n, v] : binds)
        r.st->bind(n, v);
    // EXPECT rather than ASSERT, because the fatal form returns void and this function returns a
    // Row. A statement without rows is reported with its SQL, and the caller still gets its Row.
    EXPECT_TRUE(r.st->step()) << sql.toStdString();
    return r;
}

} // namespace

TEST_F(ModuleStatements, DemoCompanyTitlesBatchAndSequences)
{
    // Four open titles of the demo company and the fourteen of its Itaú payment batch, all open
    // (later demo files add titles of their own).
    EXPECT_EQ(c().queryValue(QStringLiteral("select count(*) from quira_fin.titulo_pagar where data_baixa is null "
                                            "and sequencial_titulo_pagar < 500")).i, 4);
    // The join yields one row per batch item, so the count is of items whose title is open, not of
    // distinct titles.
    EXPECT_EQ(c().queryValue(QStringLiteral("select count(*) from quira_fin.titulo_pagar t join quira_fin.item_pagamento_eletronico i "
                                            "on i.sequencial_titulo_pagar = t.sequencial_titulo_pagar "
                                            "where i.sequencial_pagamento = 501 and t.data_baixa is null")).i, 14);
    // The sequences start above the demo keys.
    EXPECT_EQ(c().queryValue(QStringLiteral("SELECT QUIRA_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL")).i, 1000);
}

// Four rows go in, and the pattern '*BDE*%' must find two of them. In LIKE the asterisk is an
// ordinary character and only the percent sign is a wildcard; case counts, so "*bde*x" stays out,
// as does "OUTRO".
TEST_F(ModuleStatements, HandOverRowsOfTheSessionTable)
{
    const QString ins = QStringLiteral("insert into quira.quira_session (name, c_value, n_value) values (:n, :c, :v)");
    // The numbers run against the insertion order: LANGUAGE goes in first with 2, USER NAME second
    // with 1. The ORDER BY on n_value must therefore turn them round, which insertion order alone
    // would not do.
    const std::tuple<const char*, const char*, double> rows[] = {
        {"*BDE*LANGUAGE", "2", 2}, {"*BDE*USER NAME", "QUIRA", 1}, {"*bde*x", "no", 0}, {"OUTRO", "fica", 3}};
    for (const auto& [n, v, k] : rows)
        c().execute(ins, {{QStringLiteral("n"), Value::text(QString::fromUtf8(n))}, {QStringLiteral("c"), Value::text(QString::fromUtf8(v))},
                         {QStringLiteral("v"), Value::real(k)}});
    auto st = c().prepare(QStringLiteral("select * from quira.quira_session where name like '*BDE*%' order by n_value"));
    QStringList names;
    while (st->step())
        names << st->column(0).s;
    EXPECT_EQ(names, (QStringList{QStringLiteral("*BDE*USER NAME"), QStringLiteral("*BDE*LANGUAGE")}));
    // The statement says "select *", so the name comes from the server's description of the table,
    // in upper case as Oracle reports unquoted names.
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("NAME"));
    // Oracle allows DELETE without FROM. The result of execute is the number of rows affected,
    // here the two found above.
    EXPECT_EQ(c().execute(QStringLiteral("delete quira.quira_session where name like '*BDE*%'")), 2);
    // The two rows left are "*bde*x" and "OUTRO", which shows that the delete matched with case
    // just as the select did.
    EXPECT_EQ(c().queryValue(QStringLiteral("select count(*) from quira.quira_session")).i, 2);
}

// Many of these statements rest on Oracle's own rules: NULL joined with || adds nothing, so the
// address keeps its trailing blank; 7 / 2 is 3.5 and not 3; subtracting dates gives days. With
// 20/07 minus the original due date being 5, title 1 was due on 15/07; title 2 is due on 13/07,
// since one day later is 14/07.
TEST_F(ModuleStatements, StatementsOfTheGeneralRoutines)
{
    // The expected value is text whatever the column's type. "<null>" and "<no row>" are marks
    // made by the loop below, which keep a null value apart from a result without rows.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual", "1"},
        {"select user \"USER\" from dual", "QUIRA"},
        {"SELECT validar_cnpj_cpf FROM QUIRA.CONFIG_QUIRA", "1"},
        {"select RAZAO_SOCIAL NOME from QUIRA_FIS.EMPRESA WHERE Codigo_Empresa=2", "Quira Demonstração Comércio Ltda"},
        {"SELECT RAMO_ATIVIDADE FROM QUIRA_FIS.EMPRESA \n WHERE CODIGO_EMPRESA = 1 ", "Indústria"},
        {" select ativa \n   from quira_ven.entidade \n  where id_entidade = 12 ", "0"},
        {"SELECT LOGOTIPO FROM QUIRA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA", "<null>"},
        {"select QUIRA.SO_NUMERO(cgc) from quira_fis.empresa where codigo_empresa = 1", "11222333000181"},
        {"select count(*) from QUIRA.EMPRESAS_PERMITIDAS", "2"},
        {"select QUIRA.PERMISSAO_EMPRESA(3) from dual", "0"},
        {"select to_char(sysdate, 'D') from dual", "2"},
        {"select to_date('20/07/2024', 'DD/MM/YYYY') - data_vencimento_original from quira_fin.titulo_pagar where sequencial_titulo_pagar = 1", "5"},
        {"select to_char(data_vencimento + 1, 'DD/MM/YYYY') from quira_fin.titulo_pagar where sequencial_titulo_pagar = 2", "14/07/2024"},
        {"select 7 / 2 from dual", "3.5"},
        {"select e.endereco || ' ' || NULL from quira_fis.empresa e where e.codigo_empresa = 1", "Rua das Palmeiras "},
        {"select nome from quira_ven.entidade where nome like 'a%'", "<no row>"},
        {"Select /*PRG# 7327*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from quira_fin.item_pagamento_eletronico \n"
         " where sequencial_item_pagamento = 3 \n   and (retorno <> 'O' or retorno is null) ", "1"},
        {"select numero_titulo from quira_fin.titulo_pagar where codigo_fornecedor = 101 and rownum = 1 order by data_vencimento desc", "NF 8841/1"},
        {"UPDATE DUAL SET DUMMY = DUMMY", "<no row>"},
    };
    for (const Case& k : cases) {
        // A fresh statement for every case, so no binds or position carry over from the one
        // before.
        auto st = c().prepare(QString::fromUtf8(k.sql));
        // This text stands if step() finds nothing, which covers both a query without a match and
        // the UPDATE, which has no rows to return.
        QString got = QStringLiteral("<no row>");
        if (st->step()) {
            const Value v = st->column(0);
            // Null is tested first, since a null has no value to format. Floats print with
            // QString's default of six significant digits, enough for 3.5. Other types fall
            // through to the text member, which is why the date cases wrap their result in
            // to_char.
            got = v.isNull() ? QStringLiteral("<null>")
                : v.type == ValueType::Integer ? QString::number(v.i)
                : v.type == ValueType::Float ? QString::number(v.f)
                : v.s;
        }
        EXPECT_EQ(got.toStdString(), std::string(k.expected)) << k.sql;
    }
}

// The steps run in order on one session: language settings, then the company, then the rights. A
// second session under another user then shows that rights and permitted companies follow the
// user.
TEST_F(ModuleStatements, SessionCompanyRightsAndNlsOfTheAfterConnectStep)
{
    c().execute(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
    // The company is bound as a floating-point number, yet must read back as the integer 12.
    c().execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), Value::real(12)}});
    EXPECT_EQ(c().queryValue(QStringLiteral("select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual")).i, 12);

    // NVL turns a right that was never set into 0, so the checks can compare with 0 and need no
    // case for null.
    const QString rights = QStringLiteral("SELECT NVL(quira.pkg_quira.get_NO_INSERT,0) NO_INSERT, NVL(quira.pkg_quira.get_NO_UPDATE,0) "
                                          "NO_UPDATE, NVL(quira.pkg_quira.get_NO_DELETE,0) NO_DELETE from DUAL");
    Row r = firstRow(c(), rights);
    EXPECT_EQ(r["NO_INSERT"].i, 0);
    EXPECT_EQ(r["NO_DELETE"].i, 0);

    // A separate session, logged on as "caixa". It answers 0, 1, 1 where the main session answers
    // 0 for insert and delete, and it counts one permitted company where the demo's default user
    // counts two.
    auto caixa = db_->openSessionAs(QStringLiteral("caixa"));
    Row k = firstRow(*caixa, rights);
    EXPECT_EQ(k["NO_INSERT"].i, 0);
    EXPECT_EQ(k["NO_UPDATE"].i, 1);
    EXPECT_EQ(k["NO_DELETE"].i, 1);
    EXPECT_EQ(caixa->queryValue(QStringLiteral("select count(*) from QUIRA.EMPRESAS_PERMITIDAS")).i, 1);

    Row d = firstRow(c(), QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    // The alias is quoted in the SQL, so its mixed case must survive; an unquoted one would come
    // back as DATA.
    EXPECT_EQ(d.st->columnInfo(0).name, QStringLiteral("Data"));
    EXPECT_EQ(d["Data"].dt, quira::makeDateTime(QDate(2024, 7, 15), QTime(9, 0)));
    // The temporary Row lives to the end of the full expression, so reading its column here is
    // valid. The type alone is checked, as the user's number is of no interest.
    EXPECT_EQ(firstRow(c(), QStringLiteral("select uid \"CODIGO_USER\" from dual"))["CODIGO_USER"].type, ValueType::Integer);
}

// Two ways of drawing a key are covered: fetched first and then bound, and drawn inside the INSERT
// itself. The second half fills a key list and uses it as an IN subquery.
TEST_F(ModuleStatements, SequencesKeyLists)
{
    // The notification queue draws its keys from sequences, one inside the INSERT.
    const qint64 id = c().queryValue(QStringLiteral("SELECT QUIRA.SQ_NOTIFICACAO.NEXTVAL SEQUENCIAL FROM DUAL")).i;
    // The id drawn above goes in as a bind and is used again for the attachment, which is what
    // lets the join below find the pair. Date and user are worked out by the server, so reading
    // them back tests sysdate and user inside an INSERT.
    c().execute(QStringLiteral("insert into quira.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, tipo, "
                              "remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa) values (:id, 1, sysdate, "
                              "trim(user), 'E', 'a@b.example', 'c@d.example', 'x', 'y', 0, 'TITULO_RECEBER', '1', 1)"),
               {{QStringLiteral("id"), Value::integer(id)}});
    c().execute(QStringLiteral("INSERT INTO quira.notificacao_anexo (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO) "
                              "VALUES (QUIRA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :id, :anexo, 'boleto.pdf')"),
               {{QStringLiteral("id"), Value::integer(id)}, {QStringLiteral("anexo"), Value::blob("%PDF")}});
    Row n = firstRow(c(), QStringLiteral("select n.usuario_criacao, n.data_criacao, a.id_notificacao_anexo from quira.notificacao n "
                                        "join quira.notificacao_anexo a on a.id_notificacao = n.id_notificacao"));
    EXPECT_EQ(n["USUARIO_CRIACAO"].s, QStringLiteral("QUIRA"));
    EXPECT_EQ(n["DATA_CRIACAO"].dt, quira::makeDateTime(QDate(2024, 7, 15), QTime(9, 0)));
    // The attachment's key was never seen by the client; 1 is the first value of its sequence in
    // the new database.
    EXPECT_EQ(n["ID_NOTIFICACAO_ANEXO"].i, 1);

    // Clears list 10 before it is filled, so that leftovers could not widen the IN subquery. The
    // bind is written :Chave here and :CHAVE in the insert, each bound under its own spelling.
    c().execute(QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), Value::integer(10)}});
    // The keys are bound as text, yet the subquery must match them with the numeric title keys 1
    // and 2.
    for (const char* key : {"1", "2"})
        c().execute(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
                   {{QStringLiteral("CHAVE"), Value::integer(10)}, {QStringLiteral("DADOS"), Value::text(QString::fromUtf8(key))}});
    // Whole amounts are stored as whole numbers (NUMBER(15,2)), so the sum may come back as one.
    const Value sum = c().queryValue(QStringLiteral("select sum(valor) from quira_fin.titulo_receber where sequencial_titulo_receber in "
                                                   "(select numero from quira.clausula_in where chave = 10)"));
    // Reads the member that fits the type, since an integer result carries its value in i and not
    // in f.
    EXPECT_EQ(sum.type == ValueType::Integer ? double(sum.i) : sum.f, 4200.0);
}

// Covers the server functions for title numbers and due-date releases, then the batch view and a
// calculation with very large numbers.
TEST_F(ModuleStatements, ServerFunctionsOfTitles)
{
    const QString format = QStringLiteral("select quira_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa, :p_numero_titulo, "
                                          ":p_parcela, :p_separador, :p_formato) retorno from quira.config_quira");
    // The default form depends on the company: instalment 3 becomes "/03" in company 1, while
    // instalment 2 becomes "-B", the second letter, in company 2. Separator "-" with format "000"
    // gives "-003", and instalment 0 leaves the bare number.
    struct Case {
        int company;
        const char* number;
        double instalment;
        const char* separator;
        const char* fmt;
        const char* expected;
    } cases[] = {
        {1, "000851", 3, "", "", "000851/03"},
        {2, "7720", 2, "", "", "7720-B"},
        {1, "000851", 3, "-", "000", "000851-003"},
        {1, "000851", 0, "", "", "000851"},
    };
    for (const Case& k : cases) {
        Row r = firstRow(c(), format,
                         {{QStringLiteral("p_codigo_empresa"), Value::real(k.company)}, {QStringLiteral("p_numero_titulo"), Value::text(QString::fromUtf8(k.number))},
                          {QStringLiteral("p_parcela"), Value::real(k.instalment)}, {QStringLiteral("p_separador"), Value::text(QString::fromUtf8(k.separator))},
                          {QStringLiteral("p_formato"), Value::text(QString::fromUtf8(k.fmt))}});
        EXPECT_EQ(r["RETORNO"].s.toStdString(), std::string(k.expected));
    }

    const QString release = QStringLiteral("select quira_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
                                           ":numero_titulo, :usuario_liberado, :data_vencimento) liberacao from quira.dual");
    // The same binds serve the call before and the call after the release is stored, so the
    // inserted row is the one thing that differs between the two results.
    const BindList binds = {{QStringLiteral("codigo_empresa"), Value::real(1)}, {QStringLiteral("codigo_fornecedor"), Value::real(101)},
                            {QStringLiteral("numero_titulo"), Value::text(QStringLiteral("NF 9"))}, {QStringLiteral("usuario_liberado"), Value::text(QStringLiteral("QUIRA"))},
                            {QStringLiteral("data_vencimento"), Value::dateTime(quira::makeDateTime(QDate(2024, 7, 18), QTime(10, 0)))}};
    EXPECT_EQ(firstRow(c(), release, binds)["LIBERACAO"].i, 0);
    // The stored row differs from the binds on purpose-relevant points: user 'quira' against
    // "QUIRA", and midnight against 10:00 on 18/07. The answer 1 below shows that the match
    // ignores the case of the user and the time of day.
    c().execute(QStringLiteral("insert into quira_fin.liberacao_vencimento_pagar (id_liberacao_vencimento, codigo_empresa, codigo_fornecedor, "
                              "numero_titulo, usuario_liberado, data_vencimento) values (quira_fin.sq_liberacao_vencimento.nextval, 1, 101, "
                              "'NF 9', 'quira', to_date('18/07/2024', 'DD/MM/YYYY'))"));
    EXPECT_EQ(firstRow(c(), release, binds)["LIBERACAO"].i, 1);

    // The remittance screen's batch query, and the control number of the Unibanco layout.
    Row b = firstRow(c(), QStringLiteral("select v.*, to_char(v.data_pagamento, 'YYYYMMDD') DATA_PAGAMENTO_ARQUIVO from QUIRA_FIN.V_PAGAMENTO_ELETRONICO v "
                                        "where situacao = :situacao and tipo = 'E'"),
                     {{QStringLiteral("situacao"), Value::text(QStringLiteral("A"))}});
    // The view's columns and the computed text come from one row, so the date is checked both as
    // the file's text and as a true date.
    EXPECT_EQ(b["DATA_PAGAMENTO_ARQUIVO"].s, QStringLiteral("20240715"));
    EXPECT_EQ(b["DATA_PAGAMENTO"].dt.date(), QDate(2024, 7, 15));
    EXPECT_EQ(b["CODIGO_BANCO"].i, 341);
    EXPECT_DOUBLE_EQ(b["VALOR_PAGAMENTO"].f, 5521.25);
    Row u = firstRow(c(), QStringLiteral("SELECT to_char((To_number(:dadosFavorecido) + To_number(:valor)) * To_number(:tipoOperacao), "
                                        "'FM999999999999000000000000000000') retorno FROM dual"),
                     {{QStringLiteral("dadosFavorecido"), Value::text(QStringLiteral("023712340000012345"))},
                      {QStringLiteral("valor"), Value::text(QStringLiteral("0000000009770"))},
                      {QStringLiteral("tipoOperacao"), Value::text(QStringLiteral("7"))}});
    // Worked through: 23712340000012345 + 9770 = 23712340000022115, times 7 = 165986380000154805.
    // These values exceed 2^53, where a double no longer holds every integer, so the server must
    // calculate in exact decimals. FM in the mask drops the leading blanks.
    EXPECT_EQ(u["RETORNO"].s, QStringLiteral("165986380000154805"));
}

TEST_F(ModuleStatements, ErrorTextsAndAccountingInconsistencies)
{
    const QString translate = QStringLiteral("select quira.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // Holds the engine's own wording of a duplicate key. It is caught live rather than written
    // out, because the text differs between engines and the translation has to cope with either.
    QString unique;
    try {
        c().execute(QStringLiteral("insert into quira_fis.empresa (codigo_empresa, razao_social) values (1, 'x')"));
    } catch (const EDatabaseError& e) {
        unique = e.message();
    }
    // Empty means that no exception came, and the first case below would then have nothing to
    // translate, so the test stops here.
    ASSERT_FALSE(unique.isEmpty());
    // Three paths of the translation: a duplicate key becomes a sentence naming schema, table and
    // column; an ORA-20001 error loses its prefix and the ORA-06512 line after it; a text it does
    // not recognise comes back unchanged.
    const struct {
        QString raw;
        QString expected;
    } cases[] = {
        {unique, QStringLiteral("Registro já cadastrado (QUIRA_FIS.EMPRESA.CODIGO_EMPRESA).")},
        {QStringLiteral("ORA-20001: Título já liquidado.\nORA-06512: at line 1"), QStringLiteral("Título já liquidado.")},
        {QStringLiteral("Erro desconhecido"), QStringLiteral("Erro desconhecido")},
    };
    for (const auto& k : cases)
        EXPECT_EQ(firstRow(c(), translate, {{QStringLiteral("1"), Value::text(k.raw)}})["MENSAGEM"].s, k.expected);

    // The online posting fails, leaving its inconsistency pending; the error dialog records, lists and clears it.
    QString failure;
    try {
        c().execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE(1, 'TITULO PAGAR', 'NF 4521/1', '1', "
                                  "'Conta contábil do fornecedor não informada'); END;"));
    } catch (const EDatabaseError& e) {
        failure = e.message();
    }
    // Also proves that the call threw, since failure would otherwise still be empty and contain
    // nothing.
    EXPECT_TRUE(failure.contains(QStringLiteral("CTB_ONLINE"))) << failure.toStdString();
    // Writes the pending inconsistency to the table. It works after the failed call only because
    // the pending entry outlives the exception.
    c().execute(QStringLiteral("BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    Row i = firstRow(c(), QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from quira_fis.inconsistencia_contabilizacao i "
                                        "order by data, especie"));
    EXPECT_EQ(i["CODIGO_EMPRESA"].i, 1);
    EXPECT_EQ(i["DOCUMENTO"].s, QStringLiteral("NF 4521/1"));
    EXPECT_EQ(i["DATA"].dt.date(), QDate(2024, 7, 15));
    EXPECT_EQ(i["DESCRICAO"].s, QStringLiteral("Conta contábil do fornecedor não informada"));
    // Both halves are needed: zera_inconsistencia drops what is pending, and the DELETE removes
    // the rows already written.
    c().execute(QStringLiteral("BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    // Records once more on purpose: an entry still pending would reappear in the table, so the
    // count of 0 below proves that the pending list was emptied too.
    c().execute(QStringLiteral("BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_EQ(c().queryValue(QStringLiteral("select count(*) from quira_fis.inconsistencia_contabilizacao")).i, 0);
}

// Session a writes to both tables and session b must see neither row, even though a has committed.
// This is how Oracle's global temporary tables behave: the data is private to the session that put
// it there.
TEST_F(ModuleStatements, KeyListsAndRemittanceLogBelongToTheirSession)
{
    Session& a = c();
    auto b = db_->openSession();
    const QString log = QStringLiteral("Begin INSERT INTO QUIRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "
                                       "VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM); COMMIT; End; ");
    // Opens a transaction explicitly, so that the check after the block can show that the COMMIT
    // inside the PL/SQL text ended it for the client's session as well.
    a.begin();
    a.execute(log, {{QStringLiteral("SEQUENCIAL"), Value::real(5)}, {QStringLiteral("CODIGO"), Value::real(102)},
                     {QStringLiteral("MENSAGEM"), Value::text(QStringLiteral("Título já está liquidado!"))}});
    EXPECT_FALSE(a.inTransaction());
    a.execute(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
               {{QStringLiteral("CHAVE"), Value::integer(10)}, {QStringLiteral("DADOS"), Value::text(QStringLiteral("1"))}});
    EXPECT_EQ(b->queryValue(QStringLiteral("select count(*) from QUIRA_FIN.LOG_REMESSA_PAGFOR")).i, 0);
    EXPECT_EQ(b->queryValue(QStringLiteral("select count(*) from QUIRA.CLAUSULA_IN")).i, 0);
    // The log row has to survive its own COMMIT to be found here. The supplier is reached through
    // title 5 and not through the code in the log; the LEFT JOINs would keep the log row even
    // without a title.
    Row r = firstRow(a, QStringLiteral("SELECT L.*, T.NUMERO_TITULO, F.RAZAO_SOCIAL FROM QUIRA_FIN.LOG_REMESSA_PAGFOR L "
                                        "LEFT JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR "
                                        "LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"));
    EXPECT_EQ(r["NUMERO_TITULO"].s, QStringLiteral("DUP 701-A"));
    EXPECT_EQ(r["RAZAO_SOCIAL"].s, QStringLiteral("Embalagens Cordeiro S.A."));
    EXPECT_EQ(a.queryValue(QStringLiteral("select count(*) from QUIRA.CLAUSULA_IN")).i, 1);
}

// On a Monday ('2' in format D, where Sunday is 1) the query moves a due date on Saturday by two
// days and on Sunday by one before counting the delay. For title 2, 13/07 becomes 15/07, and 15 -
// 15 = 0. The text ends in a line break without a WHERE, which lets a filter be appended.
TEST_F(ModuleStatements, BatchItemsWithWindowTotalsOverAUnionView)
{
    // The shape of the remittance item query: window totals of the outer query over a UNION ALL
    // view, so that a filter appended to the outer query totals one lote.
    const QString items = QStringLiteral(
        "SELECT /*PRG# 3613*/ V.*, DECODE(SIGN(V.DIAS_ATRASO), 1, V.DIAS_ATRASO * V.MORA_DIARIA, 0) VALOR_MORA,\n"
        "       COUNT(*) OVER () QTD_PAGAMENTOS, SUM(V.VALOR_BRUTO) OVER () VALOR_TOTAL\n"
        "  FROM (SELECT 'D' TIPO, T.CODIGO_EMPRESA, I.SEQUENCIAL_ITEM_PAGAMENTO, T.SEQUENCIAL_TITULO_PAGAR,\n"
        "               T.NUMERO_TITULO, TO_CHAR(T.DATA_VENCIMENTO, DECODE(M.CODIGO_BANCO_MODALIDADE, 399, 'DDMMYYYY', 'YYYYMMDD')) DATA_VENCIMENTO,\n"
        "               NVL(T.MORA_DIARIA, 0) MORA_DIARIA,\n"
        "               DECODE(TO_CHAR(:DATA_PAGAMENTO, 'D'), '2', TRUNC(:DATA_PAGAMENTO) - TRUNC(DECODE(TO_CHAR(T.DATA_VENCIMENTO_ORIGINAL, 'D'),\n"
        "                      '7', T.DATA_VENCIMENTO_ORIGINAL + 2, '1', T.DATA_VENCIMENTO_ORIGINAL + 1, T.DATA_VENCIMENTO_ORIGINAL)),\n"
        "                      TRUNC(:DATA_PAGAMENTO) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL)) DIAS_ATRASO,\n"
        "               TO_CHAR(M.FINALIDADE_DOC) FINALIDADE_DOC, M.MODALIDADE_PAGAMENTO, M.VALOR VALOR_BRUTO,\n"
        "               F.ENDERECO || ' ' || F.NUMERO ENDERECO_FORNECEDOR,\n"
        "               RPAD(SUBSTR(REPLACE(REPLACE(REPLACE(F.CGC, '-'), '.'), '/'), 1, LENGTH(REPLACE(REPLACE(REPLACE(F.CGC, '-'), '.'), '/')) - 2), 13, '0')\n"
        "                 || SUBSTR(REPLACE(REPLACE(REPLACE(F.CGC, '-'), '.'), '/'), -2) CPF_FORNECEDOR,\n"
        "               LPAD(QUIRA.SO_NUMERO(M.CNPJ_CPF_FAVORECIDO), 14, '0') || BF.CODIGO_ISPB || M.TIPO_CONTA INFORMACAO_PIX\n"
        "          FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
        "          JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR\n"
        "          JOIN QUIRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE\n"
        "          JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "          LEFT JOIN QUIRA_FIN.BANCO BF ON BF.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR\n"
        "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "        UNION ALL\n"
        "        SELECT 'T', E.CODIGO_EMPRESA, I.ID_ITEM_PAGAMENTO_TRANSF, 0, SUBSTR(I.DOCUMENTO, 1, 35) || '/' || I.COMPLEMENTO,\n"
        "               TO_CHAR(P.DATA_PAGAMENTO, 'YYYYMMDD'), 0, 0, I.FINALIDADE_DOC, I.MODALIDADE_PAGAMENTO, I.VALOR, NULL, NULL, NULL\n"
        "          FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA I\n"
        "          JOIN QUIRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = I.SEQUENCIAL_PAGAMENTO\n"
        "          JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) V\n");
    // Both names occur more than once in the statement, :SEQUENCIAL_PAGAMENTO in each half of the
    // union; one bind by name serves every occurrence. The list is used for the unfiltered and the
    // filtered query.
    const BindList binds = {{QStringLiteral("SEQUENCIAL_PAGAMENTO"), Value::real(1)},
                            {QStringLiteral("DATA_PAGAMENTO"), Value::dateTime(quira::makeDateTime(QDate(2024, 7, 15), QTime(0, 0)))}};
    auto all = c().prepare(items);
    for (const auto& [n, v] : binds)
        all->bind(n, v);
    int rows = 0;
    while (all->step()) {
        ++rows;
        // Reads a column of the row the statement stands on now, so it has to be called before the
        // next step(). Names are compared as in Row, which is not used here because the loop needs
        // every row and not just the first.
        auto col = [&](const char* name) {
            for (int i = 0; i < all->columnCount(); ++i)
                if (all->columnInfo(i).name == QLatin1String(name))
                    return all->column(i);
            ADD_FAILURE() << name;
            return Value();
        };
        // Window totals repeat on each row without collapsing the rows, so the same count and sum
        // are expected on every pass.
        EXPECT_EQ(col("QTD_PAGAMENTOS").i, 4);
        EXPECT_DOUBLE_EQ(col("VALOR_TOTAL").f, 5521.25);
        // Picks out one title for the derived columns. Transfer rows carry 0 as their title key
        // and cannot match.
        if (col("SEQUENCIAL_TITULO_PAGAR").i == 2) {
            // Due on Saturday 13/07, paid on Monday 15/07: not late.
            EXPECT_EQ(col("DIAS_ATRASO").i, 0);
            EXPECT_EQ(col("DATA_VENCIMENTO").s, QStringLiteral("20240713"));
            // The number without punctuation, 77888999000181, is cut before its last two digits,
            // the front is filled with zeros on the right to 13 places, and the two digits follow:
            // 7788899900010 + 81.
            EXPECT_EQ(col("CPF_FORNECEDOR").s, QStringLiteral("778889990001081"));
            // Three parts joined: the payee's number padded to 14 digits, the bank's eight-digit
            // code 60746948 and the account type CC.
            EXPECT_EQ(col("INFORMACAO_PIX").s, QStringLiteral("7788899900018160746948CC"));
            EXPECT_EQ(col("ENDERECO_FORNECEDOR").s, QStringLiteral("Avenida das Indústrias 1500"));
        }
    }
    EXPECT_EQ(rows, 4);

    // The filter lands on the outer query, where WHERE is applied before the window functions;
    // QTD_PAGAMENTOS and VALOR_TOTAL then cover the filtered rows alone.
    auto lote = c().prepare(items + QStringLiteral("WHERE V.FINALIDADE_DOC = :FINALIDADE_DOC\n  AND V.MODALIDADE_PAGAMENTO = :MODALIDADE_PAGAMENTO "));
    for (const auto& [n, v] : binds)
        lote->bind(n, v);
    // Bound as text, since the view turns FINALIDADE_DOC into text with TO_CHAR.
    lote->bind(QStringLiteral("FINALIDADE_DOC"), Value::text(QStringLiteral("1")));
    lote->bind(QStringLiteral("MODALIDADE_PAGAMENTO"), Value::text(QStringLiteral("01")));
    // Together the two steps demand exactly one row. The first is fatal, because the second would
    // say nothing about a result that was empty from the start.
    ASSERT_TRUE(lote->step());
    EXPECT_FALSE(lote->step());
}
