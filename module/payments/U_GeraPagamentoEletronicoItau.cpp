/*
 * Checks the items of an Itaú payment batch and writes them as 240-column records.
 * FormaPagamentoItau sorts a modality into a few forms, and that form decides which amounts are
 * checked, which segments an item gets and which trailer closes its lote. The layouts are put
 * together from shared field lists, and EscritaItau fills them by field name and hands each line
 * to grava. The sums and the trailer kind are members reset or set while a lote is written, so its
 * header, items and trailer must run in that order. A modality without a form is reported by the
 * checks and makes the writer throw.
 */
#include "module/payments/U_GeraPagamentoEletronicoItau.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/Rounding.h"

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Itaú gives the daily discount of a title without an abatement only while today is before its
// original due date.
constexpr DescontoDiarioSemAbatimento DescontoDiarioItau = DescontoDiarioSemAbatimento::SoAntesDoVencimento;

std::vector<Campo> detalhe(const char* segmento, std::vector<Campo> resto)
{
    // Fills positions 1-14; the list in "resto" must begin at 15. It is taken as a vector so that
    // lists built by other helpers can be passed as well as literal ones.
    std::vector<Campo> campos = {
        {"BANCO", 1, 3, F::Fixo, {}, "341"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, segmento},
    };
    campos.insert(campos.end(), resto.begin(), resto.end());
    return campos;
}

// The file and lote headers: their own start, the company's identification (18-102), their rest.
std::vector<Campo> comEmpresa(std::vector<Campo> inicio, std::initializer_list<Campo> resto)
{
    // "inicio" must end at position 17 and "resto" begin at 103, as the block between them covers
    // 18-102. Unlike the record's fixed parts, the type of registration is a field to be filled
    // from the company's parameters.
    std::vector<Campo> campos = std::move(inicio);
    campos.insert(campos.end(), {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Numerico},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico, C},
        {"BRANCOS_33", 33, 20, F::Fixo},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico, C},
        {"BRANCO_58", 58, 1, F::Fixo},
        {"NUMERO_CONTA", 59, 12, F::Numerico, C},
        {"BRANCO_71", 71, 1, F::Fixo},
        {"DIGITO_CONTA", 72, 1, F::Numerico, CM},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

std::vector<Campo> trailerLote(std::vector<Campo> totais)
{
    // The common start ends at 23 and the last field covers 231-240, so each caller's totals have
    // to fill 24-230 exactly. In the credit trailer, for example, 18 + 18 + 171 columns make those
    // 207.
    std::vector<Campo> campos = {
        {"BANCO", 1, 3, F::Fixo, {}, "341"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
    };
    campos.insert(campos.end(), totais.begin(), totais.end());
    campos.push_back({"BRANCOS_231", 231, 10, F::Fixo});
    return campos;
}

// Segment B and the tax segment B: their positions 15-32, the favoured party's address (33-127),
// then their own rest.
std::vector<Campo> comEndereco(std::initializer_list<Campo> inicio, std::initializer_list<Campo> resto)
{
    // The address ends at 127. The caller's first list therefore has to fill 15-32 and its second
    // 128-240.
    std::vector<Campo> campos = detalhe("B", inicio);
    campos.insert(campos.end(), {
        {"ENDERECO_FORNECEDOR", 33, 30, F::Alfanumerico, SCM},
        {"BRANCOS_63", 63, 20, F::Fixo},
        {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
        {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
        {"CEP_FORNECEDOR", 118, 8, F::Numerico},
        {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

std::vector<Campo> segmentoB(bool pix)
{
    // The two variants differ only in the 100 columns at 128, which hold either a PIX key or an
    // e-mail address. The writer must fill the field that belongs to the layout it picked, so
    // segmentoB uses one flag for both choices.
    return comEndereco({
        {"TIPO_CHAVE", 15, 3, F::Alfanumerico},
        {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 19, 14, F::Numerico, C},
    }, {
        pix ? Campo{"CHAVE_PIX", 128, 100, F::Alfanumerico, M}
            : Campo{"EMAIL_FORNECEDOR", 128, 100, F::Alfanumerico, SCM},
        {"BRANCOS_228", 228, 13, F::Fixo},
    });
}

std::vector<Campo> segmentoJ52(bool pix)
{
    std::vector<Campo> campos = detalhe("J", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"REGISTRO_OPCIONAL", 18, 2, F::Fixo, {}, "52"},
        {"TIPO_INSCRICAO_PAGADOR", 20, 1, F::Numerico},
        {"CNPJ_CPF_PAGADOR", 21, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_PAGADOR", 36, 40, F::Alfanumerico, SCM},
        {"TIPO_INSCRICAO_FAVORECIDO", 76, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 77, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_FAVORECIDO", 92, 40, F::Alfanumerico, SCM},
    });
    // Both variants share positions 1-131. From 132 the PIX record carries the QR code (77
    // columns) and the key (32), while the boleto record carries the SACADOR party and blanks;
    // both end at 240.
    if (pix) {
        campos.push_back({"PIX_QRCODE", 132, 77, F::Alfanumerico});
        campos.push_back({"CHAVE_PIX", 209, 32, F::Alfanumerico});
    } else {
        campos.push_back({"TIPO_INSCRICAO_SACADOR", 132, 1, F::Numerico});
        campos.push_back({"CNPJ_CPF_SACADOR", 133, 15, F::Numerico, C});
        campos.push_back({"RAZAO_SOCIAL_SACADOR", 148, 40, F::Alfanumerico, SCM});
        campos.push_back({"BRANCOS_188", 188, 53, F::Fixo});
    }
    return campos;
}

// Field lists laid one after the other.
std::vector<Campo> junta(std::initializer_list<std::vector<Campo>> partes)
{
    std::vector<Campo> campos;
    for (const std::vector<Campo>& parte : partes)
        campos.insert(campos.end(), parte.begin(), parte.end());
    return campos;
}

// Start of segment N of DARF, DARF Simples and GARE (18-38): the tax's code, the revenue code and
// the contributor.
std::vector<Campo> receitaEContribuinte(const char* codigoTributo)
{
    // Covers 18-38, so the fields that follow it start at 39. The tax code is fixed in the layout
    // and the writer does not fill it.
    return {
        {"CODIGO_TRIBUTO", 18, 2, F::Fixo, {}, codigoTributo},
        {"CODIGO_RECEITA_TRIBUTO", 20, 4, F::Alfanumerico, C},
        {"TIPO_CONTRIBUINTE", 24, 1, F::Numerico, C},
        {"ID_CONTRIBUINTE", 25, 14, F::Numerico, C},
    };
}

// End of segment N of both DARF (106-165): the total and the two dates.
std::vector<Campo> totalEDatasDarf()
{
    // Ends at 165, the last position a tax may use before the contributor's name. GARE has the
    // same three values at other positions and so lists them itself.
    return {
        {"VALOR_TOTAL", 106, 14, F::Valor},
        {"DATA_VENCIMENTO", 120, 8, F::Data},
        {"DATA_PAGAMENTO", 128, 8, F::Data},
        {"BRANCOS_136", 136, 30, F::Fixo},
    };
}

// Segment N: the common start, the tax's own positions 18-165, then the contributor.
std::vector<Campo> segmentoN(std::vector<Campo> tributo)
{
    // The tax's fields must fill 18-165 without a gap, since the name that follows is placed at
    // 166 for all taxes.
    std::vector<Campo> campos = detalhe("N", {{"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"}});
    campos.insert(campos.end(), tributo.begin(), tributo.end());
    campos.push_back({"NOME_CONTRIBUINTE", 166, 30, F::Alfanumerico, CMS});
    campos.push_back({"SEQUENCIAL_ITEM_PAGAMENTO", 196, 20, F::Alfanumerico});
    campos.push_back({"BRANCOS_216", 216, 25, F::Fixo});
    return campos;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace itau {

const LeiauteRegistro& HeaderArquivo()
{
    // Built on the first call and kept for the rest of the program, like the other layouts, so the
    // reference returned can be held safely by a record in use.
    static const LeiauteRegistro l(QStringLiteral("Itaú header de arquivo"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "341"},
        {"LOTE", 4, 4, F::Fixo, {}, "0000"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
        {"BRANCOS_9", 9, 6, F::Fixo},
        {"VERSAO_LEIAUTE", 15, 3, F::Fixo, {}, "080"},
    }, {
        {"NOME_BANCO", 103, 30, F::Fixo, {}, "BANCO ITAU SA                 "},
        {"BRANCOS_133", 133, 10, F::Fixo},
        {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
        {"DATA_GERACAO", 144, 8, F::Data},
        {"HORA_GERACAO", 152, 6, F::Hora},
        {"ZEROS_158", 158, 9, F::Fixo, {}, "000000000"},
        {"DENSIDADE", 167, 5, F::Fixo, {}, "00000"},
        {"BRANCOS_172", 172, 69, F::Fixo},
    }));
    return l;
}

// Service type and modality are lote-wide values: they stand here and not in the segments, which
// is why the writer's tax and PIX decisions look at the lote.
const LeiauteRegistro& HeaderLote()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú header de lote"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Fixo, {}, "341"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
        {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
        {"FINALIDADE_DOC", 10, 2, F::Numerico},
        {"MODALIDADE_PAGAMENTO", 12, 2, F::Numerico},
        {"VERSAO_LEIAUTE", 14, 3, F::Fixo, {}, "040"},
        {"BRANCO_17", 17, 1, F::Fixo},
    }, {
        {"BRANCOS_103", 103, 30, F::Fixo},
        {"BRANCOS_133", 133, 10, F::Fixo},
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

// Branch, account and digit form a single 20-column text at 24, not separate numeric fields,
// because their arrangement depends on the favoured party's bank; agenciaContaFavorecido composes
// it.
const LeiauteRegistro& SegmentoA()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento A"), 240, detalhe("A", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CAMARA", 18, 3, F::Numerico},
        {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
        {"AGENCIA_CONTA_FAVORECIDO", 24, 20, F::Alfanumerico},
        {"RAZAO_SOCIAL_FAVORECIDO", 44, 30, F::Alfanumerico, CMS},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 74, 20, F::Alfanumerico},
        {"DATA_PAGAMENTO", 94, 8, F::Data},
        {"TIPO_MOEDA", 102, 3, F::Fixo, {}, "009"},
        {"CODIGO_ISPB", 105, 15, F::Numerico},
        {"VALOR_PAGAMENTO", 120, 15, F::Valor},
        {"BRANCOS_135", 135, 20, F::Fixo},
        {"DATA_EFETIVA", 155, 8, F::Fixo, {}, "00000000"},
        {"VALOR_EFETIVO", 163, 15, F::Fixo, {}, "000000000000000"},
        {"BRANCOS_178", 178, 20, F::Fixo},
        {"NUMERO_DOCUMENTO", 198, 6, F::Fixo, {}, "000000"},
        {"CNPJ_FAVORECIDO", 204, 14, F::Numerico, C},
        {"BRANCOS_218", 218, 12, F::Fixo},
        {"AVISO", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento B"), 240, segmentoB(false));
    return l;
}

const LeiauteRegistro& SegmentoBPix()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento B (PIX)"), 240, segmentoB(true));
    return l;
}

// The bar code is one numeric field of 44 columns (18-61). The PIX QR code payments use this same
// layout with that field filled with zeros.
const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento J"), 240, detalhe("J", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRAS", 18, 44, F::Numerico},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"VALOR_TITULO", 100, 15, F::Valor},
        {"DESCONTOS", 115, 15, F::Valor},
        {"ACRESCIMOS", 130, 15, F::Valor},
        {"DATA_PAGAMENTO", 145, 8, F::Data},
        {"VALOR_PAGAMENTO", 153, 15, F::Valor},
        {"ZEROS_168", 168, 15, F::Fixo, {}, "000000000000000"},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, F::Alfanumerico, CMS},
        {"BRANCOS_203", 203, 38, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoJ52()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento J-52"), 240, segmentoJ52(false));
    return l;
}

const LeiauteRegistro& SegmentoJ52Pix()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento J-52 (PIX)"), 240, segmentoJ52(true));
    return l;
}

// One record is the whole payment for this form, so it holds both the expected and the paid
// amount. VALOR_EFETIVO stays at zeros.
const LeiauteRegistro& SegmentoO()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento O"), 240, detalhe("O", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"LINHA_DIGITAVEL_BOLETO", 18, 48, F::Alfanumerico, C},
        {"NOME_CONTRIBUINTE", 66, 30, F::Alfanumerico, C},
        {"DATA_VENCIMENTO", 96, 8, F::Data},
        {"MOEDA", 104, 3, F::Fixo, {}, "REA"},
        {"VALOR_PREVISTO", 107, 15, F::Valor},
        {"VALOR_PAGAMENTO", 122, 15, F::Valor},
        {"DATA_PAGAMENTO", 137, 8, F::Data},
        {"VALOR_EFETIVO", 145, 15, F::Fixo, {}, "000000000000000"},
        {"BRANCOS_160", 160, 15, F::Fixo},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 175, 20, F::Alfanumerico},
        {"BRANCOS_195", 195, 46, F::Fixo},
    }));
    return l;
}

// Picks the layout for a tax by its modality. All the layouts are built on the first call,
// whichever one is asked for, and a modality outside the six handled below throws instead of
// falling back to another tax's positions.
const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    static const LeiauteRegistro darf(QStringLiteral("Itaú segmento N (DARF)"), 240, segmentoN(junta({
        receitaEContribuinte("02"),
        {
            {"EXERCICIO", 39, 8, F::Numerico, C},
            {"NUMERO_REFERENCIA_TRIBUTO", 47, 17, F::Numerico, C},
            {"VALOR_PRINCIPAL", 64, 14, F::Valor},
            {"ZEROS_78", 78, 14, F::Fixo, {}, "00000000000000"},
            {"ACRESCIMOS", 92, 14, F::Valor},
        },
        totalEDatasDarf(),
    })));
    // GPS does not use the shared start: its code is numeric, the period comes before the
    // contributor, and there is no due date. The writer leaves the due date out for the same
    // reason.
    static const LeiauteRegistro gps(QStringLiteral("Itaú segmento N (GPS)"), 240, segmentoN({
        {"CODIGO_TRIBUTO", 18, 2, F::Fixo, {}, "01"},
        {"CODIGO_PARAMETRO_PAG_INSS", 20, 4, F::Numerico, C},
        {"EXERCICIO", 24, 6, F::Numerico, C},
        {"ID_CONTRIBUINTE", 30, 14, F::Numerico, C},
        {"VALOR_PRINCIPAL", 44, 14, F::Valor},
        {"ACRESCIMOS", 58, 14, F::Valor},
        {"ZEROS_72", 72, 14, F::Fixo, {}, "00000000000000"},
        {"VALOR_TOTAL", 86, 14, F::Valor},
        {"DATA_PAGAMENTO", 100, 8, F::Data},
        {"BRANCOS_108", 108, 58, F::Fixo},
    }));
    // Fine and interest have separate fields here (78 and 92), where the ordinary DARF has zeros
    // and a single ACRESCIMOS. The gross revenue has just nine columns and the rate four.
    static const LeiauteRegistro simples(QStringLiteral("Itaú segmento N (DARF Simples)"), 240, segmentoN(junta({
        receitaEContribuinte("03"),
        {
            {"EXERCICIO", 39, 8, F::Numerico, C},
            {"VALOR_RECEITA_BRUTA_ACUMULADA", 47, 9, F::Valor},
            {"PERCENTUAL", 56, 4, F::Numerico},
            {"BRANCOS_60", 60, 4, F::Fixo},
            {"VALOR_PRINCIPAL", 64, 14, F::Valor},
            {"MULTA", 78, 14, F::Valor},
            {"VALOR_MORA", 92, 14, F::Valor},
        },
        totalEDatasDarf(),
    })));
    // Interest stands before the fine here, the reverse of DARF Simples. The writer fills fields
    // by name, so the order of its calls does not matter, but the names must match.
    static const LeiauteRegistro gare(QStringLiteral("Itaú segmento N (GARE)"), 240, segmentoN(junta({
        receitaEContribuinte("05"),
        {
            {"INSCRICAO_ESTADUAL_TRIBUTO", 39, 12, F::Numerico, C},
            {"CODIGO_DIVIDA_ATIVA", 51, 13, F::Numerico, C},
            {"EXERCICIO", 64, 6, F::Numerico, C},
            {"NUMERO_PARCELA_NOTIFICACAO", 70, 13, F::Numerico, C},
            {"VALOR_PRINCIPAL", 83, 14, F::Valor},
            {"VALOR_MORA", 97, 14, F::Valor},
            {"MULTA", 111, 14, F::Valor},
            {"VALOR_TOTAL", 125, 14, F::Valor},
            {"DATA_VENCIMENTO", 139, 8, F::Data},
            {"DATA_PAGAMENTO", 147, 8, F::Data},
            {"BRANCOS_155", 155, 11, F::Fixo},
        },
    })));
    // IPVA and DPVAT share every position and differ only in the tax code, so one builder serves
    // both and a change here affects the two records.
    auto veiculo = [](const char* codigo) {
        return segmentoN({
            {"CODIGO_TRIBUTO", 18, 2, F::Fixo, {}, codigo},
            {"BRANCOS_20", 20, 4, F::Fixo},
            {"TIPO_CONTRIBUINTE", 24, 1, F::Numerico, C},
            {"ID_CONTRIBUINTE", 25, 14, F::Numerico, C},
            {"EXERCICIO", 39, 4, F::Numerico, C},
            {"RENAVAM", 43, 9, F::Numerico, C},
            {"UNIDADE_FEDERATIVA", 52, 2, F::Alfanumerico, C},
            {"CODIGO_MUNICIPIO", 54, 5, F::Numerico, C},
            {"PLACA", 59, 7, F::Numerico, C},
            {"NUMERO_PARCELA_NOTIFICACAO", 66, 1, F::Alfanumerico, C},
            {"VALOR_PRINCIPAL", 67, 14, F::Valor},
            {"DEDUCOES", 81, 14, F::Valor},
            {"VALOR_TOTAL", 95, 14, F::Valor},
            {"DATA_VENCIMENTO", 109, 8, F::Data},
            {"DATA_PAGAMENTO", 117, 8, F::Data},
            {"BRANCOS_125", 125, 41, F::Fixo},
        });
    };
    static const LeiauteRegistro ipva(QStringLiteral("Itaú segmento N (IPVA)"), 240, veiculo("07"));
    static const LeiauteRegistro dpvat(QStringLiteral("Itaú segmento N (DPVAT)"), 240, veiculo("08"));

    // Trimmed here as well, so the choice does not depend on whether the caller has removed
    // padding.
    const QString m = modalidade.trimmed();
    if (m == QLatin1String("16"))
        return darf;
    if (m == QLatin1String("17"))
        return gps;
    if (m == QLatin1String("18"))
        return simples;
    if (m == QLatin1String("22"))
        return gare;
    if (m == QLatin1String("25"))
        return ipva;
    if (m == QLatin1String("27"))
        return dpvat;
    throw Exception(msgModalidadeNaoGerada(m));
}

// The same address block as the ordinary segment B, with blanks instead of the favoured party's
// registration and with three fields after the address that segmentoBTributo fills for GARE alone.
const LeiauteRegistro& SegmentoBTributo()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú segmento B (tributos)"), 240, comEndereco({
        {"BRANCOS_15", 15, 18, F::Fixo},
    }, {
        {"FONE_FORNECEDOR", 128, 11, F::Alfanumerico, C},
        {"ACRESCIMOS", 139, 14, F::Valor},
        {"VALOR_HONORARIO", 153, 14, F::Valor},
        {"BRANCOS_167", 167, 74, F::Fixo},
    }));
    return l;
}

// The three lote trailers share their start and end and differ in the totals between them. This
// one serves credits, both PIX forms and boletos.
const LeiauteRegistro& TrailerLoteCredito()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú trailer de lote"), 240, trailerLote({
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"ZEROS_42", 42, 18, F::Fixo, {}, "000000000000000000"},
        {"BRANCOS_60", 60, 171, F::Fixo},
    }));
    return l;
}

// Repeats the lote's amount in a second, narrower field: 18 columns at 24 and 15 at 42.
// trailerLote writes the same sum in both.
const LeiauteRegistro& TrailerLoteConta()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú trailer de lote (contas)"), 240, trailerLote({
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"VALOR_LOTE_PAGO", 42, 15, F::Valor},
        {"BRANCOS_57", 57, 174, F::Fixo},
    }));
    return l;
}

// The totals are 14 columns wide here instead of 18, so VALOR_LOTE has less room than in the other
// two trailers although the writer fills it the same way.
const LeiauteRegistro& TrailerLoteTributo()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú trailer de lote (tributos)"), 240, trailerLote({
        {"VALOR_LOTE", 24, 14, F::Valor},
        {"VALOR_OUTRAS", 38, 14, F::Valor},
        {"ACRESCIMOS", 52, 14, F::Valor},
        {"VALOR_TOTAL", 66, 14, F::Valor},
        {"BRANCOS_80", 80, 151, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Itaú trailer de arquivo"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "341"},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"BRANCOS_30", 30, 211, F::Fixo},
    });
    return l;
}

} // namespace itau

// ---------------------------------------------------------------------------------------------

FormaItau FormaPagamentoItau(const QString& modalidade)
{
    // The single place where a modality gets its form, used by the checks and by the writer. A new
    // modality must be added here first; a tax also needs a layout in SegmentoN and a branch in
    // the writer's segmentoN.
    const QString m = modalidade.trimmed();
    static const QStringList credito = {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"};
    if (credito.contains(m))
        return FormaItau::Credito;
    // The two PIX forms are kept apart because they produce different records: 45 pays to a key
    // with segments A and B, 47 pays a QR code and adds J and J-52.
    if (m == QLatin1String("45"))
        return FormaItau::PixChave;
    if (m == QLatin1String("47"))
        return FormaItau::PixQrCode;
    if (m == QLatin1String("30") || m == QLatin1String("31"))
        return FormaItau::Boleto;
    if (m == QLatin1String("13") || m == QLatin1String("19") || m == QLatin1String("28"))
        return FormaItau::Conta;
    static const QStringList tributos = {"16", "17", "18", "22", "25", "27"};
    if (tributos.contains(m))
        return FormaItau::Tributo;
    // Anything else, an empty text included, has no form. checaItem passes this result on as "not
    // known", and escreveItem throws on it.
    return FormaItau::Nenhuma;
}

// ---------------------------------------------------------------------------------------------

void LeiauteItau::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                                            const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    // Each message is registered with the item's title and supplier, and the checks go on after a
    // failure, so one item can yield several messages.
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // Whether the modality is known is decided by the same function the writer uses, so the list
    // of accepted modalities cannot differ between check and writing.
    ChecaModalidadeFinalidade(item, FormaPagamentoItau(modalidade) != FormaItau::Nenhuma, loga);

    const ValoresItem v = CalculaValoresDuasPartes(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today(),
                                                   DescontoDiarioItau);
    // A DARF Simples whose rate cannot be worked out, or does not fit its four digits.
    if (modalidade == QLatin1String("18")) {
        // Refusal comes back as a message, and an empty text means the rate can be written. The
        // limit of 4 matches the four-column PERCENTUAL field, whose largest value is 9999;
        // segmentoN derives the rate from the same face value.
        const QString recusa = ChecaDarfSimples(item, v.nominal, 4);
        if (!recusa.isEmpty())
            loga(recusa);
    }
    checaValoresNegativos(item, v, modalidade, loga);
    // Only boletos are tested for a bar code. A PIX QR code payment also gets a segment J, but its
    // bar code is all zeros and has nothing to check.
    if (FormaPagamentoItau(modalidade) == FormaItau::Boleto)
        ChecaCodigoBarrasSegmentoJ(item, std::nullopt, loga);
}

// Every amount the item's records would carry, by its modality.
void LeiauteItau::checaValoresNegativos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade,
                                        const std::function<void(const QString&)>& loga)
{
    // Reads a column by name and turns it into whole centavos, the unit of the amounts in v, so
    // both kinds can stand in one list.
    auto coluna = [&](const char* nome) { return centavos(item.numero(QLatin1String(nome))); };
    // Each list has to follow the segments written for that form. An amount added to a segment
    // needs an entry here, or a negative value would reach the record unreported.
    switch (FormaPagamentoItau(modalidade)) {
    // Nothing to test: no record is written for this form, and checaItem has already passed the
    // modality on as not known.
    case FormaItau::Nenhuma:
        break;
    case FormaItau::Credito:
    case FormaItau::PixChave:
        ChecaValoresNegativos(item, {v.bruto}, loga);
        break;
    case FormaItau::PixQrCode:
        // Interest and fine are added before the conversion to centavos, exactly as segmentoJ does
        // for the QR code, so the tested figure is the one written.
        ChecaValoresNegativos(item, {v.bruto, v.deducoes, centavos(item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("MULTA")))}, loga);
        break;
    case FormaItau::Boleto:
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, v.acrescimos, coluna("VALOR_DOCUMENTO")}, loga);
        break;
    case FormaItau::Conta:
        ChecaValoresNegativos(item, {v.bruto, v.nominal}, loga);
        break;
    case FormaItau::Tributo:
        // The taxes differ in the columns they write directly: DARF Simples its revenue, fine and
        // interest; GARE its interest, fine and fees as well as the additions; the vehicle taxes
        // their deductions. DARF and GPS need just the calculated amounts.
        if (modalidade == QLatin1String("18"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, coluna("VALOR_RECEITA_BRUTA_ACUMULADA"), coluna("MULTA"), coluna("VALOR_MORA")}, loga);
        else if (modalidade == QLatin1String("22"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, v.acrescimos, coluna("VALOR_MORA"), coluna("MULTA"), coluna("VALOR_HONORARIO")}, loga);
        else if (modalidade == QLatin1String("25") || modalidade == QLatin1String("27"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes}, loga);
        else
            ChecaValoresNegativos(item, {v.bruto, v.nominal, v.acrescimos}, loga);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Which of the three lote trailers to write. There are fewer kinds than forms, as credits, both
// PIX forms and boletos all end with the credit trailer.
enum class TipoTrailer { Credito, Conta, Tributo };

// Writes one batch. Amounts are calculated once for each item in escreveItem and handed to the
// segment methods as arguments, while the lote's sums are collected in members for trailerLote.
// Headers and trailers go to grava with true, segments with false.
class EscritaItau : public EscritaRemessa {
public:
    EscritaItau(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais) {}

private:
    // The company's identification, shared by the file and lote headers.
    void empresa(Registro& r)
    {
        const LinhaRemessa& p = parametro_;
        // The type of registration is read as an integer and turned back into text, so padding or
        // decimals in the parameter do not reach its one-column field.
        r.texto("TIPO_INSCRICAO_EMPRESA", QString::number(p.inteiro(QStringLiteral("TIPO_INSCRICAO_EMPRESA"))))
            .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
            .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto("NUMERO_CONTA", p.texto(QStringLiteral("NUMERO_CONTA")))
            .texto("DIGITO_CONTA", p.texto(QStringLiteral("DIGITO_CONTA")))
            .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")));
    }

    void headerArquivo() override
    {
        // Needs neither a lote nor an item, only the company's parameters and the time of
        // generation.
        Registro r(itau::HeaderArquivo());
        empresa(r);
        r.data("DATA_GERACAO", agora_.date()).hora("HORA_GERACAO", agora_.time());
        grava(r.linha(), true);
    }

    void headerLote()
    {
        const LinhaRemessa& p = parametro_;
        // Takes everything from the company's parameters and the lote, so it can be written before
        // the lote's items are opened.
        Registro r(itau::HeaderLote());
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade);
        empresa(r);
        r.texto("ENDERECO", p.texto(QStringLiteral("ENDERECO")))
            .texto("CIDADE", p.texto(QStringLiteral("CIDADE")))
            .texto("CEP", p.texto(QStringLiteral("CEP")))
            .texto("COMPLEMENTO_CEP", p.texto(QStringLiteral("COMPLEMENTO_CEP")))
            .texto("UF", p.texto(QStringLiteral("UF")));
        grava(r.linha(), true);
    }

    void escreveLote() override
    {
        const LoteRemessa& lote = *lote_;
        // The sums belong to one lote and must be cleared here, or the next trailer would include
        // the amounts of the lote before it.
        valorLote_ = 0;
        somaAcrescimos_ = 0;
        somaDeducoes_ = 0;
        headerLote();
        fonte_.abreItensLote(lote);
        // Worked out once, as every item of the lote shares its modality.
        const FormaItau forma = FormaPagamentoItau(lote.modalidade);
        registroNoLote_ = 0;
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            const LinhaRemessa& item = fonte_.item();
            // Raised once before each detail record, here for an item's first record and in
            // escreveItem for the further ones. Unlike a counter of items, it goes on through the
            // segments: with two records to an item, the second item starts at 3.
            ++registroNoLote_;
            escreveItem(item, forma);
        }
        trailerLote();
    }

    void escreveItem(const LinhaRemessa& item, FormaItau forma)
    {
        // Uses the same calculation and discount rule as checaItem. Should the two calls drift
        // apart, the checks would be testing amounts other than those written.
        const ValoresItem v = CalculaValoresDuasPartes(item, dataPagamento_, agora_.date(), DescontoDiarioItau);
        const double bruto = item.numero(QStringLiteral("VALOR_BRUTO"));
        switch (forma) {
        // Two records for each item, A and B, so the first item takes numbers 1 and 2 and the next
        // 3 and 4. A payment to a PIX key differs in the layout of segment B.
        case FormaItau::Credito:
        case FormaItau::PixChave:
            segmentoA(item, v);
            totais_.valorGerado += bruto;
            ++registroNoLote_;
            segmentoB(item, forma == FormaItau::PixChave);
            valorLote_ += v.bruto;
            ultimoTrailer_ = TipoTrailer::Credito;
            break;
        // Four records in the order A, B, J, J-52. Segment B is the ordinary one here, because the
        // PIX key travels in J-52 for this form. The amount is added once although A and J both
        // carry it.
        case FormaItau::PixQrCode:
            segmentoA(item, v);
            totais_.valorGerado += bruto;
            ++registroNoLote_;
            segmentoB(item, false);
            ++registroNoLote_;
            segmentoJ(item, v, true);
            ++registroNoLote_;
            segmentoJ52(item, true);
            valorLote_ += v.bruto;
            ultimoTrailer_ = TipoTrailer::Credito;
            break;
        // Three records in the order J, J-52, B. There is no segment A, so the favoured party's
        // address comes last instead of second.
        case FormaItau::Boleto:
            segmentoJ(item, v, false);
            totais_.valorGerado += bruto;
            ++registroNoLote_;
            segmentoJ52(item, false);
            ++registroNoLote_;
            segmentoB(item, false);
            valorLote_ += v.bruto;
            ultimoTrailer_ = TipoTrailer::Credito;
            break;
        // A single record, so the number raised in escreveLote is enough and is not moved on here.
        case FormaItau::Conta:
            totais_.valorGerado += bruto;
            segmentoO(item, v);
            valorLote_ += v.bruto;
            ultimoTrailer_ = TipoTrailer::Conta;
            break;
        // Two records, N and the tax segment B. The additions are summed as well because the tax
        // trailer reports them apart from the lote's amount.
        case FormaItau::Tributo:
            totais_.valorGerado += bruto;
            somaAcrescimos_ += v.acrescimos;
            if (lote_->modalidade.trimmed() == QLatin1String("25"))
                somaDeducoes_ += v.deducoes;
            segmentoN(item, v);
            ++registroNoLote_;
            segmentoBTributo(item, v);
            valorLote_ += v.bruto;
            ultimoTrailer_ = TipoTrailer::Tributo;
            break;
        case FormaItau::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
        }
    }

    // Composes the 20 columns of segment A's branch and account, which follow one pattern for Itaú
    // accounts and another for all other banks.
    QString agenciaContaFavorecido(const LinhaRemessa& item)
    {
        const QString agencia = item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"));
        const QString conta = item.texto(QStringLiteral("CONTA_CORRENTE"));
        const QString digito = item.textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        // Itaú accounts: a zero, four digits of branch, a space, seven zeros, five digits of
        // account, a space and the digit. Branch 1234, account 56789 and digit 0 give "01234
        // 000000056789 0", 20 characters.
        if (item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 341) {
            QString s = QStringLiteral("0") + CompletaZerosEsquerda(Primeiros(agencia, 4), 4)
                        + QStringLiteral(" 0000000");
            const QString m = lote_->modalidade.trimmed();
            // These two modalities name no account, so zeros fill the account's five columns and
            // its digit; the branch is kept.
            if (m == QLatin1String("02") || m == QLatin1String("10"))
                s += QStringLiteral("00000 0");
            else
                s += CompletaZerosEsquerda(conta, 5) + QLatin1Char(' ') + Primeiros(digito, 1);
            return s;
        }
        QString dv;
        // The digit always takes two columns for other banks: "7" becomes a space and 7, an empty
        // one two spaces, and a longer one is cut to its first two characters.
        if (digito.size() < 2)
            dv = QLatin1Char(' ') + (digito.isEmpty() ? QStringLiteral(" ") : digito.left(1));
        else
            dv = digito.left(2);
        // Five digits of branch, a space, twelve of account and two for the digit make 20. Branch
        // 123, account 4567 and digit 8 give "00123 000000004567 8".
        return CompletaZerosEsquerda(Primeiros(agencia, 5), 5) + QLatin1Char(' ')
               + CompletaZerosEsquerda(Primeiros(conta, 12), 12) + dv;
    }

    void segmentoA(const LinhaRemessa& item, const ValoresItem& v)
    {
        // The two flags are not interchangeable: CODIGO_ISPB is filled for both PIX modalities,
        // but only 45, the payment to a key, changes CAMARA and blanks the bank and account.
        const bool pixChave = lote_->modalidade.trimmed() == QLatin1String("45");
        const bool pix = pixChave || lote_->modalidade.trimmed() == QLatin1String("47");
        Registro r = detalhe(itau::SegmentoA());
        r.texto("CAMARA", pixChave ? QStringLiteral("009") : QStringLiteral("000"));
        // A PIX key stands in place of the bank details, so these fields are left blank; segment B
        // carries the key.
        if (pixChave)
            r.branco("CODIGO_BANCO_FORNECEDOR").branco("AGENCIA_CONTA_FAVORECIDO");
        else
            r.texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                .texto("AGENCIA_CONTA_FAVORECIDO", agenciaContaFavorecido(item));
        // The payment date comes from the item's own column here, while segments J, O and N use
        // the batch's dataPagamento_. For PIX, CODIGO_ISPB is eight digits padded with zeros
        // followed by a fixed seven, which fills its 15 columns; other modalities get 15 zeros.
        r.texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .data("DATA_PAGAMENTO", item.data(QStringLiteral("DATA_PAGAMENTO_SEM_FORMATO")))
            .texto("CODIGO_ISPB", pix ? CompletaZerosEsquerda(item.texto(QStringLiteral("CODIGO_ISPB")), 8)
                                            + QStringLiteral("0400000")
                                      : QStringLiteral("000000000000000"))
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"));
        grava(r.linha(), false);
    }

    // The favoured party's address of both kinds of segment B.
    static void endereco(Registro& r, const LinhaRemessa& item)
    {
        // Both layouts take these fields from comEndereco, so one routine can fill either. It uses
        // nothing from the writer itself and is therefore static.
        r.texto("ENDERECO_FORNECEDOR", item.texto(QStringLiteral("ENDERECO_FORNECEDOR")))
            .texto("BAIRRO_FORNECEDOR", item.texto(QStringLiteral("BAIRRO_FORNECEDOR")))
            .texto("CIDADE_FORNECEDOR", item.texto(QStringLiteral("CIDADE_FORNECEDOR")))
            .texto("CEP_FORNECEDOR", FormataNumero8(item.texto(QStringLiteral("CEP_FORNECEDOR"))))
            .texto("UF_FORNECEDOR", item.texto(QStringLiteral("UF_FORNECEDOR")));
    }

    void segmentoB(const LinhaRemessa& item, bool pixChave)
    {
        // The flag chooses the layout and, further down, the field at 128. The two must go
        // together, as CHAVE_PIX exists only in the PIX layout and EMAIL_FORNECEDOR only in the
        // other.
        Registro r = detalhe(pixChave ? itau::SegmentoBPix() : itau::SegmentoB());
        if (pixChave)
            r.texto("TIPO_CHAVE", item.texto(QStringLiteral("TIPO_CHAVE")));
        else
            r.branco("TIPO_CHAVE");
        r.texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(item.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))))
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"));
        endereco(r, item);
        if (pixChave)
            r.texto("CHAVE_PIX", item.texto(QStringLiteral("CHAVE_PIX")));
        else
            r.texto("EMAIL_FORNECEDOR", item.texto(QStringLiteral("EMAIL_FORNECEDOR")));
        grava(r.linha(), false);
    }

    void segmentoJ(const LinhaRemessa& item, const ValoresItem& v, bool pixQrCode)
    {
        // A boleto: its face value, what the bank pays (VALOR_BRUTO) and, between them, the
        // deductions and additions the face value was worked back with (the title's expenses
        // among them), so that the record adds up. A PIX QR code carries VALOR_BRUTO in both.
        const std::int64_t nominal = pixQrCode ? v.bruto : v.nominal;
        Registro r = detalhe(itau::SegmentoJ());
        // A QR code payment has no bar code, so 44 zeros fill the field. Its additions are the
        // item's interest and fine, added first and then converted to centavos, whereas a boleto
        // uses the calculated ones.
        r.texto("CODIGO_BARRAS", pixQrCode ? QString(44, u'0') : CodigoBarrasInformado(item))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_TITULO", nominal)
            .valor("DESCONTOS", v.deducoes)
            .valor("ACRESCIMOS", pixQrCode ? centavos(item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("MULTA")))
                                           : v.acrescimos)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")));
        grava(r.linha(), false);
    }

    void segmentoJ52(const LinhaRemessa& item, bool pixQrCode)
    {
        Registro r = detalhe(pixQrCode ? itau::SegmentoJ52Pix() : itau::SegmentoJ52());
        // The last argument is false for the PIX layout, which has no SACADOR fields: from
        // position 132 it holds the QR code and the key, filled just below.
        PartesSegmentoJ52(r, item, !pixQrCode);
        if (pixQrCode)
            r.texto("PIX_QRCODE", item.texto(QStringLiteral("PIX_QRCODE")))
                .texto("CHAVE_PIX", item.texto(QStringLiteral("CHAVE_PIX")));
        grava(r.linha(), false);
    }

    void segmentoO(const LinhaRemessa& item, const ValoresItem& v)
    {
        // The expected amount is the face value and the paid amount the calculated gross, so the
        // two differ when the title has deductions or additions.
        Registro r = detalhe(itau::SegmentoO());
        r.texto("LINHA_DIGITAVEL_BOLETO", item.texto(QStringLiteral("LINHA_DIGITAVEL_BOLETO")))
            .texto("NOME_CONTRIBUINTE", item.texto(QStringLiteral("NOME_CONTRIBUINTE")))
            .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_PREVISTO", v.nominal)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")));
        grava(r.linha(), false);
    }

    void segmentoN(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString m = lote_->modalidade.trimmed();
        // Throws for a modality that has no tax layout, so the branches below deal with the six
        // known ones and the last "else" can stand for 25 and 27.
        Registro r = detalhe(itau::SegmentoN(m));
        auto texto = [&](const char* coluna) { return item.texto(QLatin1String(coluna)); };
        // Counterpart of the free function of the same name: that one lists the fields, this one
        // fills them. It holds for DARF, DARF Simples and GARE, the layouts that contain
        // CODIGO_RECEITA_TRIBUTO.
        auto receitaEContribuinte = [&] {
            r.texto("CODIGO_RECEITA_TRIBUTO", texto("CODIGO_RECEITA_TRIBUTO"))
                .texto("TIPO_CONTRIBUINTE", texto("TIPO_CONTRIBUINTE"))
                .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"));
        };
        // Used by all taxes but GPS, whose layout has no DATA_VENCIMENTO and which fills its total
        // and payment date itself.
        auto totalEDatas = [&] {
            r.valor("VALOR_TOTAL", v.bruto)
                .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
                .data("DATA_PAGAMENTO", dataPagamento_);
        };
        if (m == QLatin1String("16")) {
            receitaEContribuinte();
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_REFERENCIA_TRIBUTO", texto("NUMERO_REFERENCIA_TRIBUTO"))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("ACRESCIMOS", v.acrescimos);
            totalEDatas();
        } else if (m == QLatin1String("17")) {
            r.texto("CODIGO_PARAMETRO_PAG_INSS", texto("CODIGO_PARAMETRO_PAG_INSS"))
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("ACRESCIMOS", v.acrescimos)
                .valor("VALOR_TOTAL", v.bruto)
                .data("DATA_PAGAMENTO", dataPagamento_);
        } else if (m == QLatin1String("18")) {
            // The revenue is converted to centavos once, and the same figure feeds both the rate
            // and its own field, so the record agrees with itself.
            const std::int64_t receita = centavos(item.numero(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")));
            const std::int64_t percentual = PercentualDarfSimples(v.nominal, receita);
            receitaEContribuinte();
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                .texto("PERCENTUAL", TextoCentavos(percentual, 4))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("MULTA", centavos(item.numero(QStringLiteral("MULTA"))))
                .valor("VALOR_MORA", centavos(item.numero(QStringLiteral("VALOR_MORA"))));
            totalEDatas();
        } else if (m == QLatin1String("22")) {
            receitaEContribuinte();
            // Interest and fine are written separately from their columns, while the calculated
            // additions of a GARE go into the segment B that follows.
            r.texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
                .texto("CODIGO_DIVIDA_ATIVA", DigitosDe(item, "CODIGO_DIVIDA_ATIVA"))
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", DigitosDe(item, "NUMERO_PARCELA_NOTIFICACAO"))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("VALOR_MORA", centavos(item.numero(QStringLiteral("VALOR_MORA"))))
                .valor("MULTA", centavos(item.numero(QStringLiteral("MULTA"))));
            totalEDatas();
        } else {   // 25, 27
            r.texto("TIPO_CONTRIBUINTE", texto("TIPO_CONTRIBUINTE"))
                .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"))
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("RENAVAM", DigitosDe(item, "RENAVAM"))
                .texto("UNIDADE_FEDERATIVA", texto("UNIDADE_FEDERATIVA"))
                .texto("CODIGO_MUNICIPIO", DigitosDe(item, "CODIGO_MUNICIPIO"))
                .texto("PLACA", DigitosDe(item, "PLACA"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", texto("NUMERO_PARCELA_NOTIFICACAO"))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("DEDUCOES", v.deducoes);
            totalEDatas();
        }
        // These two fields come from the common end that segmentoN adds to every tax layout, so
        // they are filled once, after the branches.
        r.texto("NOME_CONTRIBUINTE", texto("NOME_CONTRIBUINTE"))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")));
        grava(r.linha(), false);
    }

    void segmentoBTributo(const LinhaRemessa& item, const ValoresItem& v)
    {
        // Only GARE has a phone number, additions and fees in this record. For the other taxes the
        // three fields are left blank, the amounts included, rather than written as zeros.
        const bool gare = lote_->modalidade.trimmed() == QLatin1String("22");
        Registro r = detalhe(itau::SegmentoBTributo());
        endereco(r, item);
        if (gare)
            r.texto("FONE_FORNECEDOR", DigitosDe(item, "FONE_FORNECEDOR"))
                .valor("ACRESCIMOS", v.acrescimos)
                .valor("VALOR_HONORARIO", centavos(item.numero(QStringLiteral("VALOR_HONORARIO"))));
        else
            r.branco("FONE_FORNECEDOR").branco("ACRESCIMOS").branco("VALOR_HONORARIO");
        grava(r.linha(), false);
    }

    void trailerLote()
    {
        // The lote's records, its header and this trailer included.
        const QString quantidade = QString::number(registrosLote_ + 1);
        // The kind was noted by the items just written. All items of a lote have the same form, so
        // the last one speaks for all of them. The layout chosen here and the switch below must
        // agree, as each layout has its own extra totals.
        Registro r(ultimoTrailer_ == TipoTrailer::Credito ? itau::TrailerLoteCredito()
                   : ultimoTrailer_ == TipoTrailer::Conta ? itau::TrailerLoteConta()
                                                          : itau::TrailerLoteTributo());
        r.texto("NUMERO_LOTE", numeroLote()).texto("QUANTIDADE_REGISTROS", quantidade).valor("VALOR_LOTE", valorLote_);
        switch (ultimoTrailer_) {
        case TipoTrailer::Credito:
            break;
        case TipoTrailer::Conta:
            // The amount expected and the amount paid are the same sum, since the lote keeps one
            // running total.
            r.valor("VALOR_LOTE_PAGO", valorLote_);
            break;
        case TipoTrailer::Tributo: {
            const QString m = lote_->modalidade.trimmed();
            std::int64_t outras = 0;
            if (m == QLatin1String("25") || m == QLatin1String("27"))
                outras = somaDeducoes_;
            else if (m == QLatin1String("17"))
                outras = valorLote_;
            r.valor("VALOR_OUTRAS", outras).valor("ACRESCIMOS", somaAcrescimos_).valor("VALOR_TOTAL", valorLote_);
            break;
        }
        }
        grava(r.linha(), true);
    }

    void trailerArquivo(int quantidadeLotes) override
    {
        Registro r(itau::TrailerArquivo());
        // The running count does not yet include this trailer, so 1 is added. The conversion to a
        // 64-bit integer makes the number print as a plain whole figure.
        r.texto("QTDE_LOTES", QString::number(quantidadeLotes))
            .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
        grava(r.linha(), true);
    }

    // The three sums are in centavos and hold one lote at a time; escreveLote clears them before
    // writing the header.
    std::int64_t valorLote_ = 0;
    std::int64_t somaAcrescimos_ = 0;
    std::int64_t somaDeducoes_ = 0;
    // Set by every form in escreveItem and read by trailerLote once the items are done.
    TipoTrailer ultimoTrailer_ = TipoTrailer::Credito;
};

} // namespace

// A fresh writer for each batch, so sums and counters start from their initial values.
void LeiauteItau::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    EscritaItau(fonte, saida, totais).escreve();
}

} // namespace quira::payments
