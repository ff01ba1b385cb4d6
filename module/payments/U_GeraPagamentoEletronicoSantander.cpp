/*
 * Writes the Santander payment file in 240-column records: a file header, then for each lote a
 * header, its items and a trailer, and a file trailer. The modality of a lote decides everything
 * below it: its form, the layout version in its header and the segments of each item, with one
 * record for payment orders and bills and two for credits, boletos and taxes. Layout functions
 * describe the columns, and the writer fills them by field name from the current item and its
 * computed amounts. Each item's amounts must be computed before its segments are written, and the
 * counters restart with each lote.
 */
#include "module/payments/U_GeraPagamentoEletronicoSantander.h"

#include "module/payments/EscritaRemessa.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <QDateTime>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Santander gives the daily discount of a title without an abatement only while today is before
// its original due date.
constexpr DescontoDiarioSemAbatimento DescontoDiarioSantander = DescontoDiarioSemAbatimento::SoAntesDoVencimento;

// Positions 1-17 of every detail record: bank, lote, "3", record number, segment, movement.
std::vector<Campo> detalhe(const char* segmento, std::initializer_list<Campo> resto)
{
    // Only columns 1 to 14 are set here. The caller's list goes on from 15, because the next three
    // columns differ: segment B leaves them blank, while the other segments built here put the
    // movement code "000" there.
    std::vector<Campo> campos = {
        {"BANCO", 1, 3, F::Fixo, {}, "033"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, segmento},
    };
    campos.insert(campos.end(), resto);
    return campos;
}

// The company's identification of the file and lote headers (18-102).
std::vector<Campo> comEmpresa(std::initializer_list<Campo> inicio, std::initializer_list<Campo> resto)
{
    // The caller's first list has to end at column 17 and its second to start at 103, since the
    // company block between them covers 18 to 102. As both headers share these field names, one
    // method of the writer can fill the block in either.
    std::vector<Campo> campos = inicio;
    campos.insert(campos.end(), {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Numerico},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico, C},
        {"CODIGO_CONVENIO_SANTANDER", 33, 20, F::Numerico},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico, C},
        {"DIGITO_AGENCIA", 58, 1, F::Numerico, CM},
        {"NUMERO_CONTA", 59, 12, F::Numerico, C},
        {"DIGITO_CONTA", 71, 1, F::Numerico, CM},
        {"BRANCO_72", 72, 1, F::Fixo},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

// The tax block of segment N (111-230): revenue code, contributor type and contributor.
std::vector<Campo> segmentoN(std::initializer_list<Campo> tributo)
{
    // The common part ends at 132 and the closing blanks start at 231, so each tax must supply
    // exactly the 98 columns from 133 to 230. A block that is shorter or longer would break the
    // 240-column record.
    std::vector<Campo> campos = detalhe("N", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 18, 20, F::Alfanumerico, CMS},
        {"IDENTIFICACAO_EMPRESA", 38, 20, F::Numerico},
        {"NOME_CONTRIBUINTE", 58, 30, F::Alfanumerico, C},
        {"DATA_PAGAMENTO", 88, 8, F::Data},
        {"VALOR_PAGAMENTO", 96, 15, F::Valor},
        {"CODIGO_RECEITA_TRIBUTO", 111, 6, F::Alfanumerico, C},
        {"TIPO_CONTRIBUINTE", 117, 2, F::Numerico, C},
        {"ID_CONTRIBUINTE", 119, 14, F::Numerico, C},
    });
    campos.insert(campos.end(), tributo);
    campos.push_back({"BRANCOS_231", 231, 10, F::Fixo});
    return campos;
}

// Compares the whole code, so callers pass it trimmed: " 25" would not match.
bool ehVeiculo(const QString& modalidade)
{
    return modalidade == QLatin1String("25") || modalidade == QLatin1String("26") || modalidade == QLatin1String("27");
}

// These three codes share one layout and one branch of the writer; the code itself is written into
// the record to tell them apart.
bool ehGare(const QString& modalidade)
{
    return modalidade == QLatin1String("22") || modalidade == QLatin1String("23") || modalidade == QLatin1String("24");
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace santander {

// Lote "0000" and record type "0" mark the file header, as "9999" and "9" mark the file trailer.
// The layout is built on the first call and shared by reference afterwards.
const LeiauteRegistro& HeaderArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Santander header de arquivo"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "033"},
        {"LOTE", 4, 4, F::Fixo, {}, "0000"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
        {"BRANCOS_9", 9, 9, F::Fixo},
    }, {
        {"NOME_BANCO", 103, 30, F::Fixo, {}, "Banco Santander               "},
        {"BRANCOS_133", 133, 10, F::Fixo},
        {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
        {"DATA_GERACAO", 144, 8, F::Data},
        {"HORA_GERACAO", 152, 6, F::Hora},
        {"NUMERO_PAGAMENTO", 158, 6, F::Numerico},
        {"VERSAO_LEIAUTE", 164, 3, F::Fixo, {}, "060"},
        {"DENSIDADE", 167, 5, F::Fixo, {}, "00000"},
        {"BRANCOS_172", 172, 69, F::Fixo},
    }));
    return l;
}

// The layout version and the payment form are variable fields here because they change with the
// lote's modality, while the operation "C" is the same for all lotes. The postal code is split
// into 5 and 3 columns, each with its own source.
const LeiauteRegistro& HeaderLote()
{
    static const LeiauteRegistro l(QStringLiteral("Santander header de lote"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "033"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
        {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
        {"FINALIDADE_DOC", 10, 2, F::Numerico},
        {"FORMA_PAGAMENTO", 12, 2, F::Numerico},
        {"VERSAO_LEIAUTE", 14, 3, F::Alfanumerico},
        {"BRANCO_17", 17, 1, F::Fixo},
    }, {
        {"BRANCOS_103", 103, 40, F::Fixo},
        {"ENDERECO", 143, 30, F::Alfanumerico, CMS},
        {"NUMERO", 173, 5, F::Fixo, {}, "00000"},
        {"BRANCOS_178", 178, 15, F::Fixo},
        {"CIDADE", 193, 20, F::Alfanumerico, CMS},
        {"CEP", 213, 5, F::Numerico},
        {"COMPLEMENTO_CEP", 218, 3, F::Numerico},
        {"UF", 221, 2, F::Alfanumerico, CMS},
        {"BRANCOS_223", 223, 18, F::Fixo},
    }));
    return l;
}

// The account's check digit has two separate columns, 42 and 43, so a two-character digit is
// spread over both. The amount also appears twice, as the payment value at 120 and the effective
// value at 163, although the effective date is a constant of zeros.
const LeiauteRegistro& SegmentoA()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento A"), 240, detalhe("A", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_COMPENSACAO", 18, 3, F::Numerico},
        {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
        {"CODIGO_AGENCIA_FORNECEDOR", 24, 5, F::Numerico, C},
        {"BRANCO_29", 29, 1, F::Fixo},
        {"CONTA_CORRENTE", 30, 12, F::Numerico, C},
        {"DIGITO_CONTA_1", 42, 1, F::Alfanumerico},
        {"DIGITO_CONTA_2", 43, 1, F::Alfanumerico},
        {"RAZAO_SOCIAL_FAVORECIDO", 44, 30, F::Alfanumerico, CMS},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, F::Alfanumerico},
        {"DATA_PAGAMENTO", 94, 8, F::Data},
        {"MOEDA", 102, 3, F::Fixo, {}, "BRL"},
        {"QUANTIDADE_MOEDA", 105, 15, F::Fixo, {}, "000000000000000"},
        {"VALOR_PAGAMENTO", 120, 15, F::Valor},
        {"NOSSO_NUMERO", 135, 20, F::Numerico},
        {"DATA_EFETIVA", 155, 8, F::Fixo, {}, "00000000"},
        {"VALOR_EFETIVO", 163, 15, F::Valor},
        {"OBSERVACAO_PAGFOR", 178, 40, F::Alfanumerico, C},
        {"BRANCOS_218", 218, 12, F::Fixo},
        {"AVISO", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

// Complements the record before it with the payee's document, address and the breakdown of the
// amount. Credits and taxes both use this layout, so a change made for one of them also affects
// the other.
const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento B"), 240, detalhe("B", {
        {"BRANCOS_15", 15, 3, F::Fixo},
        {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 19, 14, F::Numerico, C},
        {"ENDERECO_FORNECEDOR", 33, 30, F::Alfanumerico, SCM},
        {"BRANCOS_63", 63, 20, F::Fixo},
        {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
        {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
        {"CEP_FORNECEDOR", 118, 8, F::Numerico, C},
        {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
        {"DATA_VENCIMENTO", 128, 8, F::Data},
        {"VALOR_DOCUMENTO", 136, 15, F::Valor},
        {"ABATIMENTO", 151, 15, F::Valor},
        {"DESCONTO", 166, 15, F::Valor},
        {"VALOR_MORA", 181, 15, F::Valor},
        {"MULTA", 196, 15, F::Valor},
        {"HORA_MINUTO", 211, 4, F::Numerico},
        {"BRANCOS_215", 215, 11, F::Fixo},
        {"CODIGO_0183", 226, 4, F::Fixo, {}, "0183"},
        {"CODIGO_230", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

// CODIGO_CONVENIO_SANTANDER is only 9 columns wide here against 20 in the headers, so the writer
// has to shorten the agreement before setting it. The payee has no column at all in this record:
// the only name is the paying company's.
const LeiauteRegistro& SegmentoI()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento I"), 240, detalhe("I", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"BRANCOS_18", 18, 15, F::Fixo},
        {"RAZAO_SOCIAL_EMPRESA", 33, 40, F::Alfanumerico, CMS},
        {"IDENTIFICACAO", 73, 40, F::Fixo, {}, "OCT identificada                        "},
        {"VALOR_PAGAMENTO", 113, 15, F::Valor},
        {"DATA_PAGAMENTO", 128, 8, F::Data},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 136, 20, F::Alfanumerico, CMS},
        {"IDENTIFICACAO_EMPRESA", 156, 20, F::Numerico},
        {"CODIGO_CONVENIO_SANTANDER", 176, 9, F::Numerico},
        {"BRANCOS_185", 185, 56, F::Fixo},
    }));
    return l;
}

// The 30 columns at 115 are constant zeros, so discounts and additions are not itemised. They show
// only as the difference between the title's value at 100 and the payment's value at 153.
const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento J"), 240, detalhe("J", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRA_BOLETO", 18, 44, F::Numerico, C},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, C},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"VALOR_TITULO", 100, 15, F::Valor},
        {"DESCONTOS_ACRESCIMOS", 115, 30, F::Fixo, {}, "000000000000000000000000000000"},
        {"DATA_PAGAMENTO", 145, 8, F::Data},
        {"VALOR_PAGAMENTO", 153, 15, F::Valor},
        {"VALOR_DOCUMENTO", 168, 15, F::Valor},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, F::Alfanumerico, CMS},
        {"IDENTIFICACAO_EMPRESA", 203, 20, F::Numerico},
        {"BRANCOS_223", 223, 18, F::Fixo},
    }));
    return l;
}

// Not built with the common start of the other segments: the bank is a field to be filled instead
// of a constant, and the movement code is 2 wide at 16. The "52" at 18 sets it apart from the
// plain J, where the barcode begins at that column.
const LeiauteRegistro& SegmentoJ52()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento J-52"), 240, {
        {"CODIGO_BANCO", 1, 3, F::Numerico},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, "J"},
        {"BRANCO_15", 15, 1, F::Fixo},
        {"CODIGO_MOVIMENTO", 16, 2, F::Fixo, {}, "00"},
        {"REGISTRO_OPCIONAL", 18, 2, F::Fixo, {}, "52"},
        {"TIPO_INSCRICAO_PAGADOR", 20, 1, F::Numerico},
        {"CNPJ_CPF_PAGADOR", 21, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_PAGADOR", 36, 40, F::Alfanumerico, SCM},
        {"TIPO_INSCRICAO_FAVORECIDO", 76, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 77, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_FAVORECIDO", 92, 40, F::Alfanumerico, SCM},
        {"TIPO_INSCRICAO_SACADOR", 132, 1, F::Numerico},
        {"CNPJ_CPF_SACADOR", 133, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_SACADOR", 148, 40, F::Alfanumerico, SCM},
        {"BRANCOS_188", 188, 53, F::Fixo},
    });
    return l;
}

// The first call builds all five layouts whatever the modality, and later calls only choose among
// them. The tax's identification at 133 is a constant for 16, 17 and 18, but a field for the two
// groups whose layout serves several codes.
const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    // Only the principal and the additions vary; the adjustment at 171 is constant zeros. The
    // block ends at 185 + 45 = 230.
    static const LeiauteRegistro gps(QStringLiteral("Santander segmento N (GPS)"), 240, segmentoN({
        {"IDENTIFICACAO_TRIBUTO", 133, 2, F::Fixo, {}, "17"},
        {"EXERCICIO", 135, 6, F::Numerico, C},
        {"VALOR_PRINCIPAL", 141, 15, F::Valor},
        {"ACRESCIMOS", 156, 15, F::Valor},
        {"ATUALIZACAO", 171, 15, F::Fixo, {}, "000000000000000"},
        {"BRANCOS_186", 186, 45, F::Fixo},
    }));
    // The fine has its own columns but stays at zero, and whatever is added to the principal goes
    // into the single additions field at 190.
    static const LeiauteRegistro darf(QStringLiteral("Santander segmento N (DARF)"), 240, segmentoN({
        {"IDENTIFICACAO_TRIBUTO", 133, 2, F::Fixo, {}, "16"},
        {"PERIODO", 135, 8, F::Data},
        {"NUMERO_REFERENCIA_TRIBUTO", 143, 17, F::Numerico, C},
        {"VALOR_PRINCIPAL", 160, 15, F::Valor},
        {"MULTA", 175, 15, F::Fixo, {}, "000000000000000"},
        {"ACRESCIMOS", 190, 15, F::Valor},
        {"DATA_VENCIMENTO", 205, 8, F::Data},
        {"BRANCOS_213", 213, 18, F::Fixo},
    }));
    // Unlike the plain DARF, this block lists fine and interest separately. It also has a 7-column
    // percentage, the width against which the check tests the item.
    static const LeiauteRegistro simples(QStringLiteral("Santander segmento N (DARF Simples)"), 240, segmentoN({
        {"IDENTIFICACAO_TRIBUTO", 133, 2, F::Fixo, {}, "18"},
        {"PERIODO", 135, 8, F::Data},
        {"VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, F::Valor},
        {"PERCENTUAL", 158, 7, F::Numerico},
        {"VALOR_PRINCIPAL", 165, 15, F::Valor},
        {"MULTA", 180, 15, F::Valor},
        {"VALOR_MORA", 195, 15, F::Valor},
        {"BRANCOS_210", 210, 21, F::Fixo},
    }));
    // Interest and fine are 14 columns wide here, not 15. The arithmetic depends on it: 187 + 15 =
    // 202, 202 + 14 = 216, 216 + 14 = 230, which leaves one blank before the common ending at 231.
    static const LeiauteRegistro gare(QStringLiteral("Santander segmento N (GARE)"), 240, segmentoN({
        {"IDENTIFICACAO_TRIBUTO", 133, 2, F::Alfanumerico},
        {"DATA_VENCIMENTO", 135, 8, F::Data},
        {"INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, F::Numerico, SC},
        {"CODIGO_DIVIDA_ATIVA", 155, 13, F::Numerico, SC},
        {"EXERCICIO", 168, 6, F::Numerico, C},
        {"NUMERO_PARCELA_NOTIFICACAO", 174, 13, F::Numerico, SC},
        {"VALOR_PRINCIPAL", 187, 15, F::Valor},
        {"VALOR_MORA", 202, 14, F::Valor},
        {"MULTA", 216, 14, F::Valor},
        {"BRANCO_230", 230, 1, F::Fixo},
    }));
    // 25, 26 and 27 alike: 163 holds the CRVL withdrawal option of 26 and a blank for the others,
    // so that the new RENAVAM keeps its place and the record its 240 columns.
    static const LeiauteRegistro veiculo(QStringLiteral("Santander segmento N (IPVA, licenciamento, DPVAT)"), 240, segmentoN({
        {"IDENTIFICACAO_TRIBUTO", 133, 2, F::Numerico},
        {"EXERCICIO", 135, 4, F::Numerico, C},
        {"RENAVAM", 139, 9, F::Numerico, SC},
        {"UNIDADE_FEDERATIVA", 148, 2, F::Alfanumerico, C},
        {"CODIGO_MUNICIPIO", 150, 5, F::Numerico, SC},
        {"PLACA", 155, 7, F::Numerico, SC},
        {"OPCAO_PAGAMENTO", 162, 1, F::Alfanumerico, C},
        {"OPCAO_RETIRADA", 163, 1, F::Alfanumerico},
        {"NOVO_RENAVAM", 164, 12, F::Numerico, SC},
        {"BRANCOS_176", 176, 55, F::Fixo},
    }));

    // The trimmed code is compared, so spaces around the modality do not matter.
    const QString m = modalidade.trimmed();
    if (m == QLatin1String("16"))
        return darf;
    if (m == QLatin1String("17"))
        return gps;
    if (m == QLatin1String("18"))
        return simples;
    if (ehGare(m))
        return gare;
    if (ehVeiculo(m))
        return veiculo;
    // A modality without a tax block stops the writing with an exception, so the function never
    // returns a layout that does not suit the tax.
    throw Exception(msgModalidadeNaoGerada(m));
}

// The whole bill fits in this one record: barcode, both dates and a single amount. It has no
// column for a breakdown of that amount.
const LeiauteRegistro& SegmentoO()
{
    static const LeiauteRegistro l(QStringLiteral("Santander segmento O"), 240, detalhe("O", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRA_BOLETO", 18, 44, F::Numerico, C},
        {"NOME_CONTRIBUINTE", 62, 30, F::Alfanumerico, C},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"DATA_PAGAMENTO", 100, 8, F::Data},
        {"VALOR_PAGAMENTO", 108, 15, F::Valor},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 123, 20, F::Alfanumerico, CMS},
        {"IDENTIFICACAO_EMPRESA", 143, 20, F::Numerico},
        {"BRANCOS_163", 163, 78, F::Fixo},
    }));
    return l;
}

// The total is 18 columns wide against 15 for an item's amount, to hold the sum of a lote.
const LeiauteRegistro& TrailerLote()
{
    static const LeiauteRegistro l(QStringLiteral("Santander trailer de lote"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "033"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"ZEROS_42", 42, 24, F::Fixo, {}, "000000000000000000000000"},
        {"BRANCOS_66", 66, 175, F::Fixo},
    });
    return l;
}

// Its lote number is the constant "9999", so the only values to fill are the number of lotes and
// the number of records.
const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Santander trailer de arquivo"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "033"},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"BRANCOS_30", 30, 211, F::Fixo},
    });
    return l;
}

} // namespace santander

// ---------------------------------------------------------------------------------------------

FormaSantander FormaPagamentoSantander(const QString& modalidade)
{
    // Spaces are removed first, then whole codes are compared: " 01 " gives Credito and "1" gives
    // Nenhuma.
    const QString m = modalidade.trimmed();
    // These five codes share segments A and B. A code added here also gets the credit's header
    // version and checks without further changes.
    static const QStringList credito = {"01", "03", "05", "10", "20"};
    if (credito.contains(m))
        return FormaSantander::Credito;
    if (m == QLatin1String("35"))
        return FormaSantander::Ordem;
    if (m == QLatin1String("30") || m == QLatin1String("31"))
        return FormaSantander::Boleto;
    if (m == QLatin1String("16") || m == QLatin1String("17") || m == QLatin1String("18") || ehGare(m) || ehVeiculo(m))
        return FormaSantander::Tributo;
    if (m == QLatin1String("11"))
        return FormaSantander::Conta;
    // The result for any other code, an empty one included. The check passes it on as an
    // unsupported modality, and the writer throws on it.
    return FormaSantander::Nenhuma;
}

// ---------------------------------------------------------------------------------------------

void LeiauteSantander::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                                 const RegistraInconsistencia& registra)
{
    // Both numbers go with each message so that the user can find the title. Findings are handed
    // to the callback, and the checks after them still run.
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const FormaSantander forma = FormaPagamentoSantander(modalidade);
    // The shared check is told whether this bank's layout knows the modality at all.
    ChecaModalidadeFinalidade(item, forma != FormaSantander::Nenhuma, loga);

    // The same calculation and discount rule as in the writer, but with the date of the check. If
    // the file is produced on another day, the additions or discounts may differ from those
    // checked.
    const ValoresItem v = CalculaValoresDuasPartes(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today(),
                                                   DescontoDiarioSantander);
    // Modality 18 writes a percentage derived from the nominal value and the accumulated gross
    // revenue. The item is tested for the field's 7 columns here, before the writer has to compute
    // it; an empty answer means no objection.
    if (modalidade == QLatin1String("18")) {
        const QString recusa = ChecaDarfSimples(item, v.nominal, 7);
        if (!recusa.isEmpty())
            loga(recusa);
    }

    // Every amount the item's records would carry.
    auto coluna = [&](const char* nome) { return centavos(item.numero(QLatin1String(nome))); };
    // Each case has to match the segments that escreveItem writes for the same form. A segment
    // that gains an amount needs it added here as well.
    switch (forma) {
    case FormaSantander::Nenhuma:
        break;
    case FormaSantander::Boleto:
        // Segment J shows the nominal and the gross amount, and its discount columns are constant
        // zeros.
        ChecaValoresNegativos(item, {v.bruto, v.nominal}, loga);
        break;
    case FormaSantander::Ordem:
    case FormaSantander::Conta:
        ChecaValoresNegativos(item, {v.bruto}, loga);
        break;
    case FormaSantander::Credito:
    case FormaSantander::Tributo:
        // Both forms are followed by segment B, which takes abatement, discount, interest and fine
        // straight from the item's columns. The additions and the gross revenue occur only in some
        // tax blocks but are tested for credits too.
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.acrescimos, coluna("ABATIMENTO"), coluna("DESCONTO"),
                                     coluna("VALOR_MORA"), coluna("MULTA"), coluna("VALOR_RECEITA_BRUTA_ACUMULADA")},
                              loga);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Supplies the Santander records to the base class, which calls the overridden methods. One object
// writes the whole file, so members that belong to a lote or an item have to be set again each
// time.
class EscritaSantander : public EscritaRemessa {
public:
    // The base is constructed before the members, so parametro_ can already be read here. The
    // company's identification is kept because segments I, J, N and O repeat it for each item.
    EscritaSantander(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
        : EscritaRemessa(fonte, saida, totais), identificacao_(parametro_.texto(QStringLiteral("IDENTIFICACAO_EMPRESA")))
    {
        // The file header opens every file, an empty batch's too.
        headerSemLotes_ = true;
    }

private:
    QString texto(const LinhaRemessa& linha, const char* coluna) const { return linha.texto(QLatin1String(coluna)); }
    // Reads the current item through item_, which is null until the first item of a lote has been
    // reached; call it only from the segment methods. The same holds for centavosItem.
    QString doItem(const char* coluna) const { return item_->texto(QLatin1String(coluna)); }
    std::int64_t centavosItem(const char* coluna) const { return centavos(item_->numero(QLatin1String(coluna))); }

    // Fills the block that comEmpresa defines, for the file header and the lote headers alike. The
    // document is reduced to its digits, because its punctuation would not fit in 14 columns.
    void empresa(Registro& r)
    {
        const LinhaRemessa& p = parametro_;
        r.texto("TIPO_INSCRICAO_EMPRESA", QString::number(p.inteiro(QStringLiteral("TIPO_INSCRICAO_EMPRESA"))))
            .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
            .texto("CODIGO_CONVENIO_SANTANDER", texto(p, "CODIGO_CONVENIO_SANTANDER"))
            .texto("CODIGO_AGENCIA", texto(p, "CODIGO_AGENCIA"))
            .texto("DIGITO_AGENCIA", texto(p, "DIGITO_AGENCIA"))
            .texto("NUMERO_CONTA", texto(p, "NUMERO_CONTA"))
            .texto("DIGITO_CONTA", texto(p, "DIGITO_CONTA"))
            .texto("RAZAO_SOCIAL_EMPRESA", texto(p, "RAZAO_SOCIAL_EMPRESA"));
    }

    // Date and time both come from agora_, a single moment, so they cannot fall on either side of
    // midnight.
    void headerArquivo() override
    {
        Registro r(santander::HeaderArquivo());
        empresa(r);
        r.data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", texto(pagamento_, "NUMERO_PAGAMENTO"));
        grava(r.linha(), true);
    }

    // The lote header: the layout version and the payment form by the lote's modality.
    void EscreveHeaderLoteSantander(const QString& versao, const QString& formaPagamento)
    {
        const LinhaRemessa& p = parametro_;
        Registro r(santander::HeaderLote());
        // An empty payment form means that the lote's own modality is written: modality "01" with
        // no form gives "01". The purpose code always comes from the lote.
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("FORMA_PAGAMENTO", formaPagamento.trimmed().isEmpty() ? lote_->modalidade : formaPagamento)
            .texto("VERSAO_LEIAUTE", versao);
        empresa(r);
        r.texto("ENDERECO", texto(p, "ENDERECO"))
            .texto("CIDADE", texto(p, "CIDADE"))
            .texto("CEP", texto(p, "CEP"))
            .texto("COMPLEMENTO_CEP", texto(p, "COMPLEMENTO_CEP"))
            .texto("UF", texto(p, "UF"));
        grava(r.linha(), true);
    }

    // The header is written as the lote begins, so that a lote whose items came back empty still
    // has one before its trailer.
    void escreveLote() override
    {
        const LoteRemessa& lote = *lote_;
        // The writer outlives the lote, so without this reset the second trailer would include the
        // first lote's total.
        valorLote_ = 0;
        // Decided once for the lote, as all its items share the modality; the loop hands the
        // result to escreveItem.
        const FormaSantander forma = FormaPagamentoSantander(lote.modalidade);
        // The layout version goes with the form: "031" for credits, "030" for payment orders and
        // boletos, "010" for taxes and bills. An unknown modality throws before anything of this
        // lote is written.
        switch (forma) {
        case FormaSantander::Credito:
            EscreveHeaderLoteSantander(QStringLiteral("031"), {});
            break;
        case FormaSantander::Ordem:
            EscreveHeaderLoteSantander(QStringLiteral("030"), QStringLiteral("35"));
            break;
        case FormaSantander::Boleto:
            EscreveHeaderLoteSantander(QStringLiteral("030"), {});
            break;
        case FormaSantander::Tributo:
        case FormaSantander::Conta:
            EscreveHeaderLoteSantander(QStringLiteral("010"), {});
            break;
        case FormaSantander::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote.modalidade.trimmed()));
        }
        fonte_.abreItensLote(lote);
        // Numbers the detail records from 1 within each lote; the lote header does not count.
        registroNoLote_ = 0;
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            // Points at the source's current row without owning it, so it has to be set again
            // after each step of the source.
            item_ = &fonte_.item();
            // Counts the item's first record. Forms with two segments add one more in escreveItem,
            // so two credits are numbered A 1, B 2, A 3, B 4.
            ++registroNoLote_;
            escreveItem(forma);
        }
        trailerLote();
    }

    // Writes the one or two records of an item. The second segment needs its own number, which is
    // why the counter goes up between the two calls and not after them.
    void escreveItem(FormaSantander forma)
    {
        // Has to come before the switch, as the segment methods take their amounts from valores_;
        // otherwise they would write those of the previous item.
        valores_ = CalculaValoresDuasPartes(*item_, dataPagamento_, agora_.date(), DescontoDiarioSantander);
        // The file's total adds the query's gross column in currency units, while the lote's total
        // below adds the computed gross amount in centavos.
        totais_.valorGerado += item_->numero(QStringLiteral("VALOR_BRUTO"));
        switch (forma) {
        case FormaSantander::Credito:
            // B describes the payee of the A just before it, so the two must stay together and in
            // this order.
            segmentoA();
            ++registroNoLote_;
            EscreveSegmentoBSantander();
            break;
        case FormaSantander::Ordem:
            segmentoI();
            break;
        case FormaSantander::Boleto:
            segmentoJ();
            ++registroNoLote_;
            segmentoJ52();
            break;
        case FormaSantander::Tributo:
            // Taxes use the same segment B as credits, numbered directly after their N.
            segmentoN();
            ++registroNoLote_;
            EscreveSegmentoBSantander();
            break;
        case FormaSantander::Conta:
            segmentoO();
            break;
        // Not reached from escreveLote, which throws for this form before it opens the items; the
        // case keeps the switch complete.
        case FormaSantander::Nenhuma:
            break;
        }
        // Added once per item, although two records may carry the amount; otherwise credits and
        // boletos would count double in the lote's trailer.
        valorLote_ += valores_.bruto;
    }

    void segmentoA()
    {
        // A digit of "12" is written as "1" and "2". With "7" the second part is empty, because
        // mid past the end of a string returns an empty one.
        const QString digito = item_->textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        // This is the inherited detalhe, which returns a record for a layout, not the free
        // function above that lists fields. The lote and record numbers are not set in this
        // method.
        Registro r = detalhe(santander::SegmentoA());
        r.texto("CODIGO_COMPENSACAO", doItem("CODIGO_COMPENSACAO"))
            .texto("CODIGO_BANCO_FORNECEDOR", doItem("CODIGO_BANCO_FORNECEDOR"))
            .texto("CODIGO_AGENCIA_FORNECEDOR", doItem("CODIGO_AGENCIA_FORNECEDOR"))
            .texto("CONTA_CORRENTE", doItem("CONTA_CORRENTE"))
            .texto("DIGITO_CONTA_1", digito.mid(0, 1))
            .texto("DIGITO_CONTA_2", digito.mid(1, 1))
            .texto("RAZAO_SOCIAL_FAVORECIDO", doItem("RAZAO_SOCIAL_FAVORECIDO"))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item_->textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .data("DATA_PAGAMENTO", item_->data(QStringLiteral("DATA_PAGAMENTO_SEM_FORMATO")))
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .texto("NOSSO_NUMERO", doItem("NOSSO_NUMERO"))
            .valor("VALOR_EFETIVO", valores_.bruto)
            .texto("OBSERVACAO_PAGFOR", doItem("OBSERVACAO_PAGFOR"));
        grava(r.linha(), false);
    }

    // The payee's registration and address, after every A and every N, with the item amount
    // just computed and the hour and minute it is written at.
    void EscreveSegmentoBSantander()
    {
        // The nominal value comes from the calculation, but abatement, discount, interest and fine
        // are the item's columns as they stand. The document is the favoured party's and the
        // address the supplier's. The time is read from the clock for each record, so it may be
        // later than the one in the file header.
        Registro r = detalhe(santander::SegmentoB());
        r.texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(doItem("TIPO_PESSOA_FAVORECIDO")))
            .texto("CNPJ_FAVORECIDO", DigitosDe(*item_, "CNPJ_FAVORECIDO"))
            .texto("ENDERECO_FORNECEDOR", doItem("ENDERECO_FORNECEDOR"))
            .texto("BAIRRO_FORNECEDOR", doItem("BAIRRO_FORNECEDOR"))
            .texto("CIDADE_FORNECEDOR", doItem("CIDADE_FORNECEDOR"))
            .texto("CEP_FORNECEDOR", FormataNumero8(doItem("CEP_FORNECEDOR")))
            .texto("UF_FORNECEDOR", doItem("UF_FORNECEDOR"))
            .data("DATA_VENCIMENTO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_DOCUMENTO", valores_.nominal)
            .valor("ABATIMENTO", centavosItem("ABATIMENTO"))
            .valor("DESCONTO", centavosItem("DESCONTO"))
            .valor("VALOR_MORA", centavosItem("VALOR_MORA"))
            .valor("MULTA", centavosItem("MULTA"))
            .texto("HORA_MINUTO", Clock::now().time().toString(QStringLiteral("hhmm")));
        grava(r.linha(), false);
    }

    void segmentoI()
    {
        // For an agreement of "12345678901234567890" the field receives "234567890". One of nine
        // characters or fewer is passed whole.
        const QString convenio = texto(parametro_, "CODIGO_CONVENIO_SANTANDER");
        // The payment date in this segment is the batch's, as it is in N and O; A and J use the
        // date of the item itself.
        Registro r = detalhe(santander::SegmentoI());
        // The payment's only amount: what the bank is asked to pay.
        r.texto("RAZAO_SOCIAL_EMPRESA", texto(parametro_, "RAZAO_SOCIAL_EMPRESA"))
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", doItem("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("IDENTIFICACAO_EMPRESA", identificacao_)
            // The agreement's last nine characters: the account's own identification.
            .texto("CODIGO_CONVENIO_SANTANDER", convenio.right(9));
        grava(r.linha(), false);
    }

    void segmentoJ()
    {
        // The nominal value is written twice, as the title's and as the document's value, and the
        // gross amount is what is to be paid.
        Registro r = detalhe(santander::SegmentoJ());
        r.texto("CODIGO_BARRA_BOLETO", doItem("CODIGO_BARRA_BOLETO"))
            .texto("RAZAO_SOCIAL_FAVORECIDO", doItem("RAZAO_SOCIAL_FAVORECIDO"))
            .data("DATA_VENCIMENTO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_TITULO", valores_.nominal)
            .data("DATA_PAGAMENTO", item_->data(QStringLiteral("DATA_PAGAMENTO_SEM_FORMATO")))
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .valor("VALOR_DOCUMENTO", valores_.nominal)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", doItem("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("IDENTIFICACAO_EMPRESA", identificacao_);
        grava(r.linha(), false);
    }

    void segmentoJ52()
    {
        // Sets the lote and record numbers itself, unlike the segments made with detalhe. The
        // counter has already moved on, so this record's number is one above that of its J. The
        // bank code comes from the parameter row.
        Registro r(santander::SegmentoJ52());
        r.texto("CODIGO_BANCO", texto(parametro_, "CODIGO_BANCO"))
            .texto("NUMERO_LOTE", numeroLote())
            .texto("NUMERO_REGISTRO", QString::number(registroNoLote_));
        // The shared helper takes over the columns that are still open, 20 to 187, with the payer,
        // the favoured party and the third party.
        PartesSegmentoJ52(r, *item_, true);
        grava(r.linha(), false);
    }

    void segmentoN()
    {
        // The trimmed modality selects both the layout and the branch below, and the two must
        // agree: each branch sets fields that only its own tax block defines. What is set before
        // the branches is common to all taxes.
        const QString m = lote_->modalidade.trimmed();
        Registro r = detalhe(santander::SegmentoN(m));
        r.texto("SEQUENCIAL_ITEM_PAGAMENTO", doItem("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("IDENTIFICACAO_EMPRESA", identificacao_)
            .texto("NOME_CONTRIBUINTE", doItem("NOME_CONTRIBUINTE"))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .texto("CODIGO_RECEITA_TRIBUTO", doItem("CODIGO_RECEITA_TRIBUTO"))
            // Only GPS keeps the digits of the contributor's type.
            .texto("TIPO_CONTRIBUINTE", m == QLatin1String("17") ? DigitosDe(*item_, "TIPO_CONTRIBUINTE")
                                                                  : doItem("TIPO_CONTRIBUINTE"))
            .texto("ID_CONTRIBUINTE", DigitosDe(*item_, "ID_CONTRIBUINTE"));
        if (m == QLatin1String("17")) {
            // The gross amount is already in the common part; here it is broken down into the
            // computed nominal value and additions.
            r.texto("EXERCICIO", doItem("EXERCICIO"))
                .valor("VALOR_PRINCIPAL", valores_.nominal)
                .valor("ACRESCIMOS", valores_.acrescimos);
        } else if (m == QLatin1String("16")) {
            // The assessment period is the payment date, as the bank has always been sent it.
            r.data("PERIODO", dataPagamento_)
                .texto("NUMERO_REFERENCIA_TRIBUTO", doItem("NUMERO_REFERENCIA_TRIBUTO"))
                .valor("VALOR_PRINCIPAL", valores_.nominal)
                .valor("ACRESCIMOS", valores_.acrescimos)
                .data("DATA_VENCIMENTO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")));
        } else if (m == QLatin1String("18")) {
            // Read once and used twice, as an amount of the record and as the base of the
            // percentage, so the two cannot disagree. The percentage is turned into text for its 7
            // columns, and fine and interest come from the item's columns.
            const std::int64_t receita = centavosItem("VALOR_RECEITA_BRUTA_ACUMULADA");
            r.data("PERIODO", dataPagamento_)
                .valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                .texto("PERCENTUAL", TextoCentavos(PercentualDarfSimples(valores_.nominal, receita), 7))
                .valor("VALOR_PRINCIPAL", valores_.nominal)
                .valor("MULTA", centavosItem("MULTA"))
                .valor("VALOR_MORA", centavosItem("VALOR_MORA"));
        } else if (ehGare(m)) {
            // One layout serves 22, 23 and 24, so the code is written as the tax's identification.
            // State registration, active debt and instalment number keep only their digits, since
            // their fields are numeric.
            r.texto("IDENTIFICACAO_TRIBUTO", lote_->modalidade)
                .data("DATA_VENCIMENTO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
                .texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(*item_, "INSCRICAO_ESTADUAL_TRIBUTO"))
                .texto("CODIGO_DIVIDA_ATIVA", DigitosDe(*item_, "CODIGO_DIVIDA_ATIVA"))
                .texto("EXERCICIO", doItem("EXERCICIO"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", DigitosDe(*item_, "NUMERO_PARCELA_NOTIFICACAO"))
                .valor("VALOR_PRINCIPAL", valores_.nominal)
                .valor("VALOR_MORA", centavosItem("VALOR_MORA"))
                .valor("MULTA", centavosItem("MULTA"));
        } else {   // 25, 26, 27
            // For 25 the payment option is taken from the instalment field, cut to one character
            // to fit column 162; 26 and 27 use the fixed option "5".
            const QString opcao = m == QLatin1String("25") ? Primeiros(doItem("NUMERO_PARCELA_NOTIFICACAO"), 1)
                                                           : QStringLiteral("5");
            // As with GARE, the lote's code identifies the tax in a layout shared by three of
            // them. The withdrawal option is set for 26 alone and is empty for 25 and 27.
            r.texto("IDENTIFICACAO_TRIBUTO", SomenteDigitos(lote_->modalidade))
                .texto("EXERCICIO", doItem("EXERCICIO"))
                .texto("RENAVAM", DigitosDe(*item_, "RENAVAM"))
                .texto("UNIDADE_FEDERATIVA", doItem("UNIDADE_FEDERATIVA"))
                .texto("CODIGO_MUNICIPIO", DigitosDe(*item_, "CODIGO_MUNICIPIO"))
                .texto("PLACA", DigitosDe(*item_, "PLACA"))
                .texto("OPCAO_PAGAMENTO", opcao)
                .texto("OPCAO_RETIRADA", m == QLatin1String("26") ? QStringLiteral("1") : QString())
                .texto("NOVO_RENAVAM", DigitosDe(*item_, "NOVO_RENAVAM"));
        }
        grava(r.linha(), false);
    }

    void segmentoO()
    {
        // The bill's only record: no segment B follows, so the gross amount here is all the file
        // says about its value.
        Registro r = detalhe(santander::SegmentoO());
        r.texto("CODIGO_BARRA_BOLETO", doItem("CODIGO_BARRA_BOLETO"))
            .texto("NOME_CONTRIBUINTE", doItem("NOME_CONTRIBUINTE"))
            .data("DATA_VENCIMENTO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", doItem("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("IDENTIFICACAO_EMPRESA", identificacao_);
        grava(r.linha(), false);
    }

    // Closes the lote after its last item. The record count is taken before this record is
    // written, hence the 1 added: a lote of two credits has a header, four details and the
    // trailer, which gives 6.
    void trailerLote()
    {
        Registro r(santander::TrailerLote());
        r.texto("NUMERO_LOTE", numeroLote())
            // The lote's records, its header and this trailer included.
            .texto("QUANTIDADE_REGISTROS", QString::number(registrosLote_ + 1))
            .valor("VALOR_LOTE", valorLote_);
        grava(r.linha(), true);
    }

    // As in the lote's trailer, the count is read before this record is written, so 7 records so
    // far are reported as 8. The number of lotes is supplied by the caller.
    void trailerArquivo(int quantidadeLotes) override
    {
        Registro r(santander::TrailerArquivo());
        r.texto("QTDE_LOTES", QString::number(quantidadeLotes))
            .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
        grava(r.linha(), true);
    }

    // The company's identification, read once in the constructor.
    QString identificacao_;
    // The source's current row, not owned; replaced at each step of the loop in escreveLote.
    const LinhaRemessa* item_ = nullptr;
    // Amounts of the current item in centavos, shared by its segments.
    ValoresItem valores_;
    // Sum of the gross amounts of the current lote, in centavos.
    std::int64_t valorLote_ = 0;
};

} // namespace

void LeiauteSantander::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // The inherited escreve runs the file and calls the methods overridden above. The writer lives
    // only for this call, so nothing carries over from one file to the next.
    EscritaSantander(fonte, saida, totais).escreve();
}

} // namespace quira::payments
