// The boleto data query on the demo titles 801 (Itaú, 1.234,50 due 17/12/2026, fine 2%, discount
// 2,5%), 802 (Bradesco) and 803 (written off), with the server's clock on 17/12/2026.

#include "module/boleto/ConsultaImpressaoBoleto.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "tests/module/foundation/ModuleTestDatabase.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::boleto;

namespace {

// Runs the query against a demo database built anew for each test, so updates and inserts made by
// one test do not reach the next. Tests change rows through executa, open the query through abre
// and read columns of the current row with texto, dinheiro and data.
class ConsultaImpressaoBoleto : public ::testing::Test {
protected:
    // Values that depend on today are computed by the server, so its clock has to stand still for
    // the expected dates and amounts to hold.
    ConsultaImpressaoBoleto() { banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(10, 0))); }

    // For statements that return no rows. A query of its own keeps the one under test untouched.
    void executa(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.ExecSQL();
    }

    // Opens the query for the given keys of the selection's list.
    db::Query& abre(std::initializer_list<int> chaves, OpcaoValor opcao = OpcaoValor::Original,
                    QDate dataBase = QDate(2026, 12, 17), SelecaoBoleto selecao = SelecaoBoleto::Titulos,
                    const QStringList& texto = TextoImpressaoBoletoLaser())
    {
        // The selected keys travel through a numbered key list, 10 for titles and 9 for invoices,
        // which the query reads. It is emptied first, otherwise the keys of an earlier abre in the
        // same test would still select rows.
        const int lista = selecao == SelecaoBoleto::Titulos ? 10 : 9;
        LimpaClausulaIn(lista);
        for (int chave : chaves)
            InsereClausulaIn(lista, chave);
        consulta.SetDatabase(&banco.dataBase());
        // Leaves the query open on its first row, so callers read columns at once. It may be
        // called again on the same query with another text, option or base date.
        PreparaImpressaoBoleto(consulta, texto, selecao, opcao, makeDateTime(dataBase, QTime(0, 0)));
        return consulta;
    }

    QString texto(const char* coluna) { return consulta.FieldByName(QString::fromLatin1(coluna))->AsString(); }
    // Money exactly as read (four decimals), so that a value off by a fraction of a cent shows.
    QString dinheiro(const char* coluna)
    {
        return QString::asprintf("%.4f", consulta.FieldByName(QString::fromLatin1(coluna))->AsCurrency().toDouble());
    }
    QDate data(const char* coluna) { return consulta.FieldByName(QString::fromLatin1(coluna))->AsDateTime().date(); }

    // Declared before the query so that it is destroyed after it: the query is still attached to
    // this database when it goes.
    test::ModuleTestDatabase banco{true};
    db::Query consulta;
};

TEST_F(ConsultaImpressaoBoleto, TheOriginalValueOfTitle801)
{
    abre({801});
    // Asserted, not just expected, because the column reads that follow need a current row.
    ASSERT_EQ(consulta.RecordCount(), 1);
    EXPECT_EQ(dinheiro("VALOR"), QStringLiteral("1234.5000"));
    EXPECT_EQ(data("DATA_VENCIMENTO"), QDate(2026, 12, 17));
    EXPECT_EQ(texto("DATA_VENCIMENTO_HSBC"), QStringLiteral("171226"));
    // Day of the year followed by the last digit of the year: 17 December is day 351 of 2026,
    // hence 3516.
    EXPECT_EQ(texto("VENCIMENTO_JULIANO"), QStringLiteral("3516"));
    // 2% of 1234.50 is 24.69 exactly. The discount, 2.5%, comes to 30.8625 and is rounded to the
    // cent, which the four decimals of dinheiro make visible.
    EXPECT_EQ(dinheiro("VALOR_MULTA"), QStringLiteral("24.6900"));
    EXPECT_EQ(dinheiro("VALOR_DESCONTO"), QStringLiteral("30.8600"));
    // The due date plus the five days of DIAS_PROTESTO, counted as calendar days.
    EXPECT_EQ(texto("DATA_PROTESTO"), QStringLiteral("22/12/2026"));
    EXPECT_EQ(texto("CNPJ_CLIENTE"), QStringLiteral("22333444000181"));
    EXPECT_EQ(texto("PARCELA"), QStringLiteral("001"));
    EXPECT_EQ(texto("NUMERO_TITULO"), QStringLiteral("000851"));
    EXPECT_EQ(texto("NUMERO_DOCUMENTO"), QStringLiteral("000851"));
    EXPECT_EQ(texto("NOTA_SAIDA"), QStringLiteral("4521"));
    EXPECT_EQ(texto("CODIGO_CLIENTE_REPRESENTANTE"), QStringLiteral("201/15"));
    // The billing address, its city through the CEP.
    EXPECT_EQ(texto("ENDERECO"), QStringLiteral("Avenida Brasil 1500"));
    EXPECT_EQ(texto("CEP"), QStringLiteral("13070178"));
    EXPECT_EQ(texto("CIDADE") + texto("UF"), QStringLiteral("CAMPINASSP"));
    // The title's own account, the species and its portfolio, the defaults of empty settings.
    EXPECT_EQ(texto("SEQ_CONTA_CORRENTE_DEFAULT"), QStringLiteral("81"));
    EXPECT_EQ(texto("CONTA_CORRENTE_DEFAULT") + "-" + texto("DIGITO_CONTA_CORRENTE_DEFAULT"), QStringLiteral("54321-0"));
    EXPECT_EQ(texto("CODIGO_CEDENTE_FORMATADO"), QStringLiteral("543210"));
    EXPECT_EQ(texto("NOSSO_NUMERO_FIM"), QStringLiteral("1000"));
    // Joined with bars so that one comparison covers nine settings and a failure prints them side
    // by side. The expected text follows the same order, from the portfolio 109 to the print type
    // 0.
    EXPECT_EQ(texto("CARTEIRA") + "|" + texto("DIAS_PROTESTO") + "|" + texto("CIP") + "|" + texto("BOLETO_RESPONSABILIDADE") + "|"
                  + texto("TIPO_IDENTIFICADOR_BOLETO") + "|" + texto("COBRANCA_REGISTRADA") + "|" + texto("NAO_EMITE_BOLETO_FATURAMENTO")
                  + "|" + texto("SITUACAO_APROVACAO") + "|" + texto("TIPO_IMPRESSAO_PLUGBOLETO"),
              QStringLiteral("109|5|000|B|4|1|0|A|0"));
    EXPECT_EQ(texto("LOCAL_PAGAMENTO"), QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(texto("COMPLEMENTO"), QStringLiteral("ENTREGA PROGRAMADA"));
    // A title without instructions gives a single blank, not an empty text.
    EXPECT_EQ(texto("INSTRUCAO"), QStringLiteral(" "));
    // Read as a float because the rate is finer than money's four decimals: dinheiro would show
    // 0.0003.
    EXPECT_DOUBLE_EQ(consulta.FieldByName(QStringLiteral("MORA"))->AsFloat(), 0.00033);
    EXPECT_EQ(dinheiro("DESCONTO_ABATIMENTO"), QStringLiteral("0.0000"));
}

TEST_F(ConsultaImpressaoBoleto, ValueOptionsAndTheBaseDate)
{
    // Updated to 20/12/2026: that day is the due date printed; the bank's date stays the real one.
    abre({801}, OpcaoValor::Atualizado, QDate(2026, 12, 20));
    EXPECT_EQ(data("DATA_VENCIMENTO"), QDate(2026, 12, 20));
    // 20 December is day 354. The protest date moves as well, to the 25th, since both follow the
    // printed due date.
    EXPECT_EQ(texto("VENCIMENTO_JULIANO"), QStringLiteral("3546"));
    EXPECT_EQ(texto("DATA_PROTESTO"), QStringLiteral("25/12/2026"));
    EXPECT_EQ(texto("DATA_VENCIMENTO_HSBC"), QStringLiteral("171226"));
    // The demo's settings: the fine (2) an amount, the daily interest 0,41% of 1.234,50, 3 days.
    EXPECT_EQ(dinheiro("VALOR"), QStringLiteral("1251.6800"));

    // The open value of a title without index is the server day's, whatever the base date.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 234.50 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    // One base date lies after the due date and the other years before it. Both give 1234.50 -
    // 234.50 = 1000.00 and leave the due date alone, unlike the updated value above.
    for (const QDate base : {QDate(2026, 12, 20), QDate(2020, 1, 1)}) {
        abre({801}, OpcaoValor::Aberto, base);
        EXPECT_EQ(dinheiro("VALOR"), QStringLiteral("1000.0000")) << qPrintable(base.toString());
        EXPECT_EQ(data("DATA_VENCIMENTO"), QDate(2026, 12, 17));
    }
}

TEST_F(ConsultaImpressaoBoleto, AbatementsOfTheInstructionsSkipWhatTheBankIsNotSent)
{
    // TIPO_MODIFICACAO decides the sign: 'D' adds the complement to the abatement and 'S' takes it
    // back.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO,"
                           " TIPO_MODIFICACAO) VALUES (881, 'ABATIMENTO', 'A', 'N', 'D')"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO,"
                           " TIPO_MODIFICACAO) VALUES (882, 'CANCELA ABATIMENTO', 'A', 'N', 'S')"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO,"
                           " TIPO_MODIFICACAO) VALUES (883, 'ABATIMENTO INTERNO', 'A', 'N', 'D')"));
    // Bank 341 is the bank of title 801, so this row keeps instruction 883 out of the amount on
    // that title's boleto.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_BANCO (CODIGO_INSTRUCAO_COBRANCA, CODIGO_BANCO, NAO_ENVIAR) VALUES (883, 341, 1)"));
    // Raised before each use, so the five rows get keys 881 to 885. They merely overlap with the
    // instruction codes, which sit in another column.
    int chave = 880;
    // The complement is free text. The rows mix decimal comma and decimal point and include a
    // blank, which has to count as zero instead of failing the conversion.
    for (const auto& [codigo, complemento] : std::initializer_list<std::pair<int, const char*>>{
             {881, "10,50"}, {881, "2.25"}, {881, " "}, {882, "4,00"}, {883, "100"}})
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,"
                               " SEQUENCIAL_TITULO_RECEBER, COMPLEMENTO) VALUES (%1, %2, 801, '%3')")
                    .arg(++chave).arg(codigo).arg(QString::fromUtf8(complemento)));
    abre({801});
    // 10.50 + 2.25 + 0 - 4.00 = 8.75, with the 100 of instruction 883 left out.
    EXPECT_EQ(dinheiro("DESCONTO_ABATIMENTO"), QStringLiteral("8.7500"));

    // The variant, reached through the invoice, counts them all.
    abre({801}, OpcaoValor::Original, QDate(2026, 12, 17), SelecaoBoleto::NotasSaida, TextoImpressaoBoletoAvulsaLaser());
    // The key 801 was an invoice number this time, and it leads to the title with the same number.
    // This text adds instruction 883, so 8.75 becomes 108.75, and it gives the CNPJ with its
    // punctuation.
    ASSERT_EQ(consulta.RecordCount(), 1);
    EXPECT_EQ(texto("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("801"));
    EXPECT_EQ(dinheiro("DESCONTO_ABATIMENTO"), QStringLiteral("108.7500"));
    EXPECT_EQ(texto("CNPJ_CLIENTE"), QStringLiteral("22.333.444/0001-81"));
    EXPECT_EQ(dinheiro("VALOR"), QStringLiteral("1234.5000"));
}

TEST_F(ConsultaImpressaoBoleto, WhichTitlesGiveRows)
{
    // Written off, or of a species that is not bank collection: no row.
    abre({803, 60});
    // Both titles exist in the demo data, so an empty result means the query filtered them out. It
    // is no error for the caller.
    EXPECT_TRUE(consulta.IsEmpty());

    abre({801, 802});
    ASSERT_EQ(consulta.RecordCount(), 2);
    // Rows come in title order, so the last one is 802.
    consulta.Last();
    EXPECT_EQ(texto("SEQUENCIAL_TITULO_RECEBER") + "|" + texto("CODIGO_BANCO") + "|" + texto("PARCELA") + "|"
                  + texto("CODIGO_CEDENTE_FORMATADO"),
              QStringLiteral("802|237|002|45678901"));

    // A title related to two invoices gives one row per invoice; by invoice only the listed one.
    executa(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA) VALUES (802, 4530, 1)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                           " SEQUENCIAL_NOTA_SAIDA) VALUES (802, 801, 802)"));
    abre({801});
    EXPECT_EQ(consulta.RecordCount(), 2);
    // Here 802 is the new invoice, not the Bradesco title with the same number. The row found
    // belongs to title 801, seen through its second invoice.
    abre({802}, OpcaoValor::Original, QDate(2026, 12, 17), SelecaoBoleto::NotasSaida);
    ASSERT_EQ(consulta.RecordCount(), 1);
    EXPECT_EQ(texto("NOTA_SAIDA"), QStringLiteral("4530"));
}

TEST_F(ConsultaImpressaoBoleto, InstalmentAndDocumentNumber)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '000851/02' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    abre({801});
    // The instalment is taken from what follows the slash in the title's number and padded to
    // three digits. For bank 756, set next, the suffix is ignored and the instalment stays 001.
    EXPECT_EQ(texto("PARCELA"), QStringLiteral("002"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 756 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    abre({801});
    EXPECT_EQ(texto("PARCELA"), QStringLiteral("001"));

    // Back to bank 341, because the document-number setting changed in the loop is a column of
    // that bank's row.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    for (const auto& [tipo, numero] : std::initializer_list<std::pair<const char*, const char*>>{
             {"N", "4521"}, {"P", "7788"}, {"T", "000851/02"}}) {
        // The bank chooses the number printed: 'N' gives the invoice's and 'T' the title's own,
        // suffix included. Both number columns have to follow the choice together.
        executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET NUMERO_DOCUMENTO_BOLETO = '%1' WHERE CODIGO_BANCO = 341").arg(QLatin1String(tipo)));
        abre({801});
        EXPECT_EQ(texto("NUMERO_TITULO"), QString::fromLatin1(numero)) << tipo;
        EXPECT_EQ(texto("NUMERO_DOCUMENTO"), QString::fromLatin1(numero)) << tipo;
    }
}

TEST_F(ConsultaImpressaoBoleto, TheFormsCompanionQueriesAndOurNumber)
{
    TF_eDocImpressaoBoleto form(nullptr);
    // Closes the query before setting its parameters, so one query can be run several times with
    // different ones. A null QVariant becomes an SQL NULL instead of zero, and null columns come
    // out as empty text between the bars.
    const auto abreForm = [](db::Query* q, std::initializer_list<std::pair<const char*, QVariant>> parametros) {
        q->Close();
        for (const auto& [nome, valor] : parametros) {
            if (valor.isNull())
                q->ParamByName(QString::fromLatin1(nome)).Clear();
            else
                q->ParamByName(QString::fromLatin1(nome)).SetAsInteger(valor.toInt());
        }
        q->Open();
        QStringList r;
        for (int i = 0; i < q->FieldCount(); ++i)
            r << q->Fields(i)->AsString();
        return r.join(u'|').toStdString();
    };

    // The beneficiary company; "METODO_E" reads company 1 as company 3.
    EXPECT_EQ(abreForm(form.Q_DadosCedente, {{"EMPRESA", 1}}),
              std::string("Quira Demonstração Indústria Ltda|11.222.333/0001-81|Rua das Palmeiras|13010-000|Centro|Campinas|SP"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Quira Cobrança Ltda', '11.222.333/0003-43')"));
    // Changed after the first read, so the next opening has to look the setting up again. Company
    // 3 was inserted without an address, and its five empty columns show that nothing is borrowed
    // from company 1.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = 'METODO_E'"));
    EXPECT_EQ(abreForm(form.Q_DadosCedente, {{"EMPRESA", 1}}), std::string("Quira Cobrança Ltda|11.222.333/0003-43|||||"));

    // Agency and account of the default and of the correspondent account; one row without the latter.
    EXPECT_EQ(abreForm(form.Q_AgenciaBoleto, {{"SEQUENCIAL_CONTA_CORRENTE", 81}, {"SEQ_CONTA_CORRESPONDENTE", QVariant()}}),
              "1234|5|54321|0|||||||");
    // The same eleven columns as before, with those of account 82 now filled in.
    EXPECT_EQ(abreForm(form.Q_AgenciaBoleto, {{"SEQUENCIAL_CONTA_CORRENTE", 81}, {"SEQ_CONTA_CORRESPONDENTE", 82}}),
              std::string("1234|5|54321|0||5678|2|76543|2||01"));

    // The account's own template, else the bank's.
    EXPECT_EQ(abreForm(form.Q_Observacao_Banco, {{"BANCO", 341}, {"SEQUENCIAL_CONTA_CORRENTE", 81}}),
              std::string("Após o vencimento cobrar multa de <multa>%. Protestar após <dias protesto> dias. Referente à NF <numero nota>.|0"));
    // Account 1 has no template, so the bank's text is used.
    EXPECT_EQ(abreForm(form.Q_Observacao_Banco, {{"BANCO", 341}, {"SEQUENCIAL_CONTA_CORRENTE", 1}}),
              std::string("Não receber após 30 dias do vencimento.|0"));

    // A run sets one of the kept texts; the our number is drawn for the current title: account
    // 81 numbers its boletos and was at 985; the number stays drawn after a rollback.
    EXPECT_EQ(form.sql_boleto_laser, TextoImpressaoBoletoLaser().join(u'\n'));
    LimpaClausulaIn(10);
    InsereClausulaIn(10, 801);
    // The form keeps each text as one string with line breaks, while the preparation takes a list
    // of lines, so the text is split again on the separator it was joined with.
    PreparaImpressaoBoleto(*form.Q_Impressao_Boleto_Laser, form.sql_boleto_avulso.split(u'\n'), SelecaoBoleto::Titulos,
                           OpcaoValor::Original, makeDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    ASSERT_FALSE(form.Q_Impressao_Boleto_Laser->IsEmpty());
    // Drawing adds one to the account's 985 and depends on the query's current row, which is why
    // the result is asserted to be non-empty first.
    EXPECT_EQ(form.ObtemNossoNumero(), QStringLiteral("986"));
    // If the draw were still pending, this rollback would undo it. A new query then reads the
    // table itself, so a value merely held by the form could not pass for a stored one.
    banco.dataBase().StartTransaction();
    banco.dataBase().Rollback();
    db::Query conta;
    conta.SetDatabase(&banco.dataBase());
    conta.SQL().Assign({QStringLiteral("SELECT NUMERO_BOLETO FROM QUIRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 81")});
    conta.Open();
    EXPECT_EQ(conta.Fields(0)->AsInteger(), 986);
}

} // namespace
