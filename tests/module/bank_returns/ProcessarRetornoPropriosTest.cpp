// The payment returns in the banks' own layouts (Bradesco PAGFOR, Safra, Unibanco) read into the
// host's return-confirmation screen on the demo database with its PAGFOR variant.

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "module/bank_returns/U_ProcessarRetornoBradesco.h"
#include "module/bank_returns/U_ProcessarRetornoSafra.h"
#include "module/bank_returns/U_ProcessarRetornoUnibanco.h"
#include "module/payments/RemessaPagamento.h"
#include "platform/base/Clock.h"
#include "platform/db/Engine.h"
#include "platform/db/Field.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/payments/RemessaTestDatabase.h"
#include "tests/support/RetornoFicticio.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quira;

namespace {

using Leitor = void (*)(TF_Processar_Retorno**);
using Banco = QByteArray (*)(const QByteArray&, const QMap<QByteArray, QByteArray>&);
using Escritor = void (*)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);

// A file that cannot be opened reads as an empty array, not as an error, so a wrong path shows up
// as a failed comparison with non-empty contents.
QByteArray le(const QString& caminho)
{
    // `f` closes itself when it goes out of scope, so the file is free again for the next user of
    // the path.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A line of `tamanho` blanks with the given texts at their places.
QByteArray linha(int tamanho, std::initializer_list<std::pair<int, QByteArray>> campos)
{
    // Places count from 1, as in a bank's record layout, so {68, "1"} sets byte 67 of the array. A
    // later field overwrites an earlier one where they overlap.
    QByteArray l(tamanho, ' ');
    for (const auto& [inicio, texto] : campos)
        l.replace(inicio - 1, texto.size(), texto);
    // Replacing past the end lengthens the array, so a text that overruns the record is cut here
    // and the line keeps its fixed length.
    return l.left(tamanho);
}

QByteArray arquivo(const QByteArray& cabecalho, const QList<QByteArray>& linhas, const QByteArray& trailer)
{
    QByteArray a = cabecalho + "\r\n";
    for (const QByteArray& l : linhas)
        a += l + "\r\n";
    // Tests for a null array, not an empty one: passing QByteArray() leaves the trailer out, while
    // a non-null empty text would still add a blank last line.
    return trailer.isNull() ? a : a + trailer + "\r\n";
}

// Turns the rows into standard strings, so that a failed comparison prints them as readable text.
std::vector<std::string> texto(const QStringList& l)
{
    std::vector<std::string> r;
    for (const QString& s : l)
        r.push_back(s.toStdString());
    return r;
}

// Every test drives a reader the same way: write a file, put its path on the screen, call the
// reader, then look at Q_Retorno, the label, the flag and the button. SetUp fixes the clock before
// it creates the screen, and TearDown undoes both so that no later test inherits the fixed time.
struct RetornoProprio : ::testing::Test {
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        tela = new TF_Processar_Retorno(nullptr);
    }
    void TearDown() override
    {
        tela->Free();
        Clock::reset();
    }

    // Writes the contents to a file and returns its path. Closing happens in the destructor of `f`
    // on return, which flushes the bytes before a reader opens the path.
    QString grava(const QByteArray& conteudo)
    {
        const QString caminho = test::makeTempDir() + QStringLiteral("/retorno.RET");
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // The readers take the path from Edit2 and receive the address of the screen pointer, so the
    // text has to be set first. Exceptions pass through to the caller, which either checks them
    // with EXPECT_THROW or turns them into text with `erro`.
    void processa(const QString& caminho, Leitor leitor)
    {
        tela->Edit2->SetText(caminho);
        leitor(&tela);
    }

    // Collects one field over all rows, in order, joined by commas. An empty result can mean no
    // row or one row with an empty field, so tests that need to prove there is no row use `linhas`
    // instead. The cursor goes back to the first row afterwards.
    QString coluna(const char* nome)
    {
        QStringList r;
        db::Dataset& q = *tela->Q_Retorno;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QLatin1String(nome))->AsString();
        q.First();
        return r.join(u',');
    }

    // Each row as ID|SITUACAO|TIPO|NUMERO_PAGAMENTO|NUMERO_TITULO|ID_TITULO_PAGAR_MODALIDADE|CGC|
    // FORNECEDOR|CAMPO_TOTAL|VALOR_DOCUMENTO|VALOR_PAGAMENTO|DATA_VENCIMENTO|DATA_PAGAMENTO|
    // TIPO_DOCUMENTO|FORMA_PAGAMENTO|IR1 to IR5|CODIGO_BANCO|PROCESSAR.
    QStringList linhas()
    {
        // Walks the dataset from first to last, so it moves the screen's cursor and puts it back
        // on the first row. The five IR codes are joined by commas inside one piece, which is why
        // a row with a single code ends in "BW,,,,||": four empty codes, then an empty bank and an
        // empty PROCESSAR.
        QStringList r;
        db::Dataset& q = *tela->Q_Retorno;
        // Reads from whichever row is current when it is called, so it has to be used inside the
        // loop.
        auto s = [&q](const char* c) { return q.FieldByName(QLatin1String(c))->AsString(); };
        for (q.First(); !q.Eof(); q.Next())
            r << QStringList{s("ID"), s("SITUACAO"), s("TIPO"), s("NUMERO_PAGAMENTO"), s("NUMERO_TITULO"),
                             s("ID_TITULO_PAGAR_MODALIDADE"), s("CGC"), s("FORNECEDOR"), s("CAMPO_TOTAL"), s("VALOR_DOCUMENTO"),
                             s("VALOR_PAGAMENTO"), s("DATA_VENCIMENTO"), s("DATA_PAGAMENTO"), s("TIPO_DOCUMENTO"),
                             s("FORMA_PAGAMENTO"), QStringList{s("IR1"), s("IR2"), s("IR3"), s("IR4"), s("IR5")}.join(u','),
                             s("CODIGO_BANCO"), s("PROCESSAR")}
                     .join(u'|');
        q.First();
        return r;
    }

    // The error a file ends with; empty when it is read to the end.
    QString erro(const QByteArray& conteudo, Leitor leitor)
    {
        // Catches the platform's Exception family and puts the class name in front of the message,
        // so a comparison checks the type of the error as well as its text.
        try {
            processa(grava(conteudo), leitor);
        } catch (const Exception& e) {
            return e.className() + QStringLiteral(": ") + e.message();
        }
        return {};
    }

    // Being a member, it exists before SetUp creates the screen and is destroyed after TearDown
    // has freed it.
    test::RemessaTestDatabase banco{QString(), 501, QStringLiteral("bradesco_pagfor")};
    // Created without an owner, so the fixture has to free it itself.
    TF_Processar_Retorno* tela = nullptr;
};

// ---- Bradesco PAGFOR ----

QByteArray cabecalhoPagfor(char flag68, char flag106 = '1')
{
    // Place 68 tells schedulings ('1') from payments ('2'). Place 106 tells a return ('1') from a
    // remittance ('0'), which the reader refuses.
    return linha(500, {{1, "0"}, {68, QByteArray(1, flag68)}, {106, QByteArray(1, flag106)}});
}

// Built at start-up by `linha`, and shared by the PAGFOR tests as the closing line.
const QByteArray TrailerPagfor = linha(500, {{1, "9"}});

// A transaction line of item 641 (a credit in a Bradesco account), paid on 10/12/2026, with its
// occurrence codes; `mais` overwrites.
QByteArray pagfor(const QByteArray& codigos, std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    // Each amount is split into whole units and two digits of cents: 195 with 203 for the
    // document, 205 with 218 for the payment. "00001234" and "56" therefore read as 1234,56. Dates
    // are year first. Place 120 holds the kind letter followed by the item number, and 264 the
    // form of payment, which makes the line a boleto when it is "30".
    QByteArray l = linha(500, {{1, "1"}, {2, "2"}, {3, "064064164000165"}, {18, "CONSTRUTORA HORIZONTE LTDA"}, {96, "237"},
                               {99, "02345"}, {104, "0"}, {105, "0000000641237"}, {118, "8 "}, {120, "D641"},
                               {166, "20261210"}, {195, "00003150"}, {203, "00"}, {205, "0000000003150"}, {218, "00"},
                               {250, "01"}, {264, "01"}, {266, "20261210"}, {279, codigos}, {416, "4410-1/2025"}});
    // The overrides come after the defaults, the codes included, and replace as many bytes as they
    // bring. A shorter text leaves the tail of the default behind, so callers pad with blanks
    // where that matters. Nothing cuts the line again, so an override must stay within the 500
    // bytes.
    for (const auto& [inicio, texto] : mais)
        l.replace(inicio - 1, texto.size(), texto);
    return l;
}

// The header's flag, the three acceptance rules and what they leave on the screen.
TEST_F(RetornoProprio, PagforDecisionsByTheHeadersFlag)
{
    struct Caso {
        const char* nome;
        char flag;
        QList<QByteArray> linhas;
        const char* situacoes;
        int agendamento;
        const char* rotulo;
        bool processa;
    };
    // The same code is judged by the header's flag: BD is accepted as a scheduling and rejected as
    // a payment. The button follows the outcome too: a scheduling file where all is confirmed
    // leaves nothing to process, one rejection among them makes it processable, and a payments
    // file is processable.
    const Caso casos[] = {
        {"schedulings confirmed", '1', {pagfor("BD"), pagfor("AEHA", {{120, "D642           "}})}, "OK,OK", 1,
         "Confirmação de Agendamento", false},
        {"a scheduling rejected", '1', {pagfor("BD"), pagfor("BWAE", {{120, "D642           "}})}, "OK,REJEITADO", 1,
         "Confirmação de Agendamento", true},
        {"payments", '2',
         {pagfor("BD"), pagfor("AEBW", {{120, "D642           "}}), pagfor("HF", {{120, "D643           "}})},
         "REJEITADO,OK,OK", 2, "Confirmação de Pagamentos", true},
        {"no payment date", '1', {pagfor("AE", {{266, "00000000"}})}, "", 1, "Confirmação de Agendamento", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts from the opposite of the wanted state, so the check passes just when the reader
        // itself has set the button.
        tela->b_processa->SetEnabled(!c.processa);
        processa(grava(arquivo(cabecalhoPagfor(c.flag), c.linhas, TrailerPagfor)), &bank_returns::ProcessarRetornoBradesco);
        EXPECT_EQ(coluna("SITUACAO"), QLatin1String(c.situacoes));
        EXPECT_EQ(tela->RetornoAgendamento, c.agendamento);
        EXPECT_EQ(tela->Label8->Caption(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(tela->b_processa->Enabled(), c.processa);
    }
    // Looks at what the last case left: a payment date of eight zeros is read as no date.
    EXPECT_EQ(coluna("DATA_PAGAMENTO"), QString());

    // A remittance is refused before any row, the screen left as it was.
    tela->RetornoAgendamento = 7;
    // Runs with the button on and off, because a single starting state could not tell "left alone"
    // from "set to that value". The flag of 7 serves the same end, being neither of the values the
    // header gives.
    for (bool habilitado : {true, false}) {
        tela->b_processa->SetEnabled(habilitado);
        // The expected message is queued before the call, and the pending count of zero afterwards
        // proves that it was shown.
        ui::TScopedDialogs dialogs;
        dialogs->ExpectMessageContaining(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), ui::mrOk);
        EXPECT_THROW(processa(grava(arquivo(cabecalhoPagfor('1', '0'), {pagfor("BD")}, TrailerPagfor)),
                              &bank_returns::ProcessarRetornoBradesco),
                     EAbort);
        EXPECT_EQ(dialogs->PendingCount(), 0);
        EXPECT_TRUE(linhas().isEmpty());
        EXPECT_EQ(tela->b_processa->Enabled(), habilitado);
        EXPECT_EQ(tela->RetornoAgendamento, 7);
    }

    // A flag that is no digit, an empty file: the conversion error on line 1, no row.
    for (const QByteArray& ruim : {arquivo(cabecalhoPagfor('X'), {pagfor("BW")}, TrailerPagfor), QByteArray()}) {
        // Unlike a refusal, a conversion error switches the button off, so it is switched on first
        // to make the change visible.
        tela->b_processa->SetEnabled(true);
        EXPECT_EQ(erro(ruim, &bank_returns::ProcessarRetornoBradesco),
                  QStringLiteral("EConvertError: Erro na linha 1 do arquivo retorno: '%1' is not a valid integer value")
                      .arg(ruim.isEmpty() ? QString() : QStringLiteral("X")));
        EXPECT_TRUE(linhas().isEmpty());
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
}

// What each kind of line matches and shows: a payable item by 121/15, a boleto by its tracking
// code and the item that pays its instruction, a transfer, another kind by 120/16; the amounts of
// two places, the dates, the file's own title text; no bank of occurrences.
TEST_F(RetornoProprio, PagforLinesAndTheirLookups)
{
    // The tracking code takes the place of the kind letter and item number, and form "30" marks
    // the line as a boleto. It leads to instruction 647, and from there to the item that pays it.
    const QByteArray boleto = pagfor("BW", {{120, "2025030700006470"}, {264, "30"}});
    // One line for each way of matching. The fifth, D999, matches no item; the last has a title
    // longer than the 26 characters that are kept.
    const QList<QByteArray> linhas_{
        pagfor("BW", {{195, "00001234"}, {203, "56"}, {166, "20261220"}, {205, "0000000001234"}, {218, "50"}}),
        boleto,
        pagfor("BW", {{120, "T650           "}, {250, "  "}}),
        pagfor("BW", {{120, "0000000000000642"}}),
        pagfor("BW", {{120, "D999           "}}),
        pagfor("BW", {{416, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}}),
    };
    // A complete transaction line stands where the trailer belongs. It yields no row, which shows
    // that the reader leaves out the last line whatever it contains.
    const QString caminho = grava(arquivo(cabecalhoPagfor('2'), linhas_, pagfor("BW")));
    processa(caminho, &bank_returns::ProcessarRetornoBradesco);
    // IDs follow the lines of the file, not the rows shown: D999 gives no row but uses up 5, so
    // the next row is 6. The transfer has no payable behind it, so its modality is 0, and its
    // blanked place 250 leaves the document type empty. The line without a kind letter keeps its
    // zeros as the payment number.
    const QStringList esperado{
        "1|OK|D|641|4410-1/2025|641|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|1234,56|1234,5|20/12/2026|10/12/2026|1|1|BW,,,,||",
        "2|OK|X|647|4410-1/2025|647|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|3150|3150|10/12/2026|10/12/2026|1|30|BW,,,,||",
        "3|OK|T|650|4410-1/2025|0|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|3150|3150|10/12/2026|10/12/2026||1|BW,,,,||",
        "4|OK|X|0000000000000642|4410-1/2025|642|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|3150|3150|10/12/2026|10/12/2026|1|1|BW,,,,||",
        "6|OK|D|641|ABCDEFGHIJKLMNOPQRSTUVWXYZ|641|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|3150|3150|10/12/2026|10/12/2026|1|1|BW,,,,||",
    };
    EXPECT_EQ(texto(linhas()), texto(esperado));

    // The boleto's instruction carried by no item: the row stays, its item "0"; the host's query
    // is left open on the instruction.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET ID_TITULO_PAGAR_MODALIDADE = NULL WHERE SEQUENCIAL_ITEM_PAGAMENTO = 647"));
    // The tracking code still leads to instruction 647, but the search for the item now comes back
    // empty. The two columns therefore part: 0 for the item, 647 for the instruction.
    processa(grava(arquivo(cabecalhoPagfor('2'), {boleto}, TrailerPagfor)), &bank_returns::ProcessarRetornoBradesco);
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO"), QStringLiteral("0"));
    EXPECT_EQ(coluna("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("647"));
    EXPECT_TRUE(tela->Q_LocalizaPagamento->Active());

    // An amount that is no number ends the job on its line; the rows before stay.
    EXPECT_EQ(erro(arquivo(cabecalhoPagfor('2'), {pagfor("BW"), pagfor("BW", {{203, "5X"}})}, TrailerPagfor),
                   &bank_returns::ProcessarRetornoBradesco),
              QStringLiteral("EConvertError: Erro na linha 3 do arquivo retorno: '5X' is not a valid integer value"));
    EXPECT_EQ(coluna("ID"), QStringLiteral("1"));
}

// ---- Safra ----

QByteArray cabecalhoSafra(char flag = '2')
{
    // Place 2 tells a return ('2') from a remittance ('1').
    return linha(400, {{1, "0"}, {2, QByteArray(1, flag)}});
}

const QByteArray TrailerSafra = linha(400, {{1, "9"}});

// A payment line of item 701 of kind L, main code "01", paid on 17/12/2026; `mais` overwrites.
QByteArray safra(std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    // Amounts are 13 digits with the last two as cents: "0000000320000" is 3200,00. Dates are day,
    // month and two-digit year. The item number fills 24 places, zero-padded. Place 108 is the
    // kind letter, with the main code in the two places after it.
    QByteArray l = linha(400, {{1, "1"}, {38, "D"}, {39, "000000000000000000000701"}, {63, "34567890000130"}, {80, "NF70101"},
                               {108, "L01"}, {147, "101226"}, {153, "0000000320000"}, {218, "0000000319000"}, {247, "341"},
                               {250, "0001234"}, {260, "0000070101"}, {296, "METALURGICA SAFIRA LTDA"}, {385, "171226"}});
    // Applied last and in order, so an override of 108 alone changes the kind and keeps the code
    // "01" that follows it.
    for (const auto& [inicio, texto] : mais)
        l.replace(inicio - 1, texto.size(), texto);
    return l;
}

// Each line varies one thing: the kind letter, the codes, or the way the item number is found. The
// kind decides where bank, amount and payment date are taken from, so the overrides also fill the
// places that belong to that kind.
TEST_F(RetornoProprio, SafraKindsCodesAndItems)
{
    // The second and third lines share code 12 and "AB" and differ from place 169 on: blanks there
    // give OK, more codes give REJEITADO. The 105 blanks run to place 273 and so also wipe the
    // paid amount and the bank details, which is why that row shows 0 and "//".
    const QList<QByteArray> linhas_{
        safra(),
        safra({{109, "12"}, {166, "AB "}, {169, QByteArray(105, ' ')}}),
        safra({{109, "12"}, {166, "AB "}, {169, "ABCDEFGHI"}}),
        safra({{108, "C"}, {127, "341"}, {346, "0001234"}, {353, "0000056789"}, {147, "150324"}}),
        safra({{108, "K11"}}),
        safra({{108, "A"}}),
        safra({{108, "K"}, {358, "0000000012345"}, {371, "161226"}}),
        safra({{38, "T"}, {39, "000000000000000000000000"}, {121, "000000000000707"}}),
        safra({{39, "000000000000000000012345"}}),
        safra({{39, "999999999999999999999999"}}),
        safra({{39, "00000000000000000000070X"}}),
        safra({{108, "X"}}),
    };
    // Gives item 702 a number that differs from its modality, so the row "12345 ... 702" proves
    // that each column comes from its own source.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET SEQUENCIAL_ITEM_PAGAMENTO = 12345 WHERE SEQUENCIAL_ITEM_PAGAMENTO = 702"));
    tela->RetornoAgendamento = 0;
    tela->Label8->SetCaption(QStringLiteral("antes"));
    processa(grava(arquivo(cabecalhoSafra(), linhas_, TrailerSafra)), &bank_returns::ProcessarRetornoSafra);
    // IDs 5, 6, 10 and 11 are missing: K with code 11, kind A, a 24-digit number that matches
    // nothing and a number with a letter in it give no row and raise no error. Kind C has no
    // separate paid amount here and repeats the document's 3200. Kind K reads its own amount and
    // date, so 12345 becomes 123,45 paid on 16/12/2026. Kind X keeps its row with zero amounts and
    // no decision.
    const QStringList esperado{
        "1|OK|D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA|341/0001234/70101|3200|3190|10/12/2026|17/12/2026|0|0|00,00,00,00,00||",
        "2|OK|D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA|//|3200|0|10/12/2026|17/12/2026|0|0|12,AB,00,00,00||",
        "3|REJEITADO|D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA|341/0001234/70101|3200|3190|10/12/2026||0|0|12,AB,ABC,DEF,GHI||",
        "4||D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA|341/0001234/56789|3200|3200|15/03/2024||0|0|00,00,00,00,00||",
        "7|OK|D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA|/METALURGICA SAFIRA LTDA|123,45|123,45|10/12/2026|16/12/2026|0|0|00,00,00,00,00||",
        "8|OK|X|0|NF70101|0|34567890000130|METALURGICA SAFIRA LTDA|341/0001234/70101|3200|3190|10/12/2026|17/12/2026|0|0|00,00,00,00,00||",
        "9|OK|D|12345|NF70101|702|34567890000130|METALURGICA SAFIRA LTDA|341/0001234/70101|3200|3190|10/12/2026|17/12/2026|0|0|00,00,00,00,00||",
        "12||D|701|NF70101|701|34567890000130|METALURGICA SAFIRA LTDA||0|0|10/12/2026||0|0|00,00,00,00,00||",
    };
    EXPECT_EQ(texto(linhas()), texto(esperado));
    // Empty for the line whose bank was blanked, and for kinds K and X, which show no bank.
    EXPECT_EQ(coluna("BANCO"), QStringLiteral("341,,341,341,,341,341,"));
    // This reader leaves the flag and the label as it found them, so whatever an earlier job set
    // is still in force.
    EXPECT_EQ(tela->RetornoAgendamento, 0);
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("antes"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // RetornoAgendamento left at 1 by an earlier job keeps the confirmation from being processed.
    tela->RetornoAgendamento = 1;
    // The line is the same accepted payment as before; the flag alone turns the button from on to
    // off. Callers that read several files have to mind the order, or reset the flag between them.
    processa(grava(arquivo(cabecalhoSafra(), {safra()}, TrailerSafra)), &bank_returns::ProcessarRetornoSafra);
    EXPECT_EQ(coluna("SITUACAO"), QStringLiteral("OK"));
    EXPECT_FALSE(tela->b_processa->Enabled());
}

// A remittance is refused; a damaged amount ends the job naming its line (never a payment of
// 0,00), a blank one is 0.
TEST_F(RetornoProprio, SafraRefusalAndAmounts)
{
    // A refusal comes before the reader touches the button, so it has to be still on afterwards.
    tela->b_processa->SetEnabled(true);
    {
        ui::TScopedDialogs dialogs;
        dialogs->ExpectMessageContaining(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), ui::mrOk);
        EXPECT_THROW(processa(grava(arquivo(cabecalhoSafra('1'), {safra()}, TrailerSafra)), &bank_returns::ProcessarRetornoSafra), EAbort);
        EXPECT_EQ(dialogs->PendingCount(), 0);
    }
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(tela->b_processa->Enabled());

    // Thirteen blanks in both amounts count as zero and raise no error, unlike a letter among the
    // digits.
    processa(grava(arquivo(cabecalhoSafra(), {safra({{153, "             "}, {218, "             "}})}, TrailerSafra)),
             &bank_returns::ProcessarRetornoSafra);
    EXPECT_EQ(coluna("VALOR_DOCUMENTO") + u'/' + coluna("VALOR_PAGAMENTO"), QStringLiteral("0/0"));
    for (int lugar : {153, 218}) {
        SCOPED_TRACE(lugar);
        EXPECT_EQ(erro(arquivo(cabecalhoSafra(), {safra(), safra({{lugar, "12A4567890123"}})}, TrailerSafra),
                       &bank_returns::ProcessarRetornoSafra),
                  QStringLiteral("EConvertError: Erro na linha 3 do arquivo retorno: '12A4567890123' is not a valid integer value"));
        EXPECT_EQ(coluna("ID"), QStringLiteral("1"));
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
    // An unmatched line is never converted.
    processa(grava(arquivo(cabecalhoSafra(), {safra({{39, "000000000000000000009999"}, {153, "12A4567890123"}})}, TrailerSafra)),
             &bank_returns::ProcessarRetornoSafra);
    // The lookup comes before the conversion, so the damaged amount of item 9999 raises nothing.
    // An exception here would fail the test, since `processa` lets it through.
    EXPECT_TRUE(linhas().isEmpty());
}

// ---- Unibanco ----

const QByteArray CabecalhoUnibanco = linha(500, {{1, "0"}});
const QByteArray TrailerUnibanco = linha(500, {{1, "9"}});

// A type "1" record of item 688 paid on 17/12/2026.
QByteArray unibanco1(std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    // Amounts are 13 digits with two as cents, so "0000000321050" is 3210,50. The paid amount at
    // 488 fills the record up to its last byte, 500, which makes it the first field lost when a
    // file is cut short.
    QByteArray l = linha(500, {{1, "1"}, {165, "FORNECEDOR X"}, {195, "0123"}, {199, "045678"}, {205, "9"}, {215, "409"},
                               {273, "0000000688"}, {376, "17"}, {378, "171226"}, {399, "101226"}, {405, "0000000320000"},
                               {488, "0000000321050"}});
    for (const auto& [inicio, texto] : mais)
        l.replace(inicio - 1, texto.size(), texto);
    return l;
}

// A type "2" record of sub-kind `subtipo`, item 681 at the sub-kind's place, paid on 17/12/2026.
QByteArray unibanco2(char subtipo, std::initializer_list<std::pair<int, QByteArray>> mais = {})
{
    // The single amount at 66 serves as both document and paid value. The two characters at 324
    // are the check digits of branch and account: "5X" gives 1234-5 and 123451-X.
    QByteArray l = linha(500, {{1, "2"}, {2, "1520"}, {6, "000681"}, {12, "3"}, {13, "RECEITA FEDERAL"}, {44, "0237"}, {48, "1234"},
                               {52, "0000123451"}, {65, QByteArray(1, subtipo)}, {66, "0000000150000"}, {100, "171226"},
                               {106, "PAPELARIA AURORA LTDA"}, {253, "101226"}, {324, "5X"}, {351, "171226"}, {376, "52"}});
    // The item number sits at 231 for sub-kind 9, at 357 for 6 and at 79 for the rest. It is
    // written before the overrides, so a test can still replace it, as {79, "682"} does.
    const int item = subtipo == '9' ? 231 : subtipo == '6' ? 357 : 79;
    l.replace(item - 1, 3, "681");
    for (const auto& [inicio, texto] : mais)
        l.replace(inicio - 1, texto.size(), texto);
    return l;
}

// The status at 376 fills PROCESSAR, and its meaning depends on the record type: 17 gives 1 in a
// type "1" record but 0 in a type "2", where 52 gives 1. An occurrence code at 384 makes the row
// REJEITADO and goes to IR1.
TEST_F(RetornoProprio, UnibancoRecordsAndDecisions)
{
    // Sub-kind 6 needs its date at 351 with the year first, so "261217" is 17/12/2026, and it
    // shows that date as the due date too. Place 334 then picks the label: 1 for DARF, 2 for GPS,
    // and 3 leaves it empty. The lines of 010175 and 010176 probe the turn of the century for
    // two-digit years.
    const QList<QByteArray> linhas_{
        unibanco1(),
        unibanco1({{376, "18"}}),
        unibanco2('0', {{384, "03"}, {376, "17"}}),
        unibanco2('6', {{334, "1"}, {351, "261217"}}),
        unibanco2('6', {{334, "2"}, {351, "261217"}, {384, "05"}}),
        unibanco2('5'),
        QByteArray("3 linha de outro tipo"),
        unibanco2('9', {{100, "000000"}}),
        unibanco2('1', {{253, "010175"}}),
        unibanco2('4', {{253, "010176"}}),
        unibanco2('6', {{334, "3"}, {351, "261217"}, {376, "00"}}),
    };
    // Set to 1 on purpose: this reader neither changes the flag nor heeds it, and enables the
    // button all the same, where Safra's would keep it off.
    tela->RetornoAgendamento = 1;
    tela->Label8->SetCaption(QStringLiteral("antes"));
    processa(grava(arquivo(CabecalhoUnibanco, linhas_, TrailerUnibanco)), &bank_returns::ProcessarRetornoUnibanco);
    // Sub-kind 5 and the type "3" line give no row and use up one ID between them, so the
    // numbering goes from 5 to 7. Year 75 becomes 2075 and 76 becomes 1976, a hundred-year window
    // that opens fifty years before the fixed clock's 2026.
    const QStringList esperado{
        "1|OK|D|0000000688|688|688||FORNECEDOR X|409/0123/45678-9/FORNECEDOR X|3200|3210,5|10/12/2026|17/12/2026|0||,,,,|409|1",
        "2||D|0000000688|688|688||FORNECEDOR X|409/0123/45678-9/FORNECEDOR X|3200|3210,5|10/12/2026||0||,,,,|409|0",
        "3|REJEITADO|D|681|681|681||PAPELARIA AURORA LTDA|237/1234-5/123451-X|1500|1500|10/12/2026||0||03,,,,|409|0",
        "4|OK|D|681|681|681||RECEITA FEDERAL|409/DARF/RECEITA FEDERAL|1500|1500|17/12/2026|17/12/2026|0||,,,,|409|1",
        "5|REJEITADO|D|681|681|681||RECEITA FEDERAL|409/GPS/RECEITA FEDERAL|1500|1500|17/12/2026||0||05,,,,|409|1",
        "7||D|681|681|681||PAPELARIA AURORA LTDA|237/PAPELARIA AURORA LTDA|1500|1500|10/12/2026||0||,,,,|409|1",
        "8|OK|D|681|681|681||PAPELARIA AURORA LTDA|237/1234-5/123451-X|1500|1500|01/01/2075|17/12/2026|0||,,,,|409|1",
        "9|OK|D|681|681|681||PAPELARIA AURORA LTDA|237/1234-5/123451-X|1500|1500|01/01/1976|17/12/2026|0||,,,,|409|1",
        "10||D|681|681|681||RECEITA FEDERAL||1500|1500|17/12/2026||0||,,,,|409|0",
    };
    EXPECT_EQ(texto(linhas()), texto(esperado));
    EXPECT_EQ(tela->RetornoAgendamento, 1);
    EXPECT_EQ(tela->Label8->Caption(), QStringLiteral("antes"));
    EXPECT_TRUE(tela->b_processa->Enabled());

    // No row at all still leaves the confirmation to process.
    tela->b_processa->SetEnabled(false);
    // One line has a sub-kind that is not shown and the other an item that does not exist, so both
    // pass without error.
    processa(grava(arquivo(CabecalhoUnibanco, {unibanco2('5'), unibanco1({{273, "0000009999"}})}, TrailerUnibanco)),
             &bank_returns::ProcessarRetornoUnibanco);
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(tela->b_processa->Enabled());
}

// ---- All three ----

// A file cut short inside an amount: the digits left are no amount (a paid record would show a
// fraction of what was paid), so the job ends on that line. Unibanco reads its last line, whose
// paid amount is the last field; a blank amount cut by the line's end stays what a blank is.
TEST_F(RetornoProprio, AnAmountCutShortByTheLinesEndEndsTheJobNamingItsLine)
{
    struct Caso {
        const char* nome;
        Leitor leitor;
        QByteArray conteudo;
        const char* erro;
    };
    // Each cut falls inside an amount. Keeping 495 bytes of the Unibanco record leaves 8 of the 13
    // digits from place 488, "00000003", which would read as 0,03 instead of 3210,50. Its file
    // ends there with no trailer, whereas the other two cut a line in the middle. The message
    // names the place and width of the field.
    const Caso casos[] = {
        {"Unibanco paid amount", &bank_returns::ProcessarRetornoUnibanco, CabecalhoUnibanco + "\r\n" + unibanco1().left(495),
         "EConvertError: Erro na linha 2 do arquivo retorno: '00000003' is not a valid integer value (the line ends inside 488/13)"},
        {"Safra kind C", &bank_returns::ProcessarRetornoSafra,
         arquivo(cabecalhoSafra(), {safra({{108, "C"}}).left(160)}, TrailerSafra),
         "EConvertError: Erro na linha 2 do arquivo retorno: '00000003' is not a valid integer value (the line ends inside 153/13)"},
        {"PAGFOR cents", &bank_returns::ProcessarRetornoBradesco,
         arquivo(cabecalhoPagfor('2'), {pagfor("BW").left(218)}, TrailerPagfor),
         "EConvertError: Erro na linha 2 do arquivo retorno: '0' is not a valid integer value (the line ends inside 218/2)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(erro(c.conteudo, c.leitor).toStdString(), c.erro);
        // The cut line must leave no half-filled row behind.
        EXPECT_TRUE(linhas().isEmpty());
    }
    // Blanks cut by the line's end are a blank amount: Safra's kind C shows 0,00.
    processa(grava(arquivo(cabecalhoSafra(), {safra({{108, "C"}, {153, "             "}}).left(160)}, TrailerSafra)),
             &bank_returns::ProcessarRetornoSafra);
    EXPECT_EQ(coluna("VALOR_PAGAMENTO"), QStringLiteral("0"));
}



// A database error in a lookup ends each reader's job naming its line, never counts as no match:
// the rows before stay, and the partial confirmation cannot be processed. The boleto's lookups
// (its tracking code, then the host's query of the item) and the transfer lookup fail the same way.
TEST_F(RetornoProprio, ADatabaseErrorInALookupEndsTheJobNamingItsLine)
{
    // The table is set aside under another name so that a view can take its name. The readers'
    // queries then run unchanged against the view.
    banco.guardaTabela(QStringLiteral("QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO"), QStringLiteral("QUIRA_FIN.ITENS_GUARDADOS"));
    // A divisor of 0 for items 642, 682 and 702, and of 1 for the others. Dividing by it keeps the
    // good items' values as they are and raises ORA-01476 when a bad item's column is evaluated,
    // so one lookup succeeds and the next fails within the same file.
    const QString zero = QStringLiteral("DECODE(SEQUENCIAL_ITEM_PAGAMENTO, 642, 0, 682, 0, 702, 0, 1)");
    banco.executa(QStringLiteral("CREATE VIEW QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO AS SELECT SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                 "SEQUENCIAL_TITULO_PAGAR / %1 SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE / %1 ID_TITULO_PAGAR_MODALIDADE, "
                                 "VALOR, RETORNO FROM QUIRA_FIN.ITENS_GUARDADOS")
                      .arg(zero));
    // No view takes this name, so a transfer lookup fails on the missing table and the error names
    // it.
    banco.guardaTabela(QStringLiteral("QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"), QStringLiteral("QUIRA_FIN.TRANSFERENCIAS_GUARDADAS"));
    struct Caso {
        const char* nome;
        Leitor leitor;
        QByteArray conteudo;
        const char* erro;
    };
    // Appears both before and after the failing line in the first case. With the ID column ending
    // at "1", it proves that reading stopped and did not skip ahead.
    const QByteArray pagfor641 = pagfor("BW");
    const Caso casos[] = {
        {"PAGFOR item", &bank_returns::ProcessarRetornoBradesco,
         arquivo(cabecalhoPagfor('2'), {pagfor641, pagfor("BW", {{120, "D642           "}}), pagfor641}, TrailerPagfor), "ORA-01476"},
        {"PAGFOR boleto", &bank_returns::ProcessarRetornoBradesco,
         arquivo(cabecalhoPagfor('2'), {pagfor641, pagfor("BW", {{120, "2025030700006470"}, {264, "30"}})}, TrailerPagfor), "ORA-01476"},
        {"PAGFOR transfer", &bank_returns::ProcessarRetornoBradesco,
         arquivo(cabecalhoPagfor('2'), {pagfor641, pagfor("BW", {{120, "T650"}})}, TrailerPagfor), "ITEM_PAGAMENTO_TRANSFERENCIA"},
        {"Safra item", &bank_returns::ProcessarRetornoSafra,
         arquivo(cabecalhoSafra(), {safra(), safra({{39, "000000000000000000000702"}})}, TrailerSafra), "ORA-01476"},
        {"Safra transfer", &bank_returns::ProcessarRetornoSafra,
         arquivo(cabecalhoSafra(), {safra(), safra({{38, "T"}, {121, "000000000000707"}})}, TrailerSafra), "ITEM_PAGAMENTO_TRANSFERENCIA"},
        {"Unibanco", &bank_returns::ProcessarRetornoUnibanco,
         arquivo(CabecalhoUnibanco, {unibanco2('0'), unibanco2('0', {{79, "682"}})}, TrailerUnibanco), "ORA-01476"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // On beforehand, so that finding it off afterwards is the reader's doing.
        tela->b_processa->SetEnabled(true);
        const QString mensagem = erro(c.conteudo, c.leitor);
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("EDatabaseError: Erro na linha 3 do arquivo retorno: "))) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QLatin1String(c.erro), Qt::CaseInsensitive)) << mensagem.toStdString();
        EXPECT_EQ(coluna("ID"), QStringLiteral("1"));
        // The dataset must be back in browse state, with no insert or edit left pending by the
        // failed line.
        EXPECT_EQ(tela->Q_Retorno->State(), db::dsBrowse);
        EXPECT_FALSE(tela->b_processa->Enabled());
    }
}

// Each demo batch as its writer writes it, answered by the bank and read back: every item with its
// number, keys and the amounts written; the demo's return file is that answer.
TEST_F(RetornoProprio, RoundTripsOfTheDemoBatches)
{
    // One full path per bank: batch number, export name, writer, stored remittance, stored return,
    // the bank's answer, reader, then the rows and screen state it should leave.
    struct Caso {
        int lote;
        const char* exportacao;
        Escritor escritor;
        const char* remessa;
        const char* retorno;
        Banco banco;
        Leitor leitor;
        QStringList esperado;
        const char* rotulo;
        int agendamento;
    };
    // Rows come back with what the files can carry. Accented capitals arrive as plain lower-case
    // letters (VINiCIUS), and the Unibanco payment number keeps the width of its record, 10 digits
    // for item 688 and 15 for the others. PAGFOR sets label and flag from its header; Safra and
    // Unibanco leave the "antes" and 0 put there before the run.
    const Caso casos[] = {
        {641, "ex_gera_pagamento_eletronico_bradesco", &payments::GeraPagamentoEletronicoBradesco, "payments/bradesco_pagfor_demo.REM",
         "bradesco_pagfor_641.RET", &test::RetornoBradescoPagfor, &bank_returns::ProcessarRetornoBradesco,
         {
             "1|OK|D|641|4410-1/2025|641|064064164000165|CONSTRUTORA HORIZONTE LTDA|237/02345-0/641237-8|3150|3150|10/03/2025|10/03/2025|1|1|BW,,,,||",
             "2|OK|D|642|RPA 642|642|642135790000034|MARCOS VINiCIUS PRADO|237/03350-2/0-|890|890|10/03/2025|10/03/2025|4|2|BW,,,,||",
             "3|OK|D|643|NF 12093|643|064064633000146|PAPELARIA CENTRAL FAVORECI|341/01500-/12345-8|1224|1200|15/03/2025|10/03/2025|4|3|BW,,,,||",
             "4|OK|D|644|LC 2025/118|644|064064455000153|ELeTRICA CAMPINAS LTDA|237/04455-5/644890-9|640|645|10/03/2025|10/03/2025|4|5|BW,,,,||",
             "5|OK|D|645|MED 03/2025|645|064064164000165|CONSTRUTORA HORIZONTE LTDA|1/03001-/998877-0|5400|5400|10/03/2025|10/03/2025|4|7|BW,,,,||",
             "6|OK|D|646|NF 88120|646|064064577000140|LABORAToRIO VIDA LTDA|341/01234-/54321-0|18900|18750|12/03/2025|10/03/2025|4|8|BW,,,,||",
             "7|OK|X|647|DUP 12101-1|647|064064312000141|DISTRIBUIDORA PAULISTA DE |341/00000-/0-|1530|1530|20/03/2025|10/03/2025|4|30|BW,,,,||",
             "8|OK|D|648|DUP 7731|648|064064455000153|ELeTRICA CAMPINAS LTDA|237/02345-0/648120-5|980|980|20/03/2025|10/03/2025|4|31|BW,,,,||",
             "9|OK|D|649|DUP 5402-3|649|064064577000140|LABORAToRIO VIDA LTDA|341/00000-/0-|0|412,35|12/03/2025|10/03/2025|4|31|BW,,,,||",
             "10|OK|T|650|TRF 10/03/641|0|011222333000262|QUIRA DEMONSTRAcaO COMeRCI|1/03001-7/55555-X|0|7500|10/03/2025|10/03/2025|1|7|BW,,,,||",
         },
         "Confirmação de Pagamentos", 2},
        {701, "ex_gera_pagamento_eletronico_safra", &payments::GeraPagamentoEletronicoSafra, "payments/safra_demo.REM", "safra_701.RET",
         &test::RetornoSafra, &bank_returns::ProcessarRetornoSafra,
         {
             "1|OK|D|701|NF70101|701|34567890000130|METALuRGICA SAFIRA LTDA|341/0001234/70101|3200|3200|10/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "2|OK|D|702|RPA 702|702|00023456789092|JOaO CONCEIcaO|237/0003456/123456|480|480|10/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "3|OK|D|703|CTE 70300|703|45678901000175|TRANSPORTES PIRACICABA LTD|422/0000701/7030456|1750,25|1750,25|10/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "4|OK|D|704|CUSTAS 704|704|56789012000100|CARToRIO DO 2o OFiCIO|0/0000000/0|312,4|312,4|10/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "5|OK|D|705|DUP 7051|705|67890123000116|EMBALAGENS JUNDIAi S/A|/EMBALAGENS JUNDIAi S/A|2350|2350|05/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "6|OK|D|706|DUP 7062|706|67890123000116|EMBALAGENS JUNDIAi S/A|/EMBALAGENS JUNDIAi S/A|2140|2140|18/03/2025|10/03/2025|0|0|00,00,00,00,00||",
             "7|OK|X|707|TRF 1003/|0|11222333000181|QUIRA DEMONSTRAcaO INDuSTR|341/0001234/12345|5000|5000|10/03/2025|10/03/2025|0|0|00,00,00,00,00||",
         },
         "antes", 0},
        {681, "ex_gera_pagamento_eletronico_unibanco", &payments::GeraPagamentoEletronicoUnibanco, "payments/unibanco_demo.REM",
         "unibanco_681.RET", &test::RetornoUnibanco, &bank_returns::ProcessarRetornoUnibanco,
         {
             "1|OK|D|000000000000681|681|681||PAPELARIA AURORA LTDA|237/1234-5/123451-X|1500|1500|10/03/2025|10/03/2025|0||,,,,|409|1",
             "2|OK|D|000000000000682|682|682||TRANSPORTES RIBEIRaO LTDA|409/1520-/654321-8|780,5|780,5|10/03/2025|10/03/2025|0||,,,,|409|1",
             "3|OK|D|000000000000683|683|683||GRaFICA ESTRELA S/A|409/1520-/765432-1|2340|2340|10/03/2025|10/03/2025|0||,,,,|409|1",
             "4|OK|D|000000000000684|684|684||JOaO AcOUGUEIRO|409/1520-/0-|350|350|10/03/2025|10/03/2025|0||,,,,|409|1",
             "5|OK|D|000000000000685|685|685||QUIRA DEMONSTRAcaO INDuSTR|/-/-|1234,56|1234,56|10/03/2025|10/03/2025|0||,,,,|409|1",
             "6|OK|D|000000000000686|686|686||QUIRA DEMONSTRAcaO INDuSTR|/-/-|1000|1000|10/03/2025|10/03/2025|0||,,,,|409|1",
             "7|OK|D|000000000000687|687|687||QUIRA DEMONSTRAcaO INDuSTR|/-/-|830,4|830,4|10/03/2025|10/03/2025|0||,,,,|409|1",
             "8|OK|D|0000000688|688|688|||409//-/|3200|3200|10/03/2025|10/03/2025|0||,,,,|409|1",
             "9|OK|D|000000000000689|689|689||GRaFICA ESTRELA S/A|237/-/-|450|450|10/03/2025|10/03/2025|0||,,,,|409|1",
         },
         "antes", 0},
    };
    // Replaces the time set in SetUp before any writer runs, because the remittances are compared
    // byte for byte with stored files and need the same clock on every run.
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        // The writer chooses the file name itself, so the folder is listed before and after and
        // the difference is the new remittance.
        const QStringList antes = QDir(banco.pasta()).entryList(QDir::Files);
        QString saida;
        QTextStream out(&saida);
        // The sender asks for its writer by export name, and the callback answers with the one
        // function under test and null for other names. A result other than 0 ends the whole test,
        // with the sender's output as explanation, since the later steps need the file.
        ASSERT_EQ(EnviaPagamentoSemTela(
                      c.lote,
                      [&c](const char* nome) -> void* {
                          return QLatin1String(nome) == QLatin1String(c.exportacao) ? reinterpret_cast<void*>(c.escritor) : nullptr;
                      },
                      out),
                  0)
            << saida.toStdString();
        QStringList novos = QDir(banco.pasta()).entryList(QDir::Files);
        for (const QString& n : antes)
            novos.removeAll(n);
        // Overwriting an existing file would leave this list empty, so it fails just as a second
        // new file would.
        ASSERT_EQ(novos.size(), 1);
        const QByteArray remessa = le(banco.pasta() + u'/' + novos.first());
        // Checked before the answer is made, because the return is derived from these bytes and a
        // difference here would make the later failures misleading.
        ASSERT_EQ(remessa, le(test::dataFile(QLatin1String(c.remessa))));
        const QByteArray retorno = c.banco(remessa, {});
        // Ties the demo's stored return to the generator: when a remittance changes, the stored
        // file has to be produced again.
        EXPECT_EQ(retorno, le(test::sourceDir() + QStringLiteral("/database/demo/retorno/") + QLatin1String(c.retorno)));

        // The screen is shared by the three cases, and PAGFOR leaves a flag of 2 and its own
        // label. Both are reset here, so that "antes" and 0 in the later cases speak for their own
        // readers.
        tela->RetornoAgendamento = 0;
        tela->Label8->SetCaption(QStringLiteral("antes"));
        tela->b_processa->SetEnabled(false);
        processa(grava(retorno), c.leitor);
        EXPECT_EQ(texto(linhas()), texto(c.esperado));
        EXPECT_EQ(tela->Label8->Caption(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(tela->RetornoAgendamento, c.agendamento);
        // Switched off before the run, so each reader has to enable it for a batch that was paid
        // in full.
        EXPECT_TRUE(tela->b_processa->Enabled());
    }
}

} // namespace
