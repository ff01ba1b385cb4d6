/*
 * Trims, pads, filters and formats strings, and also splits date-times and finds the path of the
 * running module. The padding routines take their fill from one helper that turns a zero or
 * negative count into an empty string, so they subtract lengths without checking first. The
 * "Corta" variants decide on the trimmed text whether to cut, and otherwise hand the untrimmed
 * text to the plain variant. The filters work on a copy, one UTF-16 unit at a time, so the
 * argument keeps its value.
 */
#include "module/foundation/TextHelpers.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"

#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

namespace quira {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString fill(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

// Keeps the digits, drops the leading zeros and pads again: "00-12.3" with width 8 becomes
// "00123", then "123", then "00000123". A text without digits comes out as zeros only.
QString formataNumero(const QString& texto, int largura)
{
    QString digits = SomenteDigitos(texto);
    qsizetype first = 0;
    // The size is signed, so for an empty string the bound is -1 and nothing is read. Stopping one
    // short of the end keeps the last zero: "000" leaves "0".
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    digits = digits.mid(first);
    return fill(u'0', largura - int(digits.size())) + digits;
}

// Bank files take plain letters: accented letters lose the accent, a few signs become the letter
// they resemble, quotes and signs with no letter become spaces.
const QHash<char16_t, char16_t>& accentTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ runs this initialisation once even when threads race for it.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        auto add = [&](char16_t replacement, std::initializer_list<char16_t> from) {
            for (char16_t c : from)
                t.insert(c, replacement);
        };
        auto range = [&](char16_t replacement, char16_t first, char16_t last) {
            for (char16_t c = first; c <= last; ++c)
                t.insert(c, replacement);
        };
        add(u' ', {0x22, 0x27, 0xA3, 0xA4, 0xA9, 0xAC, 0xB1, 0xB6, 0xBC, 0xBD, 0xBE, 0xBF, 0xDE, 0xF7, 0xFE,
                   0x201D, 0x2020, 0x2021});
        range(u'A', 0xC0, 0xC6);
        add(u'a', {0xA6, 0xAA});
        range(u'a', 0xE0, 0xE6);
        add(u'b', {0xDF});
        add(u'C', {0xC7});
        add(u'c', {0xA2, 0xE7});
        add(u'D', {0xD0});
        range(u'E', 0xC8, 0xCB);
        range(u'e', 0xE8, 0xEB);
        add(u'f', {0x192});
        add(u'I', {0xA1});
        range(u'I', 0xCC, 0xCF);
        range(u'i', 0xEC, 0xEF);
        add(u'N', {0xD1});
        add(u'n', {0xF1});
        range(u'O', 0xD2, 0xD6);
        add(u'O', {0xD8});
        add(u'o', {0xA7, 0xB0, 0xBA, 0xF8});
        range(u'o', 0xF2, 0xF6);
        add(u'R', {0x152});
        add(u'S', {0x153, 0x160});
        range(u'U', 0xD9, 0xDB);
        add(u'u', {0xB5});
        range(u'u', 0xF9, 0xFB);
        add(u'Y', {0xDD, 0x178});
        add(u'y', {0xA5, 0xFD, 0xFF});
        add(u'Z', {0x17D});
        add(u'z', {0x17E});
        add(u'2', {0xB2});
        add(u'3', {0xB3});
        return t;
    }();
    return table;
}

QString replaceAny(const QString& texto, const QString& characters, QChar replacement)
{
    QString result = texto;
    for (QChar& c : result)
        if (characters.contains(c))
            c = replacement;
    return result;
}

} // namespace

QString TiraEspacosDireita(const QString& texto)
{
    qsizetype end = texto.size();
    while (end > 0 && texto[end - 1] == u' ')
        --end;
    return texto.left(end);
}

QString TiraEspacosEsquerda(const QString& texto)
{
    qsizetype start = 0;
    while (start < texto.size() && texto[start] == u' ')
        ++start;
    return texto.mid(start);
}

QString TiraEspacos(const QString& texto)
{
    return TiraEspacosEsquerda(TiraEspacosDireita(texto));
}

QString AlinhaDireita(const QString& texto, int largura)
{
    // The fill counts the spaces that trimming then removes: "AB " with width 5 gets 5 - 3 = 2
    // spaces and comes out as 4 characters.
    return Espacos(largura - int(texto.size())) + TiraEspacos(texto);
}

QString AlinhaDireitaCorta(const QString& texto, int largura)
{
    const QString trimmed = TiraEspacos(texto);
    // The width is raised to 0 because QString::left returns the whole string for a negative
    // count.
    if (trimmed.size() > largura)
        return trimmed.left(std::max(largura, 0));
    return AlinhaDireita(texto, largura);
}

QString AlinhaEsquerda(const QString& texto, int largura)
{
    return TiraEspacos(texto) + Espacos(largura - int(texto.size()));
}

QString AlinhaEsquerdaCorta(const QString& texto, int largura)
{
    const QString trimmed = TiraEspacos(texto);
    if (trimmed.size() > largura)
        return trimmed.left(std::max(largura, 0));
    return AlinhaEsquerda(texto, largura);
}

// "AB" with width 7 gets (7 - 2) / 2 = 2 spaces in front. With width 1 the division gives -1 / 2 =
// 0, so the text stands alone.
QString Centraliza(const QString& texto, int largura)
{
    // C++ division truncates towards zero, as the original's div did.
    return Espacos((largura - int(texto.size())) / 2) + TiraEspacos(texto);
}

// Unlike FormataNumero8, this keeps characters that are not digits: "12A" with width 5 gives
// "0012A".
QString ZerosEsquerda(const QString& texto, int largura)
{
    return fill(u'0', largura - int(texto.size())) + TiraEspacos(texto);
}

QString Espacos(int quantidade)
{
    return fill(u' ', quantidade);
}

QString ReplicaCaractere(QChar caractere, int quantidade)
{
    return fill(caractere, quantidade);
}

QString ReplicaTexto(const QString& texto, int quantidade)
{
    return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

QString TrocaCaractere(const QString& texto, QChar antigo, QChar novo)
{
    QString result = texto;
    result.replace(antigo, novo);
    return result;
}

QString ApagaTrecho(const QString& texto, int indice, int quantidade)
{
    if (indice < 1 || indice > texto.size() || quantidade <= 0)
        return texto;
    QString result = texto;
    // Turns the 1-based index into Qt's 0-based one and limits the count to what is left: from
    // "ABCDE", index 4 and count 10, min(10, 5 - 4 + 1) = 2 characters go and "ABC" remains.
    result.remove(indice - 1, std::min<qsizetype>(quantidade, texto.size() - indice + 1));
    return result;
}

QString SomenteDigitos(const QString& texto)
{
    QString digits;
    for (QChar c : texto)
        if (isDigit(c))
            digits += c;
    return digits;
}

QString SomenteLetrasDigitos(const QString& texto)
{
    QString kept;
    for (QChar c : texto)
        if (isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            kept += c;
    return kept;
}

QString FormataNumero8(const QString& texto)
{
    return formataNumero(texto, 8);
}

QString FormataNumero15(const QString& texto)
{
    return formataNumero(texto, 15);
}

QString NomeMes(int mes)
{
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Checked before the array is indexed, since month 0 would read the element before the first.
    if (mes < 1 || mes > 12)
        throw Exception(QStringLiteral("Mês inválido: %1").arg(mes));
    return QString::fromUtf8(names[mes - 1]);
}

void DecodificaDataHora(std::array<std::uint16_t, 7>& partes, const QDateTime& dataHora)
{
    // An invalid QTime answers -1 for its parts, which would turn into 65535 in the unsigned
    // 16-bit fields, so a valid moment takes its place first.
    const QDateTime moment = dataHora.isValid() ? dataHora : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDate d = moment.date();
    const QTime t = moment.time();
    partes = {std::uint16_t(d.year()), std::uint16_t(d.month()), std::uint16_t(d.day()), std::uint16_t(t.hour()),
              std::uint16_t(t.minute()), std::uint16_t(t.second()), std::uint16_t(t.msec())};
}

QString CaminhoModulo()
{
    Dl_info info{};
    // The address of this very function makes dladdr name the binary that contains it, which for a
    // library is not the program's own file.
    if (dladdr(reinterpret_cast<void*>(&CaminhoModulo), &info) != 0 && info.dli_fname && *info.dli_fname) {
        const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
        if (file.exists())
            return file.absoluteFilePath();
    }
    // Linked into the program itself, dladdr may give only the name it was started by.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Replaces one unit by one unit, so the length and the column positions of a record do not change:
// "São José" becomes "Sao Jose". Characters absent from the table pass as they are.
QString RetiraAcentos(const QString& texto)
{
    const auto& table = accentTable();
    QString result = texto;
    for (QChar& c : result) {
        const auto it = table.constFind(c.unicode());
        if (it != table.constEnd())
            c = QChar(it.value());
    }
    return result;
}

// Removes the characters instead of blanking them, so the result gets shorter: "<12:3>" becomes
// "123".
QString LimpaCMC7(const QString& texto)
{
    static const QString dropped = QStringLiteral("!:<>?Çç");
    QString result;
    for (QChar c : texto)
        if (!dropped.contains(c))
            result += c;
    return result;
}

// The length stays the same: "A/B:C" becomes "A-B-C". An empty name stays empty.
QString NomeArquivoValido(const QString& texto)
{
    return replaceAny(texto, QStringLiteral("\"*/:<>?\\|"), u'-');
}

} // namespace quira
