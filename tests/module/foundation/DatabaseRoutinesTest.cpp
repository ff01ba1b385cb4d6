/*
 * Exercises the database routines against a test schema, from single-value lookups to the
 * rewriting of SQL text. Tests add rows through the fixture's helpers, call a routine, and compare
 * its result or read the tables back. The current company is session state on the server:
 * setCompany changes it, and EmpresaAtual and LogotipoEmpresa depend on it. The compile-time
 * checks at the top keep run-time text and swapped arguments out of the calls; names that must be
 * built from text are checked when their wrapper is constructed. Dialog script failures are turned
 * into test failures by a handler that has to be removed afterwards.
 */
#include "ModuleTestDatabase.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <type_traits>

using namespace quira;
using db::Value;

namespace {

// Module constants only: typed text cannot become a column expression or a condition.
static_assert(!std::is_constructible_v<SqlExpression, QString>);
// A string literal is still accepted, as the calls to BuscaValor below show; a plain pointer is
// not, since its text could have been put together at run time.
static_assert(!std::is_constructible_v<SqlExpression, const char*>);
static_assert(!std::is_constructible_v<SqlCondition, QString>);
// Tables and columns can be built from a QString, but only explicitly, and the constructor then
// checks the text. What is ruled out here is a silent conversion in the middle of a call.
static_assert(!std::is_convertible_v<QString, SqlTable>);
static_assert(!std::is_convertible_v<QString, SqlColumn>);
// Swapped arguments do not compile.
static_assert(!std::is_invocable_v<decltype(BuscaValor), SqlColumn, SqlExpression, SqlTable, SqlCondition, QVariant>);
// The counterpart to the refusals: if the signature changed so that no such call fitted, they
// would still pass, and this line would fail.
static_assert(std::is_invocable_v<decltype(BuscaValor), SqlTable, SqlExpression, SqlColumn, SqlCondition, QVariant>);
// Number, user, company and supplier each have a type of their own, so exchanging two neighbours
// is a compile error and not a query that quietly finds nothing.
static_assert(!std::is_invocable_v<decltype(BuscaLiberacaoVencimentoPagar), UsuarioLiberado, NumeroTitulo,
                                   CodigoEmpresa, CodigoFornecedor, QDateTime>);
static_assert(!std::is_invocable_v<decltype(BuscaLiberacaoVencimentoPagar), NumeroTitulo, UsuarioLiberado,
                                   CodigoFornecedor, CodigoEmpresa, QDateTime>);
static_assert(!std::is_invocable_v<decltype(FormataNumeroTituloReceber), NumeroTitulo, FormatoNumero,
                                   SeparadorParcela, CodigoEmpresa, Parcela>);
static_assert(!std::is_invocable_v<decltype(FormataNumeroTituloReceber), NumeroTitulo, SeparadorParcela,
                                   FormatoNumero, Parcela, CodigoEmpresa>);
static_assert(!std::is_invocable_v<decltype(BoletoHomologado), NumeroConta, bool, EspecieCobranca,
                                   SequencialContaCorrente>);

// GoogleTest creates a new fixture object for each test, so each one gets its own db member,
// constructed before SetUp runs.
class DatabaseRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A script failure reported through this handler becomes a failure of the running test,
        // carrying the dialog text.
        ui::SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    // The handler is global and would otherwise stay in place for tests that run later.
    void TearDown() override { ui::SetScriptFailureHandler({}); }

    test::ModuleTestDatabase db;

    Value one(const QString& sql, const db::sqlite::BindList& binds = {}) { return db.sql().queryValue(sql, binds); }
    void run(const QString& sql, const db::sqlite::BindList& binds = {}) { db.sql().execute(sql, binds); }

    // An empty ramo is stored as null, not as empty text; the lookups with IS NOT NULL and the
    // change detection rely on this.
    void addCompany(int code, const QString& name, const QString& ramo = {})
    {
        run(QStringLiteral("insert into quira_fis.empresa (codigo_empresa, razao_social, ramo_atividade) "
                           "values (:c, :n, :r)"),
            {{QStringLiteral("c"), Value::integer(code)}, {QStringLiteral("n"), Value::text(name)},
             {QStringLiteral("r"), ramo.isEmpty() ? Value::null() : Value::text(ramo)}});
    }
    // Goes through the server package, so the routines under test see the company as session
    // state, with no argument passed to them.
    void setCompany(int code)
    {
        run(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:e); END;"), {{QStringLiteral("e"), Value::integer(code)}});
    }
};

TEST_F(DatabaseRoutines, LeConfiguracaoReadsOneColumnOfTheConfigurationRow)
{
    run(QStringLiteral("delete quira.config_quira"));
    // Without a row the result is an invalid QVariant, and no error is raised.
    EXPECT_FALSE(LeConfiguracao(SqlColumn(QStringLiteral("VALIDAR_CNPJ_CPF"))).isValid());

    run(QStringLiteral("insert into quira.config_quira (validar_cnpj_cpf) values (null)"));
    EXPECT_TRUE(LeConfiguracao(SqlColumn(QStringLiteral("VALIDAR_CNPJ_CPF"))).isNull());

    // The column name is given in lower case this time: both spellings reach the same column.
    run(QStringLiteral("update quira.config_quira set validar_cnpj_cpf = 1"));
    EXPECT_EQ(LeConfiguracao(SqlColumn(QStringLiteral("validar_cnpj_cpf"))).toInt(), 1);
}

TEST_F(DatabaseRoutines, NamesThatReachTheSqlTextMustBeIdentifiers)
{
    struct Case {
        QString text;
        bool accepted;
    };
    // A name may have parts joined by single dots, and no part may be empty or start with a digit.
    // So "A..B" fails on its empty middle part and "1EMPRESA" on its first character, while
    // spaces, semicolons and brackets are refused anywhere.
    const Case cases[] = {
        {QStringLiteral("QUIRA_FIS.EMPRESA"), true},
        {QStringLiteral("quira_fin.sq_relacionamento_titulo_receb"), true},
        {QStringLiteral("CODIGO_EMPRESA"), true},
        {QStringLiteral("QUIRA_FIS.EMPRESA WHERE 1=1 --"), false},
        {QStringLiteral("QUIRA_FIS.EMPRESA; DELETE QUIRA_FIS.EMPRESA"), false},
        {QStringLiteral("EMPRESA)"), false},
        {QStringLiteral("1EMPRESA"), false},
        {QStringLiteral("A..B"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isSqlIdentifier(c.text), c.accepted);
        if (c.accepted) {
            EXPECT_NO_THROW(SqlTable{c.text});
        } else {
            // The check sits in the constructors, so an object of either type always holds a name
            // that passed it.
            EXPECT_THROW(SqlTable{c.text}, EInvalidIdentifier);
            EXPECT_THROW(SqlColumn{c.text}, EInvalidIdentifier);
        }
    }
    // A refused table name runs nothing.
    addCompany(1, QStringLiteral("Alfa"));
    // The exception comes while the arguments are being built, before BuscaValor is entered; the
    // count of 1 afterwards shows that the row is still there.
    EXPECT_THROW(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIS.EMPRESA; DELETE QUIRA_FIS.EMPRESA")), "RAZAO_SOCIAL",
                            SqlColumn(QStringLiteral("CODIGO_EMPRESA")), {}, 1),
                 EInvalidIdentifier);
    EXPECT_EQ(one(QStringLiteral("select count(*) from quira_fis.empresa")).i, 1);
}

TEST_F(DatabaseRoutines, BuscaValorFindsTheFirstMatchByTheKeyAsText)
{
    addCompany(1, QStringLiteral("Alfa Comércio"), QStringLiteral("Varejo"));
    addCompany(2, QStringLiteral("Beta Indústria"));
    addCompany(3, QStringLiteral("Gama Serviços"), QStringLiteral("2,5"));
    const SqlTable empresa(QStringLiteral("QUIRA_FIS.EMPRESA"));
    const SqlColumn codigo(QStringLiteral("CODIGO_EMPRESA"));
    const SqlColumn razao(QStringLiteral("RAZAO_SOCIAL"));

    EXPECT_EQ(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, 2).toString(), QStringLiteral("Beta Indústria"));
    // A key given as the double 2.0 finds the same row as the integer 2.
    EXPECT_EQ(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, 2.0).toString(), QStringLiteral("Beta Indústria"));
    EXPECT_EQ(BuscaValor(empresa, "CODIGO_EMPRESA", razao, {}, QStringLiteral("Alfa Comércio")).toInt(), 1);
    // The key travels as its text: a number finds the text column that holds it, a text the number.
    const SqlColumn ramo(QStringLiteral("RAMO_ATIVIDADE"));
    // The text of a number uses the decimal comma: 2.5 becomes "2,5", which is what company 3 has
    // stored. The other way round, the text "3,0" finds the numeric code 3.
    EXPECT_EQ(BuscaValor(empresa, "CODIGO_EMPRESA", ramo, {}, 2.5).toInt(), 3);
    EXPECT_EQ(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, QStringLiteral("2")).toString(), QStringLiteral("Beta Indústria"));
    EXPECT_EQ(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, QStringLiteral("3,0")).toString(), QStringLiteral("Gama Serviços"));
    // An expression as the column, and a condition that rules the row out.
    EXPECT_EQ(BuscaValor(empresa, "UPPER(RAMO_ATIVIDADE) || '!'", codigo, {}, 1).toString(), QStringLiteral("VAREJO!"));
    // Company 2 was added without a ramo, so the key matches but the condition drops the row.
    // Company 1 has one and is found with the same condition.
    EXPECT_FALSE(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, "RAMO_ATIVIDADE IS NOT NULL", 2).isValid());
    EXPECT_EQ(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, "RAMO_ATIVIDADE IS NOT NULL", 1).toString(),
              QStringLiteral("Alfa Comércio"));
    // No row, a null key: null, without error.
    EXPECT_FALSE(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, 99).isValid());
    EXPECT_FALSE(BuscaValor(empresa, "RAZAO_SOCIAL", codigo, {}, QVariant()).isValid());
}

TEST_F(DatabaseRoutines, BuscaRegistroGivesTheRowAsACallerOwnedParameterList)
{
    addCompany(7, QStringLiteral("Gama"));
    const SqlTable empresa(QStringLiteral("QUIRA_FIS.EMPRESA"));
    const SqlColumn codigo(QStringLiteral("CODIGO_EMPRESA"));

    std::unique_ptr<db::Params> row = BuscaRegistro(empresa, "CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE", codigo, {}, 7);
    // Ends the test on a null pointer, which the lines below would dereference.
    ASSERT_TRUE(row);
    ASSERT_EQ(row->Count(), 3);
    EXPECT_EQ(row->Names(), (QStringList{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("RAMO_ATIVIDADE")}));
    EXPECT_EQ(row->ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 7);
    EXPECT_EQ(row->ParamByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("Gama"));
    // A null column still has its entry in the list and reads as empty text.
    EXPECT_EQ(row->ParamByName(QStringLiteral("RAMO_ATIVIDADE")).AsString(), QString());
    EXPECT_EQ(row->ParamByName(QStringLiteral("RAZAO_SOCIAL")).GetParamType(), db::ParamType::InputOutput);

    // A missing row gives a null pointer, not an empty list, so callers have to test the result
    // before using it.
    EXPECT_EQ(BuscaRegistro(empresa, "RAZAO_SOCIAL", codigo, {}, 8), nullptr);
}

TEST_F(DatabaseRoutines, SessionValuesComeFromTheServer)
{
    setCompany(12);
    EXPECT_EQ(EmpresaAtual(), QVariant(12));
    EXPECT_FALSE(UsuarioBanco().isEmpty());
    EXPECT_EQ(UsuarioBanco(), db.sql().user());
    // The expected value is asked of the server in the same session, because the user's number
    // depends on the database.
    EXPECT_EQ(CodigoUsuarioBanco(), int(db.sql().queryValue(QStringLiteral("select uid from dual")).i));
    const QDateTime noon(QDate(2024, 3, 15), QTime(12, 30, 45));
    // Fixes the server's clock, so that the result can be compared to the second.
    db.setServerNow(noon);
    EXPECT_EQ(DataServidor().date(), noon.date());
    EXPECT_EQ(DataServidor().time(), noon.time());
}

TEST_F(DatabaseRoutines, ProximoSequencialTrimsTheNameAndNamesAMissingSequence)
{
    // Both spellings reach the same sequence once the outer spaces are trimmed, so the second call
    // continues the count of the first.
    const double first = ProximoSequencial(QStringLiteral("  QUIRA_FIN.SQ_TITULO_PAGAR "));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_PAGAR")), first + 1);

    // The second name carries SQL text. It has to end in the same message as a sequence that does
    // not exist, with the name shown trimmed.
    const QString cases[] = {QStringLiteral(" QUIRA.SQ_NAO_EXISTE "), QStringLiteral("QUIRA.SQ_X FROM DUAL; --")};
    for (const QString& name : cases) {
        try {
            ProximoSequencial(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Sequence ") + name.trimmed() + QStringLiteral(" não existe!"));
        }
    }
}

TEST_F(DatabaseRoutines, KeyListsKeepEachKeyInTheColumnOfItsType)
{
    struct Case {
        const char* what;
        QVariant key;
        const char* match;     // the condition that finds the stored key; null: refused
    };
    const QDate dia(2024, 2, 29);
    // Currency keeps four decimal places in an integer, so the raw value 12345678 is 1234.5678.
    // The single value 2.5 has an exact binary form and can be compared for equality. The last
    // five keys are refused even where the value would fit a number column, as with the 64-bit 5.
    const Case cases[] = {
        {"integer", QVariant(42), "numero = 42"},
        {"small integer", QVariant::fromValue<short>(7), "numero = 7"},
        {"byte", QVariant::fromValue<uchar>(200), "numero = 200"},
        {"decimal", QVariant(1234.56), "numero = 1234.56"},
        {"single", QVariant(2.5f), "numero = 2.5"},
        {"currency", QVariant::fromValue(Currency::fromRaw(12345678)), "numero = 1234.5678"},
        {"date", QVariant(dia), "data = TO_DATE('29/02/2024', 'DD/MM/YYYY')"},
        {"date and time", QVariant(QDateTime(dia, QTime(13, 14, 15))),
         "data = TO_DATE('29/02/2024 13:14:15', 'DD/MM/YYYY HH24:MI:SS')"},
        {"text", QVariant(QStringLiteral("00123-A")), "caracter = '00123-A'"},
        {"null", QVariant(), nullptr},
        {"Boolean", QVariant(true), nullptr},
        {"64-bit integer", QVariant(qlonglong(5)), nullptr},
        {"unsigned integer", QVariant(5u), nullptr},
        {"bytes", QVariant(QByteArray("x")), nullptr},
    };
    const QString inList = QStringLiteral("select count(*) from quira.clausula_in where chave = 3");
    // A key in list 4 stands by as a control: clearing list 3, here and at the end, must leave it
    // alone.
    InsereClausulaIn(4, QVariant(1));
    LimpaClausulaIn(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list grows with each accepted key, so the count is taken again for every case.
        const qint64 before = one(inList).i;
        if (!c.match) {
            try {
                InsereClausulaIn(3, c.key);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
            }
            // A refused key must not leave a row behind.
            EXPECT_EQ(one(inList).i, before);
            continue;
        }
        InsereClausulaIn(3, c.key);
        EXPECT_EQ(one(inList).i, before + 1);
        // The values all differ, so each condition finds exactly the key just stored and none of
        // the earlier ones.
        EXPECT_EQ(one(inList + QStringLiteral(" and ") + QString::fromLatin1(c.match)).i, 1);
    }
    // Each key sits in one column only.
    EXPECT_EQ(one(inList + QStringLiteral(" and numero is not null and data is null and caracter is null")).i, 6);
    // Nine keys are accepted in all: six numbers, two dates and one text, which leaves two rows
    // here.
    EXPECT_EQ(one(inList + QStringLiteral(" and data is not null and numero is null and caracter is null")).i, 2);

    // The list reaches a statement through a subquery, the date as a date and the decimal as a number.
    EXPECT_EQ(one(QStringLiteral("select count(*) from dual where TO_DATE('29/02/2024', 'DD/MM/YYYY') in "
                                 "(select data from quira.clausula_in where chave = 3) and 1234.56 in "
                                 "(select numero from quira.clausula_in where chave = 3)")).i,
              1);

    LimpaClausulaIn(3);
    EXPECT_EQ(one(inList).i, 0);
    EXPECT_EQ(one(QStringLiteral("select count(*) from quira.clausula_in where chave = 4")).i, 1);
}

TEST_F(DatabaseRoutines, SubstituiTextoScansOnceFromTheLeft)
{
    struct Case {
        const char* text;
        const char* old;
        const char* novo;
        const char* result;
    };
    // After a match the scan goes on behind it and never looks at inserted text. In "aaa" the
    // first two letters become "b" and the single "a" left over stays, giving "ba"; replacing ":"
    // by "::" therefore ends. An empty search text changes nothing, and letter case counts.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"Abc abc", "abc", "x", "Abc x"},
        {"a:b:c", ":", "::", "a::b::c"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.old), QString::fromUtf8(c.novo)),
                  QString::fromUtf8(c.result))
            << c.text;

    db::Query q;
    q.SQL().Add(QStringLiteral("select /*CAMPOS*/ from dual"));
    q.SQL().Add(QStringLiteral("where /*CAMPOS*/ is not null"));
    // The replacement runs over every line of the statement, not only the first one that matches.
    SubstituiNoSQL(q, QStringLiteral("/*CAMPOS*/"), QStringLiteral("dummy"));
    EXPECT_EQ(q.SQL().Lines(), (QStringList{QStringLiteral("select dummy from dual"),
                                            QStringLiteral("where dummy is not null")}));
}

TEST_F(DatabaseRoutines, AlternaBlocoSQLSwitchesNamedBlocksOffAndOnAgain)
{
    // CRITERIO-00 marks two blocks, one spread over three lines and one inside a single line, and
    // both have to switch together. CRITERIO-01 has a colon inside a quoted text, which must come
    // through untouched.
    const QStringList original{
        QStringLiteral("select count(*) QTDE from quira_fis.empresa"),
        QStringLiteral(" where 1 = 1"),
        QStringLiteral("/*CRITERIO-00(I)*/"),
        QStringLiteral("   and codigo_empresa = :EMPRESA"),
        QStringLiteral("/*CRITERIO-00(F)*/"),
        QStringLiteral("/*CRITERIO-01(I)*/ and razao_social <> ':literal' /*CRITERIO-01(F)*/"),
        QStringLiteral("/*CRITERIO-00(I)*/ and ramo_atividade = :RAMO /*CRITERIO-00(F)*/"),
    };
    addCompany(1, QStringLiteral("Alfa"), QStringLiteral("Varejo"));
    addCompany(2, QStringLiteral("Beta"), QStringLiteral("Varejo"));
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign(original);

    AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-00")}, false);
    EXPECT_EQ(q.SQL().Lines(), (QStringList{
                                   original[0], original[1],
                                   QStringLiteral("/*CRITERIO-00(R)"),
                                   QStringLiteral("   and codigo_empresa = ::EMPRESA"),
                                   QStringLiteral("CRITERIO-00(R)*/"),
                                   original[5],
                                   QStringLiteral("/*CRITERIO-00(R) and ramo_atividade = ::RAMO CRITERIO-00(R)*/"),
                               }));
    EXPECT_EQ(q.GetParams().FindParam(QStringLiteral("EMPRESA")), nullptr);
    EXPECT_EQ(q.GetParams().FindParam(QStringLiteral("RAMO")), nullptr);
    // The statement opens with no values set, since both parameters are gone. The conditions still
    // active let Alfa and Beta through, hence 2.
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("QTDE"))->AsInteger(), 2);

    // A name without markers changes nothing.
    AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-99")}, true);
    // Switching off a block that is already off must change nothing; a second pass that doubled
    // the colons again would leave "::::EMPRESA".
    AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-00")}, false);
    EXPECT_EQ(q.SQL().Lines()[3], QStringLiteral("   and codigo_empresa = ::EMPRESA"));

    AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-99"), QStringLiteral("CRITERIO-00")}, true);
    // Switching on is the exact reverse, down to the single colons, and the unknown name in the
    // list does not stop the known one.
    EXPECT_EQ(q.SQL().Lines(), original);
    // Both parameters exist again only now that the blocks are back. With company 2 and "Varejo",
    // Beta is the one row left.
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(2);
    q.ParamByName(QStringLiteral("RAMO")).SetAsString(QStringLiteral("Varejo"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("QTDE"))->AsInteger(), 1);
}

TEST_F(DatabaseRoutines, RegistroAlteradoComparesTheRecordWithTheStoredOne)
{
    addCompany(1, QStringLiteral("Alfa"));
    // A null query counts as unchanged, so callers need no check of their own.
    EXPECT_FALSE(RegistroAlterado(nullptr));

    db::Query* q = nullptr;
    // AbreConsulta hands back the query twice, through q and as its result. The unique_ptr owns
    // it, and q is only used to reach it.
    std::unique_ptr<db::Query> owned(
        AbreConsulta(q, QStringLiteral("select codigo_empresa, razao_social, ramo_atividade from quira_fis.empresa")));
    ASSERT_EQ(owned.get(), q);
    EXPECT_FALSE(RegistroAlterado(q));   // browse

    q->Edit();
    // Entering edit mode is not a change in itself; the values decide.
    EXPECT_FALSE(RegistroAlterado(q));
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetAsString(QStringLiteral("Alfa"));
    EXPECT_FALSE(RegistroAlterado(q));   // same value again
    // The stored ramo is null, so any text in it differs.
    q->FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->SetAsString(QStringLiteral("Varejo"));
    EXPECT_TRUE(RegistroAlterado(q));
    // Cancel drops the edited values, so the append below starts from a clean browse state.
    q->Cancel();

    q->Append();
    EXPECT_FALSE(RegistroAlterado(q));   // insert, every field null
    q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(2);
    // For a new record there is no stored row to compare with: one field that is not null is
    // enough.
    EXPECT_TRUE(RegistroAlterado(q));
    q->Cancel();
}

TEST_F(DatabaseRoutines, CompanyAndEntityLookUps)
{
    addCompany(1, QStringLiteral("Alfa Comércio Ltda"), QStringLiteral("Varejo"));
    // Zero and negative codes stand for all companies. A real code gives the name in capitals,
    // accents included, and an unknown one gives empty text.
    EXPECT_EQ(BuscaNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(BuscaNomeEmpresa(-1), QStringLiteral("<Todas>"));
    EXPECT_EQ(BuscaNomeEmpresa(1), QStringLiteral("ALFA COMÉRCIO LTDA"));
    EXPECT_EQ(BuscaNomeEmpresa(9), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(1), QStringLiteral("Varejo"));
    EXPECT_EQ(RamoAtividadeEmpresa(9), QString());

    run(QStringLiteral("insert into quira_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values (10, 10, 'A', 1)"));
    run(QStringLiteral("insert into quira_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values (11, 11, 'B', 0)"));
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    // An entity that does not exist gives 0, the same as an inactive one, so the result cannot
    // tell the two apart.
    EXPECT_EQ(EntidadeAtiva(12), 0);
}

TEST_F(DatabaseRoutines, LogotipoEmpresaReadsTheCurrentCompanysImage)
{
    addCompany(1, QStringLiteral("Alfa"));
    addCompany(2, QStringLiteral("Beta"));
    // The unusual size of 4 by 3 serves as a mark: finding it again shows that this very image was
    // stored, read and decoded.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    run(QStringLiteral("update quira_fis.empresa set logotipo = :l where codigo_empresa = 1"),
        {{QStringLiteral("l"), Value::blob(png)}});
    run(QStringLiteral("update quira_fis.empresa set logotipo = :l where codigo_empresa = 2"),
        {{QStringLiteral("l"), Value::blob("not an image")}});

    setCompany(1);
    EXPECT_EQ(LogotipoEmpresa().size(), QSize(4, 3));
    setCompany(2);
    // Bytes that cannot be decoded give a null image and no exception.
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    // Company 3 has no row at all, and the result is the same null image.
    setCompany(3);
    EXPECT_TRUE(LogotipoEmpresa().isNull());
}

TEST_F(DatabaseRoutines, TitleLookUpsTakeTheirArgumentsInTheServerFunctionsOrder)
{
    addCompany(1, QStringLiteral("Alfa"));
    // Supplies the defaults for the second call below: the separator "/" and the three-digit
    // format turn instalment 3 into "4711/003". The first call brings its own "-" and "00" and
    // gets "4711-02".
    run(QStringLiteral("insert into quira_fin.parametros (codigo_empresa, separador_sufixo_parcela, formato_parcela) "
                       "values (1, '/', '000')"));
    // The formatting depends on a configuration row being there, as the call made after its
    // deletion shows.
    run(QStringLiteral("insert into quira.config_quira (validar_cnpj_cpf) values (0)"));
    // Separator and format given; left empty they come from the company's parameters.
    EXPECT_EQ(FormataNumeroTituloReceber(NumeroTitulo(QStringLiteral("4711")), SeparadorParcela(QStringLiteral("-")),
                                         FormatoNumero(QStringLiteral("00")), CodigoEmpresa(1), Parcela(2)),
              QStringLiteral("4711-02"));
    EXPECT_EQ(FormataNumeroTituloReceber(NumeroTitulo(QStringLiteral("4711")), SeparadorParcela(QString()),
                                         FormatoNumero(QString()), CodigoEmpresa(1), Parcela(3)),
              QStringLiteral("4711/003"));
    run(QStringLiteral("delete quira.config_quira"));
    EXPECT_EQ(FormataNumeroTituloReceber(NumeroTitulo(QStringLiteral("4711")), SeparadorParcela(QStringLiteral("-")),
                                         FormatoNumero(QStringLiteral("00")), CodigoEmpresa(1), Parcela(2)),
              QString()) << "no configuration row, no result";

    run(QStringLiteral("insert into quira_fin.liberacao_vencimento_pagar (id_liberacao_vencimento, codigo_empresa, "
                       "codigo_fornecedor, numero_titulo, usuario_liberado, data_vencimento) "
                       "values (1, 1, 55, 'NF-10', 'MARIA', TO_DATE('10/06/2024', 'DD/MM/YYYY'))"));
    const QDateTime vencimento(QDate(2024, 6, 10), QTime(0, 0));
    EXPECT_EQ(BuscaLiberacaoVencimentoPagar(NumeroTitulo(QStringLiteral("NF-10")), UsuarioLiberado(QStringLiteral("MARIA")),
                                            CodigoEmpresa(1), CodigoFornecedor(55), vencimento),
              1);
    // Company and supplier are exchanged on purpose. The types are right, so it compiles, but no
    // row has company 55 with supplier 1; it would find one if the routine passed the two on in
    // the wrong order.
    EXPECT_EQ(BuscaLiberacaoVencimentoPagar(NumeroTitulo(QStringLiteral("NF-10")), UsuarioLiberado(QStringLiteral("MARIA")),
                                            CodigoEmpresa(55), CodigoFornecedor(1), vencimento),
              0);
    // The due date has to match as well: one day later finds nothing.
    EXPECT_EQ(BuscaLiberacaoVencimentoPagar(NumeroTitulo(QStringLiteral("NF-10")), UsuarioLiberado(QStringLiteral("MARIA")),
                                            CodigoEmpresa(1), CodigoFornecedor(55), vencimento.addDays(1)),
              0);
}

TEST(BoletoHomologado, WarnsOnlyWithoutAnApprovedConfiguration)
{
    // Without the fixture, this test has to install the handler itself and remove it at the end.
    ui::SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    test::ModuleTestDatabase db(true);   // the demo company's bank accounts
    db.sql().execute(QStringLiteral("insert into quira_fin.homologacao_boleto (id_homologacao_boleto, id_especie_cobranca, "
                                    "sequencial_conta_corrente, homologado) values (900, 3, 2, 0)"));
    ui::TScopedDialogs dialogs;
    EXPECT_TRUE(BoletoHomologado(NumeroConta(QStringLiteral("765432-1")), true, SequencialContaCorrente(2),
                                 EspecieCobranca(3)));
    // The second argument decides about the warning: with false the answer is still negative, but
    // nothing is shown.
    EXPECT_FALSE(BoletoHomologado(NumeroConta(QStringLiteral("765432-1")), false, SequencialContaCorrente(2),
                                  EspecieCobranca(4)));
    // Scripted only now, so the two calls above run with no dialog expected. The message shows the
    // collection type 4 filled up to five digits, "00004".
    dialogs->ExpectMessage(ui::mtWarning,
                           QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 765432-1, "
                                          "espécie de cobrança 00004  e não será possível a emissão do boleto, por "
                                          "favor, contacte o administrador do sistema!"),
                           ui::mrOk, QStringLiteral(".:: Advertência ::."));
    EXPECT_FALSE(BoletoHomologado(NumeroConta(QStringLiteral("765432-1")), true, SequencialContaCorrente(2),
                                  EspecieCobranca(4)));
    // Counts over all three calls, so the single entry also proves that the first two stayed
    // silent.
    EXPECT_EQ(dialogs->Shown().size(), 1);
    ui::SetScriptFailureHandler({});
}

} // namespace
