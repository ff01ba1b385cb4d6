/*
 * Writes the Safra payment file as a flat run of 400-column records: a header, one detail per item
 * and a trailer. The functions in the safra namespace hold the column layouts and the small
 * conversions, and both the check and the writer take an item's amounts from safra::Valores, so
 * they apply one rule. For each item the modality gives the form, the form gives the layout, and a
 * switch fills the columns beyond the shared ones. Record numbers and boleto totals build up
 * during writing, so the header must come first and the trailer last.
 */
#include "module/payments/U_GeraPagamentoEletronicoSafra.h"

#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <stdexcept>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// Fills the 13 columns at 348 in the credit and cheque records, where the boleto record has its
// additions.
const char* const Zeros13 = "0000000000000";
// Fills columns 248-263 in the same two records; the boleto splits those 16 columns into a
// 3-column bank and a 13-column deduction.
const char* const Zeros16 = "0000000000000000";

// Copies the parts one after another in the order given. Callers list them by ascending column:
// the shared start up to 142, the form's own middle, then the shared end from 264. The boleto
// passes only two parts, because its own fields run on to 400.
std::vector<Campo> junta(std::initializer_list<std::vector<Campo>> partes)
{
    std::vector<Campo> campos;
    for (const std::vector<Campo>& parte : partes)
        campos.insert(campos.end(), parte.begin(), parte.end());
    return campos;
}

// Positions 1-142, the same for every form.
std::vector<Campo> inicioDetalhe()
{
    // Each start is the previous start plus the previous width. The last field begins at 140 and
    // is 3 wide, so the form's own fields have to begin at 143; a width changed here moves every
    // column after it in all three detail layouts.
    return {
        {"TIPO_REGISTRO", 1, 1, F::Fixo, {}, "1"},
        {"TIPO_INSCRICAO_EMPRESA", 2, 2, F::Numerico},
        {"CNPJ_EMPRESA", 4, 14, F::Numerico, C},
        {"IDENTIFICACAO_EMPRESA", 18, 8, F::Numerico, C},
        {"BRANCOS_26", 26, 3, F::Fixo},
        {"CODIGO_AGENCIA", 29, 7, F::Numerico, C},
        {"BRANCOS_36", 36, 2, F::Fixo},
        {"IDENTIFICACAO_ITEM", 38, 25, F::Alfanumerico},
        {"INSCRICAO_FAVORECIDO", 63, 14, F::Numerico, C},
        {"TIPO_DOCUMENTO", 77, 3, F::Alfanumerico, MS},
        {"NUMERO_TITULO", 80, 10, F::Alfanumerico},
        {"LITERAL_90", 90, 1, F::Fixo, {}, "1"},
        {"BRANCOS_91", 91, 16, F::Fixo},
        {"TIPO_PESSOA", 107, 1, F::Alfanumerico},
        {"LITERAL_108", 108, 1, F::Fixo, {}, "C"},
        {"INDICATIVO_FORMA_PAGAMENTO", 109, 2, F::Numerico},
        {"SEQUENCIAL_TITULO_PAGAR", 111, 10, F::Numerico},
        {"DATA_VENCIMENTO", 121, 6, F::Alfanumerico},
        {"VALOR_PAGAMENTO", 127, 13, F::Valor},
        {"MODALIDADE_PAGAMENTO", 140, 3, F::Alfanumerico, C},
    };
}

// Positions 264-400 after the favoured party's name, the same for every form but the boleto's.
std::vector<Campo> fimDetalhe(bool digitoAgencia)
{
    // These fields cover 264 to 383 in both variants; only the stretch from 384 to 394 depends on
    // the flag.
    std::vector<Campo> campos = {
        {"RAZAO_SOCIAL_FAVORECIDO", 264, 30, F::Alfanumerico, CMS},
        {"BRANCOS_294", 294, 54, F::Fixo},
        {"ZEROS_348", 348, 13, F::Fixo, {}, Zeros13},
        {"DATA_PAGAMENTO", 361, 6, F::Alfanumerico},
        {"VALOR_BRUTO", 367, 13, F::Valor},
        {"MOEDA", 380, 4, F::Fixo, {}, "R$  "},
    };
    // Both branches must fill the same 11 columns, or SEQUENCIA would no longer start at 395: 8
    // blanks, 1 digit and 2 blanks with the branch digit, 11 blanks without it.
    if (digitoAgencia) {
        campos.push_back({"BRANCOS_384", 384, 8, F::Fixo});
        campos.push_back({"DIGITO_AGENCIA_FORNECEDOR", 392, 1, F::Alfanumerico, C});
        campos.push_back({"BRANCOS_393", 393, 2, F::Fixo});
    } else {
        campos.push_back({"BRANCOS_384", 384, 11, F::Fixo});
    }
    campos.push_back({"SEQUENCIA", 395, 6, F::Numerico});
    return campos;
}

std::int64_t centavosDe(const LinhaRemessa& linha, const char* coluna)
{
    return centavos(linha.numero(QLatin1String(coluna)));
}

} // namespace

// Tests whether the code is a substring of each list, with case respected. "DOC" is found in the
// first list and gives Credito, "CHQ" only in the second and gives Cheque, and "COB" in neither,
// which leaves Cobranca.
FormaSafra FormaPagamentoSafra(const QString& modalidade)
{
    const QString m = modalidade.trimmed();
    // An empty string is contained in every string, so without this test a missing code would
    // match the first list and become a credit.
    if (m.isEmpty())
        return FormaSafra::Cobranca;
    if (QStringLiteral("CC, DOC, TED").contains(m))
        return FormaSafra::Credito;
    // The credit codes in this list have already returned above, so what it adds is "CHQ".
    if (QStringLiteral("CC, DOC, TED, CHQ").contains(m))
        return FormaSafra::Cheque;
    return FormaSafra::Cobranca;
}

namespace safra {

// The layout is a function-local static: built on the first call, then shared by reference for the
// rest of the run. The record number is the constant "000001" because the header is the first
// record of the file, and the writer starts its counter to agree with it.
const LeiauteRegistro& Header()
{
    static const LeiauteRegistro l(QStringLiteral("Safra header"), 400, {
        {"IDENTIFICACAO", 1, 26, F::Fixo, {}, "01REMESSA11PAGTOS FORNECED"},
        {"IDENTIFICACAO_EMPRESA", 27, 8, F::Numerico, C},
        {"LITERAL_35", 35, 1, F::Fixo, {}, "S"},
        {"BRANCOS_36", 36, 2, F::Fixo},
        {"CODIGO_AGENCIA", 38, 7, F::Numerico, C},
        {"BRANCOS_45", 45, 2, F::Fixo},
        {"RAZAO_SOCIAL_EMPRESA", 47, 30, F::Alfanumerico, CMS},
        {"CODIGO_BANCO", 77, 3, F::Numerico, C},
        {"BANCO", 80, 15, F::Alfanumerico, CMS},
        {"DATA_GERACAO", 95, 6, F::Alfanumerico},
        {"BRANCOS_101", 101, 287, F::Fixo},
        {"LITERAL_388", 388, 1, F::Fixo, {}, "S"},
        {"NUMERO_PAGAMENTO", 389, 6, F::Numerico, C},
        {"SEQUENCIA", 395, 6, F::Fixo, {}, "000001"},
    });
    return l;
}

// The middle part covers 143 to 263 with the payee's bank, branch, account and ISPB.
// CODIGO_AGENCIA occurs twice in this record, at 29 from the shared start and at 186 here, and
// both belong to the paying company.
const LeiauteRegistro& DetalheCredito()
{
    static const LeiauteRegistro l(QStringLiteral("Safra detalhe (crédito em conta)"), 400, junta({
        inicioDetalhe(),
        {
            {"CODIGO_BANCO_FORNECEDOR", 143, 3, F::Numerico},
            {"CODIGO_AGENCIA_FORNECEDOR", 146, 7, F::Numerico, C},
            {"ZEROS_153", 153, 3, F::Fixo, {}, "000"},
            {"CONTA_CORRENTE", 156, 10, F::Numerico, C},
            {"BRANCOS_166", 166, 20, F::Fixo},
            {"CODIGO_AGENCIA", 186, 7, F::Numerico, C},
            {"BRANCOS_193", 193, 16, F::Fixo},
            {"CODIGO_ISPB", 209, 8, F::Numerico, C},
            {"BRANCOS_217", 217, 31, F::Fixo},
            {"ZEROS_248", 248, 16, F::Fixo, {}, Zeros16},
        },
        fimDetalhe(true),
    }));
    return l;
}

// A cheque needs no payee account, so the whole middle is constant: 23 + 20 + 7 + 55 + 16 = 121
// columns, exactly 143 to 263. The writer therefore has only the name, date and gross amount to
// add to the shared columns.
const LeiauteRegistro& DetalheCheque()
{
    static const LeiauteRegistro l(QStringLiteral("Safra detalhe (cheque administrativo)"), 400, junta({
        inicioDetalhe(),
        {
            {"ZEROS_143", 143, 23, F::Fixo, {}, "00000000000000000000000"},
            {"BRANCOS_166", 166, 20, F::Fixo},
            {"ZEROS_186", 186, 7, F::Fixo, {}, "0000000"},
            {"BRANCOS_193", 193, 55, F::Fixo},
            {"ZEROS_248", 248, 16, F::Fixo, {}, Zeros16},
        },
        fimDetalhe(false),
    }));
    return l;
}

// The shared end does not fit here, since the barcode takes 304-347 and the additions 348-360,
// where the other forms have blanks and zeros. The fields from 361 on repeat those of the cheque's
// ending and must be kept in step with them by hand.
const LeiauteRegistro& DetalheCobranca()
{
    static const LeiauteRegistro l(QStringLiteral("Safra detalhe (cobrança)"), 400, junta({
        inicioDetalhe(),
        {
            {"CODIGO_BANCO_FORNECEDOR", 143, 3, F::Numerico, C},
            {"ZEROS_146", 146, 20, F::Fixo, {}, "00000000000000000000"},
            {"BRANCOS_166", 166, 20, F::Fixo},
            {"CODIGO_AGENCIA", 186, 7, F::Numerico, C},
            {"NOSSO_NUMERO", 193, 16, F::Numerico},
            {"BRANCOS_209", 209, 39, F::Fixo},
            {"BANCO_BOLETO", 248, 3, F::Numerico},
            {"DEDUCOES", 251, 13, F::Valor},
            {"RAZAO_SOCIAL_FAVORECIDO", 264, 30, F::Alfanumerico, CMS},
            {"BRANCOS_294", 294, 10, F::Fixo},
            {"CODIGO_BARRA_BOLETO", 304, 44, F::Numerico, C},
            {"ACRESCIMOS", 348, 13, F::Valor},
            {"DATA_PAGAMENTO", 361, 6, F::Alfanumerico},
            {"VALOR_BRUTO", 367, 13, F::Valor},
            {"MOEDA", 380, 4, F::Fixo, {}, "R$  "},
            {"BRANCOS_384", 384, 11, F::Fixo},
            {"SEQUENCIA", 395, 6, F::Numerico},
        },
    }));
    return l;
}

// The totals are 15 columns wide against 13 in the details, which leaves room for the sum of many
// items. The grand total stands twice, at 125 and at 365, under two names so that each can be set
// separately.
const LeiauteRegistro& Trailer()
{
    static const LeiauteRegistro l(QStringLiteral("Safra trailer"), 400, {
        {"TIPO_REGISTRO", 1, 1, F::Fixo, {}, "9"},
        {"BRANCOS_2", 2, 123, F::Fixo},
        {"VALOR_TOTAL", 125, 15, F::Valor},
        {"BRANCOS_140", 140, 109, F::Fixo},
        {"ACRESCIMOS", 249, 15, F::Valor},
        {"BRANCOS_264", 264, 82, F::Fixo},
        {"DEDUCOES", 346, 15, F::Valor},
        {"BRANCOS_361", 361, 4, F::Fixo},
        {"VALOR_TOTAL_2", 365, 15, F::Valor},
        {"BRANCOS_380", 380, 15, F::Fixo},
        {"SEQUENCIA", 395, 6, F::Numerico},
    });
    return l;
}

// Starts from the shared two-part calculation, which for Safra allows the daily discount of a
// title without an abatement up to the due date, and then overrides the result for one kind of
// boleto.
ValoresItem Valores(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje)
{
    ValoresItem v = CalculaValoresDuasPartes(item, dataPagamento, hoje, DescontoDiarioSemAbatimento::AteOVencimento);
    const QString modalidade = item.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // A boleto paid by its barcode without a document value already carries what is due.
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D")
        && (modalidade == QLatin1String("COB") || modalidade == QLatin1String("CAB"))
        && item.numero(QStringLiteral("VALOR_DOCUMENTO")) == 0) {
        // With no document value there is nothing to split the gross amount into. A gross of 15000
        // centavos gives a nominal of 15000 with no additions or deductions, so the record's two
        // amounts agree and the item adds nothing to those totals in the trailer.
        v.acrescimos = 0;
        v.deducoes = 0;
        v.nominal = v.bruto;
    }
    return v;
}

// The cut comes before the removals, so characters past the tenth never move up into the freed
// places: "123456-78/90" is cut to "123456-78/" and ends as "12345678". A second dash or slash
// stays.
QString NumeroTitulo(const QString& numero)
{
    QString n = numero.left(10);
    const qsizetype traco = n.indexOf(QLatin1Char('-'));
    if (traco >= 0)
        n.remove(traco, 1);
    const qsizetype barra = n.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        n.remove(barra, 1);
    return n;
}

// Index 15 is the 16th character. A 20-character number ending in "12345" yields
// "0000000000012345"; one of 15 characters or fewer has nothing left after the skip and becomes
// all zeros.
QString NossoNumero(const QString& nossoNumero)
{
    return CompletaZerosEsquerda(nossoNumero.mid(15), 16);
}

// 5 March 2024 becomes "050324". The century is dropped by the remainder of 100, and each part is
// padded to two digits so the result is 6 characters for the 6-column date fields.
QString DataCurta(const QDate& data)
{
    if (!data.isValid())
        return QStringLiteral("000000");
    return QStringLiteral("%1%2%3")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year() % 100, 2, 10, QLatin1Char('0'));
}

} // namespace safra

// Reports problems through the callback instead of throwing, so one item can yield several
// messages and the remaining checks still run.
void LeiauteSafra::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento, const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    // Binds the title and supplier numbers once, so that every message, including those raised
    // inside the shared check, points to the same item.
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    // On transfers too: a transfer without its code would be written as a boleto payment.
    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (modalidade.isEmpty())
        loga(MsgModalidade);

    // Uses the same calculation as the writer but with today's date at the time of checking. A
    // file written on a later day may compute other discounts or additions.
    const ValoresItem v = safra::Valores(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today());
    // The boleto record carries all four amounts. The credit and cheque records carry only the
    // gross one, so a negative value among the others would not reach the file and is not
    // examined.
    if (FormaPagamentoSafra(modalidade) == FormaSafra::Cobranca)
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, v.acrescimos}, loga);
    else
        ChecaValoresNegativos(item, {v.bruto}, loga);
}

namespace {

// Holds the state of one file: the record counter and the boleto totals, besides what the base
// class supplies. It runs its own loop over the items in place of the base's division into lotes.
class EscritaSafra : public EscritaRemessa {
public:
    EscritaSafra(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais) {}

    // Header, every item of the batch in the order of the item query, trailer: no lotes.
    void escreveArquivo()
    {
        // The order matters: the header sets the counter, each item advances it, and the trailer
        // uses the final counter and totals. A batch without items still yields a header numbered
        // 1 and a trailer numbered 2.
        headerArquivo();
        fonte_.abreItens();
        for (; !fonte_.fimItens(); fonte_.proximoItem())
            escreveItem(fonte_.item());
        trailerArquivo(0);
    }

private:
    // Takes the company and bank data from the parameter row and the number from the payment row.
    // The generation date comes from agora_, the same moment that escreveItem uses for the
    // amounts.
    void headerArquivo() override
    {
        const LinhaRemessa& p = parametro_;
        Registro r(safra::Header());
        r.texto("IDENTIFICACAO_EMPRESA", p.texto(QStringLiteral("IDENTIFICACAO_EMPRESA")))
            .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")))
            .texto("CODIGO_BANCO", p.texto(QStringLiteral("CODIGO_BANCO")))
            .texto("BANCO", p.texto(QStringLiteral("BANCO")))
            .texto("DATA_GERACAO", safra::DataCurta(agora_.date()))
            .texto("NUMERO_PAGAMENTO", pagamento_.texto(QStringLiteral("NUMERO_PAGAMENTO")));
        grava(r.linha(), true);
        // Agrees with the constant "000001" in the header layout; the first item then becomes
        // record 2.
        sequencia_ = 1;
    }

    // Required by the base class, but escreveArquivo does not call it. Reaching it means the
    // writer was started through the lote-based path, which is a programming error.
    void escreveLote() override { throw std::logic_error("the Safra file has no lotes"); }

    // Composes one detail record: first the columns common to the three forms, then those of the
    // item's form, and last the number and the totals.
    void escreveItem(const LinhaRemessa& item)
    {
        ++sequencia_;
        const ValoresItem v = safra::Valores(item, dataPagamento_, agora_.date());
        const QString modalidade = item.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
        const FormaSafra forma = FormaPagamentoSafra(modalidade);
        // A null favoured-party name means the supplier itself is paid. The document, the name
        // and, for credits, the person type must all follow this one flag, or the record would mix
        // two parties.
        const bool semFavorecido = item.nulo(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
        const LinhaRemessa& p = parametro_;

        // This choice and the switch below must stay paired, since each branch sets fields by name
        // and some, such as CODIGO_ISPB or NOSSO_NUMERO, exist in only one layout.
        const LeiauteRegistro& leiaute = forma == FormaSafra::Credito  ? safra::DetalheCredito()
                                         : forma == FormaSafra::Cheque ? safra::DetalheCheque()
                                                                       : safra::DetalheCobranca();
        Registro r(leiaute);
        // Only a credit states the kind of person; cheque and boleto leave column 107 blank.
        QString tipoPessoa = QStringLiteral(" ");
        if (forma == FormaSafra::Credito)
            tipoPessoa = TipoInscricao(item.texto(semFavorecido ? QStringLiteral("TIPO_PESSOA")
                                                                : QStringLiteral("TIPO_PESSOA_FAVORECIDO")));
        // The item's identification is its type followed by its number padded to 24: type "D" and
        // number 123 give "D", 21 zeros and "123", which fills the 25 columns. The payment amount
        // at 127 is the nominal value for a boleto and the gross value otherwise.
        r.texto("TIPO_INSCRICAO_EMPRESA", p.texto(QStringLiteral("TIPO_INSCRICAO_EMPRESA")))
            .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
            .texto("IDENTIFICACAO_EMPRESA", p.texto(QStringLiteral("IDENTIFICACAO_EMPRESA")))
            .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
            .texto("IDENTIFICACAO_ITEM", item.textoAparado(QStringLiteral("TIPO"))
                                             + CompletaZerosEsquerda(item.textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")), 24))
            // The party's CNPJ or CPF, its digits: the query's rebuilt forms (CPF_FORNECEDOR, CPF_FAVORECIDO)
            // run to 15 characters, and cut to 14 they would drop a check digit and shift the rest.
            .texto("INSCRICAO_FAVORECIDO", DigitosDe(item, semFavorecido ? "CGC_FORNECEDOR" : "CNPJ_FAVORECIDO"))
            .texto("TIPO_DOCUMENTO", item.texto(QStringLiteral("TIPO_DOCUMENTO")))
            .texto("NUMERO_TITULO", safra::NumeroTitulo(item.texto(QStringLiteral("NUMERO_TITULO"))))
            .texto("TIPO_PESSOA", tipoPessoa)
            .texto("INDICATIVO_FORMA_PAGAMENTO", item.texto(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")))
            .texto("SEQUENCIAL_TITULO_PAGAR", item.texto(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")))
            .texto("DATA_VENCIMENTO", safra::DataCurta(item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))))
            .valor("VALOR_PAGAMENTO", forma == FormaSafra::Cobranca ? v.nominal : v.bruto)
            .texto("MODALIDADE_PAGAMENTO", modalidade);

        const QString nome = item.texto(semFavorecido ? QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")
                                                      : QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
        // The date written is the item's own, while the amounts above were computed for the
        // batch's payment date.
        const QString data = safra::DataCurta(item.data(QStringLiteral("DATA_PAGAMENTO_SEM_FORMATO")));
        switch (forma) {
        case FormaSafra::Credito:
            r.texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                .texto("CODIGO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")))
                .texto("CONTA_CORRENTE", item.texto(QStringLiteral("CONTA_CORRENTE")))
                .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
                .texto("CODIGO_ISPB", item.texto(QStringLiteral("CODIGO_ISPB")))
                .texto("RAZAO_SOCIAL_FAVORECIDO", nome)
                .texto("DATA_PAGAMENTO", data)
                .valor("VALOR_BRUTO", v.bruto)
                .texto("DIGITO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")));
            break;
        case FormaSafra::Cheque:
            r.texto("RAZAO_SOCIAL_FAVORECIDO", nome).texto("DATA_PAGAMENTO", data).valor("VALOR_BRUTO", v.bruto);
            break;
        case FormaSafra::Cobranca: {
            // The one bank code goes to two places in the boleto record, columns 143 and 248.
            const QString bancoBoleto = item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            r.texto("CODIGO_BANCO_FORNECEDOR", bancoBoleto)
                .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
                .texto("NOSSO_NUMERO", safra::NossoNumero(item.texto(QStringLiteral("NOSSO_NUMERO"))))
                .texto("BANCO_BOLETO", bancoBoleto)
                .valor("DEDUCOES", v.deducoes)
                .texto("RAZAO_SOCIAL_FAVORECIDO", nome)
                .texto("CODIGO_BARRA_BOLETO", item.texto(QStringLiteral("CODIGO_BARRA_BOLETO")))
                .valor("ACRESCIMOS", v.acrescimos)
                .texto("DATA_PAGAMENTO", data)
                .valor("VALOR_BRUTO", v.bruto);
            // Summed only here because only the boleto record has columns for these amounts; the
            // trailer's totals thus equal the sum of what the details show.
            acrescimos_ += v.acrescimos;
            deducoes_ += v.deducoes;
            break;
        }
        }
        r.texto("SEQUENCIA", QString::number(sequencia_));
        // Adds the query's gross column in currency units, not the computed centavos, so the
        // trailer's total rests on VALOR_BRUTO as the query returned it.
        totais_.valorGerado += item.numero(QStringLiteral("VALOR_BRUTO"));
        grava(r.linha(), false);
    }

    // The lote count is ignored. The trailer counts itself, so three items give the header 1, the
    // items 2 to 4 and the trailer 5.
    void trailerArquivo(int) override
    {
        ++sequencia_;
        // The running total is turned into centavos once, after the last item, and the same figure
        // fills both total fields.
        const std::int64_t total = centavos(totais_.valorGerado);
        Registro r(safra::Trailer());
        r.valor("VALOR_TOTAL", total)
            .valor("ACRESCIMOS", acrescimos_)
            .valor("DEDUCOES", deducoes_)
            .valor("VALOR_TOTAL_2", total)
            .texto("SEQUENCIA", QString::number(sequencia_));
        grava(r.linha(), true);
    }

    // Number of the last record composed; zero until the header is written.
    int sequencia_ = 0;
    std::int64_t acrescimos_ = 0;   // of the boleto records
    std::int64_t deducoes_ = 0;
};

} // namespace

void LeiauteSafra::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // A fresh writer for each call, so the counter and the boleto totals start from zero for every
    // file.
    EscritaSafra(fonte, saida, totais).escreveArquivo();
}

} // namespace quira::payments
