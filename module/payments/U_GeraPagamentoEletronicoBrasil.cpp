/*
 * Turns a batch of approved payments into a 240-column remittance for Banco do Brasil, and refuses
 * beforehand the items it could not write. The field tables come first: each record layout is
 * built once and every line is filled from one of them. The modality decides the rest:
 * FormaPagamentoBrasil maps it to a form, and that form picks the amounts to check, the segments
 * to write and whether a tax layout is needed. LeiauteBrasil::checaItem logs its objections before
 * any writing, so the writer can treat an unknown modality as an exception. EscritaBrasil then
 * writes file header, lotes and file trailer, keeping a record number and a running total that
 * restart with each lote.
 */
#include "module/payments/U_GeraPagamentoEletronicoBrasil.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <algorithm>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// These four texts are logged by checaItem for pairings of modality and service type: 04 wants 30,
// 05 refuses 20, and 30 or 31 want 98 together with a filled Campo Livre.
const QString MsgCartaoSalario = QStringLiteral(
    "Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!");
const QString MsgPoupanca = QStringLiteral(
    "Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!");
const QString MsgBoletoServico = QStringLiteral(
    "Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!");
const QString MsgBoletoCampoLivre = QStringLiteral(
    "Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!");

// Exactly as long as the 15-position amount fields that use it as a fixed text. A field of another
// width needs its own literal, as the 18-position one in the lote trailer has.
const char* const Zeros15 = "000000000000000";

// Builds positions 1-14, which the detail segments share, and appends the segment's own fields.
// The list passed in therefore has to start at position 15 and run to 240 without a gap. J-52 does
// not use it, because there the bank code is data and not the fixed 001.
std::vector<Campo> detalhe(const char* segmento, std::initializer_list<Campo> resto)
{
    std::vector<Campo> campos = {
        {"BANCO", 1, 3, F::Fixo, {}, "001"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, segmento},
    };
    campos.insert(campos.end(), resto);
    return campos;
}

// The file and lote headers: their own start, the company's identification (18-102), their rest.
std::vector<Campo> comEmpresa(std::initializer_list<Campo> inicio, std::initializer_list<Campo> resto)
{
    // The first list must end at position 17 and the second must begin at 103, since the block
    // between them covers 18-102. The writer's empresa() fills that block for both headers, so a
    // field renamed here has to be renamed there too.
    std::vector<Campo> campos = inicio;
    campos.insert(campos.end(), {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Numerico},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico, C},
        {"CONVENIO", 33, 20, F::Alfanumerico},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico, C},
        {"DIGITO_AGENCIA", 58, 1, F::Alfanumerico, C},
        {"NUMERO_CONTA", 59, 12, F::Numerico, C},
        {"DIGITO_CONTA_1", 71, 1, F::Alfanumerico, M},
        {"DIGITO_CONTA_2", 72, 1, F::Alfanumerico, M},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

// Segment N: the common start, the tax's own positions 111-230, the return occurrences.
std::vector<Campo> segmentoN(std::initializer_list<Campo> tributo)
{
    // The common fields already reach position 132 (ID_CONTRIBUINTE starts at 119 and takes 14),
    // so each tax's list has to cover 133-230. The ten positions from 231 close the record.
    std::vector<Campo> campos = detalhe("N", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 18, 20, F::Alfanumerico, CMS},
        {"BRANCOS_38", 38, 20, F::Fixo},
        {"NOME_CONTRIBUINTE", 58, 30, F::Alfanumerico, CMS},
        {"DATA_PAGAMENTO", 88, 8, F::Data},
        {"VALOR_PAGAMENTO", 96, 15, F::Valor},
        {"CODIGO_RECEITA_TRIBUTO", 111, 6, F::Numerico, C},
        {"TIPO_CONTRIBUINTE", 117, 2, F::Numerico, C},
        {"ID_CONTRIBUINTE", 119, 14, F::Numerico, C},
    });
    campos.insert(campos.end(), tributo);
    campos.push_back({"BRANCOS_231", 231, 10, F::Fixo});
    return campos;
}

// Amounts are handled as whole cents, so that they add and compare exactly: a column holding
// 5000.00 comes back as 500000.
std::int64_t coluna(const LinhaRemessa& linha, const char* nome)
{
    return centavos(linha.numero(QLatin1String(nome)));
}

// Only these items go through the bank's pairing of modality and service type in checaItem; the
// remaining checks apply to an item of any TIPO.
bool ehTitulo(const LinhaRemessa& item)
{
    return item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D");
}

// The checker's amounts come from the same CalculaValoresSoma that escreveItem calls. Here the
// last argument is today's date and there it is the date of the writer's own timestamp, so a
// change to one call must be made in the other, or the checks judge amounts that are not the ones
// written.
ValoresItem valoresBrasil(const LinhaRemessa& item, const QDate& dataPagamento)
{
    return CalculaValoresSoma(item, dataPagamento, Clock::today());
}

// Interest and charges of the tax segments.
std::int64_t moraEOutras(const LinhaRemessa& item)
{
    // The two columns are added before the conversion, so the sum is turned into cents once. The
    // result goes into the JUROS field, which is where the other entities' share ends up in the
    // records that have no field of their own for it.
    return centavos(item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("VALOR_OUTRAS_ENTIDADES")));
}

// The principal of a tax record: what was approved less the additions and the other entities'
// share the record carries beside it (all but DARJ carry it), so that the record adds up to what
// the bank pays.
std::int64_t principalTributo(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade)
{
    // DARJ has no place for the other entities' share: its record shows VALOR_MORA alone, so
    // nothing is taken off the principal.
    if (modalidade.trimmed() == QLatin1String("21"))
        return v.nominal;
    // With a nominal of 1000.00 and 50.00 for other entities the principal is 95000 cents. The
    // missing 5000 appear again in VALOR_OUTRAS_ENTIDADES for modality 17 and inside JUROS for 16,
    // 18 and 22 to 24.
    return v.nominal - coluna(item, "VALOR_OUTRAS_ENTIDADES");
}

// Every amount the item's records carry, by the form of its lote.
std::vector<std::int64_t> valoresEscritos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade)
{
    // This list has to follow the segment methods of EscritaBrasil: an amount written there but
    // left out here would reach the file without the test for a negative value. An empty list
    // means that the modality has no records, and checaItem then skips the test.
    switch (FormaPagamentoBrasil(modalidade)) {
    case FormaBrasil::Nenhuma:
        return {};
    case FormaBrasil::Credito:
        return {v.bruto, v.nominal, v.deducoes, coluna(item, "ABATIMENTO"), coluna(item, "VALOR_MORA")};
    case FormaBrasil::Boleto:
        // VALOR_DOCUMENTO is tested as well, although segmentoJ fills VALOR_TITULO from the
        // calculated nominal and not from this column.
        return {v.bruto, v.nominal, v.deducoes, v.acrescimos, coluna(item, "VALOR_DOCUMENTO")};
    case FormaBrasil::Conta:
        return {v.bruto};
    case FormaBrasil::Tributo:
        break;
    }
    // Taxes leave the switch because one form covers several layouts, and each layout carries
    // different amounts beside the gross and the principal.
    const QString m = modalidade.trimmed();
    const std::int64_t principal = principalTributo(item, v, m);
    // The record of modality 17 has no fields for a fine or for interest, so only the other
    // entities' share is added to the list.
    if (m == QLatin1String("17"))
        return {v.bruto, principal, coluna(item, "VALOR_OUTRAS_ENTIDADES")};
    if (m == QLatin1String("21"))
        return {v.bruto, principal, coluna(item, "VALOR_MORA"), coluna(item, "MULTA")};
    if (m == QLatin1String("18"))
        return {v.bruto, principal, coluna(item, "VALOR_RECEITA_BRUTA_ACUMULADA"), coluna(item, "MULTA"), moraEOutras(item)};
    return {v.bruto, principal, coluna(item, "MULTA"), moraEOutras(item)};   // 16, 22-24
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace brasil {

// The layout is a local static: it is built on the first call and the same object is returned from
// then on. The literal lote 0000 and type 0 mark the start of the file, as 9999 and 9 mark its end
// in TrailerArquivo. The name of the bank is padded by hand to the 30 positions of its field.
const LeiauteRegistro& HeaderArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil header de arquivo"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "001"},
        {"LOTE", 4, 4, F::Fixo, {}, "0000"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
        {"BRANCOS_9", 9, 9, F::Fixo},
    }, {
        {"NOME_BANCO", 103, 30, F::Fixo, {}, "BANCO DO BRASIL               "},
        {"BRANCOS_133", 133, 10, F::Fixo},
        {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
        {"DATA_GERACAO", 144, 8, F::Data},
        {"HORA_GERACAO", 152, 6, F::Hora},
        {"NUMERO_PAGAMENTO", 158, 6, F::Numerico},
        {"VERSAO_LEIAUTE", 164, 3, F::Fixo, {}, "030"},
        {"DENSIDADE", 167, 5, F::Fixo, {}, "00000"},
        {"BRANCOS_172", 172, 54, F::Fixo},
        {"ZEROS_226", 226, 3, F::Fixo, {}, "000"},
        {"BRANCOS_229", 229, 12, F::Fixo},
    }));
    return l;
}

// FINALIDADE_DOC and MODALIDADE_PAGAMENTO stand here and not in the detail records, so one lote
// can hold only items of a single service type and a single modality.
const LeiauteRegistro& HeaderLote()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil header de lote"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "001"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
        {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
        {"FINALIDADE_DOC", 10, 2, F::Numerico},
        {"MODALIDADE_PAGAMENTO", 12, 2, F::Numerico},
        {"VERSAO_LEIAUTE", 14, 3, F::Fixo, {}, "020"},
        {"BRANCO_17", 17, 1, F::Fixo},
    }, {
        {"BRANCOS_103", 103, 40, F::Fixo},
        {"ENDERECO", 143, 30, F::Alfanumerico, CMS},
        {"BRANCOS_173", 173, 20, F::Fixo},
        {"CIDADE", 193, 20, F::Alfanumerico, CMS},
        {"CEP", 213, 5, F::Numerico},
        {"COMPLEMENTO_CEP", 218, 3, F::Numerico},
        {"UF", 221, 2, F::Alfanumerico, CMS},
        {"BRANCOS_223", 223, 18, F::Fixo},
    }));
    return l;
}

// SEQUENCIAL_ITEM_PAGAMENTO has no clean-up steps in this layout, unlike in segments J, O and N,
// and so the writer trims it before filling it. The effective date and amount are fixed zeros, as
// are the currency quantity and the notice flag, and the writer sets none of them.
const LeiauteRegistro& SegmentoA()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento A"), 240, detalhe("A", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CAMARA", 18, 3, F::Alfanumerico},
        {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
        {"CODIGO_AGENCIA_FORNECEDOR", 24, 5, F::Numerico},
        {"DIGITO_AGENCIA_FORNECEDOR", 29, 1, F::Alfanumerico, C},
        {"CONTA_CORRENTE", 30, 12, F::Numerico},
        {"DIGITO_CONTA_CORRENTE_1", 42, 1, F::Alfanumerico},
        {"DIGITO_CONTA_CORRENTE_2", 43, 1, F::Alfanumerico},
        {"RAZAO_SOCIAL_FAVORECIDO", 44, 30, F::Alfanumerico, CMS},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, F::Alfanumerico},
        {"DATA_PAGAMENTO", 94, 8, F::Data},
        {"MOEDA", 102, 3, F::Fixo, {}, "BRL"},
        {"QUANTIDADE_MOEDA", 105, 15, F::Fixo, {}, Zeros15},
        {"VALOR_PAGAMENTO", 120, 15, F::Valor},
        {"BRANCOS_135", 135, 20, F::Fixo},
        {"DATA_EFETIVA", 155, 8, F::Fixo, {}, "00000000"},
        {"VALOR_EFETIVO", 163, 15, F::Fixo, {}, Zeros15},
        {"BRANCOS_178", 178, 52, F::Fixo},
        {"AVISO", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

// MULTA is a fixed field of zeros, so an item's fine is not sent in a credit's records. That is
// why valoresEscritos does not list it for this form; if the field ever carries a value, it has to
// be added there.
const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento B"), 240, detalhe("B", {
        {"BRANCOS_15", 15, 3, F::Fixo},
        {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 19, 14, F::Numerico, C},
        {"ENDERECO_FORNECEDOR", 33, 30, F::Alfanumerico, SCM},
        {"BRANCOS_63", 63, 20, F::Fixo},
        {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
        {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
        {"CEP_FORNECEDOR", 118, 5, F::Numerico},
        {"COMPLEMENTO_CEP_FORNECEDOR", 123, 3, F::Alfanumerico},
        {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
        {"DATA_VENCIMENTO", 128, 8, F::Data},
        {"VALOR_DOCUMENTO", 136, 15, F::Valor},
        {"ABATIMENTO", 151, 15, F::Valor},
        {"DEDUCOES", 166, 15, F::Valor},
        {"VALOR_MORA", 181, 15, F::Valor},
        {"MULTA", 196, 15, F::Fixo, {}, Zeros15},
        {"BRANCOS_211", 211, 30, F::Fixo},
    }));
    return l;
}

// The amounts are kept apart: VALOR_TITULO is the nominal, DESCONTOS the deductions, ACRESCIMOS
// the additions and VALOR_PAGAMENTO the gross that also enters the lote's total.
const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento J"), 240, detalhe("J", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRAS", 18, 44, F::Numerico, SM},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"VALOR_TITULO", 100, 15, F::Valor},
        {"DESCONTOS", 115, 15, F::Valor},
        {"ACRESCIMOS", 130, 15, F::Valor},
        {"DATA_PAGAMENTO", 145, 8, F::Data},
        {"VALOR_PAGAMENTO", 153, 15, F::Valor},
        {"QUANTIDADE_MOEDA", 168, 15, F::Fixo, {}, Zeros15},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, F::Alfanumerico, CMS},
        {"NOSSO_NUMERO", 203, 20, F::Alfanumerico, C},
        {"CODIGO_INDICE", 223, 2, F::Numerico},
        {"BRANCOS_225", 225, 16, F::Fixo},
    }));
    return l;
}

// The start is spelled out because it differs from the common one: the bank code is filled from
// the parameters, and position 15 is blank with a two-digit movement code after it. The 52 at
// position 18 tells this record from the plain J that precedes it. Registration numbers take 15
// positions here, against 14 in segment B.
const LeiauteRegistro& SegmentoJ52()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento J-52"), 240, {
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

// The barcode is alphanumeric in this record and numeric in segment J, though both give it 44
// positions from 18. Here it is taken from the item's own column, with no assembly from parts.
const LeiauteRegistro& SegmentoO()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento O"), 240, detalhe("O", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRA_BOLETO", 18, 44, F::Alfanumerico, CSM},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"DATA_PAGAMENTO", 100, 8, F::Data},
        {"VALOR_PAGAMENTO", 108, 15, F::Valor},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 123, 20, F::Alfanumerico, CMS},
        {"NOSSO_NUMERO", 143, 20, F::Alfanumerico, C},
        {"BRANCOS_163", 163, 78, F::Fixo},
    }));
    return l;
}

// ID_CONTRIBUINTE is alphanumeric here, while segment N has it numeric. That is why
// EscreveSegmentoTributo keeps its letters and segmentoN reduces it to digits.
const LeiauteRegistro& SegmentoW()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil segmento W"), 240, detalhe("W", {
        {"NUMERO_COMPLEMENTO", 15, 1, F::Fixo, {}, "1"},
        {"USO_COMPLEMENTO", 16, 1, F::Fixo, {}, "1"},
        {"INFORMACAO_17", 17, 160, F::Fixo},
        {"IDENTIFICADOR_TRIBUTO", 177, 2, F::Fixo, {}, "01"},
        {"CODIGO_RECEITA_TRIBUTO", 179, 6, F::Alfanumerico, C},
        {"TIPO_CONTRIBUINTE", 185, 2, F::Alfanumerico, C},
        {"ID_CONTRIBUINTE", 187, 14, F::Alfanumerico, C},
        {"ID_FGTS", 201, 16, F::Alfanumerico, C},
        {"NUMERO_LACRE_CONECT_SOCIAL", 217, 9, F::Numerico, C},
        {"DIGITO_LACRE_CONECT_SOCIAL", 226, 2, F::Numerico, C},
        {"BRANCOS_228", 228, 13, F::Fixo},
    }));
    return l;
}

// The first call builds all five tax layouts, whatever the modality asked for; later calls only
// choose among them. Each list fills positions 133-230, and segmentoN in the writer must set
// exactly the fields that the chosen layout has.
const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    static const LeiauteRegistro darf(QStringLiteral("Banco do Brasil segmento N (DARF)"), 240, segmentoN({
        {"IDENTIFICADOR_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"NUMERO_REFERENCIA_TRIBUTO", 143, 17, F::Numerico, C},
        {"VALOR_PRINCIPAL", 160, 15, F::Valor},
        {"MULTA", 175, 15, F::Valor},
        {"JUROS", 190, 15, F::Valor},
        {"DATA_VENCIMENTO", 205, 8, F::Data},
        {"BRANCOS_213", 213, 18, F::Fixo},
    }));
    // EXERCICIO takes six positions here and eight in the two DARF layouts. There is no due date,
    // fine or interest, and ATUALIZACAO stays at zeros.
    static const LeiauteRegistro gps(QStringLiteral("Banco do Brasil segmento N (GPS)"), 240, segmentoN({
        {"IDENTIFICADOR_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 6, F::Numerico, C},
        {"VALOR_PRINCIPAL", 141, 15, F::Valor},
        {"VALOR_OUTRAS_ENTIDADES", 156, 15, F::Valor},
        {"ATUALIZACAO", 171, 15, F::Fixo, {}, Zeros15},
        {"BRANCOS_186", 186, 45, F::Fixo},
    }));
    // PERCENTUAL has seven positions. The same 7 is passed to ChecaDarfSimples in the checks and
    // to TextoCentavos in the writer, so a new width has to be changed in all three places.
    static const LeiauteRegistro simples(QStringLiteral("Banco do Brasil segmento N (DARF Simples)"), 240, segmentoN({
        {"IDENTIFICADOR_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, F::Valor},
        {"PERCENTUAL", 158, 7, F::Numerico},
        {"VALOR_PRINCIPAL", 165, 15, F::Valor},
        {"MULTA", 180, 15, F::Valor},
        {"JUROS", 195, 15, F::Valor},
        {"BRANCOS_210", 210, 21, F::Fixo},
    }));
    // This layout starts at 133 with the state registration and has no IDENTIFICADOR_TRIBUTO, so
    // the writer must not set one for modality 21. EXERCICIO comes last and fills the record up to
    // position 230.
    static const LeiauteRegistro darj(QStringLiteral("Banco do Brasil segmento N (DARJ)"), 240, segmentoN({
        {"INSCRICAO_ESTADUAL_TRIBUTO", 133, 8, F::Numerico, SC},
        {"NUMERO_TITULO", 141, 16, F::Numerico, SC},
        {"VALOR_PRINCIPAL", 157, 15, F::Valor},
        {"ATUALIZACAO", 172, 15, F::Fixo, {}, Zeros15},
        {"VALOR_MORA", 187, 15, F::Valor},
        {"MULTA", 202, 15, F::Valor},
        {"DATA_VENCIMENTO", 217, 8, F::Data},
        {"EXERCICIO", 225, 6, F::Numerico, C},
    }));
    // JUROS and MULTA have 14 positions here, one fewer than the amounts of the other layouts.
    // Modalities 22, 23 and 24 share this record and are told apart by IDENTIFICADOR_TRIBUTO.
    static const LeiauteRegistro gare(QStringLiteral("Banco do Brasil segmento N (GARE-SP)"), 240, segmentoN({
        {"IDENTIFICADOR_TRIBUTO", 133, 2, F::Numerico, C},
        {"DATA_VENCIMENTO", 135, 8, F::Data},
        {"INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, F::Numerico, SC},
        {"CODIGO_DIVIDA_ATIVA", 155, 13, F::Numerico, SC},
        {"EXERCICIO", 168, 6, F::Numerico, C},
        {"NUMERO_PARCELA_NOTIFICACAO", 174, 13, F::Numerico, SC},
        {"VALOR_PRINCIPAL", 187, 15, F::Valor},
        {"JUROS", 202, 14, F::Valor},
        {"MULTA", 216, 14, F::Valor},
        {"BRANCO_230", 230, 1, F::Fixo},
    }));

    const QString m = modalidade.trimmed();
    if (m == QLatin1String("16"))
        return darf;
    if (m == QLatin1String("17"))
        return gps;
    if (m == QLatin1String("18"))
        return simples;
    if (m == QLatin1String("21"))
        return darj;
    if (m == QLatin1String("22") || m == QLatin1String("23") || m == QLatin1String("24"))
        return gare;
    // An unknown modality ends in an exception and not in a default layout, because a tax written
    // in another tax's positions would still be a well-formed 240-column line.
    throw Exception(msgModalidadeNaoGerada(m));
}

// VALOR_LOTE has 18 positions, three more than an amount in a detail record, which leaves room for
// the sum of many items.
const LeiauteRegistro& TrailerLote()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil trailer de lote"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "001"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"QUANTIDADE_MOEDA", 42, 18, F::Fixo, {}, "000000000000000000"},
        {"NUMERO_AVISO_DEBITO", 60, 6, F::Alfanumerico},
        {"BRANCOS_66", 66, 175, F::Fixo},
    });
    return l;
}

// QTDE_REGISTROS covers the whole file with its headers and trailers, while QTDE_LOTES counts
// lotes only. QTDE_CONTAS is a fixed zero.
const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Banco do Brasil trailer de arquivo"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "001"},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"QTDE_CONTAS", 30, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_36", 36, 205, F::Fixo},
    });
    return l;
}

} // namespace brasil

// ---------------------------------------------------------------------------------------------

FormaBrasil FormaPagamentoBrasil(const QString& modalidade)
{
    // The one place where a modality gets its form; checks and writer both ask here. The
    // comparison is of text after trimming, so "01" is a credit and "1" is nothing. A new code
    // also needs its amounts in valoresEscritos and, if it is a tax, a layout in SegmentoN and a
    // branch in segmentoN.
    const QString m = modalidade.trimmed();
    static const QStringList credito = {"01", "02", "03", "04", "05", "10"};
    if (credito.contains(m))
        return FormaBrasil::Credito;
    if (m == QLatin1String("30") || m == QLatin1String("31"))
        return FormaBrasil::Boleto;
    if (m == QLatin1String("11"))
        return FormaBrasil::Conta;
    static const QStringList tributos = {"16", "17", "18", "21", "22", "23", "24"};
    if (tributos.contains(m))
        return FormaBrasil::Tributo;
    // Not an error at this point: checaItem reports the modality as one that is not generated, and
    // the writer throws if such a lote reaches it all the same.
    return FormaBrasil::Nenhuma;
}

QString CamaraSegmentoA(const LinhaRemessa& item, const QString& modalidade)
{
    const QString m = modalidade.trimmed();
    // A supplier at bank 1 gets 000 whatever the modality, and so do 02, 04 and 05 whatever the
    // bank. This test comes first, so the clearing code and the amount limit below matter only for
    // the remaining items.
    if (item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 1 || m == QLatin1String("02")
        || m == QLatin1String("04") || m == QLatin1String("05"))
        return QStringLiteral("000");
    const QString codigo = item.texto(QStringLiteral("CODIGO_COMPENSACAO"));
    // Any other clearing code is used as it is, made to fit three positions: it is cut first and
    // then padded, so "7" becomes "007" and a longer code keeps its first three characters.
    if (codigo != QLatin1String("018"))
        return RetiraAcentos(CompletaZerosEsquerda(MaiusculasAZ(Primeiros(codigo, 3)), 3));
    // A TED below 5 000,00 on both amounts goes as a DOC, as the bank's agreement has it.
    const std::int64_t limite = 500000;
    // Both comparisons are strict and both must hold: 4 999,99 in each column (499999) gives 700,
    // while 5 000,00 in either one keeps 018.
    if (coluna(item, "VALOR_DOCUMENTO") < limite && coluna(item, "VALOR_BRUTO") < limite)
        return QStringLiteral("700");
    return QStringLiteral("018");
}

QString ConvenioBrasil(const QString& convenio)
{
    // Nine positions of agreement number, the constant 0126, then spaces up to 20. For example
    // "123456" becomes "0001234560126" and seven spaces. A number longer than nine keeps its first
    // nine characters, so the constant always starts at the tenth position of the field.
    return CompletaEspacosDireita(CompletaZerosEsquerda(Primeiros(convenio, 9), 9) + QStringLiteral("0126"), 20);
}

void EscreveSegmentoTributo(SaidaRemessa& saida, const LoteRemessa& lote, const LinhaRemessa& item, int numeroRegistro)
{
    // The record number is used as given, so the caller must have moved it on past the segment
    // written before. The line goes to whatever output is passed in, and keeping the counts is
    // left to that output; EscritaBrasil passes its SaidaSegmento for this purpose.
    Registro r(brasil::SegmentoW());
    r.texto("NUMERO_LOTE", QString::number(lote.numero))
        .texto("NUMERO_REGISTRO", QString::number(numeroRegistro))
        .texto("CODIGO_RECEITA_TRIBUTO", item.texto(QStringLiteral("CODIGO_RECEITA_TRIBUTO")))
        .texto("TIPO_CONTRIBUINTE", item.texto(QStringLiteral("TIPO_CONTRIBUINTE")))
        .texto("ID_CONTRIBUINTE", SomenteLetrasDigitos(item.texto(QStringLiteral("ID_CONTRIBUINTE"))))
        .texto("ID_FGTS", item.texto(QStringLiteral("ID_FGTS")))
        .texto("NUMERO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("NUMERO_LACRE_CONECT_SOCIAL")))
        .texto("DIGITO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("DIGITO_LACRE_CONECT_SOCIAL")));
    saida.linha(r.linha());
}

// ---------------------------------------------------------------------------------------------

void LeiauteBrasil::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                              const RegistraInconsistencia& registra)
{
    // The title and the supplier identify the item in every inconsistency, so loga binds them
    // once. A failed check does not stop the following ones, and one item can therefore get
    // several messages.
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    // The bank's pairings of modality and service type, compared as stored.
    const QString modalidade = item.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const QString finalidade = item.texto(QStringLiteral("FINALIDADE_DOC"));
    // Remembers that the empty Campo Livre has been reported, so that the barcode check at the end
    // is not run on an item already refused for it.
    bool campoLivreRecusado = false;
    if (ehTitulo(item)) {
        // The two rules run in opposite directions: 04 is accepted with service type 30 alone,
        // while 05 is accepted with any type except 20.
        if (modalidade == QLatin1String("04") && finalidade != QLatin1String("30"))
            loga(MsgCartaoSalario);
        if (modalidade == QLatin1String("05") && finalidade == QLatin1String("20"))
            loga(MsgPoupanca);
        // Campo Livre is looked at only when the service type is right. Modality 31 with type 20
        // logs the service message alone and leaves the flag false, so its barcode is still
        // checked below.
        if (modalidade == QLatin1String("30") || modalidade == QLatin1String("31")) {
            if (finalidade != QLatin1String("98"))
                loga(MsgBoletoServico);
            else if (item.texto(QStringLiteral("CAMPO_LIVRE")).isEmpty()) {
                loga(MsgBoletoCampoLivre);
                campoLivreRecusado = true;
            }
        }
    }
    // From here on the trimmed modality is used. An empty one gets a single message, because the
    // test for a modality that is not generated skips empty text.
    const QString m = modalidade.trimmed();
    if (m.isEmpty())
        loga(MsgModalidade);

    // An item that would get no record is refused here, so that a batch is never marked sent
    // for a file that lacks one of its items.
    if (finalidade.trimmed().isEmpty())
        loga(MsgFinalidade);
    if (!m.isEmpty() && FormaPagamentoBrasil(m) == FormaBrasil::Nenhuma)
        loga(msgModalidadeNaoGerada(m));

    const ValoresItem v = valoresBrasil(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")));
    // The percentage is derived from the gross amount and the accumulated revenue and has to fit
    // the seven positions of PERCENTUAL. An empty answer means that it is accepted.
    if (m == QLatin1String("18")) {
        const QString recusa = ChecaDarfSimples(item, v.bruto, 7);
        if (!recusa.isEmpty())
            loga(recusa);
    }
    // No minus sign in a numeric field: the smallest amount the item's records carry decides.
    const std::vector<std::int64_t> valores = valoresEscritos(item, v, m);
    // If the smallest amount is not negative, none is, so one value stands for the whole list:
    // from 10000, 10500 and -500 only -500 is handed on. The guard is needed because min_element
    // on an empty list returns end(), which must not be dereferenced.
    if (!valores.empty())
        ChecaValoresNegativos(item, {*std::min_element(valores.begin(), valores.end())}, loga);
    // The barcode is put together from the item's parts and its due date, and so the same due date
    // that segmentoJ uses is passed in here.
    if (FormaPagamentoBrasil(m) == FormaBrasil::Boleto && !campoLivreRecusado)
        ChecaCodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")), loga);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Supplies the bank's records to the sequence that EscritaRemessa runs. registroNoLote_ numbers
// the detail records and is moved on by hand before each segment. It is separate from
// registrosLote_, the count of lines that the lote trailer reports.
class EscritaBrasil : public EscritaRemessa {
public:
    EscritaBrasil(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais)
    {
        // Nothing is compared with the batch's total: both sides stay at zero.
        totais_.valorGerado = 0;
        totais_.valorPagamento = 0;
    }

private:
    // The flag passed to grava separates detail lines from headers and trailers. Nothing else in
    // this class touches the counts that the trailers read, so every record has to leave through
    // one of these two methods.
    void segmento(const QString& linha) { grava(linha, false); }
    void controle(const QString& linha) { grava(linha, true); }

    // The file as routines that write a detail record see it: each line counts as one.
    class SaidaSegmento : public SaidaRemessa {
    public:
        // Holds only a reference to the writer, so it must not outlive it; escreveItem creates it
        // on the stack for a single call. As a nested class it may call the private segmento().
        explicit SaidaSegmento(EscritaBrasil& escrita) : escrita_(escrita) {}
        void linha(const QString& registro) override { escrita_.segmento(registro); }

    private:
        EscritaBrasil& escrita_;
    };


    // The company's identification, shared by the file and lote headers.
    void empresa(Registro& r)
    {
        const LinhaRemessa& p = parametro_;
        // The account's check digit is split over two one-position fields. "12" gives "1" and "2";
        // a single "X" gives "X" and an empty text, since mid() past the end returns nothing.
        const QString digito = p.texto(QStringLiteral("DIGITO_CONTA"));
        r.texto("TIPO_INSCRICAO_EMPRESA", QString::number(p.inteiro(QStringLiteral("TIPO_INSCRICAO_EMPRESA"))))
            .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
            .texto("CONVENIO", ConvenioBrasil(p.texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO"))))
            .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto("DIGITO_AGENCIA", p.texto(QStringLiteral("DIGITO_AGENCIA")))
            .texto("NUMERO_CONTA", p.texto(QStringLiteral("NUMERO_CONTA")))
            .texto("DIGITO_CONTA_1", digito.mid(0, 1))
            .texto("DIGITO_CONTA_2", digito.mid(1, 1))
            .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")));
    }

    void headerArquivo() override
    {
        // Date and time come from the same timestamp, agora_, so they cannot fall on two sides of
        // midnight. That date also enters the calculation of each item's amounts.
        Registro r(brasil::HeaderArquivo());
        empresa(r);
        r.data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", pagamento_.texto(QStringLiteral("NUMERO_PAGAMENTO")));
        controle(r.linha());
    }

    void headerLote()
    {
        // The address belongs to the lote header only, so it is filled here and not in empresa(),
        // whose fields both header layouts have.
        const LinhaRemessa& p = parametro_;
        Registro r(brasil::HeaderLote());
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade);
        empresa(r);
        r.texto("ENDERECO", p.texto(QStringLiteral("ENDERECO")))
            .texto("CIDADE", p.texto(QStringLiteral("CIDADE")))
            .texto("CEP", p.texto(QStringLiteral("CEP")))
            .texto("COMPLEMENTO_CEP", p.texto(QStringLiteral("COMPLEMENTO_CEP")))
            .texto("UF", p.texto(QStringLiteral("UF")));
        controle(r.linha());
    }

    void escreveLote() override
    {
        // The total must restart before the items are read, or the trailer of the second lote
        // would include the amounts of the first.
        valorLote_ = 0;
        headerLote();
        fonte_.abreItensLote(*lote_);
        // Every item of a lote has the same modality, so the form is worked out once and handed to
        // each item.
        const FormaBrasil forma = FormaPagamentoBrasil(lote_->modalidade);
        // The number starts at zero because escreveItem increments before it writes: the first
        // segment of each lote is record 1.
        registroNoLote_ = 0;
        // The end is tested before the first item is read, so a lote without items gives a header
        // followed directly by its trailer, with a total of zero.
        for (; !fonte_.fimItens(); fonte_.proximoItem())
            escreveItem(fonte_.item(), forma);
        trailerLote();
    }

    void escreveItem(const LinhaRemessa& item, FormaBrasil forma)
    {
        // The number is raised before each segment and not once per item. Two credits are
        // therefore numbered 1 and 2 for the first item, 3 and 4 for the second.
        ++registroNoLote_;
        const ValoresItem v = CalculaValoresSoma(item, dataPagamento_, agora_.date());
        switch (forma) {
        case FormaBrasil::Credito:
            segmentoA(item, v);
            ++registroNoLote_;
            segmentoB(item, v);
            break;
        case FormaBrasil::Boleto:
            segmentoJ(item, v);
            ++registroNoLote_;
            segmentoJ52(item);
            break;
        case FormaBrasil::Conta:
            segmentoO(item, v);
            // Only an item marked as an FGTS payment gets the additional segment W. It takes the
            // next number, and the adapter makes the external routine's line count as a detail
            // record of this writer.
            if (item.texto(QStringLiteral("PAGAMENTO_FGTS")).trimmed() == QLatin1String("1")) {
                ++registroNoLote_;
                SaidaSegmento saida(*this);
                EscreveSegmentoTributo(saida, *lote_, item, registroNoLote_);
            }
            break;
        case FormaBrasil::Tributo:
            segmentoN(item, v);
            break;
        case FormaBrasil::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
        }
        // Added once per item, after its segments: two credits of 100.00 give four records and a
        // lote total of 20000 cents. If an exception was thrown above, this line is not reached.
        valorLote_ += v.bruto;
    }

    void segmentoA(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString m = lote_->modalidade.trimmed();
        // Trimmed before it is split, because a leading space would otherwise take the first of
        // the two digit positions.
        const QString digito = item.textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        // Inside the class, detalhe is the inherited method and not the function of the same name
        // that builds the field lists. The segment methods that start with it do not set the lote
        // or the record number themselves.
        Registro r = detalhe(brasil::SegmentoA());
        r.texto("CAMARA", CamaraSegmentoA(item, m));
        // The fields are explicitly blanked here: four of them are set nowhere else for this
        // modality, and any account data the item happens to hold stays out of the record.
        if (m == QLatin1String("10")) {
            // A payment order at the branch: no bank, branch or account.
            r.branco("CODIGO_BANCO_FORNECEDOR")
                .branco("CODIGO_AGENCIA_FORNECEDOR")
                .branco("DIGITO_AGENCIA_FORNECEDOR")
                .branco("CONTA_CORRENTE")
                .branco("DIGITO_CONTA_CORRENTE_1")
                .branco("DIGITO_CONTA_CORRENTE_2");
        } else {
            r.texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                .texto("CODIGO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")));
            // Modality 03 leaves the branch's check digit blank even when the item has one; the
            // account's digits are still sent.
            if (m == QLatin1String("03"))
                r.branco("DIGITO_AGENCIA_FORNECEDOR");
            else
                r.texto("DIGITO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")));
            r.texto("CONTA_CORRENTE", item.texto(QStringLiteral("CONTA_CORRENTE")))
                .texto("DIGITO_CONTA_CORRENTE_1", digito.mid(0, 1))
                .texto("DIGITO_CONTA_CORRENTE_2", digito.mid(1, 1));
        }
        r.texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto);
        segmento(r.linha());
    }

    void segmentoB(const LinhaRemessa& item, const ValoresItem& v)
    {
        // The postal code is brought to eight positions before it is cut, so that the parts fall
        // in the right place: "01310100" gives "01310" and "100".
        const QString cep = FormataNumero8(item.texto(QStringLiteral("CEP_FORNECEDOR")));
        // VALOR_DOCUMENTO is filled with the calculated nominal and not with the item's column of
        // that name. ABATIMENTO and VALOR_MORA do come straight from their columns.
        Registro r = detalhe(brasil::SegmentoB());
        r.texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(item.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))))
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"))
            .texto("ENDERECO_FORNECEDOR", item.texto(QStringLiteral("ENDERECO_FORNECEDOR")))
            .texto("BAIRRO_FORNECEDOR", item.texto(QStringLiteral("BAIRRO_FORNECEDOR")))
            .texto("CIDADE_FORNECEDOR", item.texto(QStringLiteral("CIDADE_FORNECEDOR")))
            .texto("CEP_FORNECEDOR", cep.mid(0, 5))
            .texto("COMPLEMENTO_CEP_FORNECEDOR", cep.mid(5, 3))
            .texto("UF_FORNECEDOR", item.texto(QStringLiteral("UF_FORNECEDOR")))
            .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_DOCUMENTO", v.nominal)
            .valor("ABATIMENTO", coluna(item, "ABATIMENTO"))
            .valor("DEDUCOES", v.deducoes)
            .valor("VALOR_MORA", coluna(item, "VALOR_MORA"));
        segmento(r.linha());
    }

    void segmentoJ(const LinhaRemessa& item, const ValoresItem& v)
    {
        // One due date serves both the barcode and the DATA_VENCIMENTO field, so the two cannot
        // disagree within the record.
        const QDate vencimento = item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"));
        Registro r = detalhe(brasil::SegmentoJ());
        r.texto("CODIGO_BARRAS", CodigoBarrasSegmentoJ(item, vencimento))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .data("DATA_VENCIMENTO", vencimento)
            .valor("VALOR_TITULO", v.nominal)
            .valor("DESCONTOS", v.deducoes)
            .valor("ACRESCIMOS", v.acrescimos)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .texto("NOSSO_NUMERO", item.texto(QStringLiteral("NOSSO_NUMERO")))
            .texto("CODIGO_INDICE", item.texto(QStringLiteral("CODIGO_INDICE")));
        segmento(r.linha());
    }

    void segmentoJ52(const LinhaRemessa& item)
    {
        // Started from the bare layout, so the lote and record numbers have to be set here.
        // escreveItem has already raised the number, which makes this record the one right after
        // its J.
        Registro r(brasil::SegmentoJ52());
        r.texto("CODIGO_BANCO", parametro_.texto(QStringLiteral("CODIGO_BANCO")))
            .texto("NUMERO_LOTE", numeroLote())
            .texto("NUMERO_REGISTRO", QString::number(registroNoLote_));
        // The fields from position 20 on, those of the payer, the payee and the third party, are
        // not set in this method; they are left to this shared routine.
        PartesSegmentoJ52(r, item, true);
        segmento(r.linha());
    }

    void segmentoO(const LinhaRemessa& item, const ValoresItem& v)
    {
        // DATA_PAGAMENTO is the batch's date and DATA_VENCIMENTO the item's own. The amount is the
        // gross, the one figure that valoresEscritos tests for this form.
        Registro r = detalhe(brasil::SegmentoO());
        r.texto("CODIGO_BARRA_BOLETO", item.texto(QStringLiteral("CODIGO_BARRA_BOLETO")))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .texto("NOSSO_NUMERO", item.texto(QStringLiteral("NOSSO_NUMERO")));
        segmento(r.linha());
    }

    void segmentoN(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString m = lote_->modalidade.trimmed();
        auto texto = [&](const char* nome) { return item.texto(QLatin1String(nome)); };
        const QDate vencimento = item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"));
        // Taken from the same function that the checks use, so the principal tested for a negative
        // value follows the same rule as the one written.
        const std::int64_t principal = principalTributo(item, v, m);
        // SegmentoN chooses the layout by m, and the branches below choose the fields by the same
        // m, so the two must be kept in step. The fields filled before the first branch are those
        // common to all the tax layouts.
        Registro r = detalhe(brasil::SegmentoN(m));
        r.texto("SEQUENCIAL_ITEM_PAGAMENTO", texto("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("NOME_CONTRIBUINTE", texto("NOME_CONTRIBUINTE"))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("CODIGO_RECEITA_TRIBUTO", texto("CODIGO_RECEITA_TRIBUTO"))
            .texto("TIPO_CONTRIBUINTE", texto("TIPO_CONTRIBUINTE"))
            .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"));
        if (m == QLatin1String("16")) {
            // The tax is identified by the lote's modality code itself. The same is done for 17,
            // 18 and 22 to 24.
            r.texto("IDENTIFICADOR_TRIBUTO", lote_->modalidade)
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_REFERENCIA_TRIBUTO", texto("NUMERO_REFERENCIA_TRIBUTO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("MULTA", coluna(item, "MULTA"))
                .valor("JUROS", moraEOutras(item))
                .data("DATA_VENCIMENTO", vencimento);
        } else if (m == QLatin1String("17")) {
            // The other entities' share has its own field here, and with the reduced principal it
            // adds up to the nominal: 950.00 and 50.00 for a nominal of 1000.00.
            r.texto("IDENTIFICADOR_TRIBUTO", lote_->modalidade)
                .texto("EXERCICIO", texto("EXERCICIO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("VALOR_OUTRAS_ENTIDADES", coluna(item, "VALOR_OUTRAS_ENTIDADES"));
        } else if (m == QLatin1String("18")) {
            // The revenue is read once, for its own field and as the base of the percentage, so
            // the rate sent matches the revenue beside it. checaItem applies ChecaDarfSimples
            // beforehand to the same two figures.
            const std::int64_t receita = coluna(item, "VALOR_RECEITA_BRUTA_ACUMULADA");
            r.texto("IDENTIFICADOR_TRIBUTO", lote_->modalidade)
                .texto("EXERCICIO", texto("EXERCICIO"))
                .valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                .texto("PERCENTUAL", TextoCentavos(PercentualDarfSimples(v.bruto, receita), 7))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("MULTA", coluna(item, "MULTA"))
                .valor("JUROS", moraEOutras(item));
        } else if (m == QLatin1String("21")) {
            // VALOR_MORA is written without the other entities' share, because for this tax
            // principalTributo leaves that share in the principal.
            r.texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
                .texto("NUMERO_TITULO", DigitosDe(item, "NUMERO_TITULO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("VALOR_MORA", coluna(item, "VALOR_MORA"))
                .valor("MULTA", coluna(item, "MULTA"))
                .data("DATA_VENCIMENTO", vencimento)
                .texto("EXERCICIO", texto("EXERCICIO"));
        } else {   // 22, 23, 24
            // Fields that may be stored with punctuation, such as the registration, the active
            // debt code and the instalment number, are reduced to their digits first. JUROS again
            // includes the other entities' share.
            r.texto("IDENTIFICADOR_TRIBUTO", lote_->modalidade)
                .data("DATA_VENCIMENTO", vencimento)
                .texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
                .texto("CODIGO_DIVIDA_ATIVA", DigitosDe(item, "CODIGO_DIVIDA_ATIVA"))
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", DigitosDe(item, "NUMERO_PARCELA_NOTIFICACAO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("JUROS", moraEOutras(item))
                .valor("MULTA", coluna(item, "MULTA"));
        }
        segmento(r.linha());
    }

    void trailerLote()
    {
        // A lote of boletos sends six zeros as the debit notice number; the other forms send an
        // empty text in that alphanumeric field.
        const bool boleto = FormaPagamentoBrasil(lote_->modalidade) == FormaBrasil::Boleto;
        Registro r(brasil::TrailerLote());
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("QUANTIDADE_REGISTROS", QString::number(registrosLote_ + 1))   // this trailer included
            .valor("VALOR_LOTE", valorLote_)
            .texto("NUMERO_AVISO_DEBITO", boleto ? QStringLiteral("000000") : QString());
        controle(r.linha());
    }

    void trailerArquivo(int quantidadeLotes) override
    {
        // The count is read before this trailer is written, so one is added for it: after ten
        // lines the trailer states 11. The value is widened to 64 bits before the addition.
        Registro r(brasil::TrailerArquivo());
        r.texto("QTDE_LOTES", QString::number(quantidadeLotes))
            .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
        controle(r.linha());
    }

    // Gross amounts of the current lote in cents. Being an integer, the sum carries no rounding
    // from one item to the next.
    std::int64_t valorLote_ = 0;
};

} // namespace

void LeiauteBrasil::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // The writer is a temporary that lives until this statement ends, so all its state belongs to
    // one file and the references it receives need to stay valid only during the call.
    EscritaBrasil(fonte, saida, totais).escreve();
}

} // namespace quira::payments
