// The boleto tab's rules that need no screen: the buttons, the complement or substitute decision
// and the number proposed for the new title.

#include "module/receivables/RegrasBoletoTitulo.h"

#include <gtest/gtest.h>

#include <set>

using namespace quira::receivables;

// Checks three rules of the boleto tab as functions of plain values: whether the buttons are
// enabled, whether a complement or substitute may open, and which number a new title gets. The
// decision comes back as data, with an open flag, a message and a message type, so the tests
// compare it without showing a box. The number search receives its formatting and its existence
// check as callbacks, and here a set of used numbers takes the place of stored titles.
TEST(RegrasBoletoTitulo, ButtonsFollowInvoicingMethodSpeciesAndOrigin)
{
    struct Caso {
        const char* metodo;
        bool especie;
        bool nota;
        const char* tipo;
        const char* origem;
        bool habilitado;
    };
    // The second row is the base for METODO_C: it is disabled, and changing only the origin to "F"
    // or only the type to "CO" enables it.
    const Caso casos[] = {
        {"METODO_A", true, false, "CA", "D", true},    // method A, no invoice: whatever the species
        {"METODO_C", true, false, "CA", "D", false},
        {"METODO_C", true, false, "CA", "F", true},    // invoiced
        {"METODO_C", true, false, "CO", "D", true},    // a collection species
        {"METODO_A", true, true, "CA", "D", false},    // method A with an invoice
        {"METODO_A", false, false, "", "D", false},    // no species
    };
    for (const Caso& c : casos) {
        // The structure takes the two flags first and the texts after them, unlike the order of
        // the table's columns.
        DadosBotoesBoleto d{c.especie, c.nota, QString::fromLatin1(c.metodo), QString::fromLatin1(c.tipo), QString::fromLatin1(c.origem)};
        EXPECT_EQ(BotoesBoletoHabilitados(d), c.habilitado) << c.metodo << ' ' << c.tipo << ' ' << c.origem << ' ' << c.nota;
    }
}

TEST(RegrasBoletoTitulo, ComplementOrSubstituteDecision)
{
    namespace M = MensagensBoletoTitulo;
    const QString nove = QStringLiteral("9");
    struct Caso {
        const char* nome;
        SituacaoBoletoTitulo titulo;
        DecisaoBoleto complementar;
        DecisaoBoleto substituir;
    };
    // An opening decision still carries an empty message and the information type, because the
    // loop compares the three fields in each case.
    const DecisaoBoleto abre{true, {}, quira::ui::mtInformation};
    auto info = [](QString t) { return DecisaoBoleto{false, std::move(t), quira::ui::mtInformation}; };
    // Several rows break more than one rule and so pin the order of the checks. The missing boleto
    // and the conversion come first for both actions. In the last row the complement is refused
    // for the missing withdrawal, but the substitute for the receipts. A value of 0 is reported as
    // written off, while -5 yields a default decision.
    const Caso casos[] = {
        {"sem boleto", {false, false, true, 1, 150, nove}, info(M::SemBoleto()), info(M::SemBoleto())},
        {"de conversao", {true, true, true, 1, 150, nove},
         DecisaoBoleto{false, M::OriginadoDeConversao(AcaoBoleto::Complementar), quira::ui::mtError},
         DecisaoBoleto{false, M::OriginadoDeConversao(AcaoBoleto::Substituir), quira::ui::mtError}},
        {"recebido, retirada", {true, false, true, 1, 150, nove}, abre, info(M::ComRecebimentos())},
        {"sem recebimento, retirada", {true, false, false, 1, 150, nove}, info(M::SemRecebimentos()), abre},
        {"baixado", {true, false, false, 1, 0, nove}, info(M::SemRecebimentos()), info(M::JaBaixado())},
        {"negativo", {true, false, false, 1, -5, nove}, info(M::SemRecebimentos()), DecisaoBoleto{}},
        {"sem retirada", {true, false, false, 0, 150, nove}, info(M::SemRecebimentos()),
         info(M::SemRetirada(AcaoBoleto::Substituir, nove))},
        {"recebido sem retirada", {true, false, true, 0, 150, nove}, info(M::SemRetirada(AcaoBoleto::Complementar, nove)),
         info(M::ComRecebimentos())},
    };
    for (const Caso& c : casos) {
        for (auto [acao, esperado] : {std::pair{AcaoBoleto::Complementar, c.complementar}, std::pair{AcaoBoleto::Substituir, c.substituir}}) {
            const DecisaoBoleto d = DecideComplementoSubstituto(acao, c.titulo);
            EXPECT_EQ(d.abre, esperado.abre) << c.nome << int(acao);
            EXPECT_EQ(d.mensagem.toStdString(), esperado.mensagem.toStdString()) << c.nome << int(acao);
            EXPECT_EQ(d.tipo, esperado.tipo) << c.nome << int(acao);
        }
    }
    // The table builds its expectations with the same message functions, so a wrong wording would
    // pass there; the literal text is checked here.
    EXPECT_EQ(M::SemRetirada(AcaoBoleto::Substituir, nove),
              QStringLiteral("Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"));
    EXPECT_EQ(M::SemRetirada(AcaoBoleto::Complementar, nove),
              QStringLiteral("Operação não permitida! O título não possui a instrução (9) de retirada do banco, ou já está baixado. "
                             "Por favor verifique!"));
}

namespace {

// The company's form of a number with its instalment: digits of two places, or letters.
QString formata(const QString& base, qint64 parcela, const QString& sep, bool letras)
{
    // Instalment 1 becomes A and 2 becomes B, so this form is meant for values from 1 to 26.
    if (letras)
        return base + sep + QChar(u'A' + int(parcela - 1));
    // Padding only widens: 3 becomes "03", and a number of three digits is not cut.
    return base + sep + QString::number(parcela).rightJustified(2, u'0');
}

} // namespace

TEST(RegrasBoletoTitulo, NumberOfTheNewTitle)
{
    // The instalment comes back as the number 2, without its leading zero; the format callback
    // puts the zero back.
    const PartesNumeroTitulo p = DivideNumeroTitulo(QStringLiteral("1234/02"), QStringLiteral("/"));
    EXPECT_EQ(p.prefixo, QStringLiteral("1234"));
    EXPECT_EQ(p.parcela, 2);
    EXPECT_TRUE(p.sufixo.isEmpty());

    std::set<QString> usados;
    auto existe = [&usados](const QString& n) { return usados.count(n) > 0; };
    auto digitos = [](const QString& b, qint64 n) { return formata(b, n, QStringLiteral("/"), false); };
    EXPECT_EQ(PropoeNumeroTitulo(QStringLiteral("1234/02"), QStringLiteral("/"), digitos, existe), QStringLiteral("1234/03"));
    // With 03 taken, the search moves on to the next free number, 04.
    usados.insert(QStringLiteral("1234/03"));
    EXPECT_EQ(PropoeNumeroTitulo(QStringLiteral("1234/02"), QStringLiteral("/"), digitos, existe), QStringLiteral("1234/04"));

    // Letters read back as instalment 1: the search goes on from the candidate, not from the
    // title found, and ends.
    usados = {QStringLiteral("500-A"), QStringLiteral("500-B")};
    // Counting the lookups shows that the search advances one candidate at a time and stops at the
    // first free one.
    int procuras = 0;
    auto letras = [](const QString& b, qint64 n) { return formata(b, n, QStringLiteral("-"), true); };
    // "500-B" is read as instalment 1, so the first candidate is 2, which formats to B and is
    // taken; the next is 3, which gives C and is free.
    EXPECT_EQ(PropoeNumeroTitulo(QStringLiteral("500-B"), QStringLiteral("-"), letras,
                                 [&](const QString& n) {
                                     ++procuras;
                                     return existe(n);
                                 }),
              QStringLiteral("500-C"));
    EXPECT_EQ(procuras, 2);
}
