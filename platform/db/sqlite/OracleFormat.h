#pragma once
// Oracle's conversions between numbers, dates and texts (TO_CHAR, TO_DATE, TO_NUMBER and the
// implicit ones), under the session's national-language settings. Dates are day counts (see
// DayCount.h). Failures throw EDatabaseError with Oracle's error text.

#include "platform/db/Value.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quira::db::sqlite {

struct NlsSettings {
    QChar decimal = u',';                      // NLS_NUMERIC_CHARACTERS of the Brazilian territory
    QChar group = u'.';
    QString dateFormat = QStringLiteral("DD/MM/YYYY");
    QString dateLanguage = QStringLiteral("PORTUGUESE");
};

// A date mask split into its elements. Parsing a mask costs more than applying it, so callers
// that apply one mask to many rows compile it once.
struct DateMask {
    struct Part {
        int element;       // index of the format element; -1 for literal text
        QString text;      // the literal text
        QString written;   // the element as written, whose case decides the case of names
    };
    std::vector<Part> parts;
};
DateMask compileDateMask(const QString& mask);

// A TO_CHAR number mask, parsed.
struct NumberMask {
    bool fm = false, leadingSign = false, trailingSign = false, trailingMinus = false, dollar = false;
    QString intMask, decMask;
    QChar decMarker;
    int written = 0;   // length of the mask as written (an overflow shows that many '#' plus one)
};
NumberMask compileNumberMask(const QString& mask);

// A number as Oracle writes it without a format (TO_CHAR(n), n || ''): 0,5 is ",5".
QString numberText(const Value& number, const NlsSettings& nls);
// TO_CHAR(n, mask): 9, 0, D, G, '.', ',', FM, S, MI and a leading $.
QString formatNumber(const Value& number, const QString& mask, const NlsSettings& nls);
QString formatNumber(const Value& number, const NumberMask& mask, const NlsSettings& nls);
// Whether a TO_CHAR mask is a number mask (otherwise it is a date mask).
bool isNumberMask(const QString& mask);
// TO_CHAR(date, mask), names in the language given (empty: the session's).
QString formatDate(double dayCount, const QString& mask, const NlsSettings& nls, const QString& language = {});
QString formatDate(double dayCount, const DateMask& mask, const NlsSettings& nls, const QString& language = {});
// TO_DATE(text, mask) with the separator leniency Oracle has; fields the text lacks take
// Oracle's defaults (this month and year, day 1, midnight).
double parseDate(const QString& text, const QString& mask, const NlsSettings& nls, const QDate& today,
                 const QString& language = {});
double parseDate(const QString& text, const DateMask& mask, const NlsSettings& nls, const QDate& today,
                 const QString& language = {});
// TO_NUMBER(text[, mask]); whole numbers that fit 64 bits stay exact integers.
Value parseNumber(const QString& text, const QString& mask, const NlsSettings& nls);
// The language named by an 'NLS_DATE_LANGUAGE=...' argument.
QString languageOf(const QString& nlsParam);

} // namespace quira::db::sqlite
