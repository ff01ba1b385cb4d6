// The demo company is what a person sees first: every CNPJ, CPF, barcode and typeable line in it
// must pass the module's own checks, as a bank or the tax office would check them. The checks
// walk every column of the demo database by its name, so rows added later are checked too.

#include "database/Database.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Amounts are NUMBER(15,2): a whole amount comes back as a whole number.
double asDouble(const quira::db::Value& v)
{
    return v.type == quira::db::ValueType::Integer ? double(v.i) : v.f;
}

struct DemoValue {
    QString where;   // TABLE.COLUMN
    QString value;
};

// The product's tables and their columns, as the module names them (QUIRA_FIN.BANCO), from the
// engine's own catalog.
std::vector<std::pair<QString, QStringList>> demoTables(db::Session& c)
{
    std::vector<std::pair<QString, QStringList>> tables;
    if (test::testDbEngine() == test::DbEngine::Postgres) {
        auto st = c.prepare(QStringLiteral(
            "select upper(c.table_schema) || '.' || upper(c.table_name), upper(c.column_name) from information_schema.columns c "
            "join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name "
            "where t.table_type = 'BASE TABLE' and c.table_schema like 'quira%' and c.table_schema not in ('quira_ora', 'quira_meta') "
            "order by 1, c.ordinal_position"));
        while (st->step()) {
            if (tables.empty() || tables.back().first != st->column(0).s)
                tables.push_back({st->column(0).s, {}});
            tables.back().second << st->column(1).s;
        }
        return tables;
    }
    QStringList names;
    for (auto st = c.prepare(QStringLiteral("select name from sqlite_master where type = 'table'")); st->step();)
        names << st->column(0).s;
    for (const QString& table : names) {
        QStringList columns;
        for (auto st = c.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)); st->step();)
            columns << st->column(1).s.toUpper();
        tables.push_back({QStringLiteral("\"%1\"").arg(table), columns});
    }
    return tables;
}

// The non-empty values of every demo column whose name `wanted` accepts.
std::vector<DemoValue> demoValues(db::Session& c, const std::function<bool(const QString&)>& wanted)
{
    std::vector<DemoValue> found;
    for (const auto& [table, columns] : demoTables(c))
        for (const QString& column : columns)
            if (wanted(column))
                for (auto st = c.prepare(QStringLiteral("select %1 from %2 where %1 is not null").arg(column, table)); st->step();)
                    if (const QString v = st->column(0).s.trimmed(); !v.isEmpty())
                        found.push_back({table + u'.' + column, v});
    return found;
}

// The demo with every variant of it loaded over it, so that the variants' rows are checked too.
std::unique_ptr<db::Session> demoWithVariants()
{
    auto c = test::openTestSession(test::TestContent::Demo);
    for (const QString& variant : database::demoVariants())
        database::loadDemoVariant(*c, variant);
    return c;
}

QString digitsOf(const QString& text)
{
    QString d;
    for (QChar ch : text)
        if (ch.isDigit())
            d += ch;
    return d;
}

// The barcode of a utility or tax bill (first digit 8): its general digit is the fourth, modulo 10
// when the third digit is 6 or 7, else modulo 11.
bool validUtilityBarcode(const QString& barcode)
{
    if (barcode.size() != 44 || digitsOf(barcode) != barcode || barcode[0] != u'8')
        return false;
    const int modulo = (barcode[2] == u'6' || barcode[2] == u'7') ? 10 : 11;
    return DigitoModulo(barcode.left(3) + barcode.mid(4), modulo) == barcode[3].digitValue();
}

// A utility or tax bill (first digit 8): four blocks of 11 digits, each followed by its digit,
// modulo 10 when the third digit is 6 or 7, else modulo 11; the general digit is the fourth of the
// barcode the blocks make.
bool validUtilityLine(const QString& line)
{
    if (line.size() != 48 || digitsOf(line) != line || line[0] != u'8')
        return false;
    const int modulo = (line[2] == u'6' || line[2] == u'7') ? 10 : 11;
    QString barcode;
    for (int block = 0; block < 4; ++block) {
        const QString digits = line.mid(block * 12, 11);
        if (DigitoModulo(digits, modulo) != line[block * 12 + 11].digitValue())
            return false;
        barcode += digits;
    }
    return validUtilityBarcode(barcode);
}

TEST(DemoData, EveryCnpjAndCpfHasItsCheckDigits)
{
    auto c = demoWithVariants();
    TCheckCGC cgc;
    TCheckCPF cpf;
    const auto documents = demoValues(*c, [](const QString& column) {
        // The configuration's edit masks of the two documents are no documents.
        if (column.startsWith(QLatin1String("MASCARA_")))
            return false;
        return column.contains(QLatin1String("CGC")) || column.contains(QLatin1String("CNPJ"))
               || column.contains(QLatin1String("CPF")) || column == QLatin1String("ID_CONTRIBUINTE");
    });
    EXPECT_GT(documents.size(), 20u);
    for (const DemoValue& d : documents) {
        const QString digits = digitsOf(d.value);
        cgc.CGC = d.value;
        cpf.CPF = d.value;
        const bool valid = digits.size() == 14 ? cgc.Valid() : digits.size() == 11 ? cpf.Valid() : false;
        EXPECT_TRUE(valid) << d.where.toStdString() << " " << d.value.toStdString();
    }
}

TEST(DemoData, EveryBarcodeAndTypeableLinePassesTheChecks)
{
    auto c = demoWithVariants();
    const auto barcodes = demoValues(*c, [](const QString& column) {
        return column.contains(QLatin1String("CODIGO_BARRA")) && !column.startsWith(QLatin1String("DIGITO_"));
    });
    const auto lines = demoValues(*c, [](const QString& column) { return column.contains(QLatin1String("LINHA_DIGITAVEL")); });
    EXPECT_FALSE(barcodes.empty());
    EXPECT_FALSE(lines.empty());
    for (const DemoValue& b : barcodes)
        EXPECT_TRUE(b.value.startsWith(u'8') ? validUtilityBarcode(b.value) : ValidaCodigoBarras(b.value))
            << b.where.toStdString() << " " << b.value.toStdString();
    for (const DemoValue& l : lines)
        EXPECT_TRUE(l.value.size() == 47 ? ValidaLinhaDigitavel(l.value) : validUtilityLine(l.value))
            << l.where.toStdString() << " " << l.value.toStdString();

    // The barcode a remittance writer rebuilds from a boleto's parts: bank, currency 9, general
    // digit, due-date factor, value in cents and the free field; a boleto without its document
    // value is rebuilt with the instruction's. A DOC of the older Bradesco layout keeps its type
    // (C or D) in the free-field column: only a boleto's 25 digits are a free field.
    int rebuilt = 0;
    for (auto st = c->prepare(QStringLiteral(
             "select TO_CHAR(CODIGO_BANCO_FORNECEDOR), DIGITO_CODIGO_BARRA, FATOR_VENCIMENTO, "
             "CASE WHEN VALOR_DOCUMENTO = 0 THEN VALOR ELSE VALOR_DOCUMENTO END, CAMPO_LIVRE, "
             "CODIGO_BARRA_BOLETO, ID_TITULO_PAGAR_MODALIDADE from QUIRA_FIN.TITULO_PAGAR_MODALIDADE where LENGTH(CAMPO_LIVRE) = 25"));
         st->step(); ++rebuilt) {
        const QString barcode = st->column(0).s.rightJustified(3, u'0') + u'9' + st->column(1).s
                                + QString::number(st->column(2).i).rightJustified(4, u'0')
                                + QString::number(qRound64(asDouble(st->column(3)) * 100)).rightJustified(10, u'0') + st->column(4).s;
        SCOPED_TRACE(st->column(6).i);
        EXPECT_TRUE(ValidaCodigoBarras(barcode)) << barcode.toStdString();
        if (!st->column(5).isNull())
            EXPECT_EQ(st->column(5).s.toStdString(), barcode.toStdString());
    }
    EXPECT_GE(rebuilt, 2);
}

// The files of the demo batches, which the remittance tests pin: their segment J lines carry the
// barcodes a bank reads (a PIX item carries zeros), the rebuilt one of the Bradesco file too.
TEST(DemoData, TheDemoRemittanceFilesCarryValidBarcodes)
{
    for (const auto& [name, expected] : {std::pair{"itau_demo.REM", 2}, std::pair{"bradesco_cnab240_demo.REM", 2},
                                          std::pair{"real_demo.REM", 2}, std::pair{"cnab240_demo.REM", 2},
                                          std::pair{"hsbc_demo.REM", 2}}) {
        QFile file(test::dataFile(QStringLiteral("payments/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        int checked = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.size() < 61 || line[13] != 'J' || line.mid(17, 2) == "52")
                continue;
            const QString barcode = QString::fromLatin1(line.mid(17, 44));
            if (barcode == QString(44, u'0'))
                continue;
            EXPECT_TRUE(ValidaCodigoBarras(barcode)) << name << " " << barcode.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, expected) << name;
    }
}

// A Bradesco branch or account of a supplier in the PAGFOR variant carries the digit the bank
// computes for it.
TEST(DemoData, BradescoBranchesAndAccountsOfSuppliersHaveTheirDigits)
{
    auto c = demoWithVariants();
    int checked = 0;
    for (auto st = c->prepare(QStringLiteral(
             "select ID_TITULO_PAGAR_MODALIDADE, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, "
             "DIGITO_CONTA_FORNECEDOR from QUIRA_FIN.TITULO_PAGAR_MODALIDADE where CODIGO_BANCO_FORNECEDOR = '237' "
             "and MODALIDADE_PAGAMENTO in ('01', '05', '31') and CONTA_CORRENTE_FORNECEDOR is not null "
             "and ID_TITULO_PAGAR_MODALIDADE between 641 and 650"));
         st->step(); ++checked) {
        SCOPED_TRACE(st->column(0).i);
        EXPECT_EQ(DigitoContaBanco237(QString::number(st->column(1).i)), st->column(2).s);
        EXPECT_EQ(DigitoContaBanco237(st->column(3).s), st->column(4).s);
    }
    EXPECT_GE(checked, 3);
}

// A demo check form must hold what the check printing puts on it: the amount "(999.999.999,99)",
// the two 55-position lines of the amount in words and the payee, "Cidade, dd    Mês" and the year,
// each inside its own check's width and the form's lines.
TEST(DemoData, CheckFormsHoldEveryPrintedElement)
{
    auto c = test::openTestSession(test::TestContent::Demo);
    int banks = 0;
    for (auto st = c->prepare(QStringLiteral(
             "select CODIGO_BANCO, QUANTIDADE_LINHAS, LARGURA, LINHA_VALOR, COLUNA_VALOR, LINHA_EXTENSO1, COLUNA_EXTENSO1, "
             "LINHA_EXTENSO2, COLUNA_EXTENSO2, LINHA_NOMINAL, COLUNA_NOMINAL, LINHA_DATA, COLUNA_DATA, LINHA_ANO, COLUNA_ANO, "
             "ANO_QUANTIDADE_CASAS, QUANTIDADE_CHEQUES from QUIRA_FIN.BANCO where QUANTIDADE_CHEQUES > 0"));
         st->step(); ++banks) {
        SCOPED_TRACE(st->column(0).i);
        const qint64 lines = st->column(1).i, width = st->column(2).i;
        EXPECT_GT(st->column(16).i * width, 0);
        const int widths[] = {16, 55, 55, 55, 30, int(st->column(15).i)};
        for (int e = 0; e < 6; ++e) {
            const qint64 line = st->column(3 + 2 * e).i, column = st->column(4 + 2 * e).i;
            EXPECT_TRUE(line >= 1 && line <= lines) << "element " << e << " line " << line;
            EXPECT_TRUE(column >= 0 && column + widths[e] <= width) << "element " << e << " column " << column;
        }
        EXPECT_TRUE(st->column(15).i == 4 || st->column(15).i == 2);
    }
    EXPECT_EQ(banks, 3);
}

} // namespace
