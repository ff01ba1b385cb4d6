/*
 * Builds the fixed-width lines of collection files and reads them back by column. On the way out,
 * small formatters turn values into texts of a set length, and Registro joins them and refuses a
 * table or content that does not fit. On the way in, LeRetornoCNAB400 validates header and trailer
 * before it touches a detail, fills the fields common to the layout, then lets a bank's callback
 * fill the rest through LinhaRetorno. No state is kept between calls. Problems leave as
 * exceptions, so a list or title collection being filled may be empty or partial afterwards.
 */
#include "module/boleto/CobArquivos.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Trim.h"
#include "platform/base/Windows1252.h"

namespace quira::boleto::arquivos {

QString Registro(const char* nome, int largura, std::initializer_list<Campo> campos, const QString& contexto)
{
    QString linha;
    linha.reserve(largura);
    const QString sufixo = contexto.isEmpty() ? QString() : QStringLiteral(" - ") + contexto;
    for (const Campo& c : campos) {
        // The text built so far tells the next free column: after {1, 11} and {12, 15} it holds 26
        // characters, so the next field must start at 27. A mismatch is an error in the table, not
        // in the title, hence no `contexto` in this message.
        if (c.inicio != linha.size() + 1)
            throw Exception(QStringLiteral("Registro %1 de %2 posições: o campo %3-%4 começa fora de ordem (esperada a posição %5)")
                                .arg(QString::fromLatin1(nome))
                                .arg(largura)
                                .arg(c.inicio)
                                .arg(c.inicio + c.tamanho - 1)
                                .arg(linha.size() + 1));
        // Catches bad data rather than a bad table. It must precede the append, because one longer
        // content would shift every column after it.
        if (c.conteudo.size() != c.tamanho)
            throw Exception(QStringLiteral("Registro %1, posições %2-%3: \"%4\" tem %5 caracteres, o campo tem %6%7")
                                .arg(QString::fromLatin1(nome))
                                .arg(c.inicio)
                                .arg(c.inicio + c.tamanho - 1)
                                .arg(c.conteudo)
                                .arg(c.conteudo.size())
                                .arg(c.tamanho)
                                .arg(sufixo));
        linha += c.conteudo;
    }
    // Order and lengths are already proven, so this can only fail when the table stops short of
    // the width or runs past it.
    if (linha.size() != largura)
        throw Exception(QStringLiteral("Registro %1: os campos somam %2 posições, o registro tem %3")
                            .arg(QString::fromLatin1(nome))
                            .arg(linha.size())
                            .arg(largura));
    return linha;
}

const TCobTitulo& IniciaRemessa(const TCobranca& cobranca, QStringList& remessa)
{
    // Emptied before the check, so a refused collection does not leave an earlier remittance in
    // the list.
    remessa.clear();
    if (cobranca.Titulos().Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar remessa"));
    return cobranca.Titulos()[0];
}

QString Brancos(int n)
{
    return QString(n, u' ');
}

QString Zeros(int n)
{
    return QString(n, u'0');
}

QString Valor(const Currency& valor, int largura)
{
    const qint64 centavos = valor.cents();
    // The sign is put in front of an already full field: -5.00 at width 13 gives 14 characters,
    // which Registro rejects. rightJustified does not truncate by default, so an oversized amount
    // stays too long in the same way.
    if (centavos < 0)
        return u'-' + QString::number(-centavos).rightJustified(largura, u'0');
    return QString::number(centavos).rightJustified(largura, u'0');
}

namespace {

QString doisDigitos(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString Data6(const QDate& data)
{
    if (!data.isValid())
        return Zeros(6);
    // The century is dropped here; AnoDoisDigitos chooses it again when a return is read.
    return doisDigitos(data.day()) + doisDigitos(data.month()) + doisDigitos(data.year() % 100);
}

QString Data8(const QDate& data)
{
    if (!data.isValid())
        return Zeros(8);
    return doisDigitos(data.day()) + doisDigitos(data.month()) + QString::number(data.year()).rightJustified(4, u'0');
}

QString IdentificacaoTitulo(const TCobTitulo& titulo)
{
    return QStringLiteral("Nosso número: %1 / Seu número: %2").arg(titulo.NossoNumero, titulo.SeuNumero);
}

int DiasAposVencimento(const TCobTitulo& titulo, const QDate& data)
{
    if (!data.isValid())
        return -1;
    const QDate vencimento = titulo.DataVencimento.isValid() ? titulo.DataVencimento : QDate(1899, 12, 30);
    const qint64 dias = vencimento.daysTo(data);
    // The due date itself counts as not after it: zero days gives -1, the same as unset, and one
    // day later gives 1.
    if (dias <= 0)
        return -1;
    // The cap keeps the conversion to int in range while staying far above the 99 and 999 limits,
    // so VerificaPrazos still refuses such a title.
    return int(std::min<qint64>(dias, 1'000'000));
}

// The limits are the largest values of two and three digits and are themselves accepted. The unset
// -1 passes both tests.
void VerificaPrazos(const TCobTitulo& titulo, int diasProtesto, int diasBaixa)
{
    if (diasProtesto > 99)
        throw Exception(QStringLiteral("Prazo de protesto maior que 99 dias em remessa - ") + IdentificacaoTitulo(titulo));
    if (diasBaixa > 999)
        throw Exception(QStringLiteral("Prazo de baixa maior que 999 dias em remessa - ") + IdentificacaoTitulo(titulo));
}

QString Inscricao400(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("01");
    case tiPessoaJuridica: return QStringLiteral("02");
    default: return QStringLiteral("03");
    }
}

QString LinhaEndereco(const TCobEndereco& e)
{
    return e.Rua + u' ' + e.Numero + u' ' + e.Complemento;
}

// The count includes the header and this trailer, hence + 2, which is also this line's own
// sequence number.
QString Trailer400(int quantidadeTitulos)
{
    return Registro("trailer", 400,
                    {{1, 1, QStringLiteral("9")},
                     {2, 393, Brancos(393)},
                     {395, 6, QString::number(quantidadeTitulos + 2).rightJustified(6, u'0')}});
}


// The window splits between 69 and 70: 69 gives 2069 and 70 gives 1970.
int AnoDoisDigitos(int yy)
{
    return yy > 69 ? 1900 + yy : 2000 + yy;
}

// ---- Return lines ----

QString LinhaRetorno::bruto(int inicio, int tamanho) const
{
    // Columns count from 1 and mid from 0. A range that runs past the end comes back shorter or
    // empty, not padded, so callers that need the full width check the size.
    return linha_.mid(inicio - 1, tamanho);
}

QString LinhaRetorno::texto(int inicio, int tamanho) const
{
    return trimControls(bruto(inicio, tamanho));
}

void LinhaRetorno::falhaConversao(const QString& mensagem, int inicio, int tamanho) const
{
    throw EConvertError(QStringLiteral("%1 (linha %2, posições %3-%4)")
                            .arg(mensagem)
                            .arg(numero_)
                            .arg(inicio)
                            .arg(inicio + tamanho - 1));
}

// A blank field fails too, since its trimmed text is empty. The conversion error is caught only to
// be thrown again with line and positions; falhaConversao does not return, so no value is needed
// after the catch.
qint64 LinhaRetorno::inteiro(int inicio, int tamanho) const
{
    try {
        return strToInt64(texto(inicio, tamanho));
    } catch (const EConvertError& e) {
        falhaConversao(e.message(), inicio, tamanho);
    }
}

// The field holds cents without a separator: "0000000001050" is 10.50.
Currency LinhaRetorno::valor(int inicio, int tamanho) const
{
    const qint64 centavos = inteiro(inicio, tamanho);
    // 13 or 15 digits of cents stay far below what Currency holds.
    return Currency::fromRaw(centavos * (Currency::Scale / 100));
}

QDate LinhaRetorno::data(int inicio, int tamanho) const
{
    // Taken untrimmed because the parts are picked by offset; trimming a leading blank would move
    // day, month and year.
    const QString campo = bruto(inicio, tamanho);
    // Starting as true makes a field wholly past the end of the line count as unset as well.
    bool vazio = true;
    for (QChar c : campo)
        vazio = vazio && (c == u'0' || c == u' ');
    // The writers write an unset date as zeros; a title not yet credited carries one.
    if (vazio)
        return QDate();
    // Takes a 0-based offset inside the field and accepts plain digits only, so a half-blank date
    // such as " 50324" is refused.
    const auto numero = [&](int de, int n) {
        int v = 0;
        for (QChar c : QStringView(campo).mid(de, n)) {
            if (c < u'0' || c > u'9')
                falhaConversao(QStringLiteral("'%1' is not a valid date").arg(campo), inicio, tamanho);
            v = v * 10 + (c.unicode() - u'0');
        }
        return v;
    };
    // A line that ends inside the field gives a short text, which must be refused before the
    // offsets below are read.
    if (campo.size() != tamanho)
        falhaConversao(QStringLiteral("'%1' is not a valid date").arg(campo), inicio, tamanho);
    const int ano = tamanho == 6 ? AnoDoisDigitos(numero(4, 2)) : numero(4, 4);
    const QDate resultado(ano, numero(2, 2), numero(0, 2));
    // Digits alone do not make a date: day 31 of month 02 reaches this point and fails here.
    if (!resultado.isValid())
        falhaConversao(QStringLiteral("'%1' is not a valid date").arg(campo), inicio, tamanho);
    return resultado;
}

QDate LinhaRetorno::data6(int inicio) const
{
    return data(inicio, 6);
}

QDate LinhaRetorno::data8(int inicio) const
{
    return data(inicio, 8);
}

// Needs at least one line, which LeRetornoCNAB400 makes sure of before calling. The backward walk
// stops at the first line, so a file of blank lines still has a line to test.
void VerificaTrailer(const QStringList& retorno, bool (*eTrailer)(const QString& linha))
{
    qsizetype ultima = retorno.size() - 1;
    while (ultima > 0 && trimControls(retorno[ultima]).isEmpty())
        --ultima;
    if (!eTrailer(retorno[ultima]))
        throw Exception(QStringLiteral("O retorno está incompleto: a última linha (%1) não é o registro trailer do arquivo").arg(ultima + 1));
}

namespace {

// The fields every CNAB 400 return detail carries at the same positions.
void LeCamposComuns400(const LinhaRetorno& l, TCobTitulo& t)
{
    // Compared untrimmed against both digits; other contents, blanks included, become tiOutro.
    const QString tipo = l.bruto(2, 2);
    t.Cedente.TipoInscricao = tipo == u"01" ? tiPessoaFisica : tipo == u"02" ? tiPessoaJuridica : tiOutro;
    t.Cedente.NumeroCPFCGC = l.texto(4, 14);
    t.Cedente.ContaBancaria.CodigoAgencia = l.texto(18, 4);
    t.SeuNumero = l.texto(38, 25);
    // These columns differ from the remittance, where the amount sits at 127. Each amount must be
    // numeric, zeros included, or the file fails. Columns 254-266 are not read here; a bank that
    // needs them reads them in its callback.
    t.ValorDocumento = l.valor(153, 13);
    t.ValorDespesaCobranca = l.valor(176, 13);
    t.ValorIOF = l.valor(215, 13);
    t.ValorAbatimento = l.valor(228, 13);
    t.ValorDesconto = l.valor(241, 13);
    t.ValorMoraJuros = l.valor(267, 13);
    t.ValorOutrosCreditos = l.valor(280, 13);
    t.Sacado.Nome = l.texto(325, 30);
}

} // namespace

bool LeRetornoCNAB400(TCobranca& cobranca, const QStringList& retorno, const QString& codigoBanco,
                      const QString& naoCobranca, const QString& outroBanco, int inicioNumero,
                      const std::function<void(const LinhaRetorno&, TCobTitulo&)>& detalhe)
{
    TCobTituloList& titulos = cobranca.Titulos();
    // Cleared before the checks, so a refused file leaves no titles of an earlier one behind.
    titulos.Clear();
    if (retorno.isEmpty())
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));

    // LinhaRetorno keeps a reference to the string, not a copy, so `retorno` must outlive it and
    // stay unchanged.
    const LinhaRetorno header(retorno[0], 1);
    if (header.bruto(1, 19) != u"02RETORNO01COBRANCA")
        throw Exception(naoCobranca);
    if (header.bruto(77, 3) != codigoBanco)
        throw Exception(outroBanco);
    VerificaTrailer(retorno, [](const QString& linha) { return linha.startsWith(u'9'); });
    const QString nomeCedente = header.texto(47, 30);
    const QDate data = header.data6(95);
    cobranca.DataArquivo = data.isValid() ? makeDateTime(data) : QDateTime();
    cobranca.NumeroArquivo = int(header.inteiro(inicioNumero, 5));

    // Skips the header and the last line. When blank lines follow the trailer, the trailer is no
    // longer last and falls out through the test for "1" below.
    for (qsizetype n = 1; n + 1 < retorno.size(); ++n) {
        if (!retorno[n].startsWith(u'1'))
            continue;
        // Every title starts afresh: a field one line lacks must not carry the previous title's value.
        const LinhaRetorno linha(retorno[n], int(n + 1));
        TCobTitulo t;
        LeCamposComuns400(linha, t);
        // Comes after the common fields, so a bank can replace one of them; the bank code and
        // beneficiary name set next override whatever it put there.
        detalhe(linha, t);
        t.Cedente.ContaBancaria.Banco.SetCodigo(codigoBanco);
        t.Cedente.Nome = nomeCedente;
        titulos.Add(t);
    }
    return true;
}

// ---- Files ----

QStringList LinhasDoArquivo(const QByteArray& conteudo)
{
    QString texto = decodeWindows1252(conteudo);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty file splits into one empty text, which is removed below, so readers get no lines at
    // all. Further blank lines at the end are kept, and VerificaTrailer steps over them.
    QStringList linhas = texto.split(u'\n');
    // A final line break ends the last line; it does not start another.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QByteArray ConteudoDoArquivo(const QStringList& linhas)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        bytes += encodeWindows1252(linhas[i], QStringLiteral("linha %1").arg(i + 1));
        // The last line gets its break too, which LinhasDoArquivo drops again. A 400-column record
        // takes 402 bytes.
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace quira::boleto::arquivos
