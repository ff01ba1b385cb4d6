/*
 * Checks the title, bank and title-list model that boletos are generated from, together with the
 * registry that maps a bank code to its class. Tests that touch CobRegistro share one registry, so
 * a class registered by one test is still there for those that run later. Missing banks and
 * operations surface as exceptions, whose texts are compared word for word through mensagemDe.
 * Enum values are checked earlier, when the suite is compiled.
 */
#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Errors.h"
#include "tests/module/boleto/MensagemDe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quira;
using namespace quira::boleto;

namespace {

// Pins enum values at compile time: an enumerator whose value shifts, for instance because another
// was inserted ahead of it, stops the build instead of silently changing a number.
static_assert(tiOutro == 2 && adNao == 1 && aNao == 1 && tNao == 1);
static_assert(ebBancoNaoReemite == 3 && laOutro == 2 && tmOutro == 4);
static_assert(edDuplicataMercantil == 9 && edRecibo == 27 && edWarrant == 30);
static_assert(toRemessaOutrasOcorrencias == 13 && toRetornoRegistroConfirmado == 14);
static_assert(toRetornoTituloEmSer == 30 && toRetornoOutrasOcorrencias == 70);

using teste::mensagemDe;

TEST(CobModelo, NewTitleAndCollectionDefaults)
{
    const TCobTitulo t;
    EXPECT_EQ(t.LocalPagamento, QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    // A new title has no due date at all, which differs from one due today: the date is invalid
    // until someone sets it.
    EXPECT_FALSE(t.DataVencimento.isValid());
    EXPECT_TRUE(t.ValorDocumento.isZero());
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo().isEmpty());

    const TCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(CobModelo, BankCodeIsNormalisedToThreeDigits)
{
    // Surrounding blanks go, short codes are padded with zeros and long ones keep their last three
    // digits, so "12345" gives "345". Zero in whatever length means no bank and becomes empty, not
    // "000".
    const std::pair<const char*, const char*> casos[] = {
        {"1", "001"}, {"0", ""}, {"000", ""}, {"12345", "345"}, {"237", "237"}, {" 41 ", "041"}, {"", ""}};
    for (const auto& [valor, esperado] : casos) {
        TCobBanco banco;
        banco.SetCodigo(QString::fromLatin1(valor));
        EXPECT_EQ(banco.Codigo(), QLatin1String(esperado)) << valor;
    }
}

TEST(CobModelo, BankDigitAndName)
{
    const struct {
        const char* codigo;
        const char* digito;
        const char* nome;
    } casos[] = {{"001", "9", "Banco do Brasil SA"}, {"237", "2", "BRADESCO S.A."},
                 {"341", "7", "Banco Itaú S.A."}, {"212", "7", " Banco Original S/A"}};
    // Names are compared as they stand, including the leading blank of bank 212. They are read as
    // UTF-8 because of the accent in 341's name, while codes and digits are plain ASCII.
    for (const auto& c : casos) {
        TCobBanco banco;
        banco.SetCodigo(QString::fromLatin1(c.codigo));
        EXPECT_EQ(banco.Digito(), QLatin1String(c.digito)) << c.codigo;
        EXPECT_EQ(banco.Nome(), QString::fromUtf8(c.nome)) << c.codigo;
    }
    // Without a code the digit is quietly empty, but asking for the name throws, and the message
    // shows the empty code as 000.
    TCobBanco vazio;
    EXPECT_TRUE(vazio.Digito().isEmpty());
    EXPECT_EQ(mensagemDe([&] { vazio.Nome(); }), QStringLiteral("O banco 000 não está disponível"));
    TCobBanco desconhecido;
    desconhecido.SetCodigo("999");
    EXPECT_EQ(mensagemDe([&] { desconhecido.Nome(); }), QStringLiteral("O banco 999 não está disponível"));
}

TEST(CobModelo, RegistryHoldsTheTwentyEightBanks)
{
    // Listed in ascending order because the comparison below is between lists, not sets: the
    // registry has to return its names in this order too.
    QStringList esperados;
    for (const char* codigo : {"001", "004", "021", "033", "094", "104", "212", "224", "237", "246", "275",
                               "329", "341", "347", "356", "399", "409", "422", "453", "457", "479", "604",
                               "643", "653", "707", "745", "748", "756"})
        esperados << QStringLiteral("TCobBanco") + QLatin1String(codigo);
    QStringList nomes = CobRegistro::NomesRegistrados();
    // Test classes registered by this suite and the barcode suite.
    nomes.removeIf([](const QString& n) { return n == u"TCobBanco997" || n == u"TCobBanco998"; });
    EXPECT_EQ(nomes, esperados);
    // A class registered under another bank's name would pass the list comparison, so the code
    // each object reports is checked against the name it was found by.
    for (const QString& nome : esperados)
        EXPECT_EQ(QStringLiteral("TCobBanco") + CobRegistro::LocalizarPorNome(nome)->Codigo(), nome);
    // Lookup pads the code as SetCodigo does, so "1" reaches the same object as the full name. An
    // unknown or empty code gives a null pointer and no exception, which leaves the message to the
    // caller.
    EXPECT_EQ(CobRegistro::Localizar("1"), CobRegistro::LocalizarPorNome("TCobBanco001"));
    EXPECT_EQ(CobRegistro::Localizar(""), nullptr);
    EXPECT_EQ(CobRegistro::Localizar("229"), nullptr);
}

// A bank class that publishes nothing but its digit, to see each caller's message.
class BancoIncompleto : public TCobBancoBase {
public:
    BancoIncompleto() : TCobBancoBase(QStringLiteral("998")) {}
    // The caller asks this before it uses an operation. The barcode functions below exist because
    // the base class requires them, but as they are not announced here, CodigoBarra refuses the
    // bank instead of working with their empty results.
    bool Publica(Operacao op) const override { return op == Operacao::CalcularDigitoNossoNumero; }
    QString GetNomeBanco() const override { return QString(); }
    QString CalcularDigitoNossoNumero(const TCobTitulo&) const override { return QStringLiteral("5"); }
    QString GetCampoLivreCodigoBarra(const TCobTitulo&) const override { return QString(); }
    void FormatarBoleto(const TCobTitulo&, QString&, QString&, QString&, QString&, QString&) const override {}
};

TEST(CobModelo, MissingBankAndMissingOperationMessages)
{
    // The registry takes ownership and keeps the object after this test, which is why the registry
    // test above removes this name before comparing.
    CobRegistro::Registrar("TCobBanco998", std::make_unique<BancoIncompleto>());
    TCobTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("998");
    EXPECT_EQ(t.CalcularDigitoNossoNumero(), "5");
    EXPECT_EQ(t.DigitoNossoNumero(), "5");
    // An empty name counts as missing, with a message different from the one for a bank that is
    // not registered.
    EXPECT_EQ(mensagemDe([&] { t.Cedente.ContaBancaria.Banco.Nome(); }),
              QStringLiteral("O nome do banco 998 não está disponível"));
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              QStringLiteral("A geração de código de barras para títulos do banco 998 não está disponível"));

    // A name keeps the class registered first.
    CobRegistro::Registrar("TCobBanco001", std::make_unique<BancoIncompleto>());
    // Had the second registration replaced the first, the code read here would be 998.
    EXPECT_EQ(CobRegistro::Localizar("001")->Codigo(), "001");

    t.Cedente.ContaBancaria.Banco.SetCodigo("229");   // a correspondent code, named as its bank
    // The registry has no class for 229, yet the message says 237: the correspondent code is
    // translated before the bank is reported. Code 999 below has no such translation and appears
    // as typed.
    EXPECT_EQ(mensagemDe([&] { t.CalcularDigitoNossoNumero(); }),
              QStringLiteral("Os boletos para o banco 237 não estão disponíveis"));
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), QStringLiteral("Os boletos para o banco 237 não estão disponíveis"));
    t.Cedente.ContaBancaria.Banco.SetCodigo("999");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), QStringLiteral("Os boletos para o banco 999 não estão disponíveis"));
}

TEST(CobModelo, AssignCopiesExactlyTheListedFields)
{
    // The source gets a value different from the default in the fields checked below, so a field
    // that Assign leaves out shows as a default in the copy, and one it should leave out shows as
    // a change.
    TCobTitulo origem;
    origem.NossoNumero = "123";
    origem.Carteira = "09";
    origem.CobrancaRegistrada = 0;
    origem.DataVencimento = QDate(2026, 1, 2);
    origem.DataBaixa = QDate(2026, 3, 4);
    origem.ValorDocumento = Currency::fromInt(10);
    origem.ValorOutrosCreditos = Currency::fromInt(2);
    origem.Instrucoes = QStringList{"a", "b"};
    origem.Parcela = "2";
    origem.GeraObsevacaoPadraoVariaveis = 1;
    origem.DataJuliana = "1234";
    origem.ChaveASBACE = "origem";
    origem.Sacado.Nome = "Fulano";
    origem.Sacado.Endereco.Cidade = "Vitória";
    origem.SacadoAvalista.NumeroCPFCGC = "1";
    TCobCedente& ced = origem.Cedente;
    ced.CodigoCedente = "77";
    ced.Cedente7posicoes = true;
    ced.IdentificacaoEmpresa = "id";
    ced.CodigoEmpresaBanco = "emp";
    TCobContaBancaria& conta = ced.ContaBancaria;
    conta.Banco.SetCodigo("341");
    conta.CodigoAgencia = "1234";
    conta.DigitoContrato = "9";
    conta.BancoCorrespondente = "422";
    conta.CIP = "130";
    conta.BoletoResponsabilidade = "S";
    conta.ImprimirDigitoBoleto = 1;
    conta.NossoNumeroRegraPadrao = 1;

    TCobTitulo destino;
    // Given values of their own, so that the checks after Assign can tell a field left alone from
    // one cleared or overwritten.
    destino.DataJuliana = "9999";
    destino.ChaveASBACE = "destino";
    destino.Cedente.IdentificacaoEmpresa = "meu";
    destino.Cedente.ContaBancaria.CIP = "meu";
    destino.Assign(origem);

    EXPECT_EQ(destino.NossoNumero, "123");
    EXPECT_EQ(destino.Carteira, "09");
    EXPECT_EQ(destino.CobrancaRegistrada, 0);
    EXPECT_EQ(destino.DataVencimento, QDate(2026, 1, 2));
    EXPECT_EQ(destino.DataBaixa, QDate(2026, 3, 4));
    EXPECT_EQ(destino.ValorDocumento, Currency::fromInt(10));
    EXPECT_EQ(destino.ValorOutrosCreditos, Currency::fromInt(2));
    EXPECT_EQ(destino.Instrucoes, (QStringList{"a", "b"}));
    EXPECT_EQ(destino.Parcela, "2");
    EXPECT_EQ(destino.GeraObsevacaoPadraoVariaveis, 1);
    EXPECT_EQ(destino.Sacado.Nome, "Fulano");
    EXPECT_EQ(destino.Sacado.Endereco.Cidade, QStringLiteral("Vitória"));
    EXPECT_EQ(destino.SacadoAvalista.NumeroCPFCGC, "1");
    EXPECT_EQ(destino.Cedente.CodigoCedente, "77");
    EXPECT_TRUE(destino.Cedente.Cedente7posicoes);
    EXPECT_EQ(destino.Cedente.ContaBancaria.Banco.Codigo(), "341");
    EXPECT_EQ(destino.Cedente.ContaBancaria.CodigoAgencia, "1234");
    EXPECT_EQ(destino.Cedente.ContaBancaria.DigitoContrato, "9");
    // Not copied.
    EXPECT_EQ(destino.DataJuliana, "9999");
    EXPECT_EQ(destino.ChaveASBACE, "destino");
    EXPECT_EQ(destino.Cedente.IdentificacaoEmpresa, "meu");
    EXPECT_TRUE(destino.Cedente.CodigoEmpresaBanco.isEmpty());
    const TCobContaBancaria& copia = destino.Cedente.ContaBancaria;
    EXPECT_TRUE(copia.BancoCorrespondente.isEmpty());
    EXPECT_EQ(copia.CIP, "meu");
    EXPECT_TRUE(copia.BoletoResponsabilidade.isEmpty());
    EXPECT_EQ(copia.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(copia.NossoNumeroRegraPadrao, 0);
}

TEST(CobModelo, ShortTextsAreCut)
{
    TCobEndereco e;
    e.Estado = QStringLiteral("Espírito Santo");
    e.CEP = QStringLiteral("29000-000");
    // Assigning a longer text cuts it without an error: the state keeps 2 characters and the CEP
    // 8, so the nine of "29000-000" lose the last zero.
    EXPECT_EQ(e.Estado.texto(), "Es");
    EXPECT_EQ(e.CEP.texto(), "29000-00");
}

// Adds nothing to its base. It exists so that FindInstanceOf can tell an exact class match from a
// match through inheritance.
class TituloDerivado : public TCobTitulo {};

TEST(CobModelo, ListOwnsItsTitles)
{
    TCobTituloList lista;
    TCobTitulo meu;
    meu.NossoNumero = "1";
    EXPECT_EQ(lista.Add(meu), 0);
    meu.NossoNumero = "2";
    EXPECT_EQ(lista[0].NossoNumero, "1");   // a copy
    // Titles are found by address, not by content. The list holds a copy of meu, so the original
    // is unknown to it and cannot be removed through its own pointer.
    EXPECT_EQ(lista.IndexOf(&meu), -1);
    EXPECT_EQ(lista.Remove(&meu), -1);

    auto derivado = std::make_unique<TituloDerivado>();
    // Kept to identify the object once ownership has moved. It must not be dereferenced after the
    // list has let the title go.
    TCobTitulo* proprio = derivado.get();
    lista.Insert(0, std::move(derivado));   // the list takes the object itself
    EXPECT_EQ(lista.IndexOf(proprio), 0);
    // True asks for the exact class and false also accepts derived ones. With the derived title at
    // 0 and the plain copy at 1, the exact search for TCobTitulo skips to 1 while the loose one
    // stops at 0.
    EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true), 0);
    EXPECT_EQ(lista.FindInstanceOf<TCobTitulo>(true), 1);
    EXPECT_EQ(lista.FindInstanceOf<TCobTitulo>(false), 0);
    // The last argument is the index where the search starts. From 1 on there is no derived title,
    // and a start beyond the end gives -1 instead of an error.
    EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true, 1), -1);
    EXPECT_EQ(lista.FindInstanceOf<TCobTitulo>(false, 5), -1);

    auto substituto = std::make_unique<TCobTitulo>();
    substituto->NossoNumero = "3";
    lista.SetItem(1, std::move(substituto));
    EXPECT_EQ(lista[1].NossoNumero, "3");
    // The result is the index the title had. The replacement moves down to 0, so index 1 is now
    // out of range and GetItem throws.
    EXPECT_EQ(lista.Remove(proprio), 0);
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_THROW(lista.GetItem(1), Exception);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

} // namespace
