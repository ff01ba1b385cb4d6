/*
 * Builds fixed-width text records from a table of fields. LeiauteRegistro checks the table when it
 * is constructed; Registro then walks it with a position that only moves forward, appending to one
 * line. Each setter first calls proximo, which lays in the constants before the field and
 * advances, and then appends the field's own columns. linha() adds the trailing constants and must
 * come after the last variable field. Faults in the table or in the order of calls raise
 * std::logic_error, while text or amounts that a record cannot hold raise encoding errors naming
 * the field.
 */
#include "module/payments/RegistroFixo.h"

#include "module/foundation/TextHelpers.h"
#include "platform/base/Currency.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/base/Windows1252.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quira::payments {

namespace {

[[noreturn]] void falhaLeiaute(const QString& mensagem)
{
    throw std::logic_error(mensagem.toStdString());
}

// The end column is inclusive: a field starting at 11 with width 5 is shown as positions 11-15.
QString descricaoCampo(const LeiauteRegistro& leiaute, const Campo& campo)
{
    return QStringLiteral("%1, %2 (posições %3-%4)")
        .arg(leiaute.nome(), QString::fromLatin1(campo.nome))
        .arg(campo.inicio)
        .arg(campo.inicio + campo.tamanho - 1);
}

bool somenteAscii(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The buffer of the last record built on this thread whose line nobody kept.
QString& bufferLivre()
{
    // One buffer per thread, so records can be built on several threads without a lock.
    thread_local QString buffer;
    return buffer;
}

// Digits are collected from the lowest up and then written backwards. The sign goes ahead of the
// zeros and is not counted in the width: -5 at width 4 gives "-0005". A number with more digits
// than the width is written whole.
void acrescentaCentavos(QString& destino, std::int64_t centavos, int largura)
{
    // The magnitude of INT64_MIN does not fit; no amount comes near it.
    std::uint64_t magnitude = centavos < 0 ? std::uint64_t(0) - std::uint64_t(centavos) : std::uint64_t(centavos);
    char digitos[24];
    int n = 0;
    // Runs at least once, so that zero still yields one digit.
    do {
        digitos[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (centavos < 0)
        destino += QLatin1Char('-');
    if (n < largura)
        destino.resize(destino.size() + (largura - n), u'0');
    while (n > 0)
        destino += QLatin1Char(digitos[--n]);
}

// Handles widths 4 and 2 only; any other width is written as two digits. Day 7 gives 0 for the
// tens and 7 for the units, so "07".
void acrescentaDigitos(QString& destino, int valor, int largura)
{
    for (int divisor = largura == 4 ? 1000 : 10; divisor > 0; divisor /= 10)
        destino += QLatin1Char(char('0' + (valor / divisor) % 10));
}

// "DDMMYYYY"; an empty date gives "00000000".
void acrescentaData(QString& destino, const QDate& data)
{
    if (!data.isValid()) {
        destino += QLatin1StringView("00000000");
        return;
    }
    acrescentaDigitos(destino, data.day(), 2);
    acrescentaDigitos(destino, data.month(), 2);
    if (data.year() >= 0 && data.year() <= 9999)
        acrescentaDigitos(destino, data.year(), 4);
    else
        destino += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------------------------

LeiauteRegistro::LeiauteRegistro(QString nome, int largura, std::vector<Campo> campos)
    : nome_(std::move(nome)), largura_(largura), campos_(std::move(campos))
{
    // The column the next field must start at: a field at 1 with width 3 makes it 4. A gap, an
    // overlap or an empty field breaks the match at once, so every later step can append without
    // looking at positions.
    int proximaColuna = 1;
    for (const Campo& c : campos_) {
        if (c.inicio != proximaColuna || c.tamanho <= 0)
            falhaLeiaute(QStringLiteral("Leiaute %1: o campo %2 começa na coluna %3, esperada %4")
                             .arg(nome_, QString::fromLatin1(c.nome))
                             .arg(c.inicio)
                             .arg(proximaColuna));
        // A constant is appended as it stands, without filling, so its length must equal the width
        // or all later columns would shift.
        if (c.formato == Formato::Fixo && c.fixo && int(std::strlen(c.fixo)) != c.tamanho)
            falhaLeiaute(QStringLiteral("Leiaute %1: a constante do campo %2 não tem %3 colunas")
                             .arg(nome_, QString::fromLatin1(c.nome))
                             .arg(c.tamanho));
        proximaColuna += c.tamanho;
    }
    if (proximaColuna - 1 != largura_)
        falhaLeiaute(QStringLiteral("Leiaute %1: os campos somam %2 colunas, o registro tem %3")
                         .arg(nome_)
                         .arg(proximaColuna - 1)
                         .arg(largura_));
}

// Returns the first match in table order; the names are compared by content, not by pointer.
int LeiauteRegistro::indice(const char* nome) const
{
    for (size_t i = 0; i < campos_.size(); ++i)
        if (std::strcmp(campos_[i].nome, nome) == 0)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------

Registro::Registro(const LeiauteRegistro& leiaute) : leiaute_(leiaute)
{
    // Takes the thread's spare buffer and leaves an empty one in its place, so a second record
    // alive at the same time gets its own storage.
    linha_.swap(bufferLivre());
    linha_.resize(0);
    linha_.reserve(leiaute.largura());
}

Registro::~Registro()
{
    // A line still held by the caller keeps its buffer; a dropped one is built over next time.
    if (linha_.isDetached())
        bufferLivre().swap(linha_);
}

// Lays in the fields from the current position up to, but not including, fim. Only constants may
// lie there; a variable field in that stretch means the writer skipped it, and the job fails with
// its name.
void Registro::constantesAte(size_t fim)
{
    const auto& campos = leiaute_.campos();
    while (posicao_ < fim) {
        const Campo& c = campos[posicao_];
        if (c.formato != Formato::Fixo)
            falhaLeiaute(QStringLiteral("%1: o campo %2 não foi informado")
                             .arg(leiaute_.nome(), QString::fromLatin1(c.nome)));
        if (c.fixo)
            linha_ += QLatin1StringView(c.fixo, c.tamanho);
        else
            linha_.resize(linha_.size() + c.tamanho, u' ');
        ++posicao_;
    }
}

// Skips the constants to find the next variable field, whose name must be the one given. The name
// is checked before anything is appended. On return the position is already past the field, so the
// caller has to append its columns or the record comes out short.
const Campo& Registro::proximo(const char* nome)
{
    const auto& campos = leiaute_.campos();
    size_t i = posicao_;
    while (i < campos.size() && campos[i].formato == Formato::Fixo)
        ++i;
    if (i >= campos.size() || std::strcmp(campos[i].nome, nome) != 0)
        falhaLeiaute(QStringLiteral("%1: o campo %2 foi informado fora de ordem")
                         .arg(leiaute_.nome(), QString::fromLatin1(nome)));
    constantesAte(i);
    ++posicao_;
    return campos[i];
}

void Registro::assenta(const Campo& campo, const QString& texto, QChar enchimento, bool aDireita)
{
    // Checked here to name the field; the record is encoded once, as it is written.
    if (!somenteAscii(texto) && !canEncodeWindows1252(texto))
        encodeWindows1252(texto, descricaoCampo(leiaute_, campo));   // throws naming the field
    // Clamped at zero, so a text longer than the field goes in whole and lengthens the record.
    // With width 5, "12" becomes "00012" when right-aligned with zeros, and "AB" gets three spaces
    // after it when left-aligned.
    const qsizetype falta = std::max<qsizetype>(0, campo.tamanho - texto.size());
    if (!aDireita)
        linha_ += texto;
    linha_.resize(linha_.size() + falta, enchimento);
    if (aDireita)
        linha_ += texto;
}

Registro& Registro::texto(const char* nome, const QString& valor)
{
    const Campo& c = proximo(nome);
    // The steps run before the filling, so a cut never removes fill characters, and the padding is
    // worked out from the prepared text.
    const QString preparado = AplicaPassos(valor, c.passos, c.tamanho);
    switch (c.formato) {
    case Formato::Numerico:
        assenta(c, preparado, u'0', true);
        break;
    case Formato::Alfanumerico:
        assenta(c, preparado, u' ', false);
        break;
    default:
        falhaLeiaute(QStringLiteral("%1: o campo %2 não recebe texto")
                         .arg(leiaute_.nome(), QString::fromLatin1(nome)));
    }
    return *this;
}

Registro& Registro::valor(const char* nome, std::int64_t centavos)
{
    const Campo& c = proximo(nome);
    if (c.formato != Formato::Valor)
        falhaLeiaute(QStringLiteral("%1: o campo %2 não é um valor")
                         .arg(leiaute_.nome(), QString::fromLatin1(nome)));
    // The pre-checks refuse an item that would write a negative amount; one that still reaches a
    // record (the clock passed midnight between the checks and the writing, a rule the checks do
    // not share) fails the job naming the field, instead of a "-" that lengthens the record.
    if (centavos < 0)
        throw EEncodingError(QStringLiteral("Valor negativo no campo %1: %2")
                                 .arg(descricaoCampo(leiaute_, c), formatFloat(QStringLiteral("#,##0.00"), Currency::fromRaw(centavos * 100))));
    acrescentaCentavos(linha_, centavos, c.tamanho);
    return *this;
}

Registro& Registro::data(const char* nome, const QDate& data)
{
    const Campo& c = proximo(nome);
    if (c.formato != Formato::Data)
        falhaLeiaute(QStringLiteral("%1: o campo %2 não é uma data")
                         .arg(leiaute_.nome(), QString::fromLatin1(nome)));
    // A wider field gets leading zeros: at width 10, 25 December 2024 becomes "0025122024".
    if (c.tamanho > 8)
        linha_.resize(linha_.size() + (c.tamanho - 8), u'0');
    acrescentaData(linha_, data);
    return *this;
}

Registro& Registro::hora(const char* nome, const QTime& hora)
{
    const Campo& c = proximo(nome);
    if (c.formato != Formato::Hora)
        falhaLeiaute(QStringLiteral("%1: o campo %2 não é uma hora")
                         .arg(leiaute_.nome(), QString::fromLatin1(nome)));
    // A missing time is written as midnight, "000000", just as an empty date is written as zeros.
    const QTime h = hora.isValid() ? hora : QTime(0, 0);
    linha_ += CompletaZerosEsquerda(QStringLiteral("%1%2%3")
                                        .arg(h.hour(), 2, 10, QLatin1Char('0'))
                                        .arg(h.minute(), 2, 10, QLatin1Char('0'))
                                        .arg(h.second(), 2, 10, QLatin1Char('0')),
                                    c.tamanho);
    return *this;
}

// Still goes through proximo, so a blank field keeps its place in the order and must be named like
// any other.
Registro& Registro::branco(const char* nome)
{
    const Campo& c = proximo(nome);
    linha_.resize(linha_.size() + c.tamanho, u' ');
    return *this;
}

// Can be called again: the position is then at the end of the table and the same text is returned.
// No further field can be given after it.
QString Registro::linha()
{
    constantesAte(leiaute_.campos().size());
    return linha_;
}

// ---------------------------------------------------------------------------------------------

QString CompletaZerosEsquerda(const QString& texto, int largura)
{
    if (texto.size() >= largura)
        return texto;
    return QString(largura - texto.size(), u'0') + texto;
}

QString CompletaEspacosDireita(const QString& texto, int largura)
{
    if (texto.size() >= largura)
        return texto;
    return texto + QString(largura - texto.size(), u' ');
}

// Accented letters stay as they are, so "ação" gives "AçãO"; SemAcentos is the step that deals
// with them.
QString MaiusculasAZ(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return resultado;
}

QString Primeiros(const QString& texto, int tamanho)
{
    return texto.size() > tamanho ? texto.left(tamanho) : texto;
}

// Each step works on the result of the one before, and no steps return the text unchanged. With
// width 4, cut then upper case turns "abcdef" into "abcd" and then "ABCD".
QString AplicaPassos(const QString& texto, Passos passos, int tamanho)
{
    QString resultado = texto;
    for (int i = 0; i < passos.quantidade(); ++i) {
        switch (passos[i]) {
        case Passo::Corta:
            resultado = Primeiros(resultado, tamanho);
            break;
        case Passo::Maiusculas:
            resultado = MaiusculasAZ(resultado);
            break;
        case Passo::SemAcentos:
            resultado = RetiraAcentos(resultado);
            break;
        }
    }
    return resultado;
}

// Halves move away from zero on both sides: 0.125 gives 13 and -0.125 gives -13.
std::int64_t centavos(double valor)
{
    return scaledInteger(valor, 2, RoundingMode::HalfAwayFromZero);
}

// Unlike Registro::valor, this accepts a negative amount; 1234 at width 6 gives "001234".
QString TextoCentavos(std::int64_t centavos, int largura)
{
    QString texto;
    acrescentaCentavos(texto, centavos, largura);
    return texto;
}

QString DataArquivo(const QDate& data)
{
    QString texto;
    acrescentaData(texto, data);
    return texto;
}

} // namespace quira::payments
