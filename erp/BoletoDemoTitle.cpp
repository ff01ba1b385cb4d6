#include "erp/BoletoDemoTitle.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <functional>
#include <vector>

namespace quira::erp {

using namespace boleto;

namespace {

// A value converted and checked; applying it cannot fail, so a bad line leaves the title whole.
using Aplicacao = std::function<void(TCobTitulo&)>;
// Converts the text of one value (throws EConvertError with the cause) into its application.
using Campo = std::function<Aplicacao(const QString& valor)>;

template <class T>
using Acesso = std::function<T&(TCobTitulo&)>;

Campo texto(Acesso<QString> acesso)
{
    return [acesso](const QString& v) -> Aplicacao { return [acesso, v](TCobTitulo& t) { acesso(t) = v; }; };
}

template <class Curto>
Campo textoCurto(Acesso<Curto> acesso, int largura, const char* nome)
{
    return [acesso, largura, nome](const QString& v) -> Aplicacao {
        if (v.size() > largura)
            throw EConvertError(QStringLiteral("%1 takes at most %2 characters, not \"%3\"")
                                    .arg(QLatin1String(nome)).arg(largura).arg(v));
        return [acesso, v](TCobTitulo& t) { acesso(t) = v; };
    };
}

Campo data(Acesso<QDate> acesso)
{
    return [acesso](const QString& v) -> Aplicacao {
        QDate d;
        if (!v.isEmpty()) {
            d = parseDate(v, QStringLiteral("dd/mm/yyyy"));
            if (!d.isValid())
                throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(v));
        }
        return [acesso, d](TCobTitulo& t) { acesso(t) = d; };
    };
}

Campo valor(Acesso<Currency> acesso)
{
    return [acesso](const QString& v) -> Aplicacao {
        const Currency c = v.isEmpty() ? Currency() : Currency::parse(v);
        return [acesso, c](TCobTitulo& t) { acesso(t) = c; };
    };
}

Campo inteiro(Acesso<int> acesso)
{
    return [acesso](const QString& v) -> Aplicacao {
        const int n = strToInt(v);
        return [acesso, n](TCobTitulo& t) { acesso(t) = n; };
    };
}

Campo logico(Acesso<bool> acesso)
{
    return [acesso](const QString& v) -> Aplicacao {
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            throw EConvertError(QStringLiteral("'%1' is neither 0 nor 1").arg(v));
        const bool b = v == QLatin1String("1");
        return [acesso, b](TCobTitulo& t) { acesso(t) = b; };
    };
}

// An enumeration by the names of its values, in ordinal order.
template <class E>
Campo enumeracao(Acesso<E> acesso, QStringList nomes)
{
    return [acesso, nomes](const QString& v) -> Aplicacao {
        const int i = int(nomes.indexOf(v));
        if (i < 0)
            throw EConvertError(QStringLiteral("'%1' is not one of %2").arg(v, nomes.join(QStringLiteral(", "))));
        return [acesso, i](TCobTitulo& t) { acesso(t) = E(i); };
    };
}

struct Campos {
    QHash<QString, Campo> porNome;

    void add(const QString& nome, Campo c) { porNome.insert(nome, std::move(c)); }

    // The fields of a person reached through `pessoa`, under `prefixo`.
    void pessoa(const QString& prefixo, std::function<TCobPessoa&(TCobTitulo&)> pessoa)
    {
        auto campo = [&](const char* nome, auto membro) {
            add(prefixo + QLatin1String(nome), texto([pessoa, membro](TCobTitulo& t) -> QString& { return pessoa(t).*membro; }));
        };
        add(prefixo + QStringLiteral("TipoInscricao"),
            enumeracao<TTipoInscricao>([pessoa](TCobTitulo& t) -> TTipoInscricao& { return pessoa(t).TipoInscricao; },
                                       {QStringLiteral("tiPessoaFisica"), QStringLiteral("tiPessoaJuridica"),
                                        QStringLiteral("tiOutro")}));
        campo("NumeroCPFCGC", &TCobPessoa::NumeroCPFCGC);
        campo("Nome", &TCobPessoa::Nome);
        campo("RazaoSocial", &TCobPessoa::RazaoSocial);
        campo("EnderecoCedente", &TCobPessoa::EnderecoCedente);

        const QString e = prefixo + QStringLiteral("Endereco.");
        auto endereco = [&](const char* nome, QString TCobEndereco::*membro) {
            add(e + QLatin1String(nome),
                texto([pessoa, membro](TCobTitulo& t) -> QString& { return pessoa(t).Endereco.*membro; }));
        };
        endereco("Rua", &TCobEndereco::Rua);
        endereco("Numero", &TCobEndereco::Numero);
        endereco("Complemento", &TCobEndereco::Complemento);
        endereco("Bairro", &TCobEndereco::Bairro);
        endereco("Cidade", &TCobEndereco::Cidade);
        endereco("EMail", &TCobEndereco::EMail);
        add(e + QStringLiteral("Estado"),
            textoCurto<TEstado>([pessoa](TCobTitulo& t) -> TEstado& { return pessoa(t).Endereco.Estado; }, 2, "Estado"));
        add(e + QStringLiteral("CEP"),
            textoCurto<TCEP>([pessoa](TCobTitulo& t) -> TCEP& { return pessoa(t).Endereco.CEP; }, 8, "CEP"));

        const QString c = prefixo + QStringLiteral("ContaBancaria.");
        add(c + QStringLiteral("Banco.Codigo"), [pessoa](const QString& v) -> Aplicacao {
            return [pessoa, v](TCobTitulo& t) { pessoa(t).ContaBancaria.Banco.SetCodigo(v); };
        });
        auto conta = [&](const char* nome, QString TCobContaBancaria::*membro) {
            add(c + QLatin1String(nome),
                texto([pessoa, membro](TCobTitulo& t) -> QString& { return pessoa(t).ContaBancaria.*membro; }));
        };
        conta("CodigoAgencia", &TCobContaBancaria::CodigoAgencia);
        conta("DigitoAgencia", &TCobContaBancaria::DigitoAgencia);
        conta("PostoAgencia", &TCobContaBancaria::PostoAgencia);
        conta("NumeroConta", &TCobContaBancaria::NumeroConta);
        conta("DigitoConta", &TCobContaBancaria::DigitoConta);
        conta("BancoCorrespondente", &TCobContaBancaria::BancoCorrespondente);
        conta("CodigoAgenciaCorrespondente", &TCobContaBancaria::CodigoAgenciaCorrespondente);
        conta("DigitoAgenciaCorrespondente", &TCobContaBancaria::DigitoAgenciaCorrespondente);
        conta("NumeroContaCorrespondente", &TCobContaBancaria::NumeroContaCorrespondente);
        conta("DigitoContaCorrespondente", &TCobContaBancaria::DigitoContaCorrespondente);
        conta("CIP", &TCobContaBancaria::CIP);
        conta("NomeCliente", &TCobContaBancaria::NomeCliente);
        conta("TipoConta", &TCobContaBancaria::TipoConta);
        conta("UsoBanco", &TCobContaBancaria::UsoBanco);
        conta("TipoContrato", &TCobContaBancaria::TipoContrato);
        conta("NumeroContrato", &TCobContaBancaria::NumeroContrato);
        conta("DigitoContrato", &TCobContaBancaria::DigitoContrato);
        conta("BoletoResponsabilidade", &TCobContaBancaria::BoletoResponsabilidade);
        add(c + QStringLiteral("ImprimirDigitoBoleto"),
            inteiro([pessoa](TCobTitulo& t) -> int& { return pessoa(t).ContaBancaria.ImprimirDigitoBoleto; }));
        add(c + QStringLiteral("NossoNumeroRegraPadrao"),
            inteiro([pessoa](TCobTitulo& t) -> int& { return pessoa(t).ContaBancaria.NossoNumeroRegraPadrao; }));
    }
};

const Campos& campos()
{
    static const Campos tabela = [] {
        Campos c;
        auto txt = [&](const char* nome, QString TCobTitulo::*membro) {
            c.add(QLatin1String(nome), texto([membro](TCobTitulo& t) -> QString& { return t.*membro; }));
        };
        auto dt = [&](const char* nome, QDate TCobTitulo::*membro) {
            c.add(QLatin1String(nome), data([membro](TCobTitulo& t) -> QDate& { return t.*membro; }));
        };
        auto vl = [&](const char* nome, Currency TCobTitulo::*membro) {
            c.add(QLatin1String(nome), valor([membro](TCobTitulo& t) -> Currency& { return t.*membro; }));
        };
        auto nr = [&](const char* nome, int TCobTitulo::*membro) {
            c.add(QLatin1String(nome), inteiro([membro](TCobTitulo& t) -> int& { return t.*membro; }));
        };
        txt("NossoNumero", &TCobTitulo::NossoNumero);
        txt("NumeroDocumento", &TCobTitulo::NumeroDocumento);
        txt("SeuNumero", &TCobTitulo::SeuNumero);
        txt("Carteira", &TCobTitulo::Carteira);
        txt("LocalPagamento", &TCobTitulo::LocalPagamento);
        txt("Parcela", &TCobTitulo::Parcela);
        txt("DataJuliana", &TCobTitulo::DataJuliana);
        txt("OcorrenciaOriginal", &TCobTitulo::OcorrenciaOriginal);
        dt("DataProcessamento", &TCobTitulo::DataProcessamento);
        dt("DataDocumento", &TCobTitulo::DataDocumento);
        dt("DataVencimento", &TCobTitulo::DataVencimento);
        dt("DataOcorrencia", &TCobTitulo::DataOcorrencia);
        dt("DataCredito", &TCobTitulo::DataCredito);
        dt("DataAbatimento", &TCobTitulo::DataAbatimento);
        dt("DataDesconto", &TCobTitulo::DataDesconto);
        dt("DataMoraJuros", &TCobTitulo::DataMoraJuros);
        dt("DataProtesto", &TCobTitulo::DataProtesto);
        dt("DataBaixa", &TCobTitulo::DataBaixa);
        vl("ValorDocumento", &TCobTitulo::ValorDocumento);
        vl("DescontoAbatimento", &TCobTitulo::DescontoAbatimento);
        vl("ValorCobrado", &TCobTitulo::ValorCobrado);
        vl("ValorDespesaCobranca", &TCobTitulo::ValorDespesaCobranca);
        vl("ValorAbatimento", &TCobTitulo::ValorAbatimento);
        vl("ValorDesconto", &TCobTitulo::ValorDesconto);
        vl("ValorMoraJuros", &TCobTitulo::ValorMoraJuros);
        vl("ValorIOF", &TCobTitulo::ValorIOF);
        vl("ValorOutrasDespesas", &TCobTitulo::ValorOutrasDespesas);
        vl("ValorOutrosCreditos", &TCobTitulo::ValorOutrosCreditos);
        nr("CobrancaRegistrada", &TCobTitulo::CobrancaRegistrada);
        nr("GeraObsevacaoPadraoVariaveis", &TCobTitulo::GeraObsevacaoPadraoVariaveis);
        nr("TipoIdentificadorBoleto", &TCobTitulo::TipoIdentificadorBoleto);
        c.add(QStringLiteral("Instrucoes"), [](const QString& v) -> Aplicacao {
            return [v](TCobTitulo& t) { t.Instrucoes << v; };
        });
        c.add(QStringLiteral("AceiteDocumento"),
              enumeracao<TAceiteDocumento>([](TCobTitulo& t) -> TAceiteDocumento& { return t.AceiteDocumento; },
                                           {QStringLiteral("adSim"), QStringLiteral("adNao")}));
        c.add(QStringLiteral("ImprimeComprovanteEntrega"),
              enumeracao<TImprimeComprovanteEntrega>(
                  [](TCobTitulo& t) -> TImprimeComprovanteEntrega& { return t.ImprimeComprovanteEntrega; },
                  {QStringLiteral("aSim"), QStringLiteral("aNao")}));
        c.add(QStringLiteral("ImprimeFichaRegistro"),
              enumeracao<TImprimeFichaRegistro>([](TCobTitulo& t) -> TImprimeFichaRegistro& { return t.ImprimeFichaRegistro; },
                                                {QStringLiteral("tSim"), QStringLiteral("tNao")}));
        c.add(QStringLiteral("EmissaoBoleto"),
              enumeracao<TEmissaoBoleto>([](TCobTitulo& t) -> TEmissaoBoleto& { return t.EmissaoBoleto; },
                                         {QStringLiteral("ebBancoEmite"), QStringLiteral("ebClienteEmite"),
                                          QStringLiteral("ebBancoReemite"), QStringLiteral("ebBancoNaoReemite")}));
        c.add(QStringLiteral("EspecieDocumento"),
              enumeracao<TEspecieDocumento>(
                  [](TCobTitulo& t) -> TEspecieDocumento& { return t.EspecieDocumento; },
                  QStringLiteral("edAluguel edApoliceSeguro edCheque edContrato edContribuicaoConfederativa edCosseguros "
                                 "edDividaAtivaEstado edDividaAtivaMunicipio edDividaAtivaUniao edDuplicataMercantil "
                                 "edDuplicataMercantialIndicacao edDuplicataRural edDuplicataServico "
                                 "edDuplicataServicoIndicacao edFatura edLetraCambio edMensalidadeEscolar "
                                 "edNotaCreditoComercial edNotaCreditoExportacao edNotaCreditoIndustrial "
                                 "edNotaCreditoRural edNotaDebito edNotaPromissoria edNotaPromissoriaRural edNotaSeguro "
                                 "edOutros edParcelaConsorcio edRecibo edTriplicataMercantil edTriplicataServico edWarrant")
                      .split(u' ')));
        // The remittance commands, the first values of the occurrence type.
        c.add(QStringLiteral("TipoOcorrencia"),
              enumeracao<TTipoOcorrencia>(
                  [](TCobTitulo& t) -> TTipoOcorrencia& { return t.TipoOcorrencia; },
                  QStringLiteral("toRemessaRegistrar toRemessaBaixar toRemessaDebitarEmConta toRemessaConcederAbatimento "
                                 "toRemessaCancelarAbatimento toRemessaConcederDesconto toRemessaCancelarDesconto "
                                 "toRemessaAlterarVencimento toRemessaProtestar toRemessaCancelarInstrucaoProtesto "
                                 "toRemessaDispensarJuros toRemessaAlterarNomeEnderecoSacado "
                                 "toRemessaAlterarNumeroControle toRemessaOutrasOcorrencias")
                      .split(u' ')));

        c.pessoa(QStringLiteral("Cedente."), [](TCobTitulo& t) -> TCobPessoa& { return t.Cedente; });
        c.pessoa(QStringLiteral("Sacado."), [](TCobTitulo& t) -> TCobPessoa& { return t.Sacado; });
        c.pessoa(QStringLiteral("SacadoAvalista."), [](TCobTitulo& t) -> TCobPessoa& { return t.SacadoAvalista; });
        auto cedente = [&](const char* nome, QString TCobCedente::*membro) {
            c.add(QStringLiteral("Cedente.") + QLatin1String(nome),
                  texto([membro](TCobTitulo& t) -> QString& { return t.Cedente.*membro; }));
        };
        cedente("CodigoConvenio", &TCobCedente::CodigoConvenio);
        cedente("IdentificacaoEmpresa", &TCobCedente::IdentificacaoEmpresa);
        cedente("CodigoEmpresaBanco", &TCobCedente::CodigoEmpresaBanco);
        cedente("CodigoCedente", &TCobCedente::CodigoCedente);
        cedente("DigitoCodigoCedente", &TCobCedente::DigitoCodigoCedente);
        cedente("LinhaDigitavelRecibPagador", &TCobCedente::LinhaDigitavelRecibPagador);
        c.add(QStringLiteral("Cedente.Cedente7posicoes"),
              logico([](TCobTitulo& t) -> bool& { return t.Cedente.Cedente7posicoes; }));
        return c;
    }();
    return tabela;
}

} // namespace

QStringList demoTitleNames()
{
    QStringList nomes = campos().porNome.keys();
    nomes.sort();
    return nomes;
}

void readDemoTitleText(const QString& texto, const QString& origem, TCobTitulo& titulo)
{
    std::vector<Aplicacao> aplicacoes;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas.at(i);
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        const QString limpa = linha.trimmed();
        if (limpa.isEmpty() || limpa.startsWith(u'#'))
            continue;
        const auto falha = [&](QString causa) {
            // A damaged file can hold one line of 64 KiB: the message quotes only its start.
            constexpr qsizetype Trecho = 120;
            if (causa.size() > Trecho)
                causa = causa.left(Trecho) + QStringLiteral("...");
            return Exception(QStringLiteral("%1, line %2: %3").arg(origem).arg(i + 1).arg(causa));
        };
        const qsizetype igual = limpa.indexOf(u'=');
        if (igual <= 0)
            throw falha(QStringLiteral("expected NAME=value, found \"%1\"").arg(limpa));
        const QString nome = limpa.left(igual).trimmed();
        const QString valor = limpa.mid(igual + 1).trimmed();
        const auto campo = campos().porNome.constFind(nome);
        if (campo == campos().porNome.constEnd())
            throw falha(QStringLiteral("unknown name \"%1\"").arg(nome));
        try {
            aplicacoes.push_back((*campo)(valor));
        } catch (const Exception& erro) {
            throw falha(nome + QStringLiteral(": ") + erro.message());
        }
    }
    for (const Aplicacao& a : aplicacoes)
        a(titulo);
}

void readDemoTitle(const QString& caminho, TCobTitulo& titulo)
{
    constexpr qint64 Limite = 64 * 1024;
    QFile arquivo(caminho);
    const QString nome = QFileInfo(caminho).filePath();
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the title description %1: %2").arg(nome, arquivo.errorString()));
    if (arquivo.size() > Limite)
        throw Exception(QStringLiteral("The title description %1 is larger than 64 KiB").arg(nome));
    // A pipe or a device tells no size beforehand: what it gives beyond the limit is refused too,
    // never read cut short.
    const QByteArray bytes = arquivo.read(Limite + 1);
    if (bytes.size() > Limite)
        throw Exception(QStringLiteral("The title description %1 is larger than 64 KiB").arg(nome));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        throw Exception(QStringLiteral("The title description %1 is not UTF-8 text").arg(nome));
    readDemoTitleText(texto, nome, titulo);
}

} // namespace quira::erp
