/*
 * Carries out the boleto model's work: copying titles, building a title's 44-digit barcode,
 * turning it into a typeable line or a picture, and keeping lists of owned titles. Whatever
 * depends on the bank is asked of a class found in the registry by the bank code, and only after
 * that class says it publishes the operation, so the account's bank code must be set first.
 * CodigoBarra returns a separate object that holds only the digits; later changes to the title do
 * not reach it. LinhaDigitavel cuts those digits into fields, while Imagem draws the element
 * sequence from GetPadraoBarras. Failures are thrown as exceptions, except for a non-digit in the
 * barcode, which becomes the word "Erro".
 */
#include "module/boleto/Cobranca.h"

#include "module/boleto/CobFormatacao.h"
#include "module/boleto/CobRegistro.h"
#include "platform/base/DigitSums.h"
#include "platform/base/Errors.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace quira::boleto {

namespace {

// Messages name the bank by its three-digit code; 229 is a Bradesco correspondent and is named 237.
QString bancoDaMensagem(const QString& codigo)
{
    const QString codigo3 = Formatar(codigo, 3);
    return codigo3 == u"229" ? QStringLiteral("237") : codigo3;
}

// Finds the bank class for one operation and never returns null. A bank without a class and a
// class that does not publish the operation fail with different messages; `semOperacao` is the
// second one and must hold a %1 for the bank code.
const TCobBancoBase* classeDoTitulo(const TCobTitulo& titulo, const QString& semOperacao,
                                    TCobBancoBase::Operacao operacao)
{
    const QString& codigo = titulo.Cedente.ContaBancaria.Banco.Codigo();
    const TCobBancoBase* classe = CobRegistro::Localizar(codigo);
    if (!classe)
        throw Exception(QStringLiteral("Os boletos para o banco %1 não estão disponíveis").arg(bancoDaMensagem(codigo)));
    if (!classe->Publica(operacao))
        throw Exception(semOperacao.arg(bancoDaMensagem(codigo)));
    return classe;
}

// How messages name a title: its document number, or its our number when it has none.
QString nomeDoTitulo(const TCobTitulo& titulo)
{
    // Trimming only decides whether the number counts as blank; a document number that is used
    // keeps its own blanks.
    return titulo.NumeroDocumento.trimmed().isEmpty() ? titulo.NossoNumero : titulo.NumeroDocumento;
}

} // namespace

// ---- Assign: exactly the fields the callers rely on ----

void TCobEndereco::Assign(const TCobEndereco& o)
{
    Rua = o.Rua;
    Numero = o.Numero;
    Complemento = o.Complemento;
    Bairro = o.Bairro;
    Cidade = o.Cidade;
    EMail = o.EMail;
    Estado = o.Estado;
    CEP = o.CEP;
}

void TCobBanco::Assign(const TCobBanco& o)
{
    // Goes through SetCodigo, so the copied code passes the same normalising as one that is typed
    // in.
    SetCodigo(o.Codigo());
}

void TCobContaBancaria::Assign(const TCobContaBancaria& o)
{
    // The correspondent bank's fields, CIP, BoletoResponsabilidade, ImprimirDigitoBoleto and
    // NossoNumeroRegraPadrao are not copied: the target keeps the values it had.
    Banco.Assign(o.Banco);
    CodigoAgencia = o.CodigoAgencia;
    DigitoAgencia = o.DigitoAgencia;
    PostoAgencia = o.PostoAgencia;
    NumeroConta = o.NumeroConta;
    DigitoConta = o.DigitoConta;
    NomeCliente = o.NomeCliente;
    TipoConta = o.TipoConta;
    UsoBanco = o.UsoBanco;
    TipoContrato = o.TipoContrato;
    NumeroContrato = o.NumeroContrato;
    DigitoContrato = o.DigitoContrato;
}

void TCobPessoa::Assign(const TCobPessoa& o)
{
    TipoInscricao = o.TipoInscricao;
    NumeroCPFCGC = o.NumeroCPFCGC;
    Nome = o.Nome;
    EnderecoCedente = o.EnderecoCedente;
    RazaoSocial = o.RazaoSocial;
    Endereco.Assign(o.Endereco);
    ContaBancaria.Assign(o.ContaBancaria);
}

void TCobCedente::Assign(const TCobCedente& o)
{
    // Assign is not virtual and this one hides the base's, so the base part is called by name.
    // Called through a TCobPessoa reference, Assign would copy the person's fields alone.
    // IdentificacaoEmpresa and CodigoEmpresaBanco stay as they were in the target.
    TCobPessoa::Assign(o);
    CodigoConvenio = o.CodigoConvenio;
    CodigoCedente = o.CodigoCedente;
    DigitoCodigoCedente = o.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = o.LinhaDigitavelRecibPagador;
    Cedente7posicoes = o.Cedente7posicoes;
}

void TCobTitulo::Assign(const TCobTitulo& o)
{
    // DataJuliana and ChaveASBACE are left out, so a copy has no ChaveASBACE of its own until
    // CodigoBarra runs on it. A field added to the class reaches the copies made by
    // TCobTituloList::Add only if it is also added here.
    OcorrenciaOriginal = o.OcorrenciaOriginal;
    TipoOcorrencia = o.TipoOcorrencia;
    MotivoRejeicaoComando = o.MotivoRejeicaoComando;
    Cedente.Assign(o.Cedente);
    Sacado.Assign(o.Sacado);
    SacadoAvalista.Assign(o.SacadoAvalista);
    LocalPagamento = o.LocalPagamento;
    SeuNumero = o.SeuNumero;
    NossoNumero = o.NossoNumero;
    NumeroDocumento = o.NumeroDocumento;
    Carteira = o.Carteira;
    AceiteDocumento = o.AceiteDocumento;
    ImprimeComprovanteEntrega = o.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = o.ImprimeFichaRegistro;
    EspecieDocumento = o.EspecieDocumento;
    DataProcessamento = o.DataProcessamento;
    DataDocumento = o.DataDocumento;
    DataVencimento = o.DataVencimento;
    DataOcorrencia = o.DataOcorrencia;
    DataCredito = o.DataCredito;
    DataAbatimento = o.DataAbatimento;
    DataDesconto = o.DataDesconto;
    DataMoraJuros = o.DataMoraJuros;
    DataProtesto = o.DataProtesto;
    DataBaixa = o.DataBaixa;
    ValorDocumento = o.ValorDocumento;
    DescontoAbatimento = o.DescontoAbatimento;
    ValorCobrado = o.ValorCobrado;
    ValorDespesaCobranca = o.ValorDespesaCobranca;
    ValorAbatimento = o.ValorAbatimento;
    ValorDesconto = o.ValorDesconto;
    ValorMoraJuros = o.ValorMoraJuros;
    ValorIOF = o.ValorIOF;
    ValorOutrasDespesas = o.ValorOutrasDespesas;
    ValorOutrosCreditos = o.ValorOutrosCreditos;
    SetInstrucoes(o.Instrucoes);
    EmissaoBoleto = o.EmissaoBoleto;
    Parcela = o.Parcela;
    TipoIdentificadorBoleto = o.TipoIdentificadorBoleto;
    CobrancaRegistrada = o.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = o.GeraObsevacaoPadraoVariaveis;
}

// ---- The bank ----

void TCobBanco::SetCodigo(const QString& valor)
{
    // The code kept is therefore either empty or in the three-digit form, which Digito and
    // CodigoBarra count on.
    const QString codigo = Formatar(valor, 3);
    if (codigo == u"000")
        codigo_.clear();
    else if (codigo != codigo_)
        codigo_ = codigo;
}

QString TCobBanco::Digito() const
{
    if (codigo_.isEmpty())
        return QString();
    return Modulo11(codigo_, 9, false);
}

QString TCobBanco::Nome() const
{
    const TCobBancoBase* classe = CobRegistro::Localizar(codigo_);
    const QString codigo3 = Formatar(codigo_, 3);
    // Unlike classeDoTitulo, these messages show the bank's own code, with 229 left as 229.
    if (!classe)
        throw Exception(QStringLiteral("O banco %1 não está disponível").arg(codigo3));
    if (!classe->Publica(TCobBancoBase::Operacao::GetNomeBanco))
        throw Exception(QStringLiteral("O nome do banco %1 não está disponível").arg(codigo3));
    return classe->GetNomeBanco();
}

// ---- The title ----

QString TCobTitulo::CalcularDigitoNossoNumero() const
{
    const TCobBancoBase* classe = classeDoTitulo(
        *this, QStringLiteral("O cálculo do dígito do nosso número para o banco %1 não está disponível"),
        TCobBancoBase::Operacao::CalcularDigitoNossoNumero);
    return classe->CalcularDigitoNossoNumero(*this);
}

// Checks everything that can be refused before it changes the title: first the value, then the due
// date, then the bank class and its free field. With several faults, the first in that order is
// the one reported.
std::unique_ptr<TCobCodBar> TCobTitulo::CodigoBarra()
{
    const QString& codigoBanco = Cedente.ContaBancaria.Banco.Codigo();
    const QString banco = codigoBanco.size() == 3 ? codigoBanco : Formatar(codigoBanco, 3);

    // Ten digits of cents: R$ 99.999.999,99 is the most a barcode can carry.
    const std::int64_t centavos = ValorDocumento.cents();
    if (centavos < 0 || centavos > 9'999'999'999LL)
        throw Exception(QStringLiteral("O valor do título %1 não cabe no código de barras "
                                       "(de R$ 0,00 a R$ 99.999.999,99)")
                            .arg(nomeDoTitulo(*this)));

    // 07/10/1997 itself would read as "no due date", an earlier day as a negative factor.
    if (DataVencimento.isValid() && detail::fatorVencimento(DataVencimento) <= 0)
        throw Exception(QStringLiteral("O vencimento %1 do título %2 é anterior a 08/10/1997 e não cabe no código de barras")
                            .arg(DataVencimento.toString(u"dd/MM/yyyy"), nomeDoTitulo(*this)));

    const TCobBancoBase* classe = classeDoTitulo(
        *this, QStringLiteral("A geração de código de barras para títulos do banco %1 não está disponível"),
        TCobBancoBase::Operacao::GetCampoLivreCodigoBarra);
    const QString campoLivre = classe->GetCampoLivreCodigoBarra(*this);
    // A free field of another length would shift every position the paying bank reads.
    if (campoLivre.size() != 25)
        throw Exception(QStringLiteral("O campo livre do código de barras do título %1 tem %2 caracteres, "
                                       "e o banco %3 exige 25")
                            .arg(nomeDoTitulo(*this))
                            .arg(campoLivre.size())
                            .arg(bancoDaMensagem(banco)));

    // The text starts uninitialised, so the writes below must cover all 44 positions: bank 0-2,
    // currency 3, check digit 4, factor 5-8, value 9-18, free field 19-43.
    QString codigo(44, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(codigo.data());
    std::copy_n(reinterpret_cast<const char16_t*>(banco.constData()), 3, d);
    d[3] = u'9';
    d[4] = u'0';   // the general check digit, below
    // Writes from the right, padding with zeros on the left, and drops digits beyond the width;
    // that is why the value was limited to ten digits above. A value of R$ 123,45 is 12345 cents
    // and becomes "0000012345".
    const auto escreveNumero = [](char16_t* destino, int largura, std::int64_t numero) {
        for (int i = largura - 1; i >= 0; --i, numero /= 10)
            destino[i] = char16_t(u'0' + numero % 10);
    };
    // No due date: the banks' factor 0000.
    const qint64 fator = DataVencimento.isValid() ? detail::fatorVencimento(DataVencimento) : 0;
    escreveNumero(d + 5, 4, fator);
    escreveNumero(d + 9, 10, centavos);
    std::copy_n(reinterpret_cast<const char16_t*>(campoLivre.constData()), 25, d + 19);

    // The general check digit: modulo 11 over the 43 other digits, never 0.
    char16_t outros[43];
    // Position 4 is skipped, since the digit cannot take part in its own sum: 4 digits before it
    // and 39 after it.
    std::copy_n(d, 4, outros);
    std::copy_n(d + 5, 39, outros + 4);
    // A sum of 250 leaves 8 and gives digit 3. Remainders 0 and 1 would give 11 and 10, which do
    // not fit one position, so both become 1.
    const int dv = 11 - modulo11Sum(QStringView(outros, 43)) % 11;
    d[4] = char16_t(u'0' + (dv > 9 ? 1 : dv));

    // Set only after the last check, so a refused barcode leaves the earlier key in place.
    ChaveASBACE = banco == u"021" ? campoLivre : QString();
    auto resultado = std::make_unique<TCobCodBar>();
    resultado->Codigo = std::move(codigo);
    return resultado;
}

QString TCobTitulo::ModuloHsbc(const QString& valor1, const QString& valor2, const QString& valor3) const
{
    // Decimal comma, no thousands separator, as a text box of the workstation would take it.
    const auto numero = [](const QString& texto) {
        bool ok = false;
        const QString t = texto.trimmed();
        // A point is refused outright instead of being read as a thousands or decimal mark:
        // "1.234,56" fails, and so does an empty text.
        const double v = t.contains(u'.') ? 0.0 : QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
        return v;
    };
    const double soma = numero(valor1) + numero(valor2) + numero(valor3);
    // Fifteen significant digits hide binary rounding: "0,1" + "0,2" + "0" gives "0,3", not a long
    // tail of decimals.
    return QString::number(soma, 'g', 15).replace(u'.', u',');
}

// ---- The barcode ----

QString TCobCodBar::LinhaDigitavel() const
{
    const QStringView c(Codigo);
    QString linha;
    linha.reserve(54);
    // A field: its digits and their modulo 10 digit, written as five digits, a point and the rest.
    const auto campo = [&linha](QStringView a, QStringView b) {
        // Room for the longest field, ten digits, plus its check digit.
        char16_t digitos[11];
        qsizetype n = 0;
        for (QChar ch : a)
            digitos[n++] = ch.unicode();
        for (QChar ch : b)
            digitos[n++] = ch.unicode();
        digitos[n] = char16_t(u'0' + detail::modulo10(QStringView(digitos, n)));
        const QStringView texto(digitos, n + 1);
        linha.append(texto.left(5)).append(u'.').append(texto.mid(5)).append(u' ');
    };
    // The free field is spread over the three fields as 5 + 10 + 10 digits. The first field has 9
    // digits and the others 10, so with their check digits they print as 5.5 and 5.6.
    campo(c.mid(0, 4), c.mid(19, 5));   // bank, currency and the free field's first five
    campo(c.mid(24, 10), {});
    campo(c.mid(34, 10), {});
    linha.append(c.mid(4, 1)).append(u' ').append(c.mid(5, 14));   // general digit; factor and value
    return linha;
}

QString TCobCodBar::GetPadraoBarras() const
{
    // Indexed by digit: five elements each, two of them wide (1) and three narrow (0).
    static const char* const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    QString elementos;
    elementos.reserve(Codigo.size() * 5 + 5);
    // Digits are encoded in pairs, so an odd count gets a leading zero; otherwise the last digit
    // would be lost in the loop below.
    if (Codigo.size() % 2 != 0)
        elementos.append(QLatin1StringView(padroes[0]));
    for (QChar c : Codigo) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return QStringLiteral("Erro");
        elementos.append(QLatin1StringView(padroes[c.unicode() - u'0']));
    }
    // Each pair of digits: the first gives the bars, the second the spaces between them.
    QString resultado = QStringLiteral("0000");
    resultado.reserve(elementos.size() + 7);
    // For the pair "12", "10001" and "01001" are woven into "1001000011".
    for (qsizetype g = 0; g + 10 <= elementos.size(); g += 10) {
        for (int k = 0; k < 5; ++k) {
            resultado.append(elementos[g + k]);
            resultado.append(elementos[g + 5 + k]);
        }
    }
    // The stop pattern's three elements make the total odd, so the sequence both begins and ends
    // with a bar.
    resultado.append(QLatin1StringView("100"));
    return resultado;
}

QImage TCobCodBar::Imagem() const
{
    constexpr int altura = 50;
    const QString elementos = GetPadraoBarras();
    if (elementos == u"Erro") {
        // No bars to draw: the picture shows the word instead, wide enough to be read.
        QImage imagem(40, altura, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        pintor.setPen(Qt::black);
        pintor.drawText(QRect(0, 0, imagem.width(), altura), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Erro"));
        return imagem;
    }
    // The width is added up first because the image needs it. Each digit takes 9 pixels (two wide,
    // three narrow), the start 4 and the stop 5, so 44 digits give 405.
    int largura = 0;
    for (QChar e : elementos)
        largura += e == u'1' ? 3 : e == u'0' ? 1 : 0;
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    int x = 0;
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        const int w = elementos[i] == u'1' ? 3 : elementos[i] == u'0' ? 1 : 0;
        // Even positions are bars; odd ones are spaces, already white from the fill, and only move
        // x forward.
        if (i % 2 == 0) {
            for (int y = 0; y < altura; ++y) {
                QRgb* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
                for (int k = 0; k < w; ++k)
                    linha[x + k] = qRgb(0, 0, 0);
            }
        }
        x += w;
    }
    return imagem;
}

// ---- The list ----

void TCobTituloList::verificaIndice(int indice, int limite) const
{
    // `limite` is itself allowed: Insert passes Count() so that it can append, the others Count()
    // - 1, which refuses every index in an empty list.
    if (indice < 0 || indice > limite)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(indice));
}

int TCobTituloList::Add(const TCobTitulo& titulo)
{
    // The copy is a plain TCobTitulo even when the source is of a derived class, so FindInstanceOf
    // will not find it as that class.
    auto copia = std::make_unique<TCobTitulo>();
    copia->Assign(titulo);
    itens_.push_back(std::move(copia));
    return Count() - 1;
}

void TCobTituloList::Insert(int indice, std::unique_ptr<TCobTitulo> titulo)
{
    // On a bad index the title handed over is released along with the exception. It must not be
    // null, as GetItem dereferences the item without a check.
    verificaIndice(indice, Count());
    itens_.insert(itens_.begin() + indice, std::move(titulo));
}

void TCobTituloList::SetItem(int indice, std::unique_ptr<TCobTitulo> titulo)
{
    verificaIndice(indice, Count() - 1);
    // References obtained earlier from GetItem for this position are invalid after this.
    itens_[size_t(indice)] = std::move(titulo);
}

TCobTitulo& TCobTituloList::GetItem(int indice) const
{
    verificaIndice(indice, Count() - 1);
    return *itens_[size_t(indice)];
}

int TCobTituloList::IndexOf(const TCobTitulo* titulo) const
{
    // Compares addresses, not contents: a title passed to Add is not found, because the list holds
    // its copy.
    for (int i = 0; i < Count(); ++i)
        if (itens_[size_t(i)].get() == titulo)
            return i;
    return -1;
}

int TCobTituloList::Remove(const TCobTitulo* titulo)
{
    // An absent title leaves the list untouched. After a removal the pointer passed in is dangling
    // and later titles move down one position, though their own addresses do not change.
    const int i = IndexOf(titulo);
    if (i >= 0)
        itens_.erase(itens_.begin() + i);
    return i;
}

} // namespace quira::boleto
