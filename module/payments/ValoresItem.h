#pragma once
// The amounts of one remittance item, shared by every bank's writer: the additions and deductions
// of a title by the rule its layout follows, the nominal value worked back from what was
// approved, the boleto barcode of segment J and the DARF Simples rate.
//
// VALOR_BRUTO, the payment instruction's value made from the title's updated value, is what the
// bank is asked to pay: every field that tells the bank how much to pay carries it, and lote
// trailers sum it. Nominal and principal fields carry VALOR_BRUTO - additions + deductions, so
// that each record adds up.

#include "module/payments/FonteRemessa.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace quira::payments {

// The amounts of one item, in cents. A transfer (TIPO "T") has neither additions nor deductions.
struct ValoresItem {
    std::int64_t bruto = 0;         // VALOR_BRUTO: the amount to pay
    std::int64_t acrescimos = 0;    // additions
    std::int64_t deducoes = 0;      // deductions
    std::int64_t nominal = 0;       // face value or principal: VALOR_BRUTO - additions + deductions
};

// Whether the daily discount of a title without an abatement also waits for today to be before
// DATA_VENCIMENTO_ORIGINAL (some banks' rule), or only for the due date to be on or after the
// payment date.
enum class DescontoDiarioSemAbatimento {
    SoAntesDoVencimento,   // Itaú, Santander
    AteOVencimento,        // Citibank, Unibanco, Safra, PAGFOR, Real, HSBC
};

// The two-part rule: a first and a second addition (expenses, else fine and interest when late;
// a fine or interest after the expenses) and a first and a second deduction (the abatement, else
// the fixed or percentage discount up to its date; the discount or daily discount after it).
// `hoje` is the workstation's date.
ValoresItem CalculaValoresDuasPartes(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje,
                                     DescontoDiarioSemAbatimento descontoDiario);

// The sum rule: additions DESPESAS + TAXA_BOLETO + VALOR_MORA + MULTA; deductions ABATIMENTO, the
// fixed or percentage discount while DATA_DESCONTO1 is on or after the payment date, and the daily
// discount for the days from today to DATA_VENCIMENTO_ORIGINAL while today is before that date
// and the date is on or after the payment date.
ValoresItem CalculaValoresSoma(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje);

// The boleto barcode as the title stores its parts: bank, "9", DIGITO_CODIGO_BARRA,
// FATOR_VENCIMENTO, VALOR_DOCUMENTO in 10 digits, CAMPO_LIVRE plain and upper-cased in 25.
QString CodigoBarrasInformado(const LinhaRemessa& item);
// The barcode of segment J: the stored parts when VALOR_DOCUMENTO is not 0; else rebuilt from the
// bank, the factor of `vencimento` (the boleto engine's, "0000" without a date), VALOR_BRUTO and
// CAMPO_LIVRE, with its general check digit at position 5.
QString CodigoBarrasSegmentoJ(const LinhaRemessa& item, const QDate& vencimento);
// Logs, once, why the boleto barcode segment J would carry is not one, since no checker reads that
// numeric field and the bank refuses the payment: MsgCodigoBarras when it is not 44 digits passing
// its check digit, or the message of a due date before the factor's start. `vencimento` is the due
// date the writer rebuilds with (CodigoBarrasSegmentoJ); std::nullopt for a writer that always
// sends the stored parts (CodigoBarrasInformado). True when it logged.
bool ChecaCodigoBarrasSegmentoJ(const LinhaRemessa& item, const std::optional<QDate>& vencimento,
                                const std::function<void(const QString&)>& loga);

// The DARF Simples rate in hundredths of a percent: `valor` / `receita` x 10000, halves to even.
// A revenue of 0 throws with MsgReceitaBruta.
std::int64_t PercentualDarfSimples(std::int64_t valor, std::int64_t receita);
// The refusal of the checks for a DARF Simples of `valor` cents on the item's
// VALOR_RECEITA_BRUTA_ACUMULADA: MsgReceitaBruta (revenue empty or 0), MsgPercentual (the rate
// needs more than `digitos` digits), or an empty text.
QString ChecaDarfSimples(const LinhaRemessa& item, std::int64_t valor, int digitos);

// Logs msgValorNegativo (with the item's NUMERO_TITULO trimmed) once when any of the amounts the
// writer would write for the item is below zero; true when it did. Nothing is ever clamped: a
// "-" in a numeric field corrupts the record.
bool ChecaValoresNegativos(const LinhaRemessa& item, std::initializer_list<std::int64_t> valores,
                           const std::function<void(const QString&)>& loga);

} // namespace quira::payments
