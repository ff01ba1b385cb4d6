/*
 * Turns numbers and dates into Oracle's texts and back, driven by format masks. A date mask is
 * compiled into a list of parts, a number mask into flags and digit places. The overloads that
 * take a mask text compile it and pass on to those that take the compiled form. formatDate and
 * parseDate walk the same part list, one writing a field for each part, the other moving a
 * position through the text. Nothing is kept between calls but constant name and element tables.
 */
#include "platform/db/sqlite/OracleFormat.h"

#include "platform/base/Rounding.h"
#include "platform/db/Engine.h"
#include "platform/db/sqlite/DayCount.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace quira::db::sqlite {

namespace {

[[noreturn]] void oraError(const QString& text) { throw EDatabaseError(text); }

// Plain decimal digits of a double (no exponent), shortest form that reads back the same.
QString plainDecimal(double v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    const int e = int(s.indexOf(u'e'));
    if (e < 0)
        return s;
    const bool neg = s.startsWith(u'-');
    QString mant = s.mid(neg ? 1 : 0, e - (neg ? 1 : 0));
    const int exp = s.mid(e + 1).toInt();
    const int dot = int(mant.indexOf(u'.'));
    QString digits = mant;
    digits.remove(u'.');
    // Where the point falls, counted from the left of the digits. 1.5e-07 gives digits "15" and
    // position 1 - 7 = -6, so six zeros follow "0." and the text is 0.00000015; 1e+21 gives
    // position 22 and gets 21 zeros appended.
    int pointPos = (dot < 0 ? int(mant.size()) : dot) + exp;
    QString out;
    if (pointPos <= 0)
        out = QStringLiteral("0.") + QString(-pointPos, u'0') + digits;
    else if (pointPos >= digits.size())
        out = digits + QString(pointPos - digits.size(), u'0');
    else
        out = digits.left(pointPos) + u'.' + digits.mid(pointPos);
    return neg ? u'-' + out : out;
}

const QStringList& monthNames(bool pt)
{
    static const QStringList p = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO",
                                  "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    static const QStringList e = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
                                  "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    return pt ? p : e;
}
const QStringList& monthAbbrev(bool pt)
{
    static const QStringList p = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    static const QStringList e = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return pt ? p : e;
}
// Sunday first.
const QStringList& dayNames(bool pt)
{
    static const QStringList p = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
    static const QStringList e = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    return pt ? p : e;
}
const QStringList& dayAbbrev(bool pt)
{
    static const QStringList p = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
    static const QStringList e = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    return pt ? p : e;
}

// Portuguese is the fallback: a language that names neither AMERICAN nor ENGLISH, an empty one
// included, gets the Portuguese names.
bool portuguese(const QString& language) { return !language.toUpper().contains(QLatin1String("AMERICAN")) && !language.toUpper().contains(QLatin1String("ENGLISH")); }

// The case a name element is written in decides the case of the name: "Month", "MONTH", "month".
QString caseLike(const QString& written, const QString& upperName)
{
    // Two capitals at the start mean all capitals. The written text must hold at least one
    // character, which compileDateMask ensures by storing an element it has just matched.
    if (written.size() >= 2 && written[0].isUpper() && written[1].isUpper())
        return upperName;
    if (written[0].isUpper()) {
        QString s = upperName.toLower();
        bool start = true;
        for (QChar& c : s) {
            if (start && c.isLetter()) {
                c = c.toUpper();
                start = false;
            } else if (!c.isLetter()) {
                // A hyphen starts a new word, so "Day" writes SEGUNDA-FEIRA as "Segunda-Feira".
                start = true;
            }
        }
        return s;
    }
    return upperName.toLower();
}

int maxLength(const QStringList& names)
{
    int m = 0;
    for (const QString& n : names)
        m = std::max(m, int(n.size()));
    return m;
}

// Date format elements, longest first; the enum below follows this order.
const QStringList& dateElements()
{
    // compileDateMask takes the first element that fits, so SSSSS must stand before SS, HH24
    // before HH and MONTH before MON, or the short one would win. A part stores the position in
    // this list and it is compared with the enum values, so an entry added here needs its
    // enumerator at the same place.
    static const QStringList e = {"SSSSS", "MONTH", "HH24", "HH12", "YYYY", "RRRR", "A.M.", "P.M.", "YYY", "DDD", "DAY", "MON",
                                  "YY",    "RR",    "MM",   "DD",   "DY",   "HH",   "MI",   "SS",   "AM",  "PM",  "WW",  "FM",
                                  "FX",    "Y",     "D",    "Q",    "J",    "W"};
    return e;
}
enum Element {
    kSSSSS, kMONTH, kHH24, kHH12, kYYYY, kRRRR, kAMDots, kPMDots, kYYY, kDDD, kDAY, kMON,
    kYY,    kRR,    kMM,   kDD,   kDY,   kHH,   kMI,    kSS,    kAM,  kPM,  kWW,  kFM,
    kFX,    kY,     kD,    kQ,    kJ,    kW
};

bool hasNonZeroDigit(const QString& digits)
{
    for (const QChar c : digits)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

QString pad(qint64 v, int width, bool fm)
{
    const QString s = QString::number(v);
    return fm ? s : s.rightJustified(width, u'0');
}

} // namespace

DateMask compileDateMask(const QString& mask)
{
    DateMask parsed;
    auto& parts = parsed.parts;
    int i = 0;
    const int n = int(mask.size());
    while (i < n) {
        const QChar c = mask[i];
        if (c == u'"') {
            // Quoted text becomes one literal part without its quotes. A quote left open takes the
            // rest of the mask: end is then n and i goes to n + 1, which ends the loop.
            const int close = int(mask.indexOf(u'"', i + 1));
            const int end = close < 0 ? n : close;
            parts.push_back({-1, mask.mid(i + 1, end - i - 1), {}});
            i = end + 1;
            continue;
        }
        if (!c.isLetter()) {
            parts.push_back({-1, QString(c), {}});
            ++i;
            continue;
        }
        bool matched = false;
        const QStringList& elements = dateElements();
        // The table order picks the element: "HH24:MI" gives HH24, the literal ":" and MI. The
        // text as written is kept beside the index for caseLike.
        for (int k = 0; k < elements.size(); ++k) {
            const QString& el = elements[k];
            if (QStringView(mask).mid(i, el.size()).compare(el, Qt::CaseInsensitive) == 0) {
                parts.push_back({k, {}, mask.mid(i, el.size())});
                i += int(el.size());
                matched = true;
                break;
            }
        }
        // Plain words must be quoted in a mask. An unquoted "de" reads its d as the element D and
        // then fails at the e.
        if (!matched)
            oraError(QStringLiteral("ORA-01821: date format not recognized"));
    }
    return parsed;
}

QString languageOf(const QString& nlsParam)
{
    const int eq = int(nlsParam.indexOf(u'='));
    QString v = eq < 0 ? nlsParam : nlsParam.mid(eq + 1);
    v.remove(u'\'');
    v.remove(u'"');
    return v.trimmed().toUpper();
}

QString numberText(const Value& number, const NlsSettings& nls)
{
    if (number.type == ValueType::Integer)
        return QString::number(number.i);
    if (number.type != ValueType::Float)
        return number.s;
    const double v = number.f;
    // Infinity has no digits to print and is shown as a tilde. NaN compares false with everything,
    // so it takes the "-~" branch.
    if (std::isnan(v) || std::isinf(v))
        return v > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    QString s = plainDecimal(v);
    // The leading zero is dropped while the point is still a '.', so this must come before the
    // session's decimal character is put in: -0.5 becomes "-.5" and then "-,5". Zero itself is "0"
    // and matches neither prefix.
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    s.replace(u'.', nls.decimal);
    return s;
}

bool isNumberMask(const QString& mask)
{
    // A number mask needs at least one digit place and nothing outside the number letters. "DD"
    // has no 9 or 0, and "99/99" has a slash, so both count as date masks. FM is taken off first
    // because both kinds of mask can start with it.
    QString m = mask.toUpper();
    if (m.startsWith(QLatin1String("FM")))
        m = m.mid(2);
    if (!m.contains(u'9') && !m.contains(u'0'))
        return false;
    for (const QChar c : m)
        if (!QStringLiteral("90DG.,SMI$LBV").contains(c))
            return false;
    return true;
}

NumberMask compileNumberMask(const QString& maskIn)
{
    NumberMask m;
    m.written = int(maskIn.size());
    QString mask = maskIn.toUpper();
    // Prefixes are read in a fixed order: FM, then $, then S. One sign form is taken at most; a
    // leading S stops the search for a trailing MI or S.
    if (mask.startsWith(QLatin1String("FM"))) {
        m.fm = true;
        mask = mask.mid(2);
    }
    if (mask.startsWith(u'$')) {
        m.dollar = true;
        mask = mask.mid(1);
    }
    if (mask.startsWith(u'S')) {
        m.leadingSign = true;
        mask = mask.mid(1);
    } else if (mask.endsWith(QLatin1String("MI"))) {
        m.trailingMinus = true;
        mask.chop(2);
    } else if (mask.endsWith(u'S')) {
        m.trailingSign = true;
        mask.chop(1);
    }
    // The decimal marker divides the mask: places before it go to intMask, those after it to
    // decMask. A group separator after the marker, a second marker or any other character is
    // refused. "FM999G990D00" gives intMask "999G990", marker D, decMask "00" and a written length
    // of 12.
    for (const QChar c : mask) {
        if (c == u'9' || c == u'0' || c == u'G' || c == u',') {
            if (m.decMarker.isNull())
                m.intMask += c;
            else if (c == u'9' || c == u'0')
                m.decMask += c;
            else
                oraError(QStringLiteral("ORA-01481: invalid number format model"));
        } else if ((c == u'D' || c == u'.') && m.decMarker.isNull()) {
            m.decMarker = c;
        } else {
            oraError(QStringLiteral("ORA-01481: invalid number format model"));
        }
    }
    return m;
}

QString formatNumber(const Value& number, const QString& mask, const NlsSettings& nls)
{
    return formatNumber(number, compileNumberMask(mask), nls);
}

QString formatNumber(const Value& number, const NumberMask& compiled, const NlsSettings& nls)
{
    const bool fm = compiled.fm, leadingSign = compiled.leadingSign, trailingSign = compiled.trailingSign,
               trailingMinus = compiled.trailingMinus, dollar = compiled.dollar;
    const QString& intMask = compiled.intMask;
    const QString& decMask = compiled.decMask;
    const QChar decMarker = compiled.decMarker;
    const int decimals = int(decMask.size());

    bool negative = false;
    QString intDigits, decDigits;
    if (number.type == ValueType::Integer) {
        negative = number.i < 0;
        // The magnitude is taken in unsigned arithmetic because the lowest qint64 has no positive
        // counterpart; 0 - 2^63 modulo 2^64 is 2^63, the right size.
        const quint64 mag = negative ? quint64(0) - quint64(number.i) : quint64(number.i);
        intDigits = QString::number(mag);
        decDigits = QString(decimals, u'0');
    } else {
        const double v = number.type == ValueType::Float ? number.f : 0.0;
        // Rounding comes before the digits are split, so it can carry into the integer part: 999.9
        // under "999" becomes 1000, has four digits for three places and ends as "####". A value
        // that is neither integer nor float counts as zero.
        const double r = roundTo(v, std::min(decimals, 15), RoundingMode::HalfAwayFromZero);
        negative = r < 0;
        const QString s = QString::number(std::fabs(r), 'f', decimals);
        const int dot = int(s.indexOf(u'.'));
        intDigits = dot < 0 ? s : s.left(dot);
        decDigits = dot < 0 ? QString() : s.mid(dot + 1);
    }
    // A zero integer part has no digits of its own, so the mask decides what shows: 0.5 is ",50"
    // under "999D00" and "0,50" under "990D00", with blanks in front.
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    if (intDigits.isEmpty() && !hasNonZeroDigit(decDigits))
        negative = false;

    int positions = 0;
    int firstZero = -1;
    for (int k = 0; k < intMask.size(); ++k) {
        if (intMask[k] == u'9' || intMask[k] == u'0') {
            if (intMask[k] == u'0' && firstZero < 0)
                firstZero = k;
            ++positions;
        }
    }
    if (intDigits.size() > positions)
        return QString(compiled.written + 1, u'#');

    // Integer part, right to left.
    QString out;
    int di = int(intDigits.size()) - 1;
    bool anyDigit = false;
    std::vector<bool> printed(intMask.size(), false);
    // di walks the number's digits from the right together with the mask. A place takes the next
    // digit, else a zero when it lies at or right of firstZero, else a blank. 1234 under
    // "9G999G990" gives four blanks and "1.234": the left separator has no digit before it and
    // becomes a blank too, which keeps the width.
    for (int k = int(intMask.size()) - 1; k >= 0; --k) {
        const QChar m = intMask[k];
        if (m == u'9' || m == u'0') {
            QChar d;
            if (di >= 0)
                d = intDigits[di--];
            else if (firstZero >= 0 && k >= firstZero)
                d = u'0';
            if (!d.isNull()) {
                out.prepend(d);
                printed[k] = true;
                anyDigit = true;
            } else {
                out.prepend(u' ');
            }
        } else {
            // A group separator shows only with digits on both sides.
            bool leftDigit = (di >= 0) || (firstZero >= 0 && k > firstZero);
            out.prepend(leftDigit ? (m == u'G' ? nls.group : QChar(u',')) : QChar(u' '));
        }
    }
    // Under a mask such as "999" a zero would leave nothing but blanks, so its last place gets the
    // digit. With decimals the fraction already shows the value.
    if (!anyDigit && decimals == 0 && !out.isEmpty())
        out[out.size() - 1] = u'0';   // zero itself

    QString dec;
    if (!decMarker.isNull()) {
        QString digits = decDigits;
        if (fm) {
            // FM drops trailing zeros at 9 places and stops at a 0 place: 1.5 is "1,5" under
            // "FM990D99" but "1,50" under "FM990D90". The marker stays even when no digit is left,
            // so 1 gives "1,". decMask and digits have equal length, so one index serves both.
            int keep = int(digits.size());
            while (keep > 0 && decMask[keep - 1] == u'9' && digits[keep - 1] == u'0')
                --keep;
            digits.truncate(keep);
        }
        dec = (decMarker == u'D' ? nls.decimal : QChar(u'.')) + digits;
    }

    // Sign just before the first printed character.
    int firstNonBlank = 0;
    while (firstNonBlank < out.size() && out[firstNonBlank] == u' ')
        ++firstNonBlank;
    QString body = out.mid(firstNonBlank) + dec;
    QString blanks = out.left(firstNonBlank);
    if (dollar)
        body.prepend(u'$');
    // The sign goes on after the $, so it stands outermost: "-$5". Without a sign in the mask a
    // positive number keeps a blank where the minus would go, so columns line up: under "999", 5
    // and -5 are both four characters wide, as is the overflow "####". FM drops that blank and the
    // leading ones.
    if (leadingSign)
        body.prepend(negative ? u'-' : u'+');
    else if (!trailingSign && !trailingMinus)
        body.prepend(negative ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" ")));
    if (trailingSign)
        body += negative ? u'-' : u'+';
    if (trailingMinus)
        body += negative ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
    return fm ? body : blanks + body;
}

QString formatDate(double dayCount, const QString& mask, const NlsSettings& nls, const QString& language)
{
    return formatDate(dayCount, compileDateMask(mask), nls, language);
}

QString formatDate(double dayCount, const DateMask& mask, const NlsSettings& nls, const QString& language)
{
    const bool pt = portuguese(language.isEmpty() ? nls.dateLanguage : language);
    const QDateTime dt = fromDayCount(dayCount);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int dow = d.dayOfWeek() % 7;   // Sunday 0
    bool fm = false;
    QString out;
    for (const DateMask::Part& p : mask.parts) {
        switch (p.element) {
        case -1:
            out += p.text;
            break;
        case kFM:
            // FM switches and does not just set: under "FMDD/FMMM" the third of March is "3/03",
            // since the second FM brings the padding back.
            fm = !fm;
            break;
        case kFX:
            break;
        case kYYYY:
        case kRRRR:
            out += pad(d.year(), 4, fm);
            break;
        case kYYY:
            out += pad(d.year() % 1000, 3, fm);
            break;
        case kYY:
        case kRR:
            out += pad(d.year() % 100, 2, fm);
            break;
        case kY:
            out += QString::number(d.year() % 10);
            break;
        case kMM:
            out += pad(d.month(), 2, fm);
            break;
        case kMONTH: {
            QString name = caseLike(p.written, monthNames(pt)[d.month() - 1]);
            out += fm ? name : name.leftJustified(maxLength(monthNames(pt)));
            break;
        }
        case kMON:
            out += caseLike(p.written, monthAbbrev(pt)[d.month() - 1]);
            break;
        case kDD:
            out += pad(d.day(), 2, fm);
            break;
        case kDDD:
            out += pad(d.dayOfYear(), 3, fm);
            break;
        case kD:
            out += QString::number(dow + 1);   // Brazilian territory: Sunday is day 1
            break;
        case kDAY: {
            QString name = caseLike(p.written, dayNames(pt)[dow]);
            out += fm ? name : name.leftJustified(maxLength(dayNames(pt)));
            break;
        }
        case kDY:
            out += caseLike(p.written, dayAbbrev(pt)[dow]);
            break;
        case kHH24:
            out += pad(t.hour(), 2, fm);
            break;
        case kHH:
        case kHH12:
            out += pad(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2, fm);
            break;
        case kMI:
            out += pad(t.minute(), 2, fm);
            break;
        case kSS:
            out += pad(t.second(), 2, fm);
            break;
        case kSSSSS:
            out += pad(t.msecsSinceStartOfDay() / 1000, 5, fm);
            break;
        case kAM:
        case kPM:
            // AM and PM in a mask are interchangeable; the hour decides which is written, in
            // capitals whatever the case of the mask.
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case kAMDots:
        case kPMDots:
            out += t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
            break;
        case kQ:
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case kJ:
            out += QString::number(d.toJulianDay());
            break;
        case kWW:
            // Weeks are counted in sevens from 1 January whatever its weekday, so 8 January opens
            // week 2. W does the same from the first of the month.
            out += pad((d.dayOfYear() - 1) / 7 + 1, 2, fm);
            break;
        case kW:
            out += QString::number((d.day() - 1) / 7 + 1);
            break;
        }
    }
    return out;
}

double parseDate(const QString& text, const QString& mask, const NlsSettings& nls, const QDate& today, const QString& language)
{
    return parseDate(text, compileDateMask(mask), nls, today, language);
}

double parseDate(const QString& textIn, const DateMask& mask, const NlsSettings& nls, const QDate& today, const QString& language)
{
    const bool pt = portuguese(language.isEmpty() ? nls.dateLanguage : language);
    const QString text = textIn;
    const int n = int(text.size());
    int p = 0;
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    auto skipBlanks = [&] {
        while (p < n && text[p].isSpace())
            ++p;
    };
    // Reads at most maxDigits digits, so fields with nothing between them still split: "20240315"
    // under YYYYMMDD gives 2024, 03 and 15. found is false when there is no digit to read, and the
    // loop over the parts turns that into an error.
    auto readNumber = [&](int maxDigits, bool& found) -> int {
        skipBlanks();
        int start = p;
        bool neg = false;
        if (p < n && (text[p] == u'-' || text[p] == u'+')) {
            neg = text[p] == u'-';
            ++p;
            start = p;
        }
        while (p < n && p - start < maxDigits && text[p].isDigit())
            ++p;
        found = p > start;
        if (!found)
            return 0;
        const int v = text.mid(start, p - start).toInt();
        return neg ? -v : v;
    };
    // Tries full names and abbreviations alike and keeps the longest match, so MON reads all of
    // "MARÇO" and not just "MAR". Both lists have the same order, so the index means the same
    // whichever matched. When nothing fits it returns -1 and has passed over blanks at most.
    auto matchName = [&](const QStringList& names, const QStringList& alt) -> int {
        skipBlanks();
        int best = -1, bestLen = 0;
        for (const QStringList* list : {&names, &alt}) {
            for (int k = 0; k < list->size(); ++k) {
                const QString& nm = (*list)[k];
                if (nm.size() > bestLen && text.mid(p, nm.size()).compare(nm, Qt::CaseInsensitive) == 0) {
                    best = k;
                    bestLen = int(nm.size());
                }
            }
        }
        if (best >= 0)
            p += bestLen;
        return best;
    };

    for (const DateMask::Part& part : mask.parts) {
        if (p >= n)
            break;   // fields the text lacks keep their defaults
        if (part.element < 0) {
            // Any run of punctuation matches a separator of the mask, even a different one.
            if (!part.text.isEmpty() && text.mid(p, part.text.size()).compare(part.text, Qt::CaseInsensitive) == 0
                && part.text[0].isLetter()) {
                p += int(part.text.size());
                continue;
            }
            // A separator can also match nothing: under DD/MM/YYYY both "15-03-2024" and
            // "15032024" are read. A '-' after a field is eaten here, before readNumber could take
            // it for a sign.
            while (p < n && !text[p].isLetterOrNumber())
                ++p;
            continue;
        }
        const int e = part.element;
        bool found = true;
        if (e == kFM || e == kFX)
            continue;
        if (e == kYYYY || e == kRRRR) {
            const int before = p;
            year = readNumber(4, found);
            skipBlanks();
            if (found && e == kRRRR && p - before <= 2)
                year = (year < 50 ? 2000 : 1900) + year;
        } else if (e == kYY) {
            // YY stays in the current century: 98 read in 2024 is 2098. RR below splits at 50
            // instead, giving 1998 for 98 and 2049 for 49.
            year = today.year() / 100 * 100 + readNumber(2, found);
        } else if (e == kRR) {
            const int y = readNumber(2, found);
            year = (y < 50 ? 2000 : 1900) + y;
        } else if (e == kMM) {
            month = readNumber(2, found);
        } else if (e == kDD) {
            day = readNumber(2, found);
        } else if (e == kHH24) {
            hour = readNumber(2, found);
        } else if (e == kHH || e == kHH12) {
            hour = readNumber(2, found);
            // The hour is kept as read, because the AM or PM can stand before or after it; the
            // shift is made once all the parts are done.
            twelveHour = true;
        } else if (e == kMI) {
            minute = readNumber(2, found);
        } else if (e == kSS) {
            second = readNumber(2, found);
        } else if (e == kMONTH || e == kMON) {
            const int m = matchName(monthNames(pt), monthAbbrev(pt));
            found = m >= 0;
            month = m + 1;
        } else if (e == kDAY || e == kDY) {
            found = matchName(dayNames(pt), dayAbbrev(pt)) >= 0;
        } else if (e == kAM || e == kPM || e == kAMDots || e == kPMDots) {
            skipBlanks();
            const QString s = text.mid(p, 2).toUpper();
            found = s == QLatin1String("AM") || s == QLatin1String("PM") || s == QLatin1String("A.") || s == QLatin1String("P.");
            pm = s.startsWith(u'P');
            p += text.mid(p, 4).toUpper().startsWith(QLatin1String("A.M.")) || text.mid(p, 4).toUpper().startsWith(QLatin1String("P.M.")) ? 4 : 2;
        } else if (e == kJ) {
            const int j = readNumber(7, found);
            const QDate jd = QDate::fromJulianDay(j);
            year = jd.year();
            month = jd.month();
            day = jd.day();
        } else if (e == kSSSSS) {
            // Seconds since midnight are split into three fields: 45296 is 12:34:56.
            const int s = readNumber(5, found);
            hour = s / 3600;
            minute = s / 60 % 60;
            second = s % 60;
        } else {
            bool dummy;
            readNumber(e == kDDD ? 3 : 1, dummy);
        }
        if (!found)
            oraError(QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
    }
    while (p < n && text[p].isSpace())
        ++p;
    if (p < n)
        oraError(QStringLiteral("ORA-01830: date format picture ends before converting entire input string"));
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            oraError(QStringLiteral("ORA-01849: hour must be between 1 and 12"));
        // 12 becomes 0 before the shift, so 12 AM is hour 0, 12 PM is 12 and 1 PM is 13. Without
        // AM or PM in the text the hour counts as morning.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (year < 1 || year > 9999)
        oraError(QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    if (month < 1 || month > 12)
        oraError(QStringLiteral("ORA-01843: not a valid month"));
    // Year and month must be checked first, as daysInMonth needs a valid date to give the length
    // of this month, leap years included.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        oraError(QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"));
    if (hour < 0 || hour > 23)
        oraError(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    if (minute < 0 || minute > 59)
        oraError(QStringLiteral("ORA-01851: minutes must be between 0 and 59"));
    if (second < 0 || second > 59)
        oraError(QStringLiteral("ORA-01852: seconds must be between 0 and 59"));
    return toDayCount(makeDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

Value parseNumber(const QString& textIn, const QString& mask, const NlsSettings& nls)
{
    QString text = textIn.trimmed();
    QChar dec = nls.decimal;
    QString groups;
    // The mask decides which characters are decimal and group; it does not limit the number of
    // digits. With the default settings "1.234,5" under "9G999D9" loses its point and reads as
    // 1234.5; without a mask no group is removed and the same text fails at the point.
    if (!mask.isEmpty()) {
        const QString m = mask.toUpper();
        if (m.contains(u'D'))
            dec = nls.decimal;
        else if (m.contains(u'.'))
            dec = u'.';
        if (m.contains(u'G'))
            groups += nls.group;
        if (m.contains(u','))
            groups += u',';
        text.remove(u'$');
        for (const QChar g : groups)
            if (g != dec)
                text.remove(g);
        if (m.endsWith(QLatin1String("MI")) && text.endsWith(u'-'))
            text = u'-' + text.chopped(1);
    }
    static const auto invalid = [] { oraError(QStringLiteral("ORA-01722: invalid number")); };
    if (text.isEmpty())
        invalid();
    int i = 0;
    const int n = int(text.size());
    QString digits;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    int intStart = i;
    while (i < n && text[i].isDigit())
        ++i;
    const QString intPart = text.mid(intStart, i - intStart);
    QString fracPart;
    bool hasPoint = false;
    if (i < n && text[i] == dec) {
        hasPoint = true;
        ++i;
        const int fs = i;
        while (i < n && text[i].isDigit())
            ++i;
        fracPart = text.mid(fs, i - fs);
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        invalid();
    QString exponent;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        const int es = i++;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const int ds = i;
        while (i < n && text[i].isDigit())
            ++i;
        if (i == ds)
            invalid();
        exponent = text.mid(es, i - es);
    }
    if (i != n)
        invalid();
    const bool wholeFraction = !hasNonZeroDigit(fracPart);
    // A fraction of zeros still counts as whole, so "10,00" is the integer 10. A number with an
    // exponent goes the double way even when whole. Past 64 bits either ok is false or the limit
    // fails, and the double takes over.
    if (exponent.isEmpty() && wholeFraction && !intPart.isEmpty()) {
        bool ok = false;
        const qulonglong mag = intPart.toULongLong(&ok);
        if (ok && mag <= quint64(std::numeric_limits<qint64>::max()))
            return Value::integer(negative ? -qint64(mag) : qint64(mag));
        // The lowest qint64 is handled apart because its magnitude is one more than the highest
        // value and cannot be converted first and then negated.
        if (ok && negative && mag == quint64(std::numeric_limits<qint64>::max()) + 1)
            return Value::integer(std::numeric_limits<qint64>::min());
    }
    Q_UNUSED(hasPoint);
    const QString plain = (negative ? QStringLiteral("-") : QString()) + (intPart.isEmpty() ? QStringLiteral("0") : intPart)
        + (fracPart.isEmpty() ? QString() : u'.' + fracPart) + exponent;
    return Value::real(plain.toDouble());
}

} // namespace quira::db::sqlite
