#pragma once
// The pure rules of a payable title's record screen that need no screen: the cleaning of the
// title number the user types, and the net value of the title on a given day (the ceiling that
// payment instructions may not exceed).

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>

namespace quira {

// The typed title number with the characters the banks' files refuse replaced: "$@^`~ª´º" by
// ".", the accented vowels by their plain letters; every other character (the cedilla and tilde
// letters "Ç", "ç", "Ñ", "ñ" among them) stays.
QString LimpaNumeroTitulo(const QString& numero);

// The columns of the title row the net value reads. A date left null is an invalid QDate.
struct ValoresTituloPagar {
    QDate dataBaixa;
    QDate vencimentoOriginal;   // the agreed due date
    QDate dataDesconto;         // the discount limit date
    Currency valor;
    Currency abatimento;
    Currency multa;
    Currency moraDiaria;
    Currency valorJuros;
    Currency desconto;
    bool descontoPercentual = false;   // the discount kind is "%"
    Currency descontoDiario;
    Currency taxaBoleto;
};

// The net value of the title as of `hoje`: 0 once settled; otherwise the value (less a rebate),
// plus the fine and the daily interest after the agreed due date (an agreed due date on a weekend
// counts from the Monday when today is that Monday), plus the fixed interest, less the discount
// valid until its limit date and the daily discount before the agreed due date (only the discount
// when a rebate was given and there is one), plus the boleto fee. A title without an agreed due
// date has no fine, interest or daily discount: there is no day to count them from.
Currency ValorLiquidoTitulo(const ValoresTituloPagar& t, QDate hoje);

} // namespace quira
