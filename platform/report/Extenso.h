#pragma once
// Amounts and numbers in Portuguese words, lower case: the amount-in-words component of printed
// documents (promissory notes, duplicates, checks).
//
//   valorPorExtenso(1,00)          "um real"
//   valorPorExtenso(2,01)          "dois reais e um centavo"
//   valorPorExtenso(1.000.000,00)  "um milhão de reais"
//   numeroPorExtenso(2025)         "dois mil e vinte e cinco"

#include "platform/base/Currency.h"

#include <QString>
#include <cstdint>

namespace quira::report {

// The amount rounded to whole cents (half away from zero). Zero is "zero reais"; a negative
// amount is written after "menos ".
QString valorPorExtenso(Currency amount);
QString valorPorExtenso(double amount);

// A whole number without currency words ("cinco", "dois mil e vinte e cinco"); zero is "zero".
QString numeroPorExtenso(std::int64_t number);

// The component as the documents use it: currency words of their own (all four empty spell a
// plain number, as the date lines of the promissory note do).
class Extenso {
public:
    QString moedaSingular = QStringLiteral("real");
    QString moedaPlural = QStringLiteral("reais");
    QString centavoSingular = QStringLiteral("centavo");
    QString centavoPlural = QStringLiteral("centavos");

    void setValor(Currency value) { valor_ = value; }
    void setValor(double value);
    Currency valor() const { return valor_; }
    QString texto() const;
    QString porExtenso(Currency value) const;

private:
    Currency valor_;
};

} // namespace quira::report
