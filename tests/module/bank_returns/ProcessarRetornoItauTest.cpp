// The Itaú payment return read into the host's return-confirmation screen on the demo database.

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "module/bank_returns/U_ProcessarRetornoBradesco.h"
#include "module/bank_returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"
#include "module/bank_returns/U_ProcessarRetornoHSBC.h"
#include "module/bank_returns/U_ProcessarRetornoItau.h"
#include "module/bank_returns/U_ProcessarRetornoREAL.h"
#include "module/bank_returns/U_ProcessarRetornoSafra.h"
#include "module/bank_returns/U_ProcessarRetornoSantander.h"
#include "module/bank_returns/U_ProcessarRetornoUnibanco.h"
#include "module/payments/RemessaPagamento.h"
#include "platform/base/Clock.h"
#include "platform/db/Engine.h"
#include "platform/db/Field.h"
#include "platform/db/MemoryDataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/payments/RemessaTestDatabase.h"
#include "tests/support/RetornoFicticio.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Runs bank payment returns through the readers and checks what each leaves on the confirmation
// screen: the rows of Q_Retorno, the label, the scheduling flag and the process button. Small
// files are built from registro(), segmentoA() and arquivo(); the round trips turn a demo
// remittance into the bank's answer instead. Either way grava() writes the bytes, processa() puts
// the path into Edit2 and calls a reader, the Itaú one by default, and linhas() or coluna() reads
// the rows back. The fixture creates the screen in SetUp and frees it in TearDown; the second
// suite uses it under another name.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CNAB 240 record of 240 columns: bank 341, the record type at 8/1, the segment at 14/1 and the
// given texts at their places.
QByteArray registro(char tipo, char segmento, std::initializer_list<std::pair<int, QByteArray>> campos, int tamanho = 240)
{
    QByteArray l(tamanho, ' ');
    l.replace(0, 3, "341");
    l.replace(3, 4, "0001");
    l[7] = tipo;
    if (segmento != ' ')
        l[13] = segmento;
    // Positions count from 1, so a text given for 74 starts at index 73. Entries are applied in
    // order, and a later one overwrites an earlier one at the same place.
    for (const auto& [inicio, texto] : campos) {
        // A text that would pass the end first widens the record with blanks; the cut on return
        // brings it back to the asked size. With a size of 200, whatever is given for 231 is lost,
        // which is how a line that ends before its codes is made.
        if (l.size() < inicio - 1 + texto.size())
            l = l.leftJustified(inicio - 1 + texto.size(), ' ');
        l.replace(inicio - 1, texto.size(), texto);
    }
    return l.left(tamanho);
}

// A segment A of an item, paid 100,00 on 10/03/2025, with its occurrence codes.
QByteArray segmentoA(const QByteArray& item, const QByteArray& codigos, std::initializer_list<std::pair<int, QByteArray>> mais = {},
                     int tamanho = 240)
{
    // Amounts are 15 digits, the last two of them cents: 000000000010000 is 100,00. The name field
    // runs from 44 to 73, so a name of 30 characters fills it right up to the item number at 74.
    QByteArray l = registro('3', 'A', {{21, "341"}, {24, "01234"}, {30, "000000012345"}, {42, "6"},
                                       {44, "FORNECEDOR DE TESTE"}, {74, item}, {94, "10032025"},
                                       {120, "000000000010000"}, {155, "10032025"}, {163, "000000000010000"},
                                       {231, codigos}},
                              tamanho);
    // Applied last, so a case changes just the field it tests, such as zeros for the payment date
    // at 155. A text replaces as many bytes as it holds and shifts nothing.
    for (const auto& [inicio, texto] : mais)
        l.replace(inicio - 1, texto.size(), texto);
    return l;
}

// Wraps the details in a file header, a lote header and the two trailers. The "2" at 143 says that
// the file is a return, and the "01" at 12 comes back as FORMA_PAGAMENTO 1. Two headers come
// first, so detail n stands on line n + 2 of the file, the number the error messages name.
QByteArray arquivo(const QList<QByteArray>& detalhes)
{
    QByteArray a = registro('0', ' ', {{143, "2"}}) + "\r\n" + registro('1', ' ', {{12, "01"}}) + "\r\n";
    for (const QByteArray& d : detalhes)
        a += d + "\r\n";
    return a + registro('5', ' ', {}) + "\r\n" + registro('9', ' ', {}) + "\r\n";
}

// Turns the rows into standard strings, which the test framework prints readably when two lists
// differ.
std::vector<std::string> texto(const QStringList& l)
{
    std::vector<std::string> r;
    for (const QString& s : l)
        r.push_back(s.toStdString());
    return r;
}

// Holds a screen of its own for each test, over a demo database with payment batch 501. The
// helpers leave the rows as the reader made them, so a test may call them in any order and still
// look at the screen's state afterwards.
struct RetornoItau : ::testing::Test {
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        tela = new TF_Processar_Retorno(nullptr);
    }
    void TearDown() override
    {
        tela->Free();
        Clock::reset();
    }

    // The file is opened without text mode, so the CR LF pairs, binary zeros and odd bytes of the
    // cases reach the reader unchanged. It is closed on return, before a reader opens it.
    QString grava(const QByteArray& conteudo, const QString& nome = QStringLiteral("retorno.RET"))
    {
        const QString caminho = test::makeTempDir() + u'/' + nome;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // The path travels through the screen's edit box, where the readers look for it. A test may
    // therefore pass Edit2's own text to read the last file again.
    void processa(const QString& caminho, void (*leitor)(TF_Processar_Retorno**) = &bank_returns::ProcessarRetornoItau)
    {
        tela->Edit2->SetText(caminho);
        leitor(&tela);
    }

    // Walks the rows from the first to the end and goes back to the first, so unlike linhas() it
    // does not keep the current row. An empty dataset gives an empty list.
    QStringList coluna(const char* nome)
    {
        QStringList r;
        db::Dataset& q = *tela->Q_Retorno;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QLatin1String(nome))->AsString();
        q.First();
        return r;
    }

    // Each row as ID|SITUACAO|NUMERO_PAGAMENTO|NUMERO_TITULO|ID_TITULO_PAGAR_MODALIDADE|FORNECEDOR|
    // CAMPO_TOTAL|VALOR_DOCUMENTO|VALOR_PAGAMENTO|DATA_VENCIMENTO|DATA_PAGAMENTO|FORMA_PAGAMENTO|IR1.
    QStringList linhas()
    {
        QStringList r;
        db::Dataset& q = *tela->Q_Retorno;
        // The current row is noted before the walk and restored after it, because
        // RoundTripOfTheDemoBatch checks RecNo() after calling linhas() and must see the row the
        // reader chose.
        const int atual = q.RecNo();
        auto s = [&q](const char* c) { return q.FieldByName(QLatin1String(c))->AsString(); };
        for (q.First(); !q.Eof(); q.Next())
            r << QStringList{s("ID"), s("SITUACAO"), s("NUMERO_PAGAMENTO"), s("NUMERO_TITULO"), s("ID_TITULO_PAGAR_MODALIDADE"),
                             s("FORNECEDOR"), s("CAMPO_TOTAL"), s("VALOR_DOCUMENTO"), s("VALOR_PAGAMENTO"), s("DATA_VENCIMENTO"),
                             s("DATA_PAGAMENTO"), s("FORMA_PAGAMENTO"), s("IR1")}
                     .join(u'|');
        // Without rows there is no record number to go back to.
        if (atual > 0)
            q.SetRecNo(atual);
        return r;
    }

    void embaralha(const char* demo, void (*leitor)(TF_Processar_Retorno**), int vezes, quint32 semente);

    // With the PAGFOR variant, whose batch the Bradesco PAGFOR demo return answers.
    test::RemessaTestDatabase banco{QString(), 501, QStringLiteral("bradesco_pagfor")};
    // A plain pointer, because the readers take its address. TearDown frees the screen before the
    // members are destroyed, so the database outlives it.
    TF_Processar_Retorno* tela = nullptr;
};

// The columns of the screen's statement: numbers, texts as wide as their literals, two dates.
TEST_F(RetornoItau, TheScreensRowsHaveTheColumnsTheReadersFill)
{
    // Builds one NAME:type entry for each column and compares the whole list, so a column that is
    // missing, moved or of another width shows up. The width of 26 is why longer supplier names
    // are cut in the expected rows below.
    QStringList layout;
    for (db::Field* f : tela->Q_Retorno->FieldList())
        layout << f->FieldName() + u':'
                      + (f->DataType() == db::FieldType::String     ? QStringLiteral("text %1").arg(f->Size())
                         : f->DataType() == db::FieldType::DateTime ? QStringLiteral("date")
                         : f->IsNumeric()                           ? QStringLiteral("number")
                                                                    : QStringLiteral("?"));
    EXPECT_EQ(layout.join(u' ').toStdString(),
              "ID:number SITUACAO:text 26 CGC:text 26 FORNECEDOR:text 26 BANCO:number AGENCIA:text 26 DIGITO_AGENCIA:text 26 "
              "CONTA_CORRENTE:number DIGITO_CONTA_CORRENTE:text 26 CAMPO_TOTAL:text 51 NUMERO_PAGAMENTO:text 26 "
              "VALOR_DOCUMENTO:number VALOR_PAGAMENTO:number TIPO_DOCUMENTO:number FORMA_PAGAMENTO:number DATA_VENCIMENTO:date "
              "DATA_PAGAMENTO:date IR1:text 26 IR2:text 26 IR3:text 26 IR4:text 26 IR5:text 26 NUMERO_TITULO:text 26 TIPO:text 1 "
              "CODIGO_BANCO:number ID_TITULO_PAGAR_MODALIDADE:number PROCESSAR:number AGENDAMENTO:number");
    // A fraction survives in a number column.
    tela->Q_Retorno->Append();
    // An integer column would turn 0.01 into 0 and lose the cents of every amount. The row is
    // cancelled afterwards, so the test leaves nothing posted.
    tela->Q_Retorno->FieldByName(QStringLiteral("VALOR_PAGAMENTO"))->SetAsFloat(0.01);
    EXPECT_EQ(tela->Q_Retorno->FieldByName(QStringLiteral("VALOR_PAGAMENTO"))->AsFloat(), 0.01);
    tela->Q_Retorno->Cancel();
}

TEST_F(RetornoItau, TheDemoReturnFileIsTheBanksAnswerToTheDemoRemittance)
{
    // The stored demo file must equal the answer generated here from the demo remittance, byte for
    // byte. A change to the remittance or to the generator therefore calls for a new itau_501.RET
    // as well.
    const QByteArray remessa = le(test::dataFile(QStringLiteral("payments/itau_demo.REM")));
    ASSERT_FALSE(remessa.isEmpty());
    const QByteArray retorno = test::RetornoItau(remessa);
    EXPECT_EQ(retorno, le(test::sourceDir() + QStringLiteral("/database/demo/retorno/itau_501.RET")));
    // The bank answers line by line: no record is added or dropped.
    EXPECT_EQ(retorno.count('\n'), remessa.count('\n'));
}

// Batch 501 written by the job, answered "00" everywhere, read back: every payable item with the
// amounts the writer wrote (document and paid places of each segment; for taxes the places the
// writer uses per tax), the transfer 7001 leaving a gap.
TEST_F(RetornoItau, RoundTripOfTheDemoBatch)
{
    QString saida;
    QTextStream out(&saida);
    // Runs the sending job without its window. The lookup function knows only the Itaú routine and
    // gives null for any other name. The job's text output is kept in saida and shown if the
    // result is not 0.
    ASSERT_EQ(EnviaPagamentoSemTela(
                  501,
                  [](const char* nome) -> void* {
                      return QLatin1String(nome) == QLatin1String("ex_gera_pagamento_eletronico_itau")
                                 ? reinterpret_cast<void*>(&payments::GeraPagamentoEletronicoItau)
                                 : nullptr;
                  },
                  out),
              0)
        << saida.toStdString();
    const QByteArray remessa = le(banco.pasta() + QStringLiteral("/PG070300.REM"));
    // Stops here if the written file differs from the stored remittance, since the expected rows
    // hold only for that content.
    ASSERT_EQ(remessa, le(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));

    // Starts from the opposite value, so that the 0 expected below must have been set by the
    // reader.
    tela->RetornoAgendamento = 1;
    processa(grava(test::RetornoItau(remessa), QStringLiteral("PG070300.RET")));
    // The document amount and the paid amount may differ: row 3 has 1200 and 1193, with the due
    // date 14/03 and the payment on 10/03. Item 1005 gives rows 8 and 9 because two of its records
    // carry the item number; one shows the account in CAMPO_TOTAL, the other the name.
    const QStringList esperado{
        "1|OK|1001|501|501|PAPELARIA AcaO LTDA|341/00123-/4567-|1500|1500|10/03/2025|10/03/2025|1|00",
        "2|OK|1002|502|502|JOSe DA SILVA|237/03456-/123456-|250,75|250,75|10/03/2025|10/03/2025|1|00",
        "3|OK|1006|506|506|DISTRIBUIDORA PARANa LTDA|341/DISTRIBUIDORA PARANa LTDA|1200|1193|14/03/2025|10/03/2025|30|00",
        "4|OK|1007|507|507|GRaFICA UNICA LTDA|237/GRaFICA UNICA LTDA|337,63|333,33|29/03/2025|10/03/2025|31|00",
        "5|OK|1003|503|503|TRANSPORTES RaPIDOS S/A|1/04321-/98765-X|10000|10000|10/03/2025|10/03/2025|41|00",
        "7|OK|1004|504|504|MARIA PEREIRA|/-/-|89,9|89,9|10/03/2025|10/03/2025|45|00",
        "8|OK|1005|505|505|CAFe DO PONTO ME|260/00001-/12345678-|45|45|10/03/2025|10/03/2025|47|00",
        "9|OK|1005|505|505|CAFe DO PONTO ME|0/CAFe DO PONTO ME|45|45|10/03/2025|10/03/2025|47|00",
        "10|OK|1008|508|508|Companhia de Água e Esgoto|826/Companhia de Água e Esgoto|87,43|87,43|15/03/2025|10/03/2025|13|00",
        "11|OK|1009|509|509|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|1000|1050|05/03/2025|10/03/2025|16|00",
        "12|OK|1010|510|510|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|830,4|830,4|10/03/2025|10/03/2025|17|00",
        "13|OK|1011|511|511|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|1234,56|1234,56|20/03/2025|10/03/2025|18|00",
        "14|OK|1012|512|512|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|2490|2500|10/03/2025|10/03/2025|22|00",
        "15|OK|1013|513|513|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|1890|1800|10/03/2025|10/03/2025|25|00",
        "16|OK|1014|514|514|QUIRA DEMONSTRAcaO INDuSTR|341/-/-|105,65|105,65|10/03/2025|10/03/2025|27|00",
    };
    EXPECT_EQ(texto(linhas()), texto(esperado));
    // The reader leaves the screen on the first row, not on the last one it added.
    EXPECT_EQ(tela->Q_Retorno->RecNo(), 1);
    EXPECT_EQ(tela->RetornoAgendamento, 0);
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(tela->b_processa->Enabled());
    EXPECT_EQ(tela->Q_Retorno->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 341);
    EXPECT_EQ(tela->Q_Retorno->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("D"));

    // Once the items are processed, the same file matches nothing.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET RETORNO = 'O' WHERE SEQUENCIAL_PAGAMENTO = 501"));
    // The same path again, taken from the edit box. The items now have RETORNO filled, so the
    // lookup no longer finds them and the rows of the first reading are gone.
    processa(tela->Edit2->Text());
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(RetornoItau, EdgeCasesOfTheFrameAndTheReader)
{
    // Thirty letters and digits, each different from its neighbours, so that the cut after 26 can
    // be seen exactly: the expected name ends with Z.
    const QByteArray nome30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    // One small file with the rows it must give and the state it must leave on the screen: the
    // scheduling flag, the label text and whether the process button is enabled.
    struct Caso {
        const char* nome;
        QList<QByteArray> detalhes;
        QStringList linhas;
        int agendamento;
        const char* rotulo;
        bool processa;
    };
    const QString ag = QStringLiteral("Confirmação de Agendamento");
    // "BD" is a scheduling and "00" a payment, also as the second code: "AE00" is OK, though IR1
    // shows only AE. One "00" sets the flag to 0 even if its item is unknown, while a scheduling
    // after it still changes the label. The button stays disabled only if each handled record is a
    // scheduling. An unmatched item uses up an ID, so 1002 becomes row 2; segments B and J-52 use
    // none. A rejected row has no payment date, and a zero date leaves the situation blank.
    const Caso casos[] = {
        {"all scheduled",
         {segmentoA("1001", "BD"), segmentoA("1002", "BD")},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD",
          "2|OK|1002|502|502|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD"},
         1, "Confirmação de Agendamento", false},
        {"one record with neither code",
         {segmentoA("1001", "BD"), segmentoA("1002", "AMBE")},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD",
          "2|REJEITADO|1002|502|502|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025||1|AM"},
         1, "Confirmação de Agendamento", true},
        {"a payment then only schedulings",
         {segmentoA("1001", "AE00"), segmentoA("1002", "BD")},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|AE",
          "2|OK|1002|502|502|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD"},
         0, "Confirmação de Agendamento", true},
        {"an unmatched payment",
         {segmentoA("9999", "00"), segmentoA("1002", "BD")},
         {"2|OK|1002|502|502|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD"},
         0, "Confirmação de Agendamento", true},
        {"segment O of an Itau barcode",
         {registro('3', 'O', {{18, "341"}, {38, "1234"}, {42, "0056789"}, {66, "CONCESSIONARIA"}, {96, "15032025"},
                              {122, "000000000008743"}, {137, "10032025"}, {175, "1008"}, {231, "00"}})},
         {"1|OK|1008|508|508|CONCESSIONARIA|341/1234-/56789-|87,43|87,43|15/03/2025|10/03/2025|1|00"},
         0, "Confirmação de Pagamentos", true},
        {"a matched line ending before 231",
         {segmentoA("1001", "", {}, 200)},
         {"1|REJEITADO|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025||1|"},
         1, "Confirmação de Agendamento", true},
        {"a payment date of zeros",
         {segmentoA("1001", "00", {{155, "00000000"}})},
         {"1||1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025||1|00"},
         0, "Confirmação de Pagamentos", true},
        {"a due date of 31 February",
         {segmentoA("1001", "00", {{94, "31022026"}})},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100||10/03/2025|1|00"},
         0, "Confirmação de Pagamentos", true},
        {"a name of 30 characters",
         {segmentoA("1001", "00", {{44, nome30}})},
         {"1|OK|1001|501|501|ABCDEFGHIJKLMNOPQRSTUVWXYZ|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|00"},
         0, "Confirmação de Pagamentos", true},
        {"an item padded with binary zeros and a tab",
         {segmentoA("1001", "00", {{78, QByteArray("\0\0\t\0", 4)}})},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|00"},
         0, "Confirmação de Pagamentos", true},
        {"B and J-52 are not handled",
         {segmentoA("1001", "BD"), registro('3', 'B', {{231, "00"}}),
          registro('3', 'J', {{18, "52"}, {183, "1002"}, {231, "00"}}), segmentoA("1003", "BD")},
         {"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD",
          "2|OK|1003|503|503|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|BD"},
         1, "Confirmação de Agendamento", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The label gets a text no reader writes and the button the opposite of the expected
        // state, so what is checked afterwards was set in this reading and not left by the case
        // before.
        tela->Label8->SetCaption(QStringLiteral("?"));
        tela->b_processa->SetEnabled(!c.processa);
        processa(grava(arquivo(c.detalhes)));
        EXPECT_EQ(texto(linhas()), texto(c.linhas));
        EXPECT_EQ(tela->RetornoAgendamento, c.agendamento);
        EXPECT_EQ(tela->Label8->Caption(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(tela->b_processa->Enabled(), c.processa);
    }
    (void)ag;

    // An empty file: no row, a scheduling confirmation, nothing to process.
    tela->RetornoAgendamento = 0;
    // Flag and button start at the opposite of what is expected, so both must be set although
    // there is no record to read.
    tela->b_processa->SetEnabled(true);
    processa(grava(QByteArray()));
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(tela->RetornoAgendamento, 1);
    EXPECT_FALSE(tela->b_processa->Enabled());

    // A file that cannot be read fails with its cause; the screen is already empty.
    processa(grava(arquivo({segmentoA("1001", "00")})));
    // A row must be on the screen first; otherwise the empty list after the failure would not show
    // that the old rows were cleared before the file was opened.
    ASSERT_EQ(linhas().size(), 1);
    try {
        processa(test::makeTempDir() + QStringLiteral("/nao_existe.RET"));
        ADD_FAILURE() << "no error";
    } catch (const bank_returns::EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao_existe.RET"))) << e.message().toStdString();
    }
    EXPECT_TRUE(linhas().isEmpty());
}

// A database error in a lookup ends the job naming the line, never counts as no match; the rows
// before stay, and a partial confirmation cannot be processed.
TEST_F(RetornoItau, ADatabaseErrorInALookupEndsTheJobNamingItsLine)
{
    // The table is put aside under another name so that a view can take its place. The view
    // divides the title number by 0 for item 1003 and by 1 for the others, so only the lookup of
    // 1003 fails, with ORA-01476.
    banco.guardaTabela(QStringLiteral("QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO"), QStringLiteral("QUIRA_FIN.ITENS_GUARDADOS"));
    banco.executa(QStringLiteral(
        "CREATE VIEW QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO AS SELECT SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
        "SEQUENCIAL_TITULO_PAGAR / DECODE(SEQUENCIAL_ITEM_PAGAMENTO, 1003, 0, 1) SEQUENCIAL_TITULO_PAGAR, "
        "ID_TITULO_PAGAR_MODALIDADE, VALOR, RETORNO FROM QUIRA_FIN.ITENS_GUARDADOS"));
    // A good file first, which enables the button; the disabled button further down is then the
    // work of the failed reading.
    processa(grava(arquivo({segmentoA("1001", "00")})));
    ASSERT_TRUE(tela->b_processa->Enabled());

    const QString caminho = grava(arquivo({segmentoA("1001", "00"), segmentoA("1002", "00"), segmentoA("1003", "00")}));
    try {
        processa(caminho);
        ADD_FAILURE() << "no error";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro na linha 5 do arquivo retorno: "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01476"))) << e.message().toStdString();
    }
    EXPECT_EQ(linhas().size(), 2);
    // The dataset is back in browse state: no row is left open in the middle of an insert.
    EXPECT_EQ(tela->Q_Retorno->State(), db::dsBrowse);
    EXPECT_FALSE(tela->b_processa->Enabled());

    // Every other reader the same way, HSBC's transfer lookup too.
    banco.guardaTabela(QStringLiteral("QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"), QStringLiteral("QUIRA_FIN.TRANSFERENCIAS_GUARDADAS"));
    // Like arquivo(), with two more fields that the HSBC reader needs: the flag at 181 of the file
    // header, here 0 for a payment confirmation, and the service type at 10 of the lote header.
    auto hsbc = [](const QByteArray& servico, const QList<QByteArray>& detalhes) {
        QByteArray a = registro('0', ' ', {{143, "2"}, {181, "0"}}) + "\r\n" + registro('1', ' ', {{10, servico}, {12, "01"}}) + "\r\n";
        for (const QByteArray& d : detalhes)
            a += d + "\r\n";
        return a + registro('5', ' ', {}) + "\r\n" + registro('9', ' ', {}) + "\r\n";
    };
    // linhas is the number of rows read before the failing record, from which the expected line
    // number is worked out.
    struct Caso {
        const char* nome;
        void (*leitor)(TF_Processar_Retorno**);
        QByteArray conteudo;
        int linhas;
    };
    // The same three items for the readers of payable items: the first two are found and the third
    // makes the view fail.
    const QList<QByteArray> tres = {segmentoA("1001", "00"), segmentoA("1002", "00"), segmentoA("1003", "00")};
    const Caso casos[] = {
        {"generic", &bank_returns::ProcessarRetornoCNAB240, arquivo(tres), 2},
        {"Bradesco CNAB 240", &bank_returns::ProcessarRetornoBradescoCNAB240, arquivo(tres), 2},
        {"Real", &bank_returns::ProcessarRetornoReal, arquivo(tres), 2},
        {"Santander", &bank_returns::ProcessarRetornoSantander, arquivo(tres), 2},
        {"HSBC", &bank_returns::ProcessarRetornoHSBC, hsbc("20", tres), 2},
        {"HSBC transfers", &bank_returns::ProcessarRetornoHSBC, hsbc("50", {segmentoA("7001", "00")}), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Enabled before each case, since the case before left it disabled and a reader that
        // forgets to disable it would not be noticed.
        tela->b_processa->SetEnabled(true);
        try {
            processa(grava(c.conteudo), c.leitor);
            ADD_FAILURE() << "no error";
        } catch (const db::EDatabaseError& e) {
            const int linha = c.linhas + 3;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro na linha %1 do arquivo retorno: ").arg(linha))) << e.message().toStdString();
        }
        EXPECT_EQ(linhas().size(), c.linhas);
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
}

TEST_F(RetornoItau, AnAmountThatIsNoNumberEndsTheJobWithoutAHalfFilledRow)
{
    // An amount, a bank code or an account is digits: what a number column's own conversion
    // would also take (an exponent, a sign, a decimal comma) is a damaged field, not a number.
    const std::pair<int, QByteArray> campos[] = {
        {120, "000000000012A4 "}, {21, "1E2"}, {30, "000000001E10"}, {30, "0000000012,5"}, {30, "-00000012345"},
    };
    // Each damaged field is put into the second record, after a good one, to show that the row
    // before it survives.
    for (const auto& [inicio, valor] : campos) {
        SCOPED_TRACE(valor.toStdString());
        tela->b_processa->SetEnabled(true);
        const QString caminho = grava(arquivo({segmentoA("1001", "00"), segmentoA("1002", "00", {{inicio, valor}})}));
        try {
            processa(caminho);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Erro na linha 4 do arquivo retorno: '%1' is not a valid integer value")
                                       .arg(QString::fromLatin1(valor.trimmed())));
        }
        // Only the good row remains. The damaged record may already have filled some columns when
        // the conversion failed, and that row must not stay.
        EXPECT_EQ(texto(linhas()), texto(QStringList{"1|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|100|100|10/03/2025|10/03/2025|1|00"}));
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
}

// Cut and changed copies of a demo return: each read ends normally or with an error naming its
// line; nothing in the database changes.
void RetornoItau::embaralha(const char* demo, void (*leitor)(TF_Processar_Retorno**), int vezes, quint32 semente)
{
    // Names the demo file in each failure, since the test of the other banks calls this once per
    // file.
    SCOPED_TRACE(demo);
    const QByteArray original = le(test::sourceDir() + QStringLiteral("/database/demo/retorno/") + QLatin1String(demo));
    ASSERT_FALSE(original.isEmpty());
    // A fingerprint of the payment items: their count, a sum over the keys, the sum of the amounts
    // and the number of items already answered. The factor 7 keeps changes in two columns from
    // cancelling out: an item number up by 1 with a title number down by 1 still moves the sum by
    // 6.
    const QString estado = QStringLiteral(
        "SELECT COUNT(*) || '/' || SUM(SEQUENCIAL_ITEM_PAGAMENTO * 7 + NVL(SEQUENCIAL_TITULO_PAGAR, 0) + NVL(ID_TITULO_PAGAR_MODALIDADE, 0)) "
        "|| '/' || SUM(NVL(VALOR, 0)) || '/' || COUNT(RETORNO) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO");
    const QVariant antes = banco.valor(estado);
    const QVariant lotesAntes = banco.valor(QStringLiteral("SELECT COUNT(*) || SUM(SEQUENCIAL_PAGAMENTO) || MAX(SITUACAO) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO"));
    const QString caminho = grava(original);
    // A fixed seed makes the variants the same in each run, so the number i in a failure message
    // leads back to the same file.
    QRandomGenerator aleatorio(semente);
    int erros = 0;
    for (int i = 0; i < vezes; ++i) {
        // bounded() excludes its upper limit, so the + 1 allows the full length as well. A length
        // of 0, the empty file, can occur too.
        QByteArray variante = original.left(aleatorio.bounded(int(original.size()) + 1));
        // From 1 to 7 bytes are replaced, because the upper limit 8 is excluded.
        const int trocas = aleatorio.bounded(1, 8);
        // An empty copy has no byte to replace, and a random index into it would have no valid
        // range. The same position may be drawn twice.
        for (int t = 0; t < trocas && !variante.isEmpty(); ++t)
            variante[aleatorio.bounded(int(variante.size()))] = char(aleatorio.bounded(256));
        {
            // The block closes the file, and so writes it out, before the reader opens it.
            // Truncating matters because the variants differ in length: the tail of a longer one
            // would otherwise remain.
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(variante);
        }
        try {
            processa(caminho, leitor);
        } catch (const Exception& e) {
            ++erros;
            // An error is acceptable only if it names a line. The variant number is printed with
            // the message, so that the failing copy can be made again.
            ASSERT_TRUE(e.message().startsWith(QStringLiteral("Erro na linha "))) << i << ": " << e.message().toStdString();
            ASSERT_NE(tela->Q_Retorno->State(), db::dsInsert);
        }
    }
    // Without a single error the checks in the handler would not have run, and the test would say
    // nothing about damaged files.
    EXPECT_GT(erros, 0);
    // Reading only fills the screen; the items and batches in the database must be exactly as
    // before, whatever the file contained.
    EXPECT_EQ(banco.valor(estado), antes);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) || SUM(SEQUENCIAL_PAGAMENTO) || MAX(SITUACAO) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO")),
              lotesAntes);
    // A reading that broke off must not leave a transaction open behind it.
    EXPECT_FALSE(banco.sql().inTransaction());
}

TEST_F(RetornoItau, FuzzedReturnFilesEndCleanlyAndChangeNothing)
{
    embaralha("itau_501.RET", &bank_returns::ProcessarRetornoItau, 3000, 20250307);
}

} // namespace

// The generic CNAB 240 reader (also Banco do Brasil's) on the same screen and demo database.
using RetornoCNAB240 = RetornoItau;

// The Banco do Brasil and generic demo batches, as their writers wrote them, answered "00"
// everywhere and read back: each payable item with the amount the bank pays; the demo's return
// files are those answers.
TEST_F(RetornoCNAB240, RoundTripOfTheDemoBatches)
{
    // One round trip: the stored remittance, the stored return it must produce and the rows
    // expected. The generic reader and the generic answer are the defaults, so only banks with
    // their own name them. The two type lists are null where the columns are not checked.
    struct Caso {
        const char* remessa;
        const char* retorno;
        QStringList esperado;
        void (*leitor)(TF_Processar_Retorno**) = &bank_returns::ProcessarRetornoCNAB240;
        QByteArray (*banco)(const QByteArray&, const QMap<QByteArray, QByteArray>&) = &test::RetornoCNAB240;
        // HSBC: a transfer comes back in its own lote, under its service type.
        const char* tipos = nullptr;
        const char* tiposDocumento = nullptr;
    };
    // A number missing from the ID column is a record that was counted but matched no item, such
    // as 5 in the Banco do Brasil list. In the HSBC list item 670 is a transfer: its modality is
    // 0, its type T and its service type 50, while the rows before it are payable items of type D.
    const Caso casos[] = {
        {"payments/brasil_demo.REM", "brasil_541.RET",
         {
             "1|OK|541|541|541|METALuRGICA BOA VISTA LTDA|1/01234-3/98765-4|1500|1500|10/03/2025|10/03/2025|1|00",
             "2|OK|542|542|542|ANToNIO GONcALVES|237/05678-9/12345-7|320|320|10/03/2025|10/03/2025|2|00",
             "3|OK|543|543|543|LOGiSTICA EXPRESSA S/A|341/01234-/55443-2|4999,99|4999,99|10/03/2025|10/03/2025|3|00",
             "4|OK|544|544|544|CONSTRUTORA HORIZONTE LTDA|237/02020-/778899-0|12000|12000|10/03/2025|10/03/2025|3|00",
             "6|OK|547|547|547|SERVIcOS GERAIS IPe LTDA|/-/-|450|450|10/03/2025|10/03/2025|10|00",
             "7|OK|551|551|551|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|1050|1050|10/03/2025|10/03/2025|16|00",
             "8|OK|552|552|552|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|830,4|830,4|10/03/2025|10/03/2025|17|00",
             "9|OK|553|553|553|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|1234,56|1234,56|10/03/2025|10/03/2025|18|00",
             "10|OK|554|554|554|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|560|560|10/03/2025|10/03/2025|21|00",
             "11|OK|555|555|555|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|2500|2500|10/03/2025|10/03/2025|22|00",
             "12|OK|556|556|556|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|310|310|10/03/2025|10/03/2025|23|00",
             "13|OK|557|557|557|QUIRA DEMONSTRAcaO INDuSTR|1/-/-|4200|4200|10/03/2025|10/03/2025|24|00",
             "14|OK|545|545|545|BEATRIZ CONCEIcaO|1/01234-3/76543-0|2100|2100|10/03/2025|10/03/2025|4|00",
             "15|OK|546|546|546|BEATRIZ CONCEIcaO|237/05678-9/4433221-5|975|975|10/03/2025|10/03/2025|5|00",
             "16|OK|550|550|550|CAIXA ECONoMICA FEDERAL - |858/CAIXA ECONoMICA FEDERAL - |1045,3|1045,3|10/03/2025|10/03/2025|11|00",
             "17|OK|548|548|548|METALuRGICA BOA VISTA LTDA|1/METALuRGICA BOA VISTA LTDA|1202,5|1202,5|14/03/2025|10/03/2025|30|00",
             "18|OK|549|549|549|CONSTRUTORA HORIZONTE LTDA|237/CONSTRUTORA HORIZONTE LTDA|640|640|20/03/2025|10/03/2025|31|00",
         }},
        {"payments/cnab240_demo.REM", "cnab240_621.RET",
         {
             "1|OK|621|621|621|COOPERATIVA AGRiCOLA VALE |756/04027-4/81234-0|1234,56|1234,56|10/03/2025|10/03/2025|1|00",
             "2|OK|622|622|622|MARCOS VINiCIUS PRADO|341/01500-2/33221-7|860|860|10/03/2025|10/03/2025|3|00",
             "3|OK|623|623|623|MARCOS VINiCIUS PRADO|756/04027-4/990622-3|450|450|10/03/2025|10/03/2025|5|00",
             "4|OK|626|626|626|COOPERATIVA AGRiCOLA VALE |756/COOPERATIVA AGRiCOLA VALE |980|980|14/03/2025|10/03/2025|30|00",
             "5|OK|627|627|627|EMBALAGENS PAULISTA LTDA|237/EMBALAGENS PAULISTA LTDA|640|640|20/03/2025|10/03/2025|31|00",
             "6|OK|624|624|624|EMBALAGENS PAULISTA LTDA|237/02020-1/556677-2|15300|15300|10/03/2025|10/03/2025|41|00",
             "7|OK|625|625|625|COOPERATIVA AGRiCOLA VALE |1/03001-7/621621-1|7200|7200|10/03/2025|10/03/2025|43|00",
             "9|OK|628|628|628|RECEITA E PREVIDeNCIA|856/RECEITA E PREVIDeNCIA|621|621|10/03/2025|10/03/2025|11|00",
             "10|OK|629|629|629|QUIRA DEMONSTRAcaO INDuSTR|756/-/-|1050|1050|10/03/2025|10/03/2025|16|00",
             "11|OK|630|630|630|QUIRA DEMONSTRAcaO INDuSTR|756/-/-|1320|1320|10/03/2025|10/03/2025|17|00",
             "12|OK|631|631|631|QUIRA DEMONSTRAcaO INDuSTR|756/-/-|1234,56|1234,56|10/03/2025|10/03/2025|18|00",
         }},
        {"payments/bradesco_cnab240_demo.REM", "bradesco_cnab240_521.RET",
         {
             "1|OK|521|521|521|METALuRGICA BANDEIRANTE LT|237/04321-4/87654-2|3200|3200|10/03/2025|10/03/2025|1|00",
             "2|OK|522|522|522|ANA BEATRIZ COSTA|237/03350-2/0-|950|950|10/03/2025|10/03/2025|2|00",
             "3|OK|523|523|523|TRANSPORTADORA SERRA AZUL |341/01500-/12345-8|1875,4|1875,4|10/03/2025|10/03/2025|3|00",
             "4|OK|529|529|529|GRaFICA MODERNA LTDA|237/GRaFICA MODERNA LTDA|2130|2130|12/03/2025|10/03/2025|30|00",
             "5|OK|530|530|530|GRaFICA MODERNA LTDA|341/GRaFICA MODERNA LTDA|780,9|780,9|20/03/2025|10/03/2025|31|00",
             "6|OK|524|524|524|TRANSPORTADORA SERRA AZUL |1/03001-/223344-X|12500|12500|10/03/2025|10/03/2025|41|00",
             "8|OK|525|525|525|METALuRGICA BANDEIRANTE LT|341/01234-/54321-0|6400|6400|10/03/2025|10/03/2025|43|00",
             "9|OK|526|526|526|METALuRGICA BANDEIRANTE LT|1/03001-/998877-0|2000|2000|10/03/2025|10/03/2025|44|00",
             "10|OK|527|527|527|ANA BEATRIZ COSTA|/-/-|480|480|10/03/2025|10/03/2025|45|00",
             "11|OK|527|527|527|ANA BEATRIZ COSTA|0/ANA BEATRIZ COSTA|480|480|10/03/2025|10/03/2025|45|00",
             "12|OK|528|528|528|GRaFICA MODERNA LTDA|/-/-|129,9|129,9|10/03/2025|10/03/2025|47|00",
             "13|OK|528|528|528|GRaFICA MODERNA LTDA|0/GRaFICA MODERNA LTDA|129,9|129,9|10/03/2025|10/03/2025|47|00",
             "14|OK|531|531|531|FUNDO DE GARANTIA DO TEMPO|858/FUNDO DE GARANTIA DO TEMPO|450|450|20/03/2025|10/03/2025|11|00",
             "15|OK|532|532|532|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|1050|1050|10/03/2025|10/03/2025|16|00",
             "16|OK|533|533|533|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|1320|1320|10/03/2025|10/03/2025|17|00",
             "17|OK|534|534|534|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|1234,56|1234,56|10/03/2025|10/03/2025|18|00",
             "18|OK|535|535|535|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|315|315|10/03/2025|10/03/2025|21|00",
             "19|OK|536|536|536|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|4200|4200|10/03/2025|10/03/2025|22|00",
             "20|OK|537|537|537|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|860|860|10/03/2025|10/03/2025|23|00",
             "21|OK|538|538|538|QUIRA DEMONSTRAcaO INDuSTR|237/-/-|2750|2750|10/03/2025|10/03/2025|24|00",
         },
         &bank_returns::ProcessarRetornoBradescoCNAB240},
        {"payments/real_demo.REM", "real_581.RET",
         {
             "1|OK|581|581|581|COMeRCIO LUSITaNIA LTDA|356/00301-7/1234567-3|1500|1500|10/03/2025|10/03/2025|1|00",
             "2|OK|582|582|582|ANToNIO CONCEIcaO|237/03456-1/123456-7|255,75|255,75|07/03/2025|07/03/2025|3|00",
             "3|OK|583|583|583|SERVIcOS GERAIS IPe LTDA|1/04321-0/98765-X|9950|9950|10/03/2025|10/03/2025|20|00",
             "4|OK|584|584|584|ATACADISTA PAULISTA LTDA|356/ATACADISTA PAULISTA LTDA|1193|1193|14/03/2025|10/03/2025|30|00",
             "5|OK|585|585|585|EDITORA PaO DE AcuCAR S/A|237/EDITORA PaO DE AcuCAR S/A|450|450|24/03/2025|10/03/2025|31|00",
             "7|OK|586|586|586|CAIXA ECONoMICA FEDERAL|856/CAIXA ECONoMICA FEDERAL|812,34|812,34|10/03/2025|10/03/2025|11|00",
             "8|OK|587|587|587|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|1050|1050|10/03/2025|10/03/2025|16|00",
             "9|OK|588|588|588|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|830,4|830,4|10/03/2025|10/03/2025|17|00",
             "10|OK|589|589|589|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|1234,56|1234,56|10/03/2025|10/03/2025|18|00",
             "11|OK|590|590|590|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|2500|2500|10/03/2025|10/03/2025|22|00",
             "12|OK|591|591|591|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|300|300|10/03/2025|10/03/2025|23|00",
             "13|OK|592|592|592|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|1500|1500|10/03/2025|10/03/2025|24|00",
             "14|OK|593|593|593|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|1800|1800|10/03/2025|10/03/2025|25|00",
             "15|OK|594|594|594|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|98,91|98,91|10/03/2025|10/03/2025|26|00",
             "16|OK|595|595|595|QUIRA DEMONSTRAcaO INDuSTR|356/-/-|105,65|105,65|10/03/2025|10/03/2025|27|00",
         },
         &bank_returns::ProcessarRetornoReal},
        {"payments/santander_demo.TXT", "santander_561.RET",
         {
             "1|OK|561|561|561|PAPELARIA AcaO LTDA|33/03210-/13000123-4|1500|1500|10/03/2025|10/03/2025|1|00",
             "2|OK|562|562|562|JOSe DA SILVA|237/03456-/123456-7|250,75|250,75|10/03/2025|10/03/2025|3|00",
             "4|OK|563|563|563|TRANSPORTES RaPIDOS S/A|33/03210-/60001234-X|788|788|10/03/2025|10/03/2025|5|00",
             "5|OK|564|564|564|PAPELARIA AcaO LTDA|0/00000-/0-|420,1|420,1|10/03/2025|10/03/2025|10|00",
             "6|OK|565|565|565|JOSe DA SILVA|1/04321-/98765-0|10000|10000|10/03/2025|10/03/2025|20|00",
             "7|OK|567|567|567|Distribuidora Paraná Ltda|33/Distribuidora Paraná Ltda|2350|2350|14/03/2025|10/03/2025|30|00",
             "8|OK|568|568|568|Gráfica Única Ltda|33/Gráfica Única Ltda|337,63|337,63|29/03/2025|10/03/2025|31|00",
             "9|OK|566|566|566|QUIRA DEMONSTRAcaO INDuSTR|33/QUIRA DEMONSTRAcaO INDuSTR|99,9|99,9|10/03/2025|10/03/2025|35|00",
             "10|OK|569|569|569|Companhia de Saneamento|33/Companhia de Saneamento|154,27|154,27|15/03/2025|10/03/2025|11|00",
             "11|OK|570|570|570|Quira Demonstração Indústr|33/-/-|1050|1050|10/03/2025|10/03/2025|16|00",
             "12|OK|571|571|571|Quira Demonstração Indústr|33/-/-|830,4|830,4|10/03/2025|10/03/2025|17|00",
             "13|OK|572|572|572|Quira Demonstração Indústr|33/-/-|1234,56|1234,56|10/03/2025|10/03/2025|18|00",
             "14|OK|573|573|573|Quira Demonstração Indústr|33/-/-|2490|2490|10/03/2025|10/03/2025|22|00",
             "15|OK|574|574|574|Quira Demonstração Indústr|33/-/-|310|310|10/03/2025|10/03/2025|23|00",
             "16|OK|575|575|575|Quira Demonstração Indústr|33/-/-|645,5|645,5|10/03/2025|10/03/2025|24|00",
             "17|OK|576|576|576|Quira Demonstração Indústr|33/-/-|1890|1890|10/03/2025|10/03/2025|25|00",
             "18|OK|577|577|577|Quira Demonstração Indústr|33/-/-|160,22|160,22|10/03/2025|10/03/2025|26|00",
             "19|OK|578|578|578|Quira Demonstração Indústr|33/-/-|105,65|105,65|10/03/2025|10/03/2025|27|00",
         },
         &bank_returns::ProcessarRetornoSantander, &test::RetornoSantander},
        {"payments/hsbc_demo.REM", "hsbc_661.RET",
         {
             "1|OK|661|661|661|MADEIREIRA ARAUCaRIA LTDA|399/00512-/987654-3|2300|2300|10/03/2025|10/03/2025|1|00",
             "2|OK|662|662|662|JOaO ESTeVaO SIMoES|399/01034-/551230-8|790|790|10/03/2025|10/03/2025|1|00",
             "3|OK|663|663|663|GRaFICA PARANAENSE S/A|399/00512-/0-0|640,5|640,5|12/03/2025|12/03/2025|2|00",
             "4|OK|664|664|664|TRANSPORTES IGUAcU LTDA|237/03456-/123456-7|1875,2|1875,2|10/03/2025|10/03/2025|3|00",
             "5|OK|665|665|665|PAPELARIA CURITIBANA LTDA|399/00000-/246801-5|312,9|312,9|11/03/2025|11/03/2025|5|00",
             "6|OK|666|666|666|GRaFICA PARANAENSE S/A|399/00000-/111111111111-1|95|95|11/03/2025|11/03/2025|7|00",
             "7|OK|668|668|668|DISTRIBUIDORA PONTA GROSSA|399/DISTRIBUIDORA PONTA GROSSA|1190|1190|14/03/2025|10/03/2025|30|00",
             "8|OK|669|669|669|PAPELARIA CURITIBANA LTDA|237/PAPELARIA CURITIBANA LTDA|459|459|24/03/2025|10/03/2025|31|00",
             "9|OK|667|667|667|INSTITUTO NACIONAL DO SEGU|399/00000-/0-0|835,4|835,4|20/03/2025|20/03/2025|34|00",
             "10|OK|670|670|0|QUIRA DEMONSTRAcaO INDuSTR|341/01234-/12345-6|3000|3000|10/03/2025|10/03/2025|3|00",
         },
         &bank_returns::ProcessarRetornoHSBC, &test::RetornoHSBC, "D,D,D,D,D,D,D,D,D,T", "20,20,20,20,20,20,1,1,22,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.remessa);
        const QByteArray remessa = le(test::dataFile(QLatin1String(c.remessa)));
        ASSERT_FALSE(remessa.isEmpty());
        // The empty map gives no item a code of its own, so the answer is "00" everywhere.
        const QByteArray retorno = c.banco(remessa, {});
        // Ties the stored demo return to the generator, so the files used by the fuzz test are the
        // same answers that are read here.
        EXPECT_EQ(retorno, le(test::sourceDir() + QStringLiteral("/database/demo/retorno/") + QLatin1String(c.retorno)));
        // Flag and button start at the opposite of the values expected after a payment return, so
        // a reader that leaves them alone fails.
        tela->RetornoAgendamento = 1;
        tela->b_processa->SetEnabled(false);
        processa(grava(retorno), c.leitor);
        EXPECT_EQ(texto(linhas()), texto(c.esperado));
        if (c.tipos) {
            EXPECT_EQ(coluna("TIPO").join(u','), QLatin1String(c.tipos));
            EXPECT_EQ(coluna("TIPO_DOCUMENTO").join(u','), QLatin1String(c.tiposDocumento));
        }
        EXPECT_EQ(tela->RetornoAgendamento, 0);
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
        EXPECT_TRUE(tela->b_processa->Enabled());
    }
}

// The decision on IR1 alone, the scheduling flag it sets, and the payment date a row may lack.
TEST_F(RetornoCNAB240, DecisionsOnTheFirstCode)
{
    // The codes and the payment date put into one segment A, and the values that the row must then
    // show for the situation, the scheduling mark and the payment date.
    struct Caso {
        const char* nome;
        QByteArray codigos;
        QByteArray dataPagamento;
        const char* situacao;
        const char* agendamento;
        const char* pago;
    };
    // Unlike the Itaú reader, this one does not accept "00" as a second code: "AG00" is rejected,
    // and a rejected row shows no payment date. With "00" in first place but a blank or zero date,
    // the situation and the scheduling mark both stay empty.
    const Caso casos[] = {
        {"scheduled", "BD", "10032025", "OK", "1", "10/03/2025"},
        {"paid", "00", "10032025", "OK", "0", "10/03/2025"},
        {"a payment only in IR2", "AG00", "10032025", "REJEITADO", "0", ""},
        {"blank payment date", "00", "        ", "", "", ""},
        {"zero payment date", "00", "00000000", "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tela->RetornoAgendamento = 1;
        tela->b_processa->SetEnabled(false);
        tela->Label8->SetCaption(QStringLiteral("x"));
        processa(grava(arquivo({segmentoA("1001", c.codigos, {{155, c.dataPagamento}})})), &bank_returns::ProcessarRetornoCNAB240);
        // Exactly one row is required, so each joined column below is a single value.
        ASSERT_EQ(linhas().size(), 1);
        EXPECT_EQ(coluna("SITUACAO").join(u','), QLatin1String(c.situacao));
        EXPECT_EQ(coluna("AGENDAMENTO").join(u','), QLatin1String(c.agendamento));
        EXPECT_EQ(coluna("DATA_PAGAMENTO").join(u','), QLatin1String(c.pago));
        EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(u','), QStringLiteral("1001"));
        // A scheduling is marked on the row, in AGENDAMENTO, and not on the screen: even for "BD"
        // the screen's flag ends at 0 and the label speaks of payments.
        EXPECT_EQ(tela->RetornoAgendamento, 0);
        EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
        EXPECT_TRUE(tela->b_processa->Enabled());
    }
}

// A J-52 continuation is passed over by the generic reader only when its 15/1 is blank: one with a
// movement code there is a record of its own, looked up and counted; Bradesco passes over every
// J-52. The item is the number its digits form: the generic reader shows those digits with their
// leading zeros and finds nothing without digits; Bradesco shows the number and looks up 0.
TEST_F(RetornoCNAB240, ContinuationsAndItemTexts)
{
    // A segment J that matches: the name is at 62, the amount of 200,00 at 153 and the item 1002
    // at 183.
    const QByteArray j = registro('3', 'J', {{18, "341"}, {62, "CEDENTE"}, {92, "10032025"}, {145, "10032025"},
                                            {153, "000000000020000"}, {183, "1002"}, {231, "00"}});
    // The two continuations differ at 15. The first has a movement code there but no item number,
    // so where it is looked up it finds nothing and still uses up an ID.
    const QByteArray j52Marcado = registro('3', 'J', {{15, "0"}, {18, "52"}, {231, "00"}});
    // This one is blank at 15 and carries the number of a real item, so a reader that did not pass
    // over it would show a row too many.
    const QByteArray j52 = registro('3', 'J', {{18, "52"}, {183, "1003"}, {231, "00"}});
    const QString caminho = grava(arquivo({segmentoA("1001", "00"), j, j52Marcado, j52, segmentoA("0001003A", "00"), segmentoA("ABC", "00")}));
    struct Caso {
        const char* nome;
        void (*leitor)(TF_Processar_Retorno**);
        const char* ids;
        const char* numeros;
    };
    // For the generic reader the marked continuation takes ID 3, so the item 0001003 becomes row
    // 4; for Bradesco no continuation counts and the same item is row 3. The last record, ABC,
    // gives no row in either, as there is no item 0 yet.
    const Caso casos[] = {
        {"generic", &bank_returns::ProcessarRetornoCNAB240, "1,2,4", "1001,1002,0001003"},
        {"Bradesco", &bank_returns::ProcessarRetornoBradescoCNAB240, "1,2,3", "1001,1002,1003"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        processa(caminho, c.leitor);
        EXPECT_EQ(coluna("ID").join(u','), QLatin1String(c.ids));
        EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(u','), QLatin1String(c.numeros));
        EXPECT_EQ(coluna("VALOR_PAGAMENTO").join(u','), QStringLiteral("100,200,100"));
        EXPECT_EQ(coluna("CAMPO_TOTAL").at(1), QStringLiteral("341/CEDENTE"));
    }
    // Bradesco looks up item 0 for a text without digits, and shows 0 when one is there.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET SEQUENCIAL_ITEM_PAGAMENTO = 0 "
                                 "WHERE SEQUENCIAL_ITEM_PAGAMENTO = 1001"));
    // Item 1001 has just been renumbered to 0, so a lookup of 0 now finds a row. The generic
    // reader then gets the same file and must still find nothing, because it makes no number from
    // a text without digits.
    processa(grava(arquivo({segmentoA("ABC", "00")})), &bank_returns::ProcessarRetornoBradescoCNAB240);
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(u','), QStringLiteral("0"));
    processa(tela->Edit2->Text(), &bank_returns::ProcessarRetornoCNAB240);
    EXPECT_TRUE(linhas().isEmpty());

    // The writers put "T" before a transfer's key ("D" before a payable item's): a transfer whose
    // key is also a payable item's number is never taken for that item's payment.
    const QString transferencia = grava(arquivo({segmentoA("T1002", "00"), segmentoA("D1003", "00")}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The transfer T1002 is counted but not matched, although payable item 1002 exists. The
        // row of D1003 therefore has ID 2 and title 503.
        processa(transferencia, c.leitor);
        EXPECT_EQ(coluna("ID").join(u','), QStringLiteral("2"));
        EXPECT_EQ(coluna("NUMERO_TITULO").join(u','), QStringLiteral("503"));
    }
}

// Real: the item is the trimmed text as a number (a letter in it matches nothing), a segment A's
// amount and payment date are at 120/15 and 94/8, "BD" accepts without marking a scheduling.
TEST_F(RetornoCNAB240, RealItemsAmountsAndCodes)
{
    // The first record shows that no digits are picked out of 0001001A: it gives no row, only an
    // ID used up. In the second, the field at 155 is blank, so a payment date taken from there
    // would be missing.
    processa(grava(arquivo({segmentoA("0001001A", "00"),
                            segmentoA("1001", "BD", {{94, "07032025"}, {120, "000000000012345"}, {155, "        "}})})),
             &bank_returns::ProcessarRetornoReal);
    // The date at 94 fills both the due date and the payment date, and the digits 12345 at 120
    // give 123,45 in both amounts.
    EXPECT_EQ(texto(linhas()),
              texto(QStringList{"2|OK|1001|501|501|FORNECEDOR DE TESTE|341/01234-/12345-6|123,45|123,45|07/03/2025|07/03/2025|1|BD"}));
    EXPECT_EQ(coluna("AGENDAMENTO").join(u','), QString());
    EXPECT_EQ(tela->RetornoAgendamento, 0);
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // A segment O of a Real barcode carries the agency and account at 38/4 and 42/7; another
    // bank's shows the name.
    auto o = [](const QByteArray& banco, const QByteArray& item) {
        // Builds a segment O with the item at 123, the due date at 92, the payment date at 100 and
        // the amount at 108; 8743 is 87,43.
        return registro('3', 'O', {{18, banco}, {38, "1234"}, {42, "0056789"}, {62, "CONCESSIONARIA"}, {92, "15032025"},
                                   {100, "10032025"}, {108, "000000000008743"}, {123, item}, {231, "00"}});
    };
    processa(grava(arquivo({o("356", "1008"), o("341", "1009")})), &bank_returns::ProcessarRetornoReal);
    // The account is shown as a number, so 0056789 appears as 56789. The two records differ only
    // in the bank of the barcode and the item, so the bank alone decides between account and name.
    EXPECT_EQ(texto(linhas()), texto(QStringList{"1|OK|1008|508|508|CONCESSIONARIA|356/1234-/56789-|87,43|87,43|15/03/2025|10/03/2025|1|00",
                                                 "2|OK|1009|509|509|CONCESSIONARIA|341/CONCESSIONARIA|87,43|87,43|15/03/2025|10/03/2025|1|00"}));
}

// Santander: a remittance is refused at its header, leaving the screen as it was; a segment I takes
// its name and amounts from its own places; a file without any "00" is no payment confirmation.
TEST_F(RetornoCNAB240, SantanderRefusalSegmentIAndAFileWithoutPayments)
{
    // The button is enabled and the flag cleared beforehand, to tell what the refused file changes
    // from what it leaves alone.
    tela->b_processa->SetEnabled(true);
    tela->RetornoAgendamento = 0;
    {
        ui::TScopedDialogs dialogs;
        dialogs->ExpectMessageContaining(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), ui::mrOk);
        QByteArray remessa = arquivo({segmentoA("1001", "00")});
        // Index 142 is position 143, where arquivo() writes "2" for a return; "1" makes the file a
        // remittance.
        remessa[142] = '1';
        EXPECT_THROW(processa(grava(remessa), &bank_returns::ProcessarRetornoSantander), EAbort);
        // Confirms that the message box was really shown, since the abort could otherwise have
        // come from somewhere else.
        EXPECT_EQ(dialogs->PendingCount(), 0);
    }
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(tela->b_processa->Enabled());
    // The flag was 0 before the call: the reader has already set it to 1 by the time it refuses
    // the header, while the button keeps its state.
    EXPECT_EQ(tela->RetornoAgendamento, 1);

    // The name has 40 characters at 33, longer than the column of 26, so both the supplier and the
    // text after "341/" end at Z. The amount is at 113, the date at 128 and the item at 136.
    const QByteArray i = registro('3', 'I', {{33, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"}, {113, "000000000012345"},
                                            {128, "10032025"}, {136, "1002"}, {231, "00"}});
    processa(grava(arquivo({i})), &bank_returns::ProcessarRetornoSantander);
    EXPECT_EQ(texto(linhas()),
              texto(QStringList{"1|OK|1002|502|502|ABCDEFGHIJKLMNOPQRSTUVWXYZ|341/ABCDEFGHIJKLMNOPQRSTUVWXYZ|123,45|123,45|10/03/2025|10/03/2025|1|00"}));
    EXPECT_EQ(tela->RetornoAgendamento, 0);
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // A marker text: without any "00" in the file the reader does not touch the label, so the
    // marker must still be there at the end.
    tela->Label8->SetCaption(QStringLiteral("antes"));
    processa(grava(arquivo({segmentoA("1001", "BD"), segmentoA("1002", "AE", {{155, "00000000"}})})), &bank_returns::ProcessarRetornoSantander);
    // Santander does not accept "BD", so the first row is rejected. The second has a zero payment
    // date and an empty situation, which leaves nothing after the comma.
    EXPECT_EQ(coluna("SITUACAO").join(u','), QStringLiteral("REJEITADO,"));
    EXPECT_EQ(tela->RetornoAgendamento, 1);
    EXPECT_FALSE(tela->b_processa->Enabled());
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("antes"));
}

// HSBC: the header's 181/1 says a scheduling check (1) or a payment confirmation; amounts of a
// whole part and two cents digits; a transfer batch (service type "50") matches transfer items.
TEST_F(RetornoCNAB240, HsbcSchedulingsAmountsAndTransfers)
{
    // digito is the header flag that decides how the codes are judged, and servico the service
    // type of the lote, "20" unless a test asks for transfers.
    auto hsbc = [](char digito, const QList<QByteArray>& detalhes, const QByteArray& servico = "20") {
        QByteArray a = registro('0', ' ', {{143, "2"}, {181, QByteArray(1, digito)}}) + "\r\n"
                       + registro('1', ' ', {{10, servico}, {12, "01"}}) + "\r\n";
        for (const QByteArray& d : detalhes)
            a += d + "\r\n";
        return a + registro('5', ' ', {}) + "\r\n" + registro('9', ' ', {}) + "\r\n";
    };
    // The whole part is 11 digits at 122 and the cents follow at 133: 00000000123 and 45 make
    // 123,45. The item is padded to 20 characters, so it covers the whole field.
    auto a = [](const QByteArray& item, const QByteArray& codigo) {
        return segmentoA(item, codigo, {{74, item.leftJustified(20, ' ')}, {122, "00000000123"}, {133, "45"}});
    };
    // In a scheduling check "BD" is the good answer. With both records accepted there is nothing
    // to process, so the button is disabled.
    processa(grava(hsbc('1', {a("1001", "BD"), a("1002", "BD")})), &bank_returns::ProcessarRetornoHSBC);
    EXPECT_EQ(coluna("SITUACAO").join(u','), QStringLiteral("OK,OK"));
    // The comma is both the decimal sign and the separator here: the text holds two amounts of
    // 123,45.
    EXPECT_EQ(coluna("VALOR_PAGAMENTO").join(u','), QStringLiteral("123,45,123,45"));
    EXPECT_EQ(coluna("DATA_PAGAMENTO").join(u','), QStringLiteral("10/03/2025,10/03/2025"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO").join(u','), QStringLiteral("20,20"));
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Consistência de Arquivo"));
    EXPECT_EQ(tela->RetornoAgendamento, 1);
    EXPECT_FALSE(tela->b_processa->Enabled());

    // With the same header flag, "00" is a rejection, and one rejected record is enough to enable
    // the button.
    processa(grava(hsbc('1', {a("1001", "BD"), a("1002", "00")})), &bank_returns::ProcessarRetornoHSBC);
    EXPECT_EQ(coluna("SITUACAO").join(u','), QStringLiteral("OK,REJEITADO"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // The same two records under the other header flag: the verdicts change places, since "00" is
    // now the accepted code.
    processa(grava(hsbc('0', {a("1001", "BD"), a("1002", "00")})), &bank_returns::ProcessarRetornoHSBC);
    EXPECT_EQ(coluna("SITUACAO").join(u','), QStringLiteral("REJEITADO,OK"));
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // Service type "50" sends the lookup to the transfer items. The row has type T, shows the
    // transfer's number as its title and 0 as the modality.
    processa(grava(hsbc('0', {a("7001", "00")}, "50")), &bank_returns::ProcessarRetornoHSBC);
    EXPECT_EQ(coluna("TIPO").join(u','), QStringLiteral("T"));
    EXPECT_EQ(coluna("NUMERO_TITULO").join(u','), QStringLiteral("7001"));
    EXPECT_EQ(coluna("ID_TITULO_PAGAR_MODALIDADE").join(u','), QStringLiteral("0"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO").join(u','), QStringLiteral("50"));

    // A flag that is no digit, and an empty file, whose header has no flag at all.
    for (const QByteArray& conteudo : {hsbc('X', {a("1001", "00")}), QByteArray()}) {
        // Enabled before each pass, so that the disabled button must come from the failed reading.
        tela->b_processa->SetEnabled(true);
        try {
            processa(grava(conteudo), &bank_returns::ProcessarRetornoHSBC);
            ADD_FAILURE() << "a header flag that is no digit was read";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro na linha 1 do arquivo retorno: "))) << e.message().toStdString();
        }
        EXPECT_TRUE(linhas().isEmpty());
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
}

// Every other bank's demo return, cut and changed, through its reader.
TEST_F(RetornoCNAB240, FuzzedDemoReturnsOfEveryReader)
{
    // Each stored return is paired with the reader of its layout. The readers of the last three
    // files are used nowhere else in these tests, so their layouts are checked here only for clean
    // errors and an unchanged database, not for the rows they give.
    const std::pair<const char*, void (*)(TF_Processar_Retorno**)> demos[] = {
        {"brasil_541.RET", &bank_returns::ProcessarRetornoCNAB240},
        {"cnab240_621.RET", &bank_returns::ProcessarRetornoCNAB240},
        {"bradesco_cnab240_521.RET", &bank_returns::ProcessarRetornoBradescoCNAB240},
        {"real_581.RET", &bank_returns::ProcessarRetornoReal},
        {"santander_561.RET", &bank_returns::ProcessarRetornoSantander},
        {"hsbc_661.RET", &bank_returns::ProcessarRetornoHSBC},
        {"bradesco_pagfor_641.RET", &bank_returns::ProcessarRetornoBradesco},
        {"safra_701.RET", &bank_returns::ProcessarRetornoSafra},
        {"unibanco_681.RET", &bank_returns::ProcessarRetornoUnibanco},
    };
    // A fatal failure ends only the call for that one file, and the remaining readers are still
    // tried. Each file starts again from the same seed, so its variants do not depend on the files
    // before it.
    for (const auto& [demo, leitor] : demos)
        embaralha(demo, leitor, 300, 20250310);
}
