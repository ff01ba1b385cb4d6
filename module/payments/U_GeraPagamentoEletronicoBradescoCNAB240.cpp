/*
 * Produces a Bradesco remittance in 240-column records, where payments are grouped in lotes and
 * one item may take several segments. FormaPagamentoBradesco240 reduces the modality to a form,
 * and that form decides which amounts are checked, which version the lote header states and which
 * segments are written. The checks come first and refuse items that no segment could carry. The
 * writer remembers the form when it writes a lote header and uses it for each item that follows,
 * so a lote's header must precede its items. The account and boleto checks are shared with the
 * bank's 500-column layout, which passes its own list of modalities.
 */
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaFebraban240.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/RemessaPagamento.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Fills the unused amount fields. It must stay fifteen characters long, the width of each field
// that takes it.
const char* const Zeros15 = "000000000000000";

// Puts the control columns shared by the detail segments (1-14) before the segment's own fields,
// so `resto` must start at column 15 and run to 240.
std::vector<Campo> detalhe(const char* segmento, std::initializer_list<Campo> resto)
{
    std::vector<Campo> campos = {
        {"BANCO", 1, 3, F::Numerico},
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
    // `inicio` must cover columns 1-17 and `resto` must start at 103: the company block between
    // them ends with the name at 73-102. The file header and the lote header share it, which keeps
    // the company's data in the same columns of both.
    std::vector<Campo> campos = inicio;
    campos.insert(campos.end(), {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Numerico},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico, C},
        {"CONVENIO", 33, 20, F::Alfanumerico},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico, C},
        {"DIGITO_AGENCIA", 58, 1, F::Alfanumerico, C},
        {"NUMERO_CONTA", 59, 12, F::Numerico, C},
        {"DIGITO_CONTA", 71, 1, F::Alfanumerico, M},
        {"DIGITO_CONTA_2", 72, 1, F::Alfanumerico, M},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

// `campo33` names 33-62 as the item's column it carries, so that a refusal names that column.
std::vector<Campo> segmentoB(bool pix, const char* campo33 = "ENDERECO_FORNECEDOR")
{
    // Columns 15-62 are common to both forms. The fourth field has no preparation steps of its
    // own, because a QR code must not be altered as an address may be.
    std::vector<Campo> campos = detalhe("B", {
        {"TIPO_CHAVE", 15, 3, F::Alfanumerico},
        {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 19, 14, F::Numerico, C},
        // The address, prepared by the writer (a PIX QR code is written whole in its place).
        {campo33, 33, 30, F::Alfanumerico},
    });
    // The PIX form uses columns 63-226 for the information and the key.
    if (pix) {
        campos.insert(campos.end(), {
            {"INFORMACAO_PIX", 63, 65, F::Alfanumerico},
            {"CHAVE_PIX", 128, 99, F::Alfanumerico},
            {"BRANCOS_227", 227, 14, F::Fixo},
        });
    } else {
        // The ordinary form gives the same columns to the rest of the address, the due date and
        // the amounts. Both forms end with the same fourteen blanks at 227-240.
        campos.insert(campos.end(), {
            {"BRANCOS_63", 63, 20, F::Fixo},
            {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
            {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
            {"CEP", 118, 5, F::Numerico},
            {"COMPLEMENTO_CEP", 123, 3, F::Alfanumerico},
            {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
            {"DATA_VENCIMENTO", 128, 8, F::Data},
            {"VALOR_DOCUMENTO", 136, 15, F::Valor},
            {"ABATIMENTO", 151, 15, F::Valor},
            {"DESCONTOS", 166, 15, F::Valor},
            {"VALOR_MORA", 181, 15, F::Valor},
            {"ZEROS_196", 196, 15, F::Fixo, {}, Zeros15},
            {"BRANCOS_211", 211, 15, F::Fixo},
            {"AVISO", 226, 1, F::Fixo, {}, "0"},
            {"BRANCOS_227", 227, 14, F::Fixo},
        });
    }
    return campos;
}

// The record carries the letter J like the main segment; the fixed 52 at columns 18-19 tells it
// apart. Payer and payee are common to both forms, and the rest depends on PIX.
std::vector<Campo> segmentoJ52(bool pix)
{
    std::vector<Campo> campos = detalhe("J", {
        {"BRANCO_15", 15, 1, F::Fixo},
        {"MOVIMENTO", 16, 2, F::Fixo, {}, pix ? "01" : "00"},
        {"REGISTRO_OPCIONAL", 18, 2, F::Fixo, {}, "52"},
        {"TIPO_INSCRICAO_PAGADOR", 20, 1, F::Numerico},
        {"CNPJ_CPF_PAGADOR", 21, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_PAGADOR", 36, 40, F::Alfanumerico, SCM},
        {"TIPO_INSCRICAO_FAVORECIDO", 76, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 77, 15, F::Numerico, C},
        {"RAZAO_SOCIAL_FAVORECIDO", 92, 40, F::Alfanumerico, SCM},
    });
    // From column 132 the PIX form holds the QR code (79) and the key (30), the other the third
    // party and 53 blanks. Both reach column 240: 132 + 79 + 30 = 241 is the first column past the
    // end.
    if (pix) {
        campos.push_back({"PIX_QRCODE", 132, 79, F::Alfanumerico});
        campos.push_back({"CHAVE_PIX", 211, 30, F::Alfanumerico});
    } else {
        campos.push_back({"TIPO_INSCRICAO_SACADOR", 132, 1, F::Numerico});
        campos.push_back({"CNPJ_CPF_SACADOR", 133, 15, F::Numerico, C});
        campos.push_back({"RAZAO_SOCIAL_SACADOR", 148, 40, F::Alfanumerico, SCM});
        campos.push_back({"BRANCOS_188", 188, 53, F::Fixo});
    }
    return campos;
}

// Segment N: the common start, the tax block of the lote's modality (111-230), the end.
std::vector<Campo> segmentoN(std::initializer_list<Campo> bloco)
{
    // These fields end at column 132 with the taxpayer's number, so `bloco` has to fill 133-230
    // exactly; the ten blanks added after it close the record.
    std::vector<Campo> campos = detalhe("N", {
        {"MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"SEU_NUMERO", 18, 20, F::Alfanumerico},
        {"BRANCOS_38", 38, 20, F::Fixo},
        {"NOME_CONTRIBUINTE", 58, 30, F::Alfanumerico, CMS},
        {"DATA_PAGAMENTO", 88, 8, F::Data},
        {"VALOR_PAGAMENTO", 96, 15, F::Valor},
        {"CODIGO_RECEITA_TRIBUTO", 111, 6, F::Alfanumerico, C},
        {"TIPO_CONTRIBUINTE", 117, 2, F::Numerico, C},
        {"ID_CONTRIBUINTE", 119, 14, F::Numerico, C},
    });
    campos.insert(campos.end(), bloco);
    campos.push_back({"BRANCOS_231", 231, 10, F::Fixo});
    return campos;
}

// The lote header's layout version, by the lote's modality.
QString versaoLote(FormaBradesco240 forma)
{
    // The switch names every form and has no default, so a compiler that warns about unhandled
    // values can point here when a form is added.
    switch (forma) {
    case FormaBradesco240::Credito:
    case FormaBradesco240::Pix:
        return QStringLiteral("045");
    case FormaBradesco240::Boleto:
        return QStringLiteral("040");
    case FormaBradesco240::CodigoBarras:
    case FormaBradesco240::Tributo:
        return QStringLiteral("012");
    case FormaBradesco240::Nenhuma:
        break;
    }
    // An empty version is given only for a modality without a form, which checaItem has already
    // refused.
    return {};
}

} // namespace

// Logs every fault it finds instead of stopping at the first, so one item may produce several
// messages. `docTed` lists the caller's modalities that pay into an account at another bank; the
// two layouts number them differently.
void ChecaContaBoletoBradesco(const LinhaRemessa& item, std::initializer_list<const char*> docTed,
                              const std::function<void(const QString&)>& loga)
{
    const QString m = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // Compared as a number, so leading zeros in the bank's code do not matter here.
    const bool banco237 = item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 237;
    const bool semAgencia = Vazio(item, "CODIGO_AGENCIA_FORNECEDOR");
    const bool semDigitoAgencia = Vazio(item, "DIGITO_AGENCIA_FORNECEDOR");
    const bool semConta = Vazio(item, "CONTA_CORRENTE");
    const bool semDigitoConta = Vazio(item, "DIGITO_CONTA_CORRENTE");
    // The strict test: branch, branch digit, account and account digit must all be present.
    // Modalities 01 and 05 and Bradesco's own boletos under 31 use it.
    const bool contaIncompleta = semAgencia || semDigitoAgencia || semConta || semDigitoConta;
    const bool outroBanco = EhUma(m, docTed);

    if (m.isEmpty())
        loga(MsgModalidade);
    // The bank code is needed where the record takes it from the item: for these transfers and for
    // modality 31.
    if ((outroBanco || m == QLatin1String("31")) && Vazio(item, "CODIGO_BANCO_FORNECEDOR"))
        loga(MsgCodigoBanco);
    if (m == QLatin1String("31") && banco237 && contaIncompleta)
        loga(MsgAgenciaContaDigitos);
    // Modality 02 has no account to credit, so only the branch and its digit are required.
    if (m == QLatin1String("02") && (semAgencia || semDigitoAgencia))
        loga(MsgAgenciaDigito);
    if (EhUma(m, {"01", "05"}) && contaIncompleta)
        loga(MsgAgenciaContaDigitos);
    // The branch digit is not demanded here. Modality 41 with branch 1234 without a digit, account
    // 567 and digit 8 passes, while the same data under modality 01 is logged.
    if (outroBanco && (semAgencia || semConta || semDigitoConta))
        loga(MsgAgenciaConta);
    // Wallet and bank number are asked for only when the boleto is the bank's own, since another
    // bank's boleto has neither in its record.
    if (m == QLatin1String("31") && banco237 && Vazio(item, "CARTEIRA"))
        loga(msgCampoZeroModalidade31(QStringLiteral("carteira")));
    if (m == QLatin1String("31") && banco237 && Vazio(item, "NOSSO_NUMERO"))
        loga(msgCampoZeroModalidade31(QStringLiteral("Nosso Número")));
    // Limited to titles of modality 01 with document kind 01 or 03, the only ones whose number the
    // 500-column record writes as the document being paid.
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D") && m == QLatin1String("01")
        && EhUma(item.textoAparado(QStringLiteral("TIPO_DOCUMENTO")), {"01", "03"})
        && !NumeroTituloValido(item.texto(QStringLiteral("NUMERO_TITULO"))))
        loga(MsgNumeroTitulo);
    if (m == QLatin1String("31")) {
        // The bank's own boletos are read by their own number, the others by their free field.
        const char* campo = item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("237") ? "NOSSO_NUMERO" : "CAMPO_LIVRE";
        // The chosen number must have more than four characters: "1234" is refused and "12345"
        // goes on to the tests of the bar code digit and the index. All three lead to one message,
        // logged once.
        if (item.textoAparado(QLatin1String(campo)).size() <= 4 || Vazio(item, "DIGITO_CODIGO_BARRA") || Vazio(item, "CODIGO_INDICE"))
            loga(MsgCodigoBarras);
        // Tested apart from the bar code, so a boleto that lacks both produces two messages.
        if (Vazio(item, "FATOR_VENCIMENTO"))
            loga(msgCampoZeroModalidade31(QStringLiteral("Fator Vencimento")));
    }
}

// ---------------------------------------------------------------------------------------------

namespace bradesco240 {

// Built on the first call and kept until the program ends, like the other layouts of this
// namespace, so the reference stays valid.
const LeiauteRegistro& HeaderArquivo()
{
    // The lote number is fixed at 0000 for the file header, and the file trailer uses 9999, which
    // leaves the numbers between them for real lotes. The bank's name is padded with spaces to its
    // thirty columns, because a fixed text must fill its field.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 header de arquivo"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Numerico},
        {"LOTE", 4, 4, F::Fixo, {}, "0000"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
        {"BRANCOS_9", 9, 9, F::Fixo},
    }, {
        {"NOME_BANCO", 103, 30, F::Fixo, {}, "BANCO BRADESCO                "},
        {"BRANCOS_133", 133, 10, F::Fixo},
        {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
        {"DATA_GERACAO", 144, 8, F::Data},
        {"HORA_GERACAO", 152, 6, F::Hora},
        {"NUMERO_PAGAMENTO", 158, 6, F::Numerico},
        {"VERSAO_LEIAUTE", 164, 3, F::Fixo, {}, "089"},
        {"DENSIDADE", 167, 5, F::Fixo, {}, "01600"},
        {"PIX", 172, 20, F::Alfanumerico},
        {"BRANCOS_192", 192, 49, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& HeaderLote()
{
    // Purpose and modality stand here and not in the items, so the items of one lote share both.
    // The version is a variable field because it changes with the form of payment.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 header de lote"), 240, comEmpresa({
        {"BANCO", 1, 3, F::Numerico},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
        {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
        {"FINALIDADE_DOC", 10, 2, F::Numerico},
        {"MODALIDADE_PAGAMENTO", 12, 2, F::Numerico},
        {"VERSAO_LEIAUTE", 14, 3, F::Alfanumerico},
        {"BRANCO_17", 17, 1, F::Fixo},
    }, {
        {"BRANCOS_103", 103, 40, F::Fixo},
        {"ENDERECO", 143, 30, F::Alfanumerico, CMS},
        {"BRANCOS_173", 173, 20, F::Fixo},
        {"CIDADE", 193, 20, F::Alfanumerico, CMS},
        {"CEP", 213, 5, F::Numerico},
        {"COMPLEMENTO_CEP", 218, 3, F::Numerico},
        {"UF", 221, 2, F::Alfanumerico, CMS},
        {"FIXO_223", 223, 2, F::Fixo, {}, "01"},
        {"BRANCOS_225", 225, 16, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoA()
{
    // The two purpose fields lie side by side, two digits at 218 and five at 220. The writer fills
    // at most one of them, according to the modality.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento A"), 240, detalhe("A", {
        {"MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CAMARA", 18, 3, F::Numerico},
        {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
        {"CODIGO_AGENCIA_FORNECEDOR", 24, 5, F::Numerico},
        {"DIGITO_AGENCIA_FORNECEDOR", 29, 1, F::Alfanumerico, C},
        {"CONTA_CORRENTE", 30, 12, F::Numerico},
        {"DIGITO_CONTA", 42, 1, F::Alfanumerico},
        {"DIGITO_CONTA_2", 43, 1, F::Alfanumerico},
        {"RAZAO_SOCIAL_FAVORECIDO", 44, 30, F::Alfanumerico, CMS},
        {"SEU_NUMERO", 74, 20, F::Alfanumerico},
        {"DATA_PAGAMENTO", 94, 8, F::Data},
        {"MOEDA", 102, 3, F::Fixo, {}, "BRL"},
        {"ZEROS_105", 105, 15, F::Fixo, {}, Zeros15},
        {"VALOR_PAGAMENTO", 120, 15, F::Valor},
        {"BRANCOS_135", 135, 20, F::Fixo},
        {"DATA_REAL", 155, 8, F::Fixo, {}, "00000000"},
        {"ZEROS_163", 163, 15, F::Fixo, {}, Zeros15},
        {"INFORMACAO_PIX", 178, 40, F::Alfanumerico},
        {"FINALIDADE_DOC", 218, 2, F::Numerico},
        {"FINALIDADE_TED", 220, 5, F::Numerico},
        {"TIPO_CONTA", 225, 2, F::Alfanumerico},
        {"BRANCOS_227", 227, 3, F::Fixo},
        {"AVISO", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento B"), 240, segmentoB(false));
    return l;
}

const LeiauteRegistro& SegmentoBPix()
{
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento B (PIX)"), 240, segmentoB(true));
    return l;
}

const LeiauteRegistro& SegmentoBPixQrCode()
{
    // The positions equal those of the other PIX segment; only the name of columns 33-62 differs,
    // so the writer must address that field as PIX_QRCODE.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento B (PIX QR code)"), 240,
                                   segmentoB(true, "PIX_QRCODE"));
    return l;
}

const LeiauteRegistro& SegmentoJ()
{
    // Columns 18-61 take the 44 digits of the bar code. PIX lotes use this layout too, with zeros
    // in their place.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento J"), 240, detalhe("J", {
        {"MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRAS", 18, 44, F::Numerico, SM},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO", 92, 8, F::Data},
        {"VALOR_TITULO", 100, 15, F::Valor},
        {"DESCONTOS", 115, 15, F::Valor},
        {"ACRESCIMOS", 130, 15, F::Valor},
        {"DATA_PAGAMENTO", 145, 8, F::Data},
        {"VALOR_PAGAMENTO", 153, 15, F::Valor},
        {"ZEROS_168", 168, 15, F::Fixo, {}, Zeros15},
        {"SEU_NUMERO", 183, 20, F::Alfanumerico},
        {"BRANCOS_203", 203, 20, F::Fixo},
        {"CODIGO_INDICE", 223, 2, F::Numerico},
        {"BRANCOS_225", 225, 16, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoJ52()
{
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento J-52"), 240, segmentoJ52(false));
    return l;
}

const LeiauteRegistro& SegmentoJ52Pix()
{
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento J-52 (PIX)"), 240, segmentoJ52(true));
    return l;
}

const LeiauteRegistro& SegmentoO()
{
    // The bar code is alphanumeric here and is cleaned by the field's own steps, unlike in segment
    // J, where it is numeric.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento O"), 240, detalhe("O", {
        {"MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BARRA_BOLETO", 18, 44, F::Alfanumerico, CSM},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO_BOLETO", 92, 8, F::Data},
        {"DATA_PAGAMENTO_BOLETO", 100, 8, F::Data},
        {"VALOR_PAGAMENTO", 108, 15, F::Valor},
        {"SEU_NUMERO", 123, 20, F::Alfanumerico},
        {"NOSSO_NUMERO", 143, 20, F::Alfanumerico, C},
        {"BRANCOS_163", 163, 78, F::Fixo},
    }));
    return l;
}

const LeiauteRegistro& SegmentoW()
{
    // The field names in the fixed part do not reach the item: columns 15-178 are the same in each
    // record, and the item's data start at 179.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 segmento W"), 240, detalhe("W", {
        {"NUMERO_COMPLEMENTO", 15, 1, F::Fixo, {}, "1"},
        {"USO_INFORMACOES", 16, 1, F::Fixo, {}, "1"},
        {"BRANCOS_17", 17, 160, F::Fixo},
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

// Returns the tax form for the lote's modality. The five layouts differ only between columns 133
// and 230; what surrounds that block comes from segmentoN.
const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    static const LeiauteRegistro darf(QStringLiteral("Bradesco CNAB 240 segmento N (DARF)"), 240, segmentoN({
        {"CODIGO_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"NUMERO_REFERENCIA_TRIBUTO", 143, 17, F::Alfanumerico, C},
        {"VALOR_PRINCIPAL", 160, 15, F::Valor},
        {"MULTA", 175, 15, F::Valor},
        {"JUROS", 190, 15, F::Valor},
        {"DATA_VENCIMENTO", 205, 8, F::Data},
        {"BRANCOS_213", 213, 18, F::Fixo},
    }));
    // The period takes six digits here against eight in the DARF layouts, which moves every later
    // field two columns to the left.
    static const LeiauteRegistro gps(QStringLiteral("Bradesco CNAB 240 segmento N (GPS)"), 240, segmentoN({
        {"CODIGO_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 6, F::Numerico, C},
        {"VALOR_PRINCIPAL", 141, 15, F::Valor},
        {"VALOR_OUTRAS_ENTIDADES", 156, 15, F::Valor},
        {"ZEROS_171", 171, 15, F::Fixo, {}, Zeros15},
        {"BRANCOS_186", 186, 45, F::Fixo},
    }));
    // PERCENTUAL has seven digits. checaItem passes the same 7 to ChecaDarfSimples, so the two
    // must change together.
    static const LeiauteRegistro simples(QStringLiteral("Bradesco CNAB 240 segmento N (DARF Simples)"), 240, segmentoN({
        {"CODIGO_TRIBUTO", 133, 2, F::Alfanumerico, C},
        {"EXERCICIO", 135, 8, F::Numerico, C},
        {"VALOR_RECEITA_BRUTA_ACUMULADA", 143, 15, F::Valor},
        {"PERCENTUAL", 158, 7, F::Numerico},
        {"VALOR_PRINCIPAL", 165, 15, F::Valor},
        {"MULTA", 180, 15, F::Valor},
        {"JUROS", 195, 15, F::Valor},
        {"BRANCOS_210", 210, 21, F::Fixo},
    }));
    static const LeiauteRegistro darj(QStringLiteral("Bradesco CNAB 240 segmento N (DARJ)"), 240, segmentoN({
        {"INSCRICAO_ESTADUAL_TRIBUTO", 133, 8, F::Numerico, C},
        {"NUMERO_TITULO", 141, 16, F::Numerico, C},
        {"VALOR_PRINCIPAL", 157, 15, F::Valor},
        {"ZEROS_172", 172, 15, F::Fixo, {}, Zeros15},
        {"VALOR_MORA", 187, 15, F::Valor},
        {"MULTA", 202, 15, F::Valor},
        {"DATA_VENCIMENTO", 217, 8, F::Data},
        {"EXERCICIO", 225, 6, F::Numerico, C},
    }));
    // Interest and fine are fourteen digits wide here, one less than in the other tax forms. That
    // leaves column 230 for the blank before the common ending.
    static const LeiauteRegistro gare(QStringLiteral("Bradesco CNAB 240 segmento N (GARE)"), 240, segmentoN({
        {"CODIGO_TRIBUTO", 133, 2, F::Numerico, C},
        {"DATA_VENCIMENTO", 135, 8, F::Data},
        {"INSCRICAO_ESTADUAL_TRIBUTO", 143, 12, F::Numerico, C},
        {"CODIGO_DIVIDA_ATIVA", 155, 13, F::Numerico, C},
        {"EXERCICIO", 168, 6, F::Numerico, C},
        {"NUMERO_PARCELA_NOTIFICACAO", 174, 13, F::Numerico, C},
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
    // Three modalities share this form.
    if (EhUma(m, {"22", "23", "24"}))
        return gare;
    // An unknown modality is an error rather than a default form, because tax fields written in
    // the wrong columns would still look like a valid record. All modalities of the Tributo form
    // have a layout above.
    throw Exception(msgModalidadeNaoGerada(m));
}

const LeiauteRegistro& TrailerLote()
{
    // The lote's total takes eighteen digits, three more than a single payment, so the sum has
    // room to grow.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 trailer de lote"), 240, {
        {"BANCO", 1, 3, F::Numerico},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
        {"VALOR_LOTE", 24, 18, F::Valor},
        {"ZEROS_42", 42, 18, F::Fixo, {}, "000000000000000000"},
        {"ZEROS_60", 60, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_66", 66, 175, F::Fixo},
    });
    return l;
}

const LeiauteRegistro& TrailerArquivo()
{
    // Carries the number of lotes and of records but no amount; the amounts are totalled lote by
    // lote.
    static const LeiauteRegistro l(QStringLiteral("Bradesco CNAB 240 trailer de arquivo"), 240, {
        {"BANCO", 1, 3, F::Numerico},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"ZEROS_30", 30, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_36", 36, 205, F::Fixo},
    });
    return l;
}

} // namespace bradesco240

// ---------------------------------------------------------------------------------------------

FormaBradesco240 FormaPagamentoBradesco240(const QString& modalidade)
{
    // The one place where a modality gets its form. A code added here must also be considered in
    // camara and in segmentoA, and a tax code needs a layout in SegmentoN, since those test
    // modalities directly.
    const QString m = modalidade.trimmed();
    if (EhUma(m, {"01", "02", "03", "41", "43", "44"}))
        return FormaBradesco240::Credito;
    if (EhUma(m, {"45", "47"}))
        return FormaBradesco240::Pix;
    if (EhUma(m, {"30", "31"}))
        return FormaBradesco240::Boleto;
    if (m == QLatin1String("11"))
        return FormaBradesco240::CodigoBarras;
    if (EhUma(m, {"16", "17", "18", "21", "22", "23", "24"}))
        return FormaBradesco240::Tributo;
    // Also the answer for an empty modality. Callers use it to tell that no record can be written.
    return FormaBradesco240::Nenhuma;
}

// Goes through all the checks even after a failure, so the user sees the item's faults together.
// The writer depends on it, because its refusal of an unknown modality would come only in the
// middle of the file.
void LeiauteBradescoCNAB240::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                                       const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    bool codigoBarrasRecusado = false;
    auto loga = [&](const QString& mensagem) {
        // Remembers whether the bar code message has been logged, by comparing the text. The last
        // check needs this to avoid a second complaint about the same bar code.
        codigoBarrasRecusado = codigoBarrasRecusado || mensagem == MsgCodigoBarras;
        registra(mensagem, titulo, fornecedor);
    };

    // Must run before the bar code check at the end, since it may set codigoBarrasRecusado. The
    // list holds the transfer modalities of this layout.
    ChecaContaBoletoBradesco(item, {"03", "41", "43", "44"}, loga);
    const QString m = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));

    // An item that would get no record is refused here, so that a batch is never marked sent
    // for a file that lacks one of its items.
    if (Vazio(item, "FINALIDADE_DOC"))
        loga(MsgFinalidade);
    // An empty modality has already been reported by the shared check, so only a filled one is
    // reported here.
    if (!m.isEmpty() && FormaPagamentoBradesco240(m) == FormaBradesco240::Nenhuma)
        loga(msgModalidadeNaoGerada(m));

    // The writer calls the same function with the batch's payment date, so the amounts checked
    // follow the rule of the amounts written.
    const ValoresItem v = ValoresFebraban240(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today());
    // A DARF Simples whose rate cannot be worked out, or does not fit its seven digits.
    if (m == QLatin1String("18")) {
        // Returns the message to log, or an empty text when the rate can be written. Its base is
        // the nominal value, not the amount paid.
        const QString recusa = ChecaDarfSimples(item, v.nominal, 7);
        if (!recusa.isEmpty())
            loga(recusa);
    }
    checaValoresNegativos(item, v, m, loga);
    // Checks the 44 digits that the writer will build from the same item and the same original due
    // date. It is skipped when the parts were already found missing, as nothing new could be
    // learned from them.
    if (FormaPagamentoBradesco240(m) == FormaBradesco240::Boleto && !codigoBarrasRecusado)
        ChecaCodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")), loga);
}

// Every amount the item's records would carry, by its modality.
void LeiauteBradescoCNAB240::checaValoresNegativos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade,
                                                   const std::function<void(const QString&)>& loga)
{
    // Turns the form into the set of amounts to test. An item without a form has no records, hence
    // no amounts, and its modality has been logged by the caller.
    switch (FormaPagamentoBradesco240(modalidade)) {
    case FormaBradesco240::Nenhuma:
        break;
    case FormaBradesco240::Credito:
        ChecaValoresNegativos240(item, v, Valores240::Credito, modalidade, loga);
        break;
    case FormaBradesco240::Pix:
        ChecaValoresNegativos240(item, v, Valores240::Pix, modalidade, loga);
        break;
    case FormaBradesco240::Boleto:
        ChecaValoresNegativos240(item, v, Valores240::Boleto, modalidade, loga);
        break;
    case FormaBradesco240::CodigoBarras:
        ChecaValoresNegativos240(item, v, Valores240::CodigoBarras, modalidade, loga);
        break;
    case FormaBradesco240::Tributo:
        ChecaValoresNegativos240(item, v, Valores240::Tributo, modalidade, loga);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Supplies the bank's records to the common 240-column writer, which receives 237 as the bank
// code. What it adds to the state is the form of the current lote.
class EscritaBradesco240 : public EscritaFebraban240 {
public:
    EscritaBradesco240(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
        : EscritaFebraban240(fonte, saida, totais, QStringLiteral("237"))
    {
    }

private:
    void headerArquivo() override
    {
        Registro r(bradesco240::HeaderArquivo());
        r.texto("BANCO", banco_);
        // The agreement code goes in whole here; the lote header uses a shortened one.
        empresa(r, parametro_.texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO")));
        // Date and time come from the same agora_. The PIX mark is written only when the batch is
        // flagged as PIX; otherwise the field gets an empty text.
        r.data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", pagamento_.texto(QStringLiteral("NUMERO_PAGAMENTO")))
            .texto("PIX", pagamento_.inteiro(QStringLiteral("REMESSA_PIX")) == 1 ? QStringLiteral("PIX") : QString());
        grava(r.linha(), true);
    }

    void headerLote() override
    {
        // Set before anything else: the version in this header and every item of the lote depend
        // on it. Skipping it would write the items in the form of the previous lote.
        forma_ = FormaPagamentoBradesco240(lote_->modalidade);
        Registro r(bradesco240::HeaderLote());
        r.texto("BANCO", banco_)
            .texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade)
            .texto("VERSAO_LEIAUTE", versaoLote(forma_));
        // Only the first nine characters of the agreement go into the lote header: "123456789012"
        // becomes "123456789".
        empresa(r, parametro_.texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO")).left(9));
        enderecoEmpresa(r);
        grava(r.linha(), true);
    }

    // Writes all the segments of one item in the order the case lists them. The form belongs to
    // the lote, so the item's own modality is not consulted here.
    void escreveItem(const LinhaRemessa& item) override
    {
        const ValoresItem v = ValoresFebraban240(item, dataPagamento_, agora_.date());
        switch (forma_) {
        case FormaBradesco240::Credito:
            segmentoA(item, v);
            segmentoB(bradesco240::SegmentoB(), item, v);
            break;
        case FormaBradesco240::Pix:
            segmentoA(item, v);
            segmentoBPix(item);
            // A PIX payment has no bar code, so 44 zeros fill its columns. The item takes four
            // records in all: A, B, J and J-52.
            segmentoJ(bradesco240::SegmentoJ(), item, v, QString(44, u'0'));
            segmentoJ52Pix(item);
            break;
        case FormaBradesco240::Boleto:
            // The bar code is rebuilt from the original due date, the same date used when it was
            // checked, so a changed due date does not alter it.
            segmentoJ(bradesco240::SegmentoJ(), item, v, CodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))));
            segmentoJ52(bradesco240::SegmentoJ52(), item);
            break;
        case FormaBradesco240::CodigoBarras:
            segmentoO(bradesco240::SegmentoO(), item, v);
            // The complement follows its segment O directly and is written only for items flagged
            // as FGTS; other bills have one record.
            if (item.inteiro(QStringLiteral("PAGAMENTO_FGTS")) == 1)
                segmentoW(item);
            break;
        case FormaBradesco240::Tributo:
            segmentoN(bradesco240::SegmentoN(lote_->modalidade), item, v);
            break;
        case FormaBradesco240::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
        }
        // Added once for each item, not for each record: a PIX item of 100.00 writes four records
        // and adds 10000 cents.
        valorLote_ += v.bruto;
    }

    bool pix() const { return forma_ == FormaBradesco240::Pix; }
    // Modality 47 pays by QR code and 45 by key; both have the Pix form. The difference decides
    // which fields of segments B and J-52 are filled.
    bool qrCode() const { return lote_->modalidade.trimmed() == QLatin1String("47"); }

    // The order of the tests decides the result. PIX comes first, so it gives 009 even when the
    // payee's bank is 237. Then bank 237 gives 000 for any transfer: modality 41 yields 000 there
    // and 018 at another bank.
    QString camara(const LinhaRemessa& item) const
    {
        const QString m = lote_->modalidade.trimmed();
        if (pix())
            return QStringLiteral("009");
        if (item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 237)
            return QStringLiteral("000");
        if (m == QLatin1String("03"))
            return QStringLiteral("700");
        if (EhUma(m, {"41", "43", "44"}))
            return QStringLiteral("018");
        return QStringLiteral("000");
    }

    void segmentoA(const LinhaRemessa& item, const ValoresItem& v)
    {
        const QString m = lote_->modalidade.trimmed();
        Registro r = detalhe(bradesco240::SegmentoA());
        r.texto("CAMARA", camara(item));
        if (pix()) {
            // The payee of a PIX is found by key or QR code, so the bank, branch and account
            // columns are left blank even if the item has them.
            r.branco("CODIGO_BANCO_FORNECEDOR").branco("CODIGO_AGENCIA_FORNECEDOR").branco("DIGITO_AGENCIA_FORNECEDOR")
                .branco("CONTA_CORRENTE").branco("DIGITO_CONTA").branco("DIGITO_CONTA_2");
        } else {
            // The digit is split over two columns: "12" gives "1" and "2", while "7" gives "7" and
            // an empty second one, because taking text past the end yields an empty string.
            const QString digito = item.textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
            r.texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                .texto("CODIGO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")))
                .texto("DIGITO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")))
                .texto("CONTA_CORRENTE", item.texto(QStringLiteral("CONTA_CORRENTE")))
                .texto("DIGITO_CONTA", digito.left(1))
                .texto("DIGITO_CONTA_2", digito.mid(1, 1));
        }
        r.texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("SEU_NUMERO", SeuNumero(item))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("INFORMACAO_PIX", pix() ? item.texto(QStringLiteral("INFORMACAO_PIX")) : QString());
        // Both purpose fields read the item's FINALIDADE_DOC column. Modality 03 puts it in the
        // two-digit field and 41, 43 and 44 in the five-digit one; the other modalities leave both
        // blank.
        if (m == QLatin1String("03"))
            r.texto("FINALIDADE_DOC", item.texto(QStringLiteral("FINALIDADE_DOC")));
        else
            r.branco("FINALIDADE_DOC");
        if (EhUma(m, {"41", "43", "44"}))
            r.texto("FINALIDADE_TED", item.texto(QStringLiteral("FINALIDADE_DOC")));
        else
            r.branco("FINALIDADE_TED");
        if (EhUma(m, {"03", "41", "43", "44"})) {
            const QString tipo = item.textoAparado(QStringLiteral("TIPO_CONTA_TITULO_PAGAR"));
            // Account kinds 02 and 12 give PP; any other value, an empty one included, gives CC.
            r.texto("TIPO_CONTA", EhUma(tipo, {"02", "12"}) ? QStringLiteral("PP") : QStringLiteral("CC"));
        } else {
            r.branco("TIPO_CONTA");
        }
        grava(r.linha(), false);
    }

    // Positions 15-62 of both forms of segment B; `endereco` is the text of 33-62.
    void favorecido(Registro& r, const LinhaRemessa& item, const QString& tipoChave, const QString& endereco,
                    const char* campo33 = "ENDERECO_FORNECEDOR")
    {
        // `campo33` must be the name under which the layout of `r` declares columns 33-62, so the
        // caller has to choose the layout and the name together.
        r.texto("TIPO_CHAVE", tipoChave)
            .texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(item.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))))
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"))
            .texto(campo33, endereco);
    }

    static QString enderecoFornecedor(const LinhaRemessa& item)
    {
        // The preparation happens here because the layout applies no steps to that field. The text
        // is also limited to the thirty columns available.
        return AplicaPassos(item.texto(QStringLiteral("ENDERECO_FORNECEDOR")), SCM, 30);
    }

    void segmentoBPix(const LinhaRemessa& item)
    {
        // Layout and field name are chosen by the same test, here and just below. Mixing them
        // would address a field that the layout does not have.
        Registro r = detalhe(qrCode() ? bradesco240::SegmentoBPixQrCode() : bradesco240::SegmentoBPix());
        if (qrCode())
            favorecido(r, item, item.texto(QStringLiteral("TIPO_CHAVE")), item.texto(QStringLiteral("PIX_QRCODE")), "PIX_QRCODE");
        else
            favorecido(r, item, item.texto(QStringLiteral("TIPO_CHAVE")), enderecoFornecedor(item));
        // Written for both kinds of PIX, so the key appears in this segment even when the payment
        // is by QR code.
        r.texto("INFORMACAO_PIX", item.texto(QStringLiteral("INFORMACAO_PIX")))
            .texto("CHAVE_PIX", item.texto(QStringLiteral("CHAVE_PIX")));
        grava(r.linha(), false);
    }

    void segmentoJ52Pix(const LinhaRemessa& item)
    {
        Registro r = detalhe(bradesco240::SegmentoJ52Pix());
        PartesSegmentoJ52(r, item, false);
        // Filled only for a QR code payment. With modality 45 both fields are empty and the key
        // goes out in segment B alone.
        r.texto("PIX_QRCODE", qrCode() ? item.texto(QStringLiteral("PIX_QRCODE")) : QString())
            .texto("CHAVE_PIX", qrCode() ? item.texto(QStringLiteral("CHAVE_PIX")) : QString());
        grava(r.linha(), false);
    }

    // The FGTS complement of a barcode bill.
    void segmentoW(const LinhaRemessa& item)
    {
        Registro r = detalhe(bradesco240::SegmentoW());
        // The taxpayer's number is reduced to letters and digits before it is set; the other
        // values go in as the item holds them.
        r.texto("CODIGO_RECEITA_TRIBUTO", item.texto(QStringLiteral("CODIGO_RECEITA_TRIBUTO")))
            .texto("TIPO_CONTRIBUINTE", item.texto(QStringLiteral("TIPO_CONTRIBUINTE")))
            .texto("ID_CONTRIBUINTE", SomenteLetrasDigitos(item.texto(QStringLiteral("ID_CONTRIBUINTE"))))
            .texto("ID_FGTS", item.texto(QStringLiteral("ID_FGTS")))
            .texto("NUMERO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("NUMERO_LACRE_CONECT_SOCIAL")))
            .texto("DIGITO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("DIGITO_LACRE_CONECT_SOCIAL")));
        grava(r.linha(), false);
    }

    // The qualified call is needed: this override hides the base method of the same name that
    // takes a layout. The bank's part is only the layout, and the base fills it.
    void trailerLote() override { EscritaFebraban240::trailerLote(bradesco240::TrailerLote()); }
    void trailerArquivo(int quantidadeLotes) override
    {
        // Hands the count of lotes to the base together with the bank's layout.
        EscritaFebraban240::trailerArquivo(bradesco240::TrailerArquivo(), quantidadeLotes);
    }

    // Form of the lote being written. It means nothing until the first lote header, and an item
    // written before that would raise the exception in escreveItem.
    FormaBradesco240 forma_ = FormaBradesco240::Nenhuma;
};

} // namespace

// The base class's escreve drives the writing and calls back the overrides above. The writer is
// temporary, so no form or total survives from one file to the next.
void LeiauteBradescoCNAB240::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    EscritaBradesco240(fonte, saida, totais).escreve();
}

void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // Lives on this stack frame for the whole job, which holds it by reference.
    LeiauteBradescoCNAB240 leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

} // namespace quira::payments
