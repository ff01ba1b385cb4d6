/*
 * Writes the Citibank payment file: one record of 600 columns per item, in query order, and then a
 * single trailer of 100 columns with the count and the total. There are no lotes and no file
 * header, so the writer runs its own loop in escreveArquivo and gives the base class's hooks
 * nothing to do. Each payment adds its amount to totais_.valorGerado, which the trailer reads, so
 * the trailer can only be built after the last item. checaItem reports unfit items beforehand.
 */
#include "module/payments/U_GeraPagamentoEletronicoCitiBank.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"

#include <stdexcept>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// "YYMMDD"; an empty date is zeros.
QString dataAAMMDD(const QDate& data)
{
    if (!data.isValid())
        return QStringLiteral("000000");
    // Each part is filled to two digits to keep the six columns: 5 March 2009 gives "090305".
    return QStringLiteral("%1%2%3")
        .arg(data.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

namespace citibank {

const LeiauteRegistro& Pagamento()
{
    // The fields follow one another without gaps, each starting where the one before ends, up to
    // 499 + 102 - 1 = 600. Changing a width means moving the start of every later field.
    static const LeiauteRegistro l(QStringLiteral("Citibank PAY"), 600, {
        {"TIPO_REGISTRO", 1, 6, F::Fixo, {}, "PAY076"},
        {"NUMERO_CONTA", 7, 10, F::Numerico, C},
        {"DATA_PAGAMENTO", 17, 6, F::Alfanumerico},
        {"CODIGO_COMPENSACAO", 23, 3, F::Numerico, C},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 26, 15, F::Numerico},
        {"NUMERO_REGISTRO", 41, 8, F::Numerico},
        {"CNPJ_FAVORECIDO", 49, 14, F::Numerico, C},
        {"MOEDA", 63, 3, F::Fixo, {}, "BRL"},
        {"BRANCOS_66", 66, 10, F::Fixo},
        {"VALOR_PAGAMENTO", 76, 15, F::Valor},
        {"ZEROS_91", 91, 6, F::Fixo, {}, "000000"},
        {"BRANCOS_97", 97, 60, F::Fixo},
        {"ZEROS_157", 157, 6, F::Fixo, {}, "000000"},
        {"TIPO_DOCUMENTO", 163, 2, F::Numerico},
        {"LITERAL_165", 165, 2, F::Fixo, {}, "01"},
        {"RAZAO_SOCIAL_FAVORECIDO", 167, 80, F::Alfanumerico, CMS},
        {"ENDERECO_FORNECEDOR", 247, 30, F::Alfanumerico, CMS},
        {"CIDADE_FORNECEDOR", 277, 15, F::Alfanumerico, CMS},
        {"UF_FORNECEDOR", 292, 2, F::Alfanumerico, CMS},
        {"CEP_FORNECEDOR", 294, 8, F::Numerico, C},
        {"ZEROS_302", 302, 11, F::Fixo, {}, "00000000000"},
        {"CODIGO_BANCO_FORNECEDOR", 313, 3, F::Numerico, C},
        {"CODIGO_AGENCIA_FORNECEDOR", 316, 4, F::Numerico, C},
        {"BRANCOS_320", 320, 4, F::Fixo},
        {"CONTA_CORRENTE", 324, 15, F::Numerico, C},
        {"BRANCO_339", 339, 1, F::Fixo},
        {"LITERAL_340", 340, 2, F::Fixo, {}, "01"},
        {"BRANCOS_342", 342, 47, F::Fixo},
        {"ZEROS_389", 389, 45, F::Fixo, {}, "000000000000000000000000000000000000000000000"},
        {"CONTA_CITIBANK", 434, 10, F::Numerico, C},
        {"INDICADOR_CITIBANK", 444, 2, F::Alfanumerico},
        {"CODIGO_FILIAL", 446, 3, F::Numerico, C},
        {"LINHA_DIGITAVEL_BOLETO", 449, 50, F::Numerico, C},
        {"BRANCOS_499", 499, 102, F::Fixo},
    });
    return l;
}

const LeiauteRegistro& Trailer()
{
    // Ends at 64 + 37 - 1 = 100, so the last line of the file is shorter than the payment lines.
    // The count is written twice, in 4-18 and in 49-63.
    static const LeiauteRegistro l(QStringLiteral("Citibank TRL"), 100, {
        {"TIPO_REGISTRO", 1, 3, F::Fixo, {}, "TRL"},
        {"QTD_PAGAMENTOS", 4, 15, F::Numerico, C},
        {"VALOR_TOTAL", 19, 15, F::Valor},
        {"ZEROS_34", 34, 15, F::Fixo, {}, "000000000000000"},
        {"QTD_PAGAMENTOS_2", 49, 15, F::Numerico, C},
        {"BRANCOS_64", 64, 37, F::Fixo},
    });
    return l;
}

} // namespace citibank

void LeiauteCitiBank::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento, const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    // The branch is demanded only when both conditions hold, type "D" and modality 073; other
    // items may go without one.
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D")
        && item.texto(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("073")
        && item.texto(QStringLiteral("CODIGO_FILIAL")).isEmpty())
        loga(MsgFilialDestino);
    if (item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO")).isEmpty())
        loga(MsgModalidade);

    // The record writes one amount, what the bank pays: VALOR_BRUTO.
    ChecaValoresNegativos(item, {centavos(item.numero(QStringLiteral("VALOR_BRUTO")))}, loga);
}

namespace {

// Uses the base class for the rows, the output and the totals, but must be started through
// escreveArquivo, since the lote hook throws.
class EscritaCitiBank : public EscritaRemessa {
public:
    EscritaCitiBank(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais) {}

    // The payment records in the order of the item query, then the trailer.
    void escreveArquivo()
    {
        // Opens the item query; the end test and the current item in the loop depend on it.
        fonte_.abreItens();
        int pagamentos = 0;
        // The trailer's count comes from the item rows, not from the local counter: each row
        // overwrites it and the last one read stands. The "0" remains only for a batch without
        // items, which still gets its trailer.
        QString quantidade = QStringLiteral("0");
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            const LinhaRemessa& item = fonte_.item();
            ++pagamentos;
            quantidade = item.texto(QStringLiteral("QTD_PAGAMENTOS"));
            // Numbering starts at 2, because the counter has already been raised: three items are
            // numbered 2, 3 and 4.
            pagamento(item, pagamentos + 1);
        }
        Registro r(citibank::Trailer());
        // The total is kept in currency units while the items are read and converted to cents only
        // here: 10.25 and 5.50 add up to 15.75, written as 1575.
        r.texto("QTD_PAGAMENTOS", quantidade)
            .valor("VALOR_TOTAL", centavos(totais_.valorGerado))
            .texto("QTD_PAGAMENTOS_2", quantidade);
        saida_.linha(r.linha());
        // The payment records; the trailer; the payment records and one, as the bank's checks count them.
        totais_.qtdeRegistros = pagamentos;
        // With three payments the three totals are 3, 1 and 4; with none they are 0, 1 and 1.
        totais_.qtdeRegistrosControle = 1;
        totais_.qtdeTitulosGerados = pagamentos + 1;
    }

private:
    // Left empty because this format has no header record, and escreveArquivo writes the trailer
    // itself.
    void headerArquivo() override {}
    // Reaching this means the lote-driven path was started by mistake, so it stops instead of
    // leaving a file without payments.
    void escreveLote() override { throw std::logic_error("the Citibank file has no lotes"); }
    void trailerArquivo(int) override {}

    void pagamento(const LinhaRemessa& item, int numeroRegistro)
    {
        // A payee at Citibank itself is paid into its account there, not through clearing.
        const bool naCitibank = item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("745");
        // The account goes to just one of two fields. For bank "745" it fills CONTA_CITIBANK with
        // indicator "01", while bank, agency and CONTA_CORRENTE are zeros. For any other bank
        // those three are filled, CONTA_CITIBANK is ten zeros and the indicator is "00".
        const QString conta = item.texto(QStringLiteral("CONTA_CORRENTE"));
        Registro r(citibank::Pagamento());
        // The paying account comes from the parameter row and the rest mostly from the item.
        // DigitosDe drops punctuation, so a CNPJ stored with its marks in 18 characters fits the
        // 14 columns.
        r.texto("NUMERO_CONTA", parametro_.texto(QStringLiteral("NUMERO_CONTA")))
            .texto("DATA_PAGAMENTO", dataAAMMDD(dataPagamento_))
            .texto("CODIGO_COMPENSACAO", item.texto(QStringLiteral("CODIGO_COMPENSACAO")))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            .texto("NUMERO_REGISTRO", QString::number(numeroRegistro))
            .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"))
            // The one amount of the record, the one the bank pays: what was approved.
            .valor("VALOR_PAGAMENTO", centavos(item.numero(QStringLiteral("VALOR_BRUTO"))))
            .texto("TIPO_DOCUMENTO", item.textoAparado(QStringLiteral("TIPO_DOCUMENTO")))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("ENDERECO_FORNECEDOR", item.texto(QStringLiteral("ENDERECO_FORNECEDOR")))
            .texto("CIDADE_FORNECEDOR", item.texto(QStringLiteral("CIDADE_FORNECEDOR")))
            .texto("UF_FORNECEDOR", item.texto(QStringLiteral("UF_FORNECEDOR")))
            .texto("CEP_FORNECEDOR", FormataNumero8(item.texto(QStringLiteral("CEP_FORNECEDOR"))))
            .texto("CODIGO_BANCO_FORNECEDOR", naCitibank ? QStringLiteral("000") : item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
            .texto("CODIGO_AGENCIA_FORNECEDOR",
                   naCitibank ? QStringLiteral("0000") : item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")))
            .texto("CONTA_CORRENTE", naCitibank ? QString(15, QLatin1Char('0')) : conta)
            .texto("CONTA_CITIBANK", naCitibank ? conta : QString(10, QLatin1Char('0')))
            .texto("INDICADOR_CITIBANK", naCitibank ? QStringLiteral("01") : QStringLiteral("00"))
            .texto("CODIGO_FILIAL", item.texto(QStringLiteral("CODIGO_FILIAL")))
            // A numeric field: a line stored with its dots and blanks (54 characters) would carry them, and
            // cut to 50 lose the end of the amount; its 47 digits are the line.
            .texto("LINHA_DIGITAVEL_BOLETO", DigitosDe(item, "LINHA_DIGITAVEL_BOLETO"));
        // Adds the same column that was written as VALOR_PAGAMENTO, which keeps the trailer's
        // total equal to the sum of the records.
        totais_.valorGerado += item.numero(QStringLiteral("VALOR_BRUTO"));
        saida_.linha(r.linha());
    }
};

} // namespace

void LeiauteCitiBank::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // Enters through escreveArquivo, the one path that writes this format, with a new writer for
    // each file.
    EscritaCitiBank(fonte, saida, totais).escreveArquivo();
}

} // namespace quira::payments
