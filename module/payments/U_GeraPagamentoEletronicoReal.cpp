/*
 * Writes a payment remittance for bank 356 as 240-column CNAB records and checks, before that,
 * whether each item can be written. Field tables give every record its columns, and a modality
 * code selects the kind of payment, which in turn selects the segments. The checks and the writer
 * both work out an item's amounts with CalculaValoresDuasPartes and the same discount rule, so a
 * change to one has to be matched in the other. While writing, the lote in progress, its record
 * counter and its total in cents are shared state, reset as each lote begins.
 */
#include "module/payments/U_GeraPagamentoEletronicoReal.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"


namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Real gives the daily discount of a title without an abatement whenever its original due date
// is on or after the payment date.
constexpr DescontoDiarioSemAbatimento DescontoDiarioReal = DescontoDiarioSemAbatimento::AteOVencimento;

// Fills the 15-column amount and currency-quantity fields that this layout sends as fixed zeros.
// Its length has to match the width of those fields.
const char* const Zeros15 = "000000000000000";

// Joins field groups in the order given, so that blocks common to several records are written
// once. Each field carries its own absolute start column, so a shared block fits only records that
// keep those same columns free for it.
std::vector<Campo> junta(std::initializer_list<std::vector<Campo>> partes)
{
    std::vector<Campo> campos;
    for (const std::vector<Campo>& parte : partes)
        campos.insert(campos.end(), parte.begin(), parte.end());
    return campos;
}

// Columns 1-14 of every detail record: record type 3, then the segment letter at 14. A segment's
// own fields therefore start at column 15. NUMERO_REGISTRO has five columns, which bounds a lote
// to 99999 numbered details.
std::vector<Campo> detalhe(const char* segmento)
{
    return {
        {"BANCO", 1, 3, F::Fixo, {}, "356"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, segmento},
    };
}

// The company's identification of both headers (18-102).
std::vector<Campo> empresa()
{
    return {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Numerico},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico, C},
        {"CONVENIO", 33, 20, F::Alfanumerico},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico, C},
        {"DIGITO_AGENCIA", 58, 1, F::Alfanumerico, C},
        {"NUMERO_CONTA", 59, 12, F::Numerico, C},
        {"DIGITO_CONTA_1", 71, 1, F::Alfanumerico, CM},
        {"DIGITO_CONTA_2", 72, 1, F::Alfanumerico, CM},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    };
}

// Segment N's contributor (111-134), shared by every tax block.
std::vector<Campo> contribuinte()
{
    return {
        {"CODIGO_RECEITA_TRIBUTO", 111, 6, F::Alfanumerico, C},
        {"TIPO_CONTRIBUINTE", 117, 2, F::Numerico, C},
        {"ID_CONTRIBUINTE", 119, 14, F::Numerico, C},
        {"IDENTIFICADOR_TRIBUTO", 133, 2, F::Alfanumerico, C},
    };
}

// Wraps a tax block in the columns that all taxes share. The common part fills 1-134 and the
// closing blanks 231-240, so a block has to cover exactly 135-230, 96 columns. The DARF block, for
// instance, ends with 18 blanks from 213, which reach 230.
std::vector<Campo> segmentoN(std::vector<Campo> bloco)
{
    return junta({
        detalhe("N"),
        {
            {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
            {"SEQUENCIAL_ITEM_PAGAMENTO", 18, 20, F::Alfanumerico, CMS},
            {"BRANCOS_38", 38, 20, F::Fixo},
            {"NOME_CONTRIBUINTE", 58, 30, F::Alfanumerico, CMS},
            {"DATA_PAGAMENTO", 88, 8, F::Data},
            {"VALOR_PAGAMENTO", 96, 15, F::Valor},
        },
        contribuinte(),
        bloco,
        {{"BRANCOS_231", 231, 10, F::Fixo}},
    });
}

// Reads a column as an integer number of cents, so that the sums and differences of this file are
// exact and don't gather floating-point error.
std::int64_t centavosDe(const LinhaRemessa& linha, const char* coluna)
{
    return centavos(linha.numero(QLatin1String(coluna)));
}

// The principal of a tax record that carries the fine and the interest beside it (DARF, DARF
// Simples, GARE): what is paid less those two, plus the deductions, so that the record adds up
// whether or not the two were counted among the item's additions.
std::int64_t principalTributo(const LinhaRemessa& item, const ValoresItem& v)
{
    // For example, 110.00 paid with a fine of 6.00, interest of 4.00 and deductions of 5.00 gives
    // 11000 - 600 - 400 + 500 = 10500, a principal of 105.00. The result is negative when fine and
    // interest exceed what is paid plus the deductions, which is why the checks test it as an
    // amount of its own.
    return v.bruto - centavosDe(item, "MULTA") - centavosDe(item, "VALOR_MORA") + v.deducoes;
}

// True for a two-character number within the closed range de..ate: "23" is in 22-24, while "023",
// "2" and an empty text are not. The length test keeps padded or shortened codes from passing as a
// modality, and callers trim the text first.
bool entre(const QString& m, int de, int ate)
{
    bool ok = false;
    const int n = m.toInt(&ok);
    return ok && m.size() == 2 && n >= de && n <= ate;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace real {

// Like the other layouts here, it is a function-local static: built on the first call, then shared
// by reference for the rest of the run. Lote 0000 with record type 0 marks the file's opening
// record. The fields run without gap or overlap from 1 to 240, so widening one means moving all
// that follow it.
const LeiauteRegistro& HeaderArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Real header de arquivo"), 240, junta({
        {
            {"BANCO", 1, 3, F::Fixo, {}, "356"},
            {"LOTE", 4, 4, F::Fixo, {}, "0000"},
            {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
            {"BRANCOS_9", 9, 9, F::Fixo},
        },
        empresa(),
        {
            {"NOME_BANCO", 103, 30, F::Fixo, {}, "ABN AMRO REAL S.A.            "},
            {"BRANCOS_133", 133, 10, F::Fixo},
            {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
            {"DATA_GERACAO", 144, 8, F::Data},
            {"HORA_GERACAO", 152, 6, F::Hora},
            {"NUMERO_PAGAMENTO", 158, 6, F::Numerico},
            {"VERSAO_LEIAUTE", 164, 3, F::Fixo, {}, "040"},
            {"DENSIDADE", 167, 5, F::Fixo, {}, "00000"},
            {"BRANCOS_172", 172, 69, F::Fixo},
        },
    }));
    return l;
}

// Record type 1 opens a lote. The company block sits at 18-102 exactly as in the file header,
// which lets one method fill both. MENSAGEM is a fixed field without text, so no value of the
// parameter row reaches it.
const LeiauteRegistro& HeaderLote()
{
    static const LeiauteRegistro l(QStringLiteral("Real header de lote"), 240, junta({
        {
            {"BANCO", 1, 3, F::Fixo, {}, "356"},
            {"NUMERO_LOTE", 4, 4, F::Numerico},
            {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
            {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
            {"FINALIDADE_DOC", 10, 2, F::Numerico},
            {"MODALIDADE_PAGAMENTO", 12, 2, F::Numerico},
            {"VERSAO_LEIAUTE", 14, 3, F::Alfanumerico},
            {"BRANCO_17", 17, 1, F::Fixo},
        },
        empresa(),
        {
            {"MENSAGEM", 103, 40, F::Fixo},
            {"ENDERECO", 143, 30, F::Alfanumerico, CMS},
            {"BRANCOS_173", 173, 20, F::Fixo},
            {"CIDADE", 193, 20, F::Alfanumerico, CMS},
            {"CEP", 213, 5, F::Numerico},
            {"COMPLEMENTO_CEP", 218, 3, F::Numerico},
            {"UF", 221, 2, F::Alfanumerico, CMS},
            {"BRANCOS_223", 223, 18, F::Fixo},
        },
    }));
    return l;
}

// The credit itself: the payee's bank, agency, account and the amount. DATA_EFETIVA and
// VALOR_EFETIVO go out as zeros, because in CNAB the bank reports them in its return file. The
// account's check digit has two separate one-column fields, which the writer fills by splitting
// one column of the item.
const LeiauteRegistro& SegmentoA()
{
    static const LeiauteRegistro l(QStringLiteral("Real segmento A"), 240, junta({
        detalhe("A"),
        {
            {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
            {"CAMARA", 18, 3, F::Numerico, C},
            {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
            {"CODIGO_AGENCIA_FORNECEDOR", 24, 5, F::Numerico},
            {"DIGITO_AGENCIA_FORNECEDOR", 29, 1, F::Alfanumerico, C},
            {"CONTA_CORRENTE", 30, 12, F::Numerico},
            {"DIGITO_CONTA_1", 42, 1, F::Alfanumerico, C},
            {"DIGITO_CONTA_2", 43, 1, F::Alfanumerico, C},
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
        },
    }));
    return l;
}

// The complement of segment A: the payee's registration, address and the breakdown of the amount.
// DATA_VENCIMENTO and VALOR_DOCUMENTO are fixed zeros here, so the four amounts from 151 to 210
// are the only ones taken from the item.
const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("Real segmento B"), 240, junta({
        detalhe("B"),
        {
            {"BRANCOS_15", 15, 3, F::Fixo},
            {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
            {"CNPJ_FAVORECIDO", 19, 14, F::Numerico, C},
            {"ENDERECO_FORNECEDOR", 33, 30, F::Alfanumerico, SCM},
            {"BRANCOS_63", 63, 20, F::Fixo},
            {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
            {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
            {"CEP", 118, 5, F::Numerico},
            {"COMPLEMENTO_CEP", 123, 3, F::Alfanumerico},
            {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
            {"DATA_VENCIMENTO", 128, 8, F::Fixo, {}, "00000000"},
            {"VALOR_DOCUMENTO", 136, 15, F::Fixo, {}, Zeros15},
            {"ABATIMENTO", 151, 15, F::Valor},
            {"DESCONTOS", 166, 15, F::Valor},
            {"VALOR_MORA", 181, 15, F::Valor},
            {"MULTA", 196, 15, F::Valor},
            {"BRANCOS_211", 211, 15, F::Fixo},
            {"AVISO", 226, 1, F::Fixo, {}, "0"},
            {"BRANCOS_227", 227, 14, F::Fixo},
        },
    }));
    return l;
}

// A boleto, with its barcode of 44 digits. It carries the whole sum of the payment: title value
// less discounts plus additions equals the payment value.
const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l(QStringLiteral("Real segmento J"), 240, junta({
        detalhe("J"),
        {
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
            {"BRANCOS_223", 223, 18, F::Fixo},
        },
    }));
    return l;
}

// A bill that has only one amount. Up to column 99 it matches segment J, but here the payment date
// comes right after the due date, so every later field sits at a different column from its
// namesake in J.
const LeiauteRegistro& SegmentoO()
{
    static const LeiauteRegistro l(QStringLiteral("Real segmento O"), 240, junta({
        detalhe("O"),
        {
            {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
            {"CODIGO_BARRA_BOLETO", 18, 44, F::Alfanumerico, CSM},
            {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
            {"DATA_VENCIMENTO", 92, 8, F::Data},
            {"DATA_PAGAMENTO", 100, 8, F::Data},
            {"VALOR_PAGAMENTO", 108, 15, F::Valor},
            {"SEQUENCIAL_ITEM_PAGAMENTO", 123, 20, F::Alfanumerico, CMS},
            {"NOSSO_NUMERO", 143, 20, F::Alfanumerico, C},
            {"BRANCOS_163", 163, 78, F::Fixo},
        },
    }));
    return l;
}

// The extra record for an FGTS bill, written right after its segment O. The tax identifier is
// fixed at 01 and the 160 columns of free information are left without text. The contributor's id
// is alphanumeric here, unlike in segment N.
const LeiauteRegistro& SegmentoW()
{
    static const LeiauteRegistro l(QStringLiteral("Real segmento W"), 240, junta({
        detalhe("W"),
        {
            {"NUMERO_COMPLEMENTO", 15, 1, F::Fixo, {}, "1"},
            {"USO_INFORMACOES", 16, 1, F::Fixo, {}, "1"},
            {"INFORMACOES", 17, 160, F::Fixo},
            {"IDENTIFICADOR_TRIBUTO", 177, 2, F::Fixo, {}, "01"},
            {"CODIGO_RECEITA_TRIBUTO", 179, 6, F::Alfanumerico, C},
            {"TIPO_CONTRIBUINTE", 185, 2, F::Alfanumerico, C},
            {"ID_CONTRIBUINTE", 187, 14, F::Alfanumerico, C},
            {"ID_FGTS", 201, 16, F::Alfanumerico, C},
            {"NUMERO_LACRE_CONECT_SOCIAL", 217, 9, F::Numerico, C},
            {"DIGITO_LACRE_CONECT_SOCIAL", 226, 2, F::Numerico, C},
            {"BRANCOS_228", 228, 13, F::Fixo},
        },
    }));
    return l;
}

// Picks the tax block by modality. All five layouts are built on the first call, whichever one is
// asked for. The writer's segmentoN branches on the same codes and sets fields by name, so a code
// moved or added here needs the same change there, and in the amounts that checaItem tests.
const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    static const LeiauteRegistro darf(QStringLiteral("Real segmento N (DARF)"), 240, segmentoN({
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"NUMERO_REFERENCIA_TRIBUTO", 143, 17, F::Numerico, C},
        {"VALOR_PRINCIPAL", 160, 15, F::Valor},
        {"MULTA", 175, 15, F::Valor},
        {"VALOR_MORA", 190, 15, F::Valor},
        {"DATA_VENCIMENTO", 205, 8, F::Data},
        {"BRANCOS_213", 213, 18, F::Fixo},
    }));
    // GPS has no columns for fine and interest: the writer puts the nominal value in
    // VALOR_PRINCIPAL and all additions in VALOR_OUTRAS_ENTIDADES. The monetary correction goes
    // out as zeros.
    static const LeiauteRegistro gps(QStringLiteral("Real segmento N (GPS)"), 240, segmentoN({
        {"EXERCICIO", 135, 6, F::Numerico, C},
        {"VALOR_PRINCIPAL", 141, 15, F::Valor},
        {"VALOR_OUTRAS_ENTIDADES", 156, 15, F::Valor},
        {"ATUALIZACAO_MONETARIA", 171, 15, F::Fixo, {}, Zeros15},
        {"BRANCOS_186", 186, 45, F::Fixo},
    }));
    // PERCENTUAL is a text field of 7 columns, so the writer hands it over already formatted to
    // that width. The same 7 is passed to the check of this tax in checaItem, and the three have
    // to change together.
    static const LeiauteRegistro simples(QStringLiteral("Real segmento N (DARF Simples)"), 240, segmentoN({
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, F::Valor},
        {"PERCENTUAL", 158, 7, F::Alfanumerico},
        {"VALOR_PRINCIPAL", 165, 15, F::Valor},
        {"MULTA", 180, 15, F::Valor},
        {"VALOR_MORA", 195, 15, F::Valor},
        {"BRANCOS_210", 210, 21, F::Fixo},
    }));
    // Here the interest comes before the fine, the reverse of the two DARF blocks, and both have
    // 14 columns instead of 15. The largest amount each can hold is thus 999,999,999,999.99.
    static const LeiauteRegistro gare(QStringLiteral("Real segmento N (GARE)"), 240, segmentoN({
        {"DATA_VENCIMENTO", 135, 8, F::Data},
        {"INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, F::Numerico, C},
        {"CODIGO_DIVIDA_ATIVA", 155, 13, F::Numerico, C},
        {"EXERCICIO", 168, 6, F::Numerico, C},
        {"NUMERO_PARCELA_NOTIFICACAO", 174, 13, F::Numerico, C},
        {"VALOR_PRINCIPAL", 187, 15, F::Valor},
        {"VALOR_MORA", 202, 14, F::Valor},
        {"MULTA", 216, 14, F::Valor},
        {"BRANCO_230", 230, 1, F::Fixo},
    }));
    // This block identifies the vehicle and has no amount of its own: what is paid appears only in
    // the common column VALOR_PAGAMENTO. The instalment takes a single column here, against 13 in
    // the GARE block.
    static const LeiauteRegistro veiculo(QStringLiteral("Real segmento N (veículos)"), 240, segmentoN({
        {"EXERCICIO", 135, 4, F::Numerico, C},
        {"RENAVAM", 139, 9, F::Numerico, C},
        {"UNIDADE_FEDERATIVA", 148, 2, F::Alfanumerico, C},
        {"CODIGO_MUNICIPIO", 150, 5, F::Numerico, C},
        {"PLACA", 155, 7, F::Numerico, C},
        {"NUMERO_PARCELA_NOTIFICACAO", 162, 1, F::Alfanumerico, C},
        {"OPCAO_RETIRADA", 163, 1, F::Alfanumerico},
        {"BRANCOS_164", 164, 67, F::Fixo},
    }));

    const QString m = modalidade.trimmed();
    if (m == QLatin1String("16"))
        return darf;
    if (m == QLatin1String("17"))
        return gps;
    if (m == QLatin1String("18"))
        return simples;
    if (entre(m, 22, 24))
        return gare;
    if (entre(m, 25, 27))
        return veiculo;
    // Reached by any code without a tax block, 19 among them. Throwing stops the writing, where
    // falling back to another block would place values in the wrong columns.
    throw Exception(msgModalidadeNaoGerada(m));
}

// Record type 5 closes a lote. VALOR_LOTE has 18 columns, three more than an item's amount, which
// leaves room for the sum of many items.
const LeiauteRegistro& TrailerLote()
{
    static const LeiauteRegistro l(QStringLiteral("Real trailer de lote"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "356"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"QUANTIDADE_MOEDA", 42, 18, F::Fixo, {}, "000000000000000000"},
        {"NUMERO_AVISO", 60, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_66", 66, 175, F::Fixo},
    });
    return l;
}

// Lote 9999 with record type 9 marks the last record of the file, the counterpart of 0000 and 0 in
// the file header.
const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("Real trailer de arquivo"), 240, {
        {"BANCO", 1, 3, F::Fixo, {}, "356"},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"CONTAS_CONCILIACAO", 30, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_36", 36, 205, F::Fixo},
    });
    return l;
}

// The layout version that the lote header carries, which depends on the modality: 11 and 17 give
// 010, while 30 and 31 give 030. A code outside the listed ranges also gets 030.
QString VersaoLote(const QString& modalidade)
{
    const QString m = modalidade.trimmed();
    const bool contaOuTributo = m == QLatin1String("11") || entre(m, 16, 20) || entre(m, 22, 27);
    return contaOuTributo ? QStringLiteral("010") : QStringLiteral("030");
}

// Builds the 13-character agreement code from four digits of agency, seven of account and the
// suffix PG. Agency 123 and account 45678 give 01230045678PG. Check digits are not part of it, and
// the header field of 20 columns leaves room to spare.
QString CodigoConvenio(const QString& agencia, const QString& conta)
{
    return CompletaZerosEsquerda(Primeiros(agencia, 4), 4) + CompletaZerosEsquerda(Primeiros(conta, 7), 7)
           + QStringLiteral("PG");
}

// Returns the finished segment W but doesn't write it: the caller does that. The lote and record
// numbers are arguments because this function stands outside the writer class and can't see its
// counters. The contributor's id keeps its letters and loses its punctuation, to suit the
// alphanumeric field.
QString EscreveSegmentoTributo(const LinhaRemessa& item, int numeroLote, int numeroRegistro)
{
    Registro r(SegmentoW());
    r.texto("NUMERO_LOTE", QString::number(numeroLote))
        .texto("NUMERO_REGISTRO", QString::number(numeroRegistro))
        .texto("CODIGO_RECEITA_TRIBUTO", item.texto(QStringLiteral("CODIGO_RECEITA_TRIBUTO")))
        .texto("TIPO_CONTRIBUINTE", item.texto(QStringLiteral("TIPO_CONTRIBUINTE")))
        .texto("ID_CONTRIBUINTE", SomenteLetrasDigitos(item.texto(QStringLiteral("ID_CONTRIBUINTE"))))
        .texto("ID_FGTS", item.texto(QStringLiteral("ID_FGTS")))
        .texto("NUMERO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("NUMERO_LACRE_CONECT_SOCIAL")))
        .texto("DIGITO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("DIGITO_LACRE_CONECT_SOCIAL")));
    return r.linha();
}

} // namespace real

// ---------------------------------------------------------------------------------------------

FormaReal FormaPagamentoReal(const QString& modalidade)
{
    const QString m = modalidade.trimmed();
    if (m == QLatin1String("30") || m == QLatin1String("31"))
        return FormaReal::Boleto;
    if (m == QLatin1String("11"))
        return FormaReal::Conta;
    // Modality 19 has to be named: it lies in neither tax range below, so without this test it
    // would fall through to Credito and be written as a bank transfer.
    if (m == QLatin1String("19"))
        return FormaReal::Nenhuma;
    if (entre(m, 16, 18) || entre(m, 22, 27))
        return FormaReal::Tributo;
    // Everything not matched above counts as a credit, even an empty or unknown code. Callers
    // therefore have to deal with an empty modality before they ask, as checaItem does.
    return FormaReal::Credito;
}

// Reports every problem it finds through registra instead of stopping at the first, except where a
// missing or unsupported modality leaves nothing more to test. The amounts are worked out as
// escreveItem will do it, from the payment date and the current date, so what is tested here is
// what the records would hold.
void LeiauteReal::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento, const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    // Ties each message to the title and supplier of the item, so the helpers below need only pass
    // the text.
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (modalidade.isEmpty())
        loga(MsgModalidadeLancamento);
    // An item that would get no record is refused here, so that a batch is never marked sent
    // for a file that lacks one of its items: without a service type it belongs to no lote, and
    // modality 19 has no tax block in this layout.
    if (item.textoAparado(QStringLiteral("FINALIDADE_DOC")).isEmpty())
        loga(MsgFinalidade);
    // This return comes after the service type test, so an item lacking both fields gets both
    // messages. Going on with an empty modality would have the item checked as a credit.
    if (modalidade.isEmpty())
        return;
    const FormaReal forma = FormaPagamentoReal(modalidade);
    if (forma == FormaReal::Nenhuma) {
        loga(msgModalidadeNaoGerada(modalidade));
        return;
    }

    const ValoresItem v = CalculaValoresDuasPartes(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today(),
                                                   DescontoDiarioReal);
    // DARF Simples needs its own check because its record holds a percentage worked out from the
    // principal and the accumulated revenue, in 7 columns. The check returns the refusal text, or
    // an empty one when the item is accepted.
    if (modalidade == QLatin1String("18")) {
        const QString recusa = ChecaDarfSimples(item, principalTributo(item, v), 7);
        if (!recusa.isEmpty())
            loga(recusa);
    }
    // Every amount the item's records would carry.
    switch (forma) {
    // Segment A carries what is paid, and segment B the abatement, the deductions, the interest
    // and the fine.
    case FormaReal::Credito:
        ChecaValoresNegativos(item, {v.bruto, centavosDe(item, "ABATIMENTO"), v.deducoes, centavosDe(item, "VALOR_MORA"),
                                     centavosDe(item, "MULTA")}, loga);
        break;
    case FormaReal::Boleto:
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, v.acrescimos, centavosDe(item, "VALOR_DOCUMENTO")}, loga);
        // The barcode is tested against the same due date that segmentoJ later passes when it
        // builds the field, so both look at the same input.
        ChecaCodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")), loga);
        break;
    case FormaReal::Conta:
        ChecaValoresNegativos(item, {v.bruto}, loga);
        break;
    // The braces give multa and mora a scope of their own. Without them the jump to the next case
    // label would pass over their initialisation, which C++ rejects.
    case FormaReal::Tributo: {
        const std::int64_t multa = centavosDe(item, "MULTA");
        const std::int64_t mora = centavosDe(item, "VALOR_MORA");
        // The principal is a difference, so it can be negative when each source amount is
        // positive: 10.00 paid with a fine of 8.00 and interest of 5.00 leaves -3.00.
        if (modalidade == QLatin1String("16") || entre(modalidade, 22, 24))
            ChecaValoresNegativos(item, {v.bruto, principalTributo(item, v), multa, mora}, loga);
        else if (modalidade == QLatin1String("17"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, v.acrescimos}, loga);
        else if (modalidade == QLatin1String("18"))
            ChecaValoresNegativos(item, {v.bruto, principalTributo(item, v), centavosDe(item, "VALOR_RECEITA_BRUTA_ACUMULADA"), multa, mora},
                                  loga);
        else   // the vehicle taxes write what is paid alone
            ChecaValoresNegativos(item, {v.bruto}, loga);
        break;
    }
    case FormaReal::Nenhuma:
        break;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Supplies the file header, the lotes and the file trailer to the base class, whose escreve() runs
// the job. The other methods serve escreveLote and rely on the lote state it sets, so they make
// sense only while a lote is being written.
class EscritaReal : public EscritaRemessa {
public:
    EscritaReal(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais) {}

private:
    // Fills the company block of either header, which works because both layouts contain the same
    // fields at 18-102. The account's digit is split into two columns: "12" gives 1 and 2, while
    // "7" gives 7 and an empty text, since Qt's mid returns an empty string past the end.
    void empresa(Registro& r)
    {
        const LinhaRemessa& p = parametro_;
        const QString digitoConta = p.texto(QStringLiteral("DIGITO_CONTA"));
        r.texto("TIPO_INSCRICAO_EMPRESA", QString::number(p.inteiro(QStringLiteral("TIPO_INSCRICAO_EMPRESA"))))
            .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
            .texto("CONVENIO", real::CodigoConvenio(p.texto(QStringLiteral("CODIGO_AGENCIA")),
                                                    p.texto(QStringLiteral("NUMERO_CONTA"))))
            .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto("DIGITO_AGENCIA", p.texto(QStringLiteral("DIGITO_AGENCIA")))
            .texto("NUMERO_CONTA", p.texto(QStringLiteral("NUMERO_CONTA")))
            .texto("DIGITO_CONTA_1", digitoConta.left(1))
            .texto("DIGITO_CONTA_2", digitoConta.mid(1, 1))
            .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")));
    }

    // Date and time both come from agora_, so the two fields describe the same moment even if the
    // clock passes midnight during the run.
    void headerArquivo() override
    {
        Registro r(real::HeaderArquivo());
        empresa(r);
        r.data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", pagamento_.texto(QStringLiteral("NUMERO_PAGAMENTO")));
        grava(r.linha(), true);
    }

    // Uses the current lote's service type and modality, which all its items share. The version is
    // derived from that modality, so the two fields can't disagree.
    void headerLote()
    {
        const LinhaRemessa& p = parametro_;
        Registro r(real::HeaderLote());
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade)
            .texto("VERSAO_LEIAUTE", real::VersaoLote(lote_->modalidade));
        empresa(r);
        r.texto("ENDERECO", p.texto(QStringLiteral("ENDERECO")))
            .texto("CIDADE", p.texto(QStringLiteral("CIDADE")))
            .texto("CEP", p.texto(QStringLiteral("CEP")))
            .texto("COMPLEMENTO_CEP", p.texto(QStringLiteral("COMPLEMENTO_CEP")))
            .texto("UF", p.texto(QStringLiteral("UF")));
        grava(r.linha(), true);
    }

    // The order matters: the total is cleared and the form chosen before any item is written, and
    // the header goes out ahead of the details. The counter starts from zero after the header
    // because only details are numbered. A lote without items would yield just a header and a
    // trailer with a total of zero.
    void escreveLote() override
    {
        valorLote_ = 0;
        forma_ = FormaPagamentoReal(lote_->modalidade);
        headerLote();
        fonte_.abreItensLote(*lote_);
        registroNoLote_ = 0;
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            // Counts the item's first record before it is written, so numbering starts at 1. An
            // item with a second record raises the counter again in escreveItem: two credits take
            // 1 and 2, then 3 and 4.
            ++registroNoLote_;
            escreveItem(fonte_.item());
        }
        trailerLote();
    }

    // Writes the item's segments by the lote's form and adds it to the totals only after they are
    // written, so an exception on the way leaves that item out of both sums. Two totals are kept:
    // the remittance's in currency units and the lote's in cents, which its trailer prints.
    void escreveItem(const LinhaRemessa& item)
    {
        const ValoresItem v = CalculaValoresDuasPartes(item, dataPagamento_, agora_.date(), DescontoDiarioReal);
        switch (forma_) {
        case FormaReal::Credito:
            segmentoA(item, v);
            ++registroNoLote_;
            segmentoB(item, v);
            break;
        case FormaReal::Boleto:
            segmentoJ(item, v);
            break;
        case FormaReal::Conta:
            segmentoO(item, v);
            // Only a value of exactly 1 asks for the FGTS record. It takes a record number of its
            // own: a first item with segment O as 1 has its segment W as 2, and the next item
            // starts at 3.
            if (item.inteiro(QStringLiteral("PAGAMENTO_FGTS")) == 1) {
                ++registroNoLote_;
                grava(real::EscreveSegmentoTributo(item, lote_->numero, registroNoLote_), false);
            }
            break;
        case FormaReal::Tributo:
            segmentoN(item, v);
            break;
        case FormaReal::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
        }
        totais_.valorGerado += item.numero(QStringLiteral("VALOR_BRUTO"));
        valorLote_ += v.bruto;
    }

    // The check digit is trimmed before it is split, since a leading blank would otherwise take
    // the first column and push the digit into the second. The detalhe called here takes a layout
    // and returns a record to fill, unlike the field-list builder of that name above.
    void segmentoA(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString digito = item.textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        Registro r = detalhe(real::SegmentoA());
        r.texto("CAMARA", item.texto(QStringLiteral("CODIGO_COMPENSACAO")))
            .texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
            .texto("CODIGO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")))
            .texto("DIGITO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")))
            .texto("CONTA_CORRENTE", item.texto(QStringLiteral("CONTA_CORRENTE")))
            .texto("DIGITO_CONTA_1", digito.left(1))
            .texto("DIGITO_CONTA_2", digito.mid(1, 1))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .data("DATA_PAGAMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_PAGAMENTO", v.bruto);
        grava(r.linha(), false);
    }

    // Completes the segment A just written, under the next record number. The postcode is brought
    // to its eight-digit form first and then cut by position: 12345678 gives 12345 and 678.
    void segmentoB(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString cep = FormataNumero8(item.texto(QStringLiteral("CEP_FORNECEDOR")));
        Registro r = detalhe(real::SegmentoB());
        r.texto("TIPO_INSCRICAO_FAVORECIDO",
                TipoInscricao(item.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))))
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"))
            .texto("ENDERECO_FORNECEDOR", item.texto(QStringLiteral("ENDERECO_FORNECEDOR")))
            .texto("BAIRRO_FORNECEDOR", item.texto(QStringLiteral("BAIRRO_FORNECEDOR")))
            .texto("CIDADE_FORNECEDOR", item.texto(QStringLiteral("CIDADE_FORNECEDOR")))
            .texto("CEP", cep.left(5))
            .texto("COMPLEMENTO_CEP", cep.mid(5, 3))
            .texto("UF_FORNECEDOR", item.texto(QStringLiteral("UF_FORNECEDOR")))
            .valor("ABATIMENTO", centavosDe(item, "ABATIMENTO"))
            .valor("DESCONTOS", v.deducoes)
            .valor("VALOR_MORA", centavosDe(item, "VALOR_MORA"))
            .valor("MULTA", centavosDe(item, "MULTA"));
        grava(r.linha(), false);
    }

    void segmentoJ(const LinhaRemessa& item, const ValoresItem& v)
    {
        // The boleto's nominal value, the deductions and additions it was worked back with, and
        // what the bank pays (VALOR_BRUTO), so that the record adds up.
        const QDate vencimento = item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"));
        // For example, a title of 100.00 with deductions of 5.00 and additions of 2.00 is paid at
        // 97.00. All four figures come from the same ValoresItem, which keeps them consistent.
        Registro r = detalhe(real::SegmentoJ());
        r.texto("CODIGO_BARRAS", CodigoBarrasSegmentoJ(item, vencimento))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .data("DATA_VENCIMENTO", vencimento)
            .valor("VALOR_TITULO", v.nominal)
            .valor("DESCONTOS", v.deducoes)
            .valor("ACRESCIMOS", v.acrescimos)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .texto("NOSSO_NUMERO", item.texto(QStringLiteral("NOSSO_NUMERO")));
        grava(r.linha(), false);
    }

    // Writes what is paid as the only amount, with no discounts or additions beside it, which is
    // why checaItem tests just that one for a bill.
    void segmentoO(const LinhaRemessa& item, const ValoresItem& v)
    {
        Registro r = detalhe(real::SegmentoO());
        r.texto("CODIGO_BARRA_BOLETO", item.texto(QStringLiteral("CODIGO_BARRA_BOLETO")))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .texto("NOSSO_NUMERO", item.texto(QStringLiteral("NOSSO_NUMERO")));
        grava(r.linha(), false);
    }

    // Fills the common columns first, then the block of the lote's tax. The layout is chosen from
    // the same trimmed modality as the branches below, so each branch sets only fields that its
    // layout has. The modality itself also goes out as the tax identifier.
    void segmentoN(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString m = lote_->modalidade.trimmed();
        auto texto = [&](const char* coluna) { return item.texto(QLatin1String(coluna)); };
        Registro r = detalhe(real::SegmentoN(m));
        r.texto("SEQUENCIAL_ITEM_PAGAMENTO", texto("SEQUENCIAL_ITEM_PAGAMENTO"))
            .texto("NOME_CONTRIBUINTE", texto("NOME_CONTRIBUINTE"))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("CODIGO_RECEITA_TRIBUTO", texto("CODIGO_RECEITA_TRIBUTO"))
            .texto("TIPO_CONTRIBUINTE", texto("TIPO_CONTRIBUINTE"))
            .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"))
            .texto("IDENTIFICADOR_TRIBUTO", lote_->modalidade);
        const std::int64_t multa = centavosDe(item, "MULTA");
        const std::int64_t mora = centavosDe(item, "VALOR_MORA");
        // Worked out for every tax but used only by 16, 18 and 22-24. GPS uses the nominal value
        // instead, and the vehicle taxes have no principal column.
        const std::int64_t principal = principalTributo(item, v);
        if (m == QLatin1String("16")) {
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_REFERENCIA_TRIBUTO", texto("NUMERO_REFERENCIA_TRIBUTO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("MULTA", multa)
                .valor("VALOR_MORA", mora)
                .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")));
        } else if (m == QLatin1String("17")) {
            // The two amounts are the item's nominal value and its additions. Fine and interest
            // have no columns of their own in this block.
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .valor("VALOR_PRINCIPAL", v.nominal)
                .valor("VALOR_OUTRAS_ENTIDADES", v.acrescimos);
        } else if (m == QLatin1String("18")) {
            // The revenue is read once and serves both its own field and the percentage, so the
            // rate printed matches the revenue beside it.
            const std::int64_t receita = centavosDe(item, "VALOR_RECEITA_BRUTA_ACUMULADA");
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                .texto("PERCENTUAL", TextoCentavos(PercentualDarfSimples(principal, receita), 7))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("MULTA", multa)
                .valor("VALOR_MORA", mora);
        } else if (entre(m, 22, 24)) {
            // State registration, debt code and instalment pass through DigitosDe because their
            // fields are numeric, while the source columns may hold punctuation.
            r.data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
                .texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
                .texto("CODIGO_DIVIDA_ATIVA", DigitosDe(item, "CODIGO_DIVIDA_ATIVA"))
                .texto("EXERCICIO", texto("EXERCICIO"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", DigitosDe(item, "NUMERO_PARCELA_NOTIFICACAO"))
                .valor("VALOR_PRINCIPAL", principal)
                .valor("VALOR_MORA", mora)
                .valor("MULTA", multa);
        } else {   // 25, 26, 27
            // This branch needs no test of its own: SegmentoN(m) has already thrown for any code
            // outside 16-18 and 22-27, so only 25, 26 and 27 get here.
            r.texto("EXERCICIO", texto("EXERCICIO"))
                .texto("RENAVAM", DigitosDe(item, "RENAVAM"))
                .texto("UNIDADE_FEDERATIVA", texto("UNIDADE_FEDERATIVA"))
                .texto("CODIGO_MUNICIPIO", DigitosDe(item, "CODIGO_MUNICIPIO"))
                .texto("PLACA", DigitosDe(item, "PLACA"))
                .texto("NUMERO_PARCELA_NOTIFICACAO", texto("NUMERO_PARCELA_NOTIFICACAO"));
            // Vehicle licensing asks whether the document is withdrawn (the CRVL): always yes.
            if (m == QLatin1String("26"))
                r.texto("OPCAO_RETIRADA", QStringLiteral("1"));
            else
                r.branco("OPCAO_RETIRADA");
        }
        grava(r.linha(), false);
    }

    // Has to run after the last item, when the total is complete. The count adds one because the
    // trailer isn't yet written when its own text is built: a lote with two credits has a header,
    // four details and a trailer, so it reports 6.
    void trailerLote()
    {
        Registro r(real::TrailerLote());
        // The lote's records, its header and this trailer included.
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("QUANTIDADE_REGISTROS", QString::number(registrosLote_ + 1))
            .valor("VALOR_LOTE", valorLote_);
        grava(r.linha(), true);
    }

    void trailerArquivo(int quantidadeLotes) override
    {
        // The file's records, this trailer included.
        Registro r(real::TrailerArquivo());
        // The count is widened to 64 bits before one is added, so the addition itself is done in
        // the wider type.
        r.texto("QTDE_LOTES", QString::number(quantidadeLotes))
            .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
        grava(r.linha(), true);
    }

    // The payment form of the lote being written. The initial value is only a placeholder, as
    // escreveLote sets it from the modality before any item is read.
    FormaReal forma_ = FormaReal::Credito;
    std::int64_t valorLote_ = 0;   // what the lote's items pay, in cents
};

} // namespace

// The writer is a temporary made for this one call, so no counter or total of its own outlives it.
// Results leave through saida and totais, and an exception thrown while writing passes on to the
// caller.
void LeiauteReal::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    EscritaReal(fonte, saida, totais).escreve();
}

} // namespace quira::payments
