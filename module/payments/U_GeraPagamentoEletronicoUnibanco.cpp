/*
 * Writes a Unibanco payment remittance as a sequential file of 320-position records: a header, one
 * detail per item in a record shape chosen by payment modality, and a trailer with the total. The
 * first half declares those shapes as field tables, joined from shared pieces that must meet
 * without gap or overlap. EscritaUnibanco then walks the item source once and fills the fields by
 * name, so a name in a table and its name in the writer have to agree. checaItem works on one item
 * and registers what would spoil its record, using the same amount calculation as the writer. A
 * modality is therefore spread over its table, the list in ModalidadeGerada, the switch in
 * Detalhe, the switch in the writer and the checks, and these change together.
 */
#include "module/payments/U_GeraPagamentoEletronicoUnibanco.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/TextHelpers.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/ValoresItem.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <memory>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Unibanco's daily discount waits only for the due date to be on or after the payment date.
constexpr DescontoDiarioSemAbatimento DescontoDiarioUnibanco = DescontoDiarioSemAbatimento::AteOVencimento;

// The texts are bound as strings and turned into numbers by Oracle, so an 18-digit value never
// passes through a double, which cannot hold that many digits exactly. To_number raises an error
// on a non-numeric text, so the account and branch digits must be numeric. The zeros in the mask
// keep leading zeros in the result, and FM drops the padding blanks.
const QString SqlNumeroControle =
    QStringLiteral("SELECT /*PRG #7968*/ to_char((To_number(:dadosFavorecido) + To_number(:valor)) * To_number(:tipoOperacao), "
                   "'FM999999999999000000000000000000') retorno FROM dual");

// Concatenates the pieces in the order given, which is why the record tables below read from left
// to right. Nothing is sorted or checked here: a piece that ends at 50 must be followed by one
// that starts at 51.
std::vector<Campo> junta(std::initializer_list<std::vector<Campo>> partes)
{
    std::vector<Campo> campos;
    for (const auto& p : partes)
        campos.insert(campos.end(), p.begin(), p.end());
    return campos;
}

// 1-12 of a kind "2" record: the kind and the company's branch, account and digit.
std::vector<Campo> inicio(const char* tipo)
{
    // These end at position 12, so the tables that use them continue at 13. Modalidade30 starts
    // with kind "1" instead and spells out its own opening fields.
    return {
        {"TIPO", 1, 1, F::Fixo, {}, tipo},
        {"CODIGO_AGENCIA", 2, 4, F::Numerico, C},
        {"NUMERO_CONTA", 6, 6, F::Numerico, C},
        {"DIGITO_CONTA", 12, 1, F::Numerico, C},
    };
}

// 51-67: "40", the clearing code, the purpose (or its literal) and the amount paid.
std::vector<Campo> operacao(bool finalidade = true)
{
    // With `finalidade` false, position 54 is a fixed "0" and the record has no FINALIDADE_DOC
    // field, so the writer has to pass the same flag to its own operacao. Modality 03 is the one
    // that does so. Both arms name Campo because a bare brace list cannot be an operand of the
    // conditional operator.
    return {
        {"LITERAL_51", 51, 2, F::Fixo, {}, "40"},
        {"CODIGO_COMPENSACAO", 53, 1, F::Numerico, C},
        finalidade ? Campo{"FINALIDADE_DOC", 54, 1, F::Numerico, C} : Campo{"LITERAL_54", 54, 1, F::Fixo, {}, "0"},
        {"VALOR_PAGAMENTO", 55, 13, F::Valor},
    };
}

// 83-124: today, the payment date and the name (`nome`: the favoured party or the taxpayer).
std::vector<Campo> datasENome(const char* nome)
{
    // The name passed in becomes the field's name in the table, so the writer's call to datas has
    // to use the same text: RAZAO_SOCIAL_FAVORECIDO for payments to a party, NOME_CONTRIBUINTE for
    // the tax records.
    return {
        {"DATA_GRAVACAO", 83, 6, F::Numerico},
        {"DATA_PAGAMENTO", 89, 6, F::Numerico},
        {nome, 95, 30, F::Alfanumerico, CMS},
    };
}

// Positions 125 to 176, used by modalities 01 and 04. Only the first five digits of the postal
// code fit here; the last three go to SUFIXO_CEP at 30-32, so "01310100" is written as "01310"
// here and "100" there.
std::vector<Campo> endereco()
{
    return {
        {"ENDERECO_FORNECEDOR", 125, 30, F::Alfanumerico, CMS},
        {"CIDADE_FORNECEDOR", 155, 15, F::Alfanumerico, CMS},
        {"UF_FORNECEDOR", 170, 2, F::Alfanumerico, CMS},
        {"PREFIXO_CEP", 172, 5, F::Numerico},
    };
}

// 259-280: "01", what stands at 261-262, the control number.
std::vector<Campo> controle(bool zero261)
{
    // The piece has the same length either way: 261-262 is "0" and a blank for modalities 01 and
    // 02, and two blanks for the other kind "2" records. The control number thus starts at 263 in
    // each of them.
    std::vector<Campo> c = {{"LITERAL_259", 259, 2, F::Fixo, {}, "01"}};
    if (zero261)
        c.insert(c.end(), {{"LITERAL_261", 261, 1, F::Fixo, {}, "0"}, {"BRANCO_262", 262, 1, F::Fixo}});
    else
        c.push_back({"BRANCOS_261", 261, 2, F::Fixo});
    c.push_back({"NUMERO_CONTROLE", 263, 18, F::Numerico});
    return c;
}

// Closes the kind "2" records at 315-320. It is a namespace-scope object with a run-time
// constructor, so the tables must not be requested from another source file's static initialiser,
// which could run before this vector exists.
const std::vector<Campo> Sequencial = {{"SEQUENCIAL", 315, 6, F::Numerico}};

// 125-175 of the DARF records: revenue code, period, principal, fine and interest.
std::vector<Campo> darf()
{
    // The piece runs on past the interest to the literals at 235-237, so the tables for 05 and 06
    // resume at 238. GPS cannot share it: its EXERCICIO is six positions instead of eight, which
    // moves its amounts two places to the left.
    return {
        {"CODIGO_RECEITA_TRIBUTO", 125, 4, F::Alfanumerico, C},
        {"EXERCICIO", 129, 8, F::Numerico, C},
        {"VALOR_PRINCIPAL", 137, 13, F::Valor},
        {"MULTA", 150, 13, F::Valor},
        {"VALOR_MORA", 163, 13, F::Valor},
        {"BRANCOS_176", 176, 59, F::Fixo},
        {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
        {"LITERAL_237", 237, 1, F::Fixo, {}, "1"},
    };
}

// Fills 68-82, the place where the other kind "2" records put the item number. That is why the tax
// records carry the item number at 248-258 instead. The caller supplies the field for position 68,
// since it differs by tax form: a literal, a taxpayer type or a document type.
std::vector<Campo> contribuinte(Campo tipo)
{
    return {
        tipo,
        {"ID_CONTRIBUINTE", 69, 14, F::Numerico, C},
    };
}

// The table is built on the first call and shared afterwards; the returned reference stays valid
// until the program ends. The account at 41-50 is not the plain column but the result of
// ContaFavorecido, which may take in the first character of a two-character digit; the rest of
// that digit goes to 314.
const LeiauteRegistro& Modalidade01()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 01 (DOC / TED)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 17, F::Fixo},
         {"SUFIXO_CEP", 30, 3, F::Alfanumerico},
         {"CODIGO_BANCO_FORNECEDOR", 33, 4, F::Numerico, C},
         {"CODIGO_AGENCIA_FORNECEDOR", 37, 4, F::Numerico, C},
         {"CONTA_FAVORECIDO", 41, 10, F::Numerico}},
        operacao(),
        {{"SEQUENCIAL_ITEM_PAGAMENTO", 68, 15, F::Numerico}},
        datasENome("RAZAO_SOCIAL_FAVORECIDO"),
        endereco(),
        {{"BRANCOS_177", 177, 20, F::Fixo},
         {"NOME_BANCO_FORNECEDOR", 197, 20, F::Alfanumerico, MSC},
         {"ZEROS_217", 217, 3, F::Fixo, {}, "000"},
         {"NUMERO_TITULO", 220, 15, F::Alfanumerico, MSC},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"BRANCOS_237", 237, 11, F::Fixo},
         {"ZEROS_248", 248, 11, F::Fixo, {}, "00000000000"}},
        controle(true),
        {{"TIPO_INSCRICAO", 281, 2, F::Numerico},
         {"CNPJ_FAVORECIDO", 283, 14, F::Numerico, C},
         {"BRANCOS_297", 297, 10, F::Fixo},
         {"PREFIXO_CEP_307", 307, 5, F::Numerico},
         {"BRANCO_312", 312, 1, F::Fixo},
         {"DIGITO_AGENCIA_FORNECEDOR", 313, 1, F::Alfanumerico, MSC},
         {"DIGITO_CONTA_CORRENTE", 314, 1, F::Alfanumerico, MS}},
        Sequencial,
    }));
    return l;
}

// Differs from 01 in having no address, so 125-219 is blank, and in carrying a purpose code at
// 307-311, where 01 repeats the postal code. The account at 41-50 is taken straight from the
// CONTA_CORRENTE column.
const LeiauteRegistro& Modalidade02()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 02 (crédito no Unibanco)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 20, F::Fixo},
         {"CODIGO_BANCO_FORNECEDOR", 33, 4, F::Numerico, C},
         {"CODIGO_AGENCIA_FORNECEDOR", 37, 4, F::Numerico, C},
         {"CONTA_CORRENTE", 41, 10, F::Numerico, C}},
        operacao(),
        {{"SEQUENCIAL_ITEM_PAGAMENTO", 68, 15, F::Numerico}},
        datasENome("RAZAO_SOCIAL_FAVORECIDO"),
        {{"BRANCOS_125", 125, 95, F::Fixo},
         {"NUMERO_TITULO", 220, 15, F::Alfanumerico, MSC},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"BRANCOS_237", 237, 11, F::Fixo},
         {"ZEROS_248", 248, 11, F::Fixo, {}, "00000000000"}},
        controle(true),
        {{"TIPO_INSCRICAO", 281, 2, F::Numerico},
         {"CNPJ_FAVORECIDO", 283, 14, F::Numerico, C},
         {"BRANCOS_297", 297, 10, F::Fixo},
         {"CODIGO_FINALIDADE", 307, 5, F::Alfanumerico},
         {"BRANCOS_312", 312, 2, F::Fixo},
         {"DIGITO_CONTA_CORRENTE", 314, 1, F::Alfanumerico, MSC}},
        Sequencial,
    }));
    return l;
}

// Has a fixed "0" at 54 in place of the purpose. From 220 on it parts from 02: a numeric title
// number, a code at 237 that depends on the favoured bank, the original due date at 242, and the
// item number a second time at 281-300 where 02 has the party's registration.
const LeiauteRegistro& Modalidade03()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 03 (OCT)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 20, F::Fixo},
         {"CODIGO_BANCO_FORNECEDOR", 33, 4, F::Numerico, C},
         {"CODIGO_AGENCIA_FORNECEDOR", 37, 4, F::Numerico, C},
         {"CONTA_CORRENTE", 41, 10, F::Numerico, C}},
        operacao(false),
        {{"SEQUENCIAL_ITEM_PAGAMENTO", 68, 15, F::Numerico}},
        datasENome("RAZAO_SOCIAL_FAVORECIDO"),
        {{"BRANCOS_125", 125, 95, F::Fixo},
         {"NUMERO_TITULO_BANCO", 220, 15, F::Numerico, C},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"CODIGO_OCT", 237, 5, F::Numerico},
         {"DATA_VENCIMENTO_ORIGINAL", 242, 6, F::Numerico},
         {"ZEROS_248", 248, 11, F::Fixo, {}, "00000000000"}},
        controle(false),
        {{"SEQUENCIAL_ITEM_281", 281, 20, F::Numerico, C},
         {"BRANCOS_301", 301, 13, F::Fixo},
         {"DIGITO_CONTA_CORRENTE", 314, 1, F::Alfanumerico, MSC}},
        Sequencial,
    }));
    return l;
}

// There is no account in this record: 41-50 is ten fixed zeros, and the writer puts the same ten
// zeros into the data for the control number. The address is present, so the postal code is split
// between 30-32 and 172-176 as in 01.
const LeiauteRegistro& Modalidade04()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 04 (ordem de pagamento)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 17, F::Fixo},
         {"SUFIXO_CEP", 30, 3, F::Alfanumerico},
         {"CODIGO_BANCO_FORNECEDOR", 33, 4, F::Numerico, C},
         {"CODIGO_AGENCIA_FORNECEDOR", 37, 4, F::Numerico, C},
         {"ZEROS_41", 41, 10, F::Fixo, {}, "0000000000"}},
        operacao(),
        {{"SEQUENCIAL_ITEM_PAGAMENTO", 68, 15, F::Numerico}},
        datasENome("RAZAO_SOCIAL_FAVORECIDO"),
        endereco(),
        {{"BRANCOS_177", 177, 43, F::Fixo},
         {"NUMERO_TITULO", 220, 15, F::Alfanumerico, MSC},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"BRANCOS_237", 237, 11, F::Fixo},
         {"ZEROS_248", 248, 11, F::Fixo, {}, "00000000000"}},
        controle(false),
        {{"TIPO_INSCRICAO", 281, 2, F::Numerico},
         {"CNPJ_FAVORECIDO", 283, 14, F::Numerico, C},
         {"BRANCOS_297", 297, 18, F::Fixo}},
        Sequencial,
    }));
    return l;
}

// Positions 33-50 hold the accumulated gross revenue and the percentage. The taxpayer type at 68
// is a literal "2" here, so the writer sets no type for this modality, unlike 06.
const LeiauteRegistro& Modalidade05()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 05 (DARF Simples)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 20, F::Fixo},
         {"VALOR_RECEITA_BRUTA_ACUMULADA", 33, 13, F::Valor},
         {"PERCENTUAL", 46, 5, F::Numerico}},
        operacao(),
        contribuinte({"LITERAL_68", 68, 1, F::Fixo, {}, "2"}),
        datasENome("NOME_CONTRIBUINTE"),
        darf(),
        {{"BRANCOS_238", 238, 10, F::Fixo},
         {"SEQUENCIAL_ITEM_248", 248, 11, F::Numerico, C}},
        controle(false),
        {{"BRANCOS_281", 281, 34, F::Fixo}},
        Sequencial,
    }));
    return l;
}

// Shares the tax piece with 05, but has a reference number at 33-49 and an eight-digit due date at
// 240-247. That date is the one field in these records that needs the four-digit year.
const LeiauteRegistro& Modalidade06()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 06 (DARF)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 20, F::Fixo},
         {"NUMERO_REFERENCIA_TRIBUTO", 33, 17, F::Numerico, C},
         {"BRANCO_50", 50, 1, F::Fixo}},
        operacao(),
        contribuinte({"TIPO_CONTRIBUINTE", 68, 1, F::Numerico}),
        datasENome("NOME_CONTRIBUINTE"),
        darf(),
        {{"BRANCOS_238", 238, 2, F::Fixo},
         {"DATA_VENCIMENTO", 240, 8, F::Numerico},
         {"SEQUENCIAL_ITEM_248", 248, 11, F::Numerico, C}},
        controle(false),
        {{"BRANCOS_281", 281, 34, F::Fixo}},
        Sequencial,
    }));
    return l;
}

// Writes the nominal value with deductions and additions instead of principal, fine and interest.
// Because EXERCICIO is two positions shorter than in the DARF records, the blanks at 174-234 are
// two longer, which brings the literals back to 235.
const LeiauteRegistro& Modalidade07()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 07 (GPS)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 38, F::Fixo}},
        operacao(),
        contribuinte({"TIPO_DOCUMENTO", 68, 1, F::Numerico, C}),
        datasENome("NOME_CONTRIBUINTE"),
        {{"CODIGO_RECEITA_TRIBUTO", 125, 4, F::Alfanumerico, C},
         {"EXERCICIO", 129, 6, F::Numerico, C},
         {"VALOR_PRINCIPAL", 135, 13, F::Valor},
         {"DEDUCOES", 148, 13, F::Valor},
         {"ACRESCIMOS", 161, 13, F::Valor},
         {"BRANCOS_174", 174, 61, F::Fixo},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"LITERAL_237", 237, 1, F::Fixo, {}, "2"},
         {"BRANCOS_238", 238, 10, F::Fixo},
         {"SEQUENCIAL_ITEM_248", 248, 11, F::Numerico, C}},
        controle(false),
        {{"BRANCOS_281", 281, 34, F::Fixo}},
        Sequencial,
    }));
    return l;
}

// Positions 125-168 repeat the 44 positions of the boleto barcode in barcode order: bank 3,
// currency 1, check digit 1, due factor 4, amount 10 and free field 25. Changing one of these
// widths breaks the barcode as well as the record. The amount here is ten positions wide, not
// thirteen.
const LeiauteRegistro& Modalidade31()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 31 (boleto de outro banco)"), 320, junta({
        inicio("2"),
        {{"BRANCOS_13", 13, 20, F::Fixo},
         {"CODIGO_BANCO_FORNECEDOR", 33, 4, F::Numerico},
         {"BRANCOS_37", 37, 14, F::Fixo}},
        operacao(),
        {{"SEQUENCIAL_ITEM_PAGAMENTO", 68, 15, F::Numerico}},
        datasENome("RAZAO_SOCIAL_FAVORECIDO"),
        {{"BANCO_BOLETO", 125, 3, F::Numerico},
         {"MOEDA", 128, 1, F::Fixo, {}, "9"},
         {"DIGITO_CODIGO_BARRA", 129, 1, F::Numerico, C},
         {"FATOR_VENCIMENTO", 130, 4, F::Numerico},
         {"VALOR_DOCUMENTO", 134, 10, F::Valor},
         {"CAMPO_LIVRE", 144, 25, F::Alfanumerico, SM},
         {"BRANCOS_169", 169, 28, F::Fixo},
         {"NOSSO_NUMERO", 197, 20, F::Alfanumerico, C},
         {"BRANCOS_217", 217, 3, F::Fixo},
         {"NUMERO_TITULO", 220, 15, F::Alfanumerico, CSM},
         {"LITERAL_235", 235, 2, F::Fixo, {}, "14"},
         {"BRANCOS_237", 237, 5, F::Fixo},
         {"DATA_VENCIMENTO", 242, 6, F::Numerico},
         {"ZEROS_248", 248, 11, F::Fixo, {}, "00000000000"}},
        controle(false),
        {{"CODIGO_AGENCIA_FORNECEDOR", 281, 5, F::Numerico, C},
         {"CONTA_CORRENTE", 286, 15, F::Numerico, C},
         {"BRANCOS_301", 301, 14, F::Fixo}},
        Sequencial,
    }));
    return l;
}

// A different record from the rest: kind "1", no clearing code, no name and no control number. The
// company's account stands three times, under names with the suffixes "_2" and "_3" because fields
// are set by name and a repeated name could not be told apart.
const LeiauteRegistro& Modalidade30()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco 30 (boleto do Unibanco)"), 320, {
        {"TIPO", 1, 1, F::Fixo, {}, "1"},
        {"CODIGO_AGENCIA", 2, 4, F::Numerico, C},
        {"NUMERO_CONTA", 6, 6, F::Numerico, C},
        {"DIGITO_CONTA", 12, 1, F::Numerico, C},
        {"CODIGO_AGENCIA_2", 13, 4, F::Numerico, C},
        {"NUMERO_CONTA_2", 17, 6, F::Numerico, C},
        {"DIGITO_CONTA_2", 23, 1, F::Numerico, C},
        {"CODIGO_AGENCIA_3", 24, 4, F::Numerico, C},
        {"NUMERO_CONTA_3", 28, 6, F::Numerico, C},
        {"DIGITO_CONTA_3", 34, 1, F::Numerico, C},
        {"LITERAL_35", 35, 2, F::Fixo, {}, "01"},
        {"BRANCOS_37", 37, 7, F::Fixo},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 44, 25, F::Numerico},
        {"LITERAL_69", 69, 4, F::Fixo, {}, "1401"},
        {"NOSSO_NUMERO", 73, 11, F::Numerico, C},
        {"DATA_PAGAMENTO", 84, 6, F::Numerico},
        {"VALOR_DOCUMENTO", 90, 13, F::Valor},
        {"VALOR_MORA", 103, 13, F::Valor},
        {"ZEROS_116", 116, 13, F::Fixo, {}, "0000000000000"},
        {"DEDUCOES", 129, 13, F::Valor},
        {"VALOR_PAGAMENTO", 142, 13, F::Valor},
        {"ACRESCIMOS", 155, 13, F::Valor},
        {"BRANCOS_168", 168, 147, F::Fixo},
        {"SEQUENCIAL", 315, 6, F::Numerico},
    });
    return l;
}

// "DDMMYY" and "YYYYMMDD"; an empty date is zeros of the field's width.
QString ddmmaa(const QDate& d)
{
    // The year is cut to two digits, so 5 March 2024 gives "050324". It serves the six-position
    // date fields; the eight-position field of modality 06 uses aaaammdd.
    return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000");
}
QString aaaammdd(const QDate& d)
{
    // The same day gives "20240305" here. Swapping the two helpers would give a text of the wrong
    // width for the field.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

// Returns the bare digits without padding, so 7 gives "7"; the width of six is left to the numeric
// field that receives it.
QString sequencia(int n)
{
    return QString::number(n);
}

// The amounts one item's record writes, in cents. What the bank pays is VALOR_BRUTO; a
// principal written beside its fine and interest, or beside the deductions and additions, is
// what leaves the record adding up to it.
struct ValoresUnibanco {
    ValoresItem v;
    // Derived, not read from the item. With 1000.00 to be paid, a fine of 20.00 and interest of
    // 5.00, it is 100000 - 2000 - 500 = 97500 cents. It goes below zero when fine and interest
    // exceed the payment, which is why checaItem tests it for 05 and 06.
    std::int64_t principalDarf = 0;   // 05, 06: VALOR_BRUTO - MULTA - VALOR_MORA
    std::int64_t multa = 0;
    std::int64_t mora = 0;
};

// Both the check and the writing go through here, so the amounts tested are worked out by the same
// rule as the amounts written. The result depends on today's date as well as on the payment date.
// The arithmetic is done in whole cents, so the three DARF amounts add up to the gross value
// exactly.
ValoresUnibanco valoresDe(const LinhaRemessa& item, const QDate& dataPagamento)
{
    ValoresUnibanco u;
    u.v = CalculaValoresDuasPartes(item, dataPagamento, Clock::today(), DescontoDiarioUnibanco);
    u.multa = centavos(item.numero(QStringLiteral("MULTA")));
    u.mora = centavos(item.numero(QStringLiteral("VALOR_MORA")));
    u.principalDarf = u.v.bruto - u.multa - u.mora;
    return u;
}

// Gives an empty text for an empty input, so a caller that needs a digit has to pad the result, as
// numeroControle does.
QString primeiro(const QString& texto)
{
    return texto.left(1);
}

// The text is passed on without trimming; callers trim where blanks would matter, as for the item
// number and the tests for empty fields. Names must be Latin-1 literals.
QString coluna(const LinhaRemessa& item, const char* nome)
{
    return item.texto(QLatin1String(nome));
}

// Cuts to four characters first and pads afterwards, so each part is exactly four long: bank "341"
// and branch "1234" give "03411234". These eight digits and a ten-digit account make up the 18
// digits of data behind the control number.
QString bancoAgenciaN(const LinhaRemessa& item)
{
    return CompletaZerosEsquerda(Primeiros(coluna(item, "CODIGO_BANCO_FORNECEDOR"), 4), 4)
           + CompletaZerosEsquerda(Primeiros(coluna(item, "CODIGO_AGENCIA_FORNECEDOR"), 4), 4);
}

// Holds the state of a single file: references to the caller's source, output and totals, the
// dates, and the prepared query. It owns only the query, so it must not outlive the objects passed
// to its constructor.
class EscritaUnibanco {
public:
    EscritaUnibanco(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
        : fonte_(fonte), saida_(saida), totais_(totais), pagamento_(fonte.pagamento())
    {
        // Without the parameter row there is no company branch or account for the records, so
        // construction fails before a line is written. The pointer is therefore not tested again
        // in the other methods.
        const LinhaRemessa* parametro = fonte.parametro();
        if (!parametro)
            throw Exception(MsgDiretorio);
        parametro_ = parametro;
        dataPagamento_ = pagamento_.data(QStringLiteral("DATA_PAGAMENTO"));
        // The recording date is taken once, so the header and the kind "2" details carry the same
        // day even when a run passes midnight.
        hoje_ = ddmmaa(Clock::today());
    }

    // The header is number 1, the items follow from 2 and the trailer takes the next number. With
    // three items the details are 2, 3 and 4 and the trailer is 5; qtdeRegistros is then 3,
    // qtdeRegistrosControle 2 and qtdeTitulosGerados 5, since the last also counts header and
    // trailer.
    void escreve()
    {
        fonte_.abreItens();
        // The payment count for the trailer is a column of the item rows, so it has to be read
        // while the first row is current, before the loop moves to the end. With no items there is
        // no row to read and the count is "0"; header and trailer are still written.
        const QString quantidade = fonte_.fimItens() ? QStringLiteral("0") : fonte_.item().texto(QStringLiteral("QTD_PAGAMENTOS"));

        Registro h(unibanco::Header());
        empresa(h, "");
        h.texto("RAZAO_SOCIAL_EMPRESA", parametro_->texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")))
            .texto("DATA_GRAVACAO", hoje_);
        saida_.linha(h.linha());
        int sequencial = 1;
        totais_.qtdeRegistrosControle = 1;
        totais_.qtdeTitulosGerados = 1;
        totais_.qtdeRegistros = 0;
        totais_.valorPagamento = 0;
        totais_.valorGerado = 0;
        // Two sums in whole cents: `pago` takes in each item, `gerado` just those that got a
        // record. The trailer states `gerado`, so that it matches the details in the file. They
        // are equal when each item's modality has a record.
        std::int64_t pago = 0;
        std::int64_t gerado = 0;

        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            const LinhaRemessa& item = fonte_.item();
            // The number is taken before the modality is examined, so an item without a record
            // uses one up too. checaItem registers such modalities as inconsistencies.
            ++sequencial;
            totais_.qtdeRegistros += 1;
            const ValoresUnibanco u = valoresDe(item, dataPagamento_);
            pago += u.v.bruto;
            const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
            // This test also protects detalhe, which obtains its table from Detalhe and would get
            // an exception for an unlisted modality.
            if (unibanco::ModalidadeGerada(modalidade)) {
                saida_.linha(detalhe(item, modalidade, u, sequencial));
                gerado += u.v.bruto;
            }
            totais_.qtdeTitulosGerados += 1;
        }

        ++sequencial;
        totais_.qtdeTitulosGerados += 1;
        totais_.qtdeRegistrosControle += 1;
        Registro t(unibanco::Trailer());
        // The trailer's own number appears twice, at 21-26 and at 315-320, and both come from the
        // same counter.
        t.texto("QTD_PAGAMENTOS", quantidade)
            .valor("VALOR_TOTAL", gerado)
            .texto("SEQUENCIAL_21", sequencia(sequencial))
            .texto("SEQUENCIAL", sequencia(sequencial));
        saida_.linha(t.linha());
        // The conversion to currency units happens once, after summing, so rounding does not build
        // up from item to item.
        totais_.valorPagamento = double(pago) / 100.0;
        totais_.valorGerado = double(gerado) / 100.0;
    }

private:
    // The company's branch, account and digit, under the field names with `sufixo`.
    void empresa(Registro& r, const char* sufixo)
    {
        // The suffix turns the three base names into those of the repeated fields: "_2" gives
        // CODIGO_AGENCIA_2, NUMERO_CONTA_2 and DIGITO_CONTA_2. The temporary names last until the
        // end of the chained statement, so the pointers from constData are good for these calls
        // and no longer.
        const QByteArray s(sufixo);
        r.texto(QByteArray("CODIGO_AGENCIA" + s).constData(), parametro_->texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto(QByteArray("NUMERO_CONTA" + s).constData(), parametro_->texto(QStringLiteral("NUMERO_CONTA")))
            .texto(QByteArray("DIGITO_CONTA" + s).constData(), parametro_->texto(QStringLiteral("DIGITO_CONTA")));
    }

    // 51-94 of a kind "2" record, the item's number at 68-82 when `numeroItem`.
    void operacao(Registro& r, const LinhaRemessa& item, const ValoresUnibanco& u, bool finalidade)
    {
        // Sets the variable fields from 53 to 67. The item number or taxpayer at 68-82 and the
        // dates after it are set by the caller, because they differ between modalities.
        r.texto("CODIGO_COMPENSACAO", coluna(item, "CODIGO_COMPENSACAO"));
        if (finalidade)
            r.texto("FINALIDADE_DOC", coluna(item, "FINALIDADE_DOC"));
        r.valor("VALOR_PAGAMENTO", u.v.bruto);
    }

    // `nome` is the field in the record and `colunaNome` the column it is read from. The payment
    // date comes from the payment, not from the item, so it is the same in each record of the
    // file.
    void datas(Registro& r, const LinhaRemessa& item, const char* nome, const char* colunaNome)
    {
        r.texto("DATA_GRAVACAO", hoje_).texto("DATA_PAGAMENTO", ddmmaa(dataPagamento_)).texto(nome, coluna(item, colunaNome));
    }

    // The postal prefix comes in already split, because detalhe also needs the other half, and in
    // modality 01 needs the prefix a second time at 307.
    void enderecoFornecedor(Registro& r, const LinhaRemessa& item, const QString& prefixoCep)
    {
        r.texto("ENDERECO_FORNECEDOR", coluna(item, "ENDERECO_FORNECEDOR"))
            .texto("CIDADE_FORNECEDOR", coluna(item, "CIDADE_FORNECEDOR"))
            .texto("UF_FORNECEDOR", coluna(item, "UF_FORNECEDOR"))
            .texto("PREFIXO_CEP", prefixoCep);
    }

    // "F" is registered as "01"; any other value, an empty one included, becomes "02". The
    // document number is reduced to its digits because the field is numeric and the column may
    // hold punctuation.
    void favorecido(Registro& r, const LinhaRemessa& item)
    {
        r.texto("TIPO_INSCRICAO", coluna(item, "TIPO_PESSOA_FAVORECIDO") == QLatin1String("F") ? QStringLiteral("01")
                                                                                                 : QStringLiteral("02"))
            .texto("CNPJ_FAVORECIDO", SomenteDigitos(coluna(item, "CNPJ_FAVORECIDO")));
    }

    // Computes (data + amount) * operation in the database. Data 034112340000056789, an amount of
    // 1500.00 (150000 cents) and operation 5 give 34112340000206789 * 5 = 170561700001033945,
    // already 18 digits. The amount must be the one written at VALOR_PAGAMENTO, as the callers
    // ensure by passing the gross value to both.
    QString numeroControle(const QString& dados, std::int64_t valor, const LinhaRemessa& item)
    {
        // Prepared at the first item that needs it and reused for the rest of the file, with new
        // parameters each time. A file made up of modality 30 never gets here.
        if (!consulta_) {
            consulta_ = std::make_unique<db::Query>();
            consulta_->SetDatabaseName(DataBaseName);
            consulta_->SQL().Add(SqlNumeroControle);
            consulta_->Prepare();
        }
        // An empty clearing code becomes "0", which makes the whole product zero and the control
        // number 18 zeros.
        const QString operacao = CompletaZerosEsquerda(primeiro(coluna(item, "CODIGO_COMPENSACAO")), 1);
        db::Query& q = *consulta_;
        // The previous result is closed before the parameters change, and the new one again after
        // its single value has been copied out, so the query is left ready for the next item.
        q.Close();
        q.ParamByName(QStringLiteral("dadosFavorecido")).SetAsString(dados);
        q.ParamByName(QStringLiteral("valor")).SetAsString(TextoCentavos(valor, 13));
        q.ParamByName(QStringLiteral("tipoOperacao")).SetAsString(operacao);
        q.Open();
        const QString retorno = q.IsEmpty() ? QString() : q.Fields(0)->AsString();
        q.Close();
        return unibanco::NumeroControle(retorno);
    }

    // Builds one detail line. Fields are set according to the modality, while the company's
    // account and the sequence number are common to all. `dados` gathers 18 digits identifying the
    // favoured party, or zeros where the form has none, and goes into the control number rather
    // than into the record itself.
    QString detalhe(const LinhaRemessa& item, const QString& modalidade, const ValoresUnibanco& u, int sequencial)
    {
        const LeiauteRegistro& leiaute = unibanco::Detalhe(modalidade);
        Registro r(leiaute);
        empresa(r, "");
        // The split counts on eight digits without a hyphen: the first five form the prefix, the
        // next three the suffix. On a shorter text mid returns what is left, possibly nothing.
        const QString cep = FormataNumero8(coluna(item, "CEP_FORNECEDOR"));
        const QString prefixoCep = cep.mid(0, 5);
        const QString sufixoCep = cep.mid(5, 3);
        const QString numeroItem = coluna(item, "SEQUENCIAL_ITEM_PAGAMENTO").trimmed();
        const int m = modalidade.toInt();

        // Modality 30 is finished here, sequence number included, because its record lacks the
        // fields that the code below fills. Going on would also run the control number query for
        // nothing.
        if (m == 30) {
            empresa(r, "_2");
            empresa(r, "_3");
            r.texto("SEQUENCIAL_ITEM_PAGAMENTO", numeroItem)
                .texto("NOSSO_NUMERO", coluna(item, "NOSSO_NUMERO"))
                .texto("DATA_PAGAMENTO", ddmmaa(dataPagamento_))
                // The nominal value beside the deductions and additions: the record adds up to what is paid.
                .valor("VALOR_DOCUMENTO", u.v.nominal)
                .valor("VALOR_MORA", u.mora)
                .valor("DEDUCOES", u.v.deducoes)
                .valor("VALOR_PAGAMENTO", u.v.bruto)
                .valor("ACRESCIMOS", u.v.acrescimos)
                .texto("SEQUENCIAL", sequencia(sequencial));
            return r.linha();
        }

        QString dados;
        switch (m) {
        case 1: {
            // The same ten digits go into the record and into `dados`, so the control number
            // agrees with the account the record shows.
            const QString conta = unibanco::ContaFavorecido(coluna(item, "CONTA_CORRENTE"), coluna(item, "DIGITO_CONTA_CORRENTE"));
            dados = bancoAgenciaN(item) + conta;
            const QString digito = coluna(item, "DIGITO_CONTA_CORRENTE");
            r.texto("SUFIXO_CEP", sufixoCep)
                .texto("CODIGO_BANCO_FORNECEDOR", coluna(item, "CODIGO_BANCO_FORNECEDOR"))
                .texto("CODIGO_AGENCIA_FORNECEDOR", coluna(item, "CODIGO_AGENCIA_FORNECEDOR"))
                .texto("CONTA_FAVORECIDO", conta);
            operacao(r, item, u, true);
            r.texto("SEQUENCIAL_ITEM_PAGAMENTO", numeroItem);
            datas(r, item, "RAZAO_SOCIAL_FAVORECIDO", "RAZAO_SOCIAL_FAVORECIDO");
            enderecoFornecedor(r, item, prefixoCep);
            r.texto("NOME_BANCO_FORNECEDOR", QStringLiteral("AGENCIA ") + coluna(item, "NOME_BANCO_FORNECEDOR"))
                .texto("NUMERO_TITULO", coluna(item, "NUMERO_TITULO"))
                .texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item));
            favorecido(r, item);
            // Position 314 takes what ContaFavorecido left over. With digit "67" the "6" is
            // already the last position of the account and "7" goes here; with digit "6" the
            // account has no digit in it and "6" goes here.
            r.texto("PREFIXO_CEP_307", prefixoCep)
                .texto("DIGITO_AGENCIA_FORNECEDOR", coluna(item, "DIGITO_AGENCIA_FORNECEDOR"))
                .texto("DIGITO_CONTA_CORRENTE", digito.trimmed().size() > 1 ? digito.mid(1, 1) : primeiro(digito));
            break;
        }
        case 2:
        // The two modalities share bank, branch, account and names. The flag `m == 2` keeps
        // FINALIDADE_DOC from being set for 03, whose table has no such field.
        case 3: {
            dados = bancoAgenciaN(item) + CompletaZerosEsquerda(Primeiros(coluna(item, "CONTA_CORRENTE"), 10), 10);
            r.texto("CODIGO_BANCO_FORNECEDOR", coluna(item, "CODIGO_BANCO_FORNECEDOR"))
                .texto("CODIGO_AGENCIA_FORNECEDOR", coluna(item, "CODIGO_AGENCIA_FORNECEDOR"))
                .texto("CONTA_CORRENTE", coluna(item, "CONTA_CORRENTE"));
            operacao(r, item, u, m == 2);
            r.texto("SEQUENCIAL_ITEM_PAGAMENTO", numeroItem);
            datas(r, item, "RAZAO_SOCIAL_FAVORECIDO", "RAZAO_SOCIAL_FAVORECIDO");
            if (m == 2) {
                r.texto("NUMERO_TITULO", coluna(item, "NUMERO_TITULO")).texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item));
                favorecido(r, item);
                r.texto("CODIGO_FINALIDADE", CodigoFinalidade02(coluna(item, "FINALIDADE_DOC")));
            } else {
                // The title number is reduced to digits for its numeric field. The code at 237 is
                // "77445" when the favoured bank is 409 and "77500" otherwise; checaItem registers
                // another bank for this modality only when the item's TIPO is "D".
                r.texto("NUMERO_TITULO_BANCO",
                        MaiusculasAZ(SomenteDigitos(RetiraAcentos(coluna(item, "NUMERO_TITULO_BANCO")))))
                    .texto("CODIGO_OCT", item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 409 ? QStringLiteral("77445")
                                                                                                       : QStringLiteral("77500"))
                    .texto("DATA_VENCIMENTO_ORIGINAL", ddmmaa(item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))))
                    .texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item))
                    .texto("SEQUENCIAL_ITEM_281", coluna(item, "SEQUENCIAL_ITEM_PAGAMENTO"));
            }
            r.texto("DIGITO_CONTA_CORRENTE", coluna(item, "DIGITO_CONTA_CORRENTE"));
            break;
        }
        case 4:
            // Ten zeros stand in for the account, as in the record itself, so the data keeps its
            // 18 digits.
            dados = bancoAgenciaN(item) + QStringLiteral("0000000000");
            r.texto("SUFIXO_CEP", sufixoCep)
                .texto("CODIGO_BANCO_FORNECEDOR", coluna(item, "CODIGO_BANCO_FORNECEDOR"))
                .texto("CODIGO_AGENCIA_FORNECEDOR", coluna(item, "CODIGO_AGENCIA_FORNECEDOR"));
            operacao(r, item, u, true);
            r.texto("SEQUENCIAL_ITEM_PAGAMENTO", numeroItem);
            datas(r, item, "RAZAO_SOCIAL_FAVORECIDO", "RAZAO_SOCIAL_FAVORECIDO");
            enderecoFornecedor(r, item, prefixoCep);
            r.texto("NUMERO_TITULO", coluna(item, "NUMERO_TITULO")).texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item));
            favorecido(r, item);
            break;
        case 5:
        case 6: {
            if (m == 5) {
                // Nothing identifies the favoured party of a simplified tax form: zeros, as for GPS.
                dados = QStringLiteral("000000000000000000");
                // The revenue is converted to cents like the principal, so both arguments of the
                // percentage are in the same unit. The percentage is worked out from the principal
                // alone, without fine and interest.
                const std::int64_t receita = centavos(item.numero(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")));
                r.valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                    .texto("PERCENTUAL", QString::number(PercentualDarfSimples(u.principalDarf, receita)));
            } else {
                // The reference is brought to 17 digits and followed by a "0" to make 18.
                // Reference "123" becomes fourteen zeros, "123" and the final "0" in the control
                // data, and the same text without that "0" in the record.
                const QString referencia = CompletaZerosEsquerda(Primeiros(coluna(item, "NUMERO_REFERENCIA_TRIBUTO"), 17), 17);
                dados = referencia + QStringLiteral("0");
                r.texto("NUMERO_REFERENCIA_TRIBUTO", referencia);
            }
            operacao(r, item, u, true);
            if (m == 6) {
                // The two codes change places: "1" in the item is written as "2" and "2" as "1";
                // anything else is "0". Passing the column through unchanged would name the wrong
                // kind of taxpayer.
                const QString tipo = coluna(item, "TIPO_CONTRIBUINTE");
                r.texto("TIPO_CONTRIBUINTE", tipo == QLatin1String("1")   ? QStringLiteral("2")
                                             : tipo == QLatin1String("2") ? QStringLiteral("1")
                                                                          : QStringLiteral("0"));
            }
            r.texto("ID_CONTRIBUINTE", SomenteDigitos(coluna(item, "ID_CONTRIBUINTE")));
            datas(r, item, "NOME_CONTRIBUINTE", "NOME_CONTRIBUINTE");
            r.texto("CODIGO_RECEITA_TRIBUTO", coluna(item, "CODIGO_RECEITA_TRIBUTO"))
                .texto("EXERCICIO", coluna(item, "EXERCICIO"))
                .valor("VALOR_PRINCIPAL", u.principalDarf)
                .valor("MULTA", u.multa)
                .valor("VALOR_MORA", u.mora);
            if (m == 6)
                r.texto("DATA_VENCIMENTO", aaaammdd(item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))));
            r.texto("SEQUENCIAL_ITEM_248", coluna(item, "SEQUENCIAL_ITEM_PAGAMENTO"))
                .texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item));
            break;
        }
        case 7:
            // With zeros as data the control number depends on amount and operation alone: 1500.00
            // with operation 5 gives 750000, filled with zeros to 18 digits.
            dados = QStringLiteral("000000000000000000");
            operacao(r, item, u, true);
            r.texto("TIPO_DOCUMENTO", primeiro(coluna(item, "TIPO_DOCUMENTO")))
                .texto("ID_CONTRIBUINTE", SomenteDigitos(coluna(item, "ID_CONTRIBUINTE")));
            datas(r, item, "NOME_CONTRIBUINTE", "NOME_CONTRIBUINTE");
            // The principal here is the nominal value, since the deductions and additions have
            // fields of their own in this record. principalDarf would be the wrong amount, as this
            // form has no separate fine and interest.
            r.texto("CODIGO_RECEITA_TRIBUTO", coluna(item, "CODIGO_RECEITA_TRIBUTO"))
                .texto("EXERCICIO", coluna(item, "EXERCICIO"))
                .valor("VALOR_PRINCIPAL", u.v.nominal)
                .valor("DEDUCOES", u.v.deducoes)
                .valor("ACRESCIMOS", u.v.acrescimos)
                .texto("SEQUENCIAL_ITEM_248", coluna(item, "SEQUENCIAL_ITEM_PAGAMENTO"))
                .texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item));
            break;
        case 31: {
            const QString banco = coluna(item, "CODIGO_BANCO_FORNECEDOR");
            // Only the bank identifies the party here: four digits and fourteen zeros, so bank
            // "341" gives "0341" and the zeros. Branch and account are written at 281-300 but stay
            // out of the control number.
            dados = CompletaZerosEsquerda(banco, 4) + QStringLiteral("00000000000000");
            r.texto("CODIGO_BANCO_FORNECEDOR", banco);
            operacao(r, item, u, true);
            r.texto("SEQUENCIAL_ITEM_PAGAMENTO", numeroItem);
            datas(r, item, "RAZAO_SOCIAL_FAVORECIDO", "RAZAO_SOCIAL_FAVORECIDO");
            // The bank is the same column as at 33-36, now in the three positions of the barcode.
            // VALOR_DOCUMENTO is read from the item, not taken from the calculated nominal value,
            // because this part has to repeat the barcode of the bill; what is actually paid
            // stands in VALOR_PAGAMENTO.
            r.texto("BANCO_BOLETO", banco)
                .texto("DIGITO_CODIGO_BARRA", coluna(item, "DIGITO_CODIGO_BARRA"))
                .texto("FATOR_VENCIMENTO", coluna(item, "FATOR_VENCIMENTO"))
                .valor("VALOR_DOCUMENTO", centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO"))))
                .texto("CAMPO_LIVRE", coluna(item, "CAMPO_LIVRE"))
                .texto("NOSSO_NUMERO", coluna(item, "NOSSO_NUMERO"))
                .texto("NUMERO_TITULO", coluna(item, "NUMERO_TITULO"))
                .texto("DATA_VENCIMENTO", ddmmaa(item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))))
                .texto("NUMERO_CONTROLE", numeroControle(dados, u.v.bruto, item))
                .texto("CODIGO_AGENCIA_FORNECEDOR", coluna(item, "CODIGO_AGENCIA_FORNECEDOR"))
                .texto("CONTA_CORRENTE", coluna(item, "CONTA_CORRENTE"));
            break;
        }
        default:
            break;
        }
        r.texto("SEQUENCIAL", sequencia(sequencial));
        return r.linha();
    }

    // Translates the one-digit purpose into the five-character code of modality 02. An unlisted
    // purpose gives five blanks rather than zeros, and the field is alphanumeric so that it can
    // hold them.
    static QString CodigoFinalidade02(const QString& finalidade)
    {
        if (finalidade == QLatin1String("1"))
            return QStringLiteral("00610");
        if (finalidade == QLatin1String("2"))
            return QStringLiteral("00636");
        if (finalidade == QLatin1String("3"))
            return QStringLiteral("00617");
        if (finalidade == QLatin1String("4"))
            return QStringLiteral("00606");
        return QStringLiteral("     ");
    }

    FonteRemessa& fonte_;
    SaidaRemessa& saida_;
    TotaisRemessa& totais_;
    // A reference into the source, not a copy, so the payment row has to stay in place while the
    // file is written.
    const LinhaRemessa& pagamento_;
    // Not owned. It is null only until the constructor has tested the parameter row and stored it.
    const LinhaRemessa* parametro_ = nullptr;
    QDate dataPagamento_;
    QString hoje_;
    // Stays null until the first control number is asked for, and is released with the writer at
    // the end of the file.
    std::unique_ptr<db::Query> consulta_;
};

} // namespace

namespace unibanco {

// The comparison is by text, so "1" is refused although Detalhe would read it as 1. A modality
// added to this list without a table makes Detalhe throw during writing.
bool ModalidadeGerada(const QString& modalidade)
{
    static const QStringList gerados = {"01", "02", "03", "04", "05", "06", "07", "30", "31"};
    return gerados.contains(modalidade.trimmed());
}

// The sequence number is a literal "000001", so the writer's counter has to start at 1 for the
// details to follow on from it. The bank field is one literal of 18 positions, trailing blanks
// included.
const LeiauteRegistro& Header()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco header"), 320, {
        {"TIPO", 1, 1, F::Fixo, {}, "0"},
        {"OPERACAO", 2, 1, F::Fixo, {}, "1"},
        {"LITERAL_REMESSA", 3, 7, F::Fixo, {}, "REMESSA"},
        {"SERVICO", 10, 2, F::Fixo, {}, "08"},
        {"LITERAL_SERVICO", 12, 14, F::Fixo, {}, "CONTAS A PAGAR"},
        {"CODIGO_AGENCIA", 26, 4, F::Numerico, C},
        {"NUMERO_CONTA", 30, 6, F::Numerico, C},
        {"DIGITO_CONTA", 36, 1, F::Numerico, C},
        {"RAZAO_SOCIAL_EMPRESA", 37, 30, F::Alfanumerico, CMS},
        {"BANCO", 67, 18, F::Fixo, {}, "409UNIBANCO       "},
        {"DATA_GRAVACAO", 85, 6, F::Numerico},
        {"BRANCOS_91", 91, 224, F::Fixo},
        {"SEQUENCIAL", 315, 6, F::Fixo, {}, "000001"},
    });
    return l;
}

// The number of payments and the total sit side by side but come from different places: the count
// from a column of the first item, the total from the records written. Both amounts of blanks and
// digits bring the line to the same 320 positions as the details.
const LeiauteRegistro& Trailer()
{
    static const LeiauteRegistro l(QStringLiteral("Unibanco trailer"), 320, {
        {"TIPO", 1, 1, F::Fixo, {}, "9"},
        {"QTD_PAGAMENTOS", 2, 6, F::Numerico, C},
        {"VALOR_TOTAL", 8, 13, F::Valor},
        {"SEQUENCIAL_21", 21, 6, F::Numerico},
        {"BRANCOS_27", 27, 288, F::Fixo},
        {"SEQUENCIAL", 315, 6, F::Numerico},
    });
    return l;
}

// Throws for anything without a table, an empty or non-numeric text included, since toInt gives 0
// for those. Callers with unchecked input ask ModalidadeGerada first. Leading zeros do not matter
// here: "05" and "5" reach the same table.
const LeiauteRegistro& Detalhe(const QString& modalidade)
{
    switch (modalidade.trimmed().toInt()) {
    case 1: return Modalidade01();
    case 2: return Modalidade02();
    case 3: return Modalidade03();
    case 4: return Modalidade04();
    case 5: return Modalidade05();
    case 6: return Modalidade06();
    case 7: return Modalidade07();
    case 30: return Modalidade30();
    case 31: return Modalidade31();
    default: throw std::logic_error("Unibanco: modalidade sem registro");
    }
}

// The result is ten digits in both cases. Account "12345" with digit "67" gives nine digits and
// the "6", "0000123456"; with digit "6" it is the account alone, "0000012345", and the digit is
// left to the field at 314.
QString ContaFavorecido(const QString& conta, const QString& digito)
{
    if (digito.trimmed().size() > 1)
        return CompletaZerosEsquerda(Primeiros(conta, 9), 9) + primeiro(digito);
    return CompletaZerosEsquerda(Primeiros(conta, 10), 10);
}

// `inicio` counts from 1, hence the -1 for mid. A result of up to 18 digits is kept whole and
// filled with zeros on the left, and an empty one becomes 18 zeros. With 18-digit data, a 13-digit
// amount and a one-digit operation the product stays below ten to the 19th, so 19 digits is the
// longest, and there the last digit is dropped.
QString NumeroControle(const QString& retorno)
{
    // Of a 19-digit result the bank takes the first 18 digits.
    const qsizetype inicio = std::max<qsizetype>(1, retorno.size() - 18);
    return CompletaZerosEsquerda(retorno.mid(inicio - 1, 18), 18);
}

} // namespace unibanco

// ---------------------------------------------------------------------------------------------

void LeiauteUnibanco::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                                const RegistraInconsistencia& registra)
{
    // Title and supplier are read once and go along with each message, so that whoever receives it
    // can find the item. One item may register several messages; the checks do not stop at the
    // first.
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };
    auto vazio = [&](const char* nome) { return coluna(item, nome).trimmed().isEmpty(); };
    // A lone "." counts as not filled in. It is used for the title and bank numbers, while the
    // barcode parts are tested just for being blank.
    auto vazioOuPonto = [&](const char* nome) {
        const QString t = coluna(item, nome).trimmed();
        return t.isEmpty() || t == QLatin1String(".");
    };

    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const QString descricao = coluna(item, "DESCRICAO_MODALIDADE");
    const int m = modalidade.toInt();
    // The checks on how the item was filled in apply to TIPO "D" only. The tests of modality and
    // amounts further down apply to items of any TIPO.
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D")) {
        // The size test leaves a one-character modality such as "2" to the refusal further down,
        // so it is not reported for its bank as well.
        if ((m == 2 || m == 3 || m == 4) && modalidade.size() == 2
            && item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) != 409)
            loga(QStringLiteral("Para esta modalidade ") + descricao + QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!"));
        if (modalidade == QLatin1String("02")) {
            // Modality 02 goes through just with clearing code 5 or 7. The same column supplies
            // the multiplier of the control number, so it matters beyond its own position in the
            // record.
            const int compensacao = item.inteiro(QStringLiteral("CODIGO_COMPENSACAO"));
            if (compensacao != 5 && compensacao != 7)
                loga(QStringLiteral("Para esta modalidade ") + descricao
                     + QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
        }
        if (modalidade == QLatin1String("03") && vazioOuPonto("NUMERO_TITULO_BANCO"))
            loga(QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
        if ((modalidade == QLatin1String("30") || modalidade == QLatin1String("31")) && vazioOuPonto("NOSSO_NUMERO"))
            loga(QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!"));
        if (modalidade == QLatin1String("30")) {
            // The record of modality 30 does not contain the free field; it is read here to sort
            // out boletos. One beginning with "5" is sent to the OCT modality instead, and a
            // missing one is registered because the test could not be made.
            const QString livre = coluna(item, "CAMPO_LIVRE");
            if (livre.isEmpty())
                loga(QStringLiteral("É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"));
            else if (livre.startsWith(QLatin1Char('5')))
                loga(QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"));
        }
        // Apart from the currency literal, the fields tested here are the pieces of the barcode
        // written at 125-168. A blank one would leave the line the right length but with a barcode
        // that matches no bill, so each is reported separately.
        if (modalidade == QLatin1String("31")) {
            if (vazio("CODIGO_BANCO_FORNECEDOR"))
                loga(QStringLiteral("É necessário informar o \"Código Banco Favorecido\" na modalidade de pagamento!"));
            if (vazio("DIGITO_CODIGO_BARRA"))
                loga(QStringLiteral("É necessário informar o \"Dígito do Código de Barra\" na modalidade de pagamento!"));
            if (vazio("FATOR_VENCIMENTO"))
                loga(QStringLiteral("É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"));
            if (vazio("CAMPO_LIVRE"))
                loga(QStringLiteral("É necessário informar o \"Campo Livre\" na modalidade de pagamento!"));
            if (vazio("VALOR_DOCUMENTO"))
                loga(QStringLiteral("É necessário informar o \"Valor Documento\" na modalidade de pagamento!"));
        }
    }
    if (modalidade.isEmpty()) {
        // The check ends here because the choice of amounts to test depends on the modality.
        loga(MsgModalidade);
        return;
    }
    // An item that would get no record leaves a gap the bank refuses.
    if (!unibanco::ModalidadeGerada(modalidade)) {
        loga(msgModalidadeNaoGerada(modalidade));
        return;
    }

    // Done after the modality has been accepted, with the payment date the writer uses too.
    const ValoresUnibanco u = valoresDe(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")));
    auto col = [&](const char* nome) { return centavos(item.numero(QLatin1String(nome))); };
    // Each case lists the amounts its record writes, so a new amount field in a table needs an
    // entry here. The derived ones matter most: 100.00 paid with a fine of 90.00 and interest of
    // 20.00 leaves a principal of -10.00, though no column of the item is negative.
    switch (m) {
    case 5: {
        // The answer is a message, empty when there is nothing to register. It is given the
        // principal without fine and interest, the same amount from which the writer takes the
        // percentage.
        const QString recusa = ChecaDarfSimples(item, u.principalDarf, 5);
        if (!recusa.isEmpty())
            loga(recusa);
        ChecaValoresNegativos(item, {u.v.bruto, u.principalDarf, u.multa, u.mora, col("VALOR_RECEITA_BRUTA_ACUMULADA")}, loga);
        break;
    }
    case 6:
        ChecaValoresNegativos(item, {u.v.bruto, u.principalDarf, u.multa, u.mora}, loga);
        break;
    case 7:
        ChecaValoresNegativos(item, {u.v.bruto, u.v.nominal, u.v.deducoes, u.v.acrescimos}, loga);
        break;
    case 30:
        ChecaValoresNegativos(item, {u.v.bruto, u.v.nominal, u.v.deducoes, u.v.acrescimos, u.mora}, loga);
        break;
    case 31:
        // The document amount is tested from its own column because that is what the barcode part
        // receives; the calculated nominal value is not written for this modality.
        ChecaValoresNegativos(item, {u.v.bruto, col("VALOR_DOCUMENTO")}, loga);
        break;
    default:
        ChecaValoresNegativos(item, {u.v.bruto}, loga);
        break;
    }
}

void LeiauteUnibanco::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // The writer is a temporary that lives for this one statement. Dates, counters and the
    // prepared query therefore start afresh with each file, and an exception from the constructor
    // or from the writing reaches the caller.
    EscritaUnibanco(fonte, saida, totais).escreve();
}

} // namespace quira::payments
