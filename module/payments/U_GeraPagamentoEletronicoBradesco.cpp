/*
 * Declares the records of a 500-column payment file as lists of fields (name, first position,
 * width, format), checks each item of a batch against what those records need, and writes the
 * file. The modality and the payee's bank decide the form of an item's record. complementoDe turns
 * them into one choice that both the layout and the writer follow, so a new modality must be
 * fitted in both. The checks run over the batch before any writing, and the writer relies on them
 * for items it could not express. While writing, a line sequence and a total in cents pass from
 * header to items to trailer, so the records must be produced in that order.
 */
#include "module/payments/U_GeraPagamentoEletronicoBradesco.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// What the complementary information (374-413) holds, by modality.
enum class Complemento { Brancos, Instrucao, DocTed, Boleto31, Boleto30 };

// Compares the modality exactly as given, so callers trim it first. The bank matters only for
// modality 30: a 30 of another bank gives Boleto30, a 30 of Bradesco falls through to Brancos, and
// a 31 gives Boleto31 whatever the bank.
Complemento complementoDe(const QString& modalidade, bool boletoBradesco)
{
    if (modalidade == QLatin1String("02"))
        return Complemento::Instrucao;
    // The same three codes are passed to ChecaContaBoletoBradesco by checaItem. A code added here
    // alone would be written without its bank and account having been checked.
    if (EhUma(modalidade, {"03", "07", "08"}))
        return Complemento::DocTed;
    if (modalidade == QLatin1String("31"))
        return Complemento::Boleto31;
    if (modalidade == QLatin1String("30") && !boletoBradesco)
        return Complemento::Boleto30;
    // Also the result for an unknown or empty modality. Nothing is refused here; checaItem does
    // that before the file is written.
    return Complemento::Brancos;
}

// Builds the transaction record in three stretches: the fields common to every item (1-373), forty
// columns that depend on the modality (374-413), and a common tail (414-500). Each field starts
// where the one before ends, so changing a width means moving all that follow.
std::vector<Campo> transacao(Complemento complemento)
{
    // A Fixo field takes its text from this table, or blanks when none is given, and the writer
    // sets no value for it. VALOR_DOCUMENTO has only ten digits where the other amounts have
    // fifteen: in cents, that is at most 99,999,999.99.
    std::vector<Campo> campos = {
        {"TIPO_REGISTRO", 1, 1, F::Fixo, {}, "1"},
        {"TIPO_INSCRICAO", 2, 1, F::Numerico},
        {"INSCRICAO", 3, 15, F::Numerico},
        {"NOME", 18, 30, F::Alfanumerico, CMS},
        {"ENDERECO", 48, 40, F::Alfanumerico, SCM},
        {"CEP", 88, 8, F::Numerico},
        {"CODIGO_BANCO", 96, 3, F::Numerico},
        {"CODIGO_AGENCIA_FORNECEDOR", 99, 5, F::Numerico},
        {"DIGITO_AGENCIA_FORNECEDOR", 104, 1, F::Alfanumerico},
        {"CONTA_CORRENTE", 105, 13, F::Numerico},
        {"DIGITO_CONTA_CORRENTE", 118, 2, F::Alfanumerico},
        {"NUMERO_PAGAMENTO", 120, 16, F::Alfanumerico},
        {"CARTEIRA", 136, 3, F::Numerico},
        {"NOSSO_NUMERO", 139, 12, F::Numerico},
        {"BRANCOS_151", 151, 15, F::Fixo},
        {"DATA_VENCIMENTO", 166, 8, F::Numerico},
        {"DATA_EMISSAO", 174, 8, F::Numerico},
        {"DATA_DESCONTO", 182, 8, F::Numerico},
        {"ZERO_190", 190, 1, F::Fixo, {}, "0"},
        {"FATOR_VENCIMENTO", 191, 4, F::Numerico},
        {"VALOR_DOCUMENTO", 195, 10, F::Valor},
        {"VALOR_PAGAMENTO", 205, 15, F::Valor},
        {"VALOR_DESCONTO", 220, 15, F::Valor},
        {"VALOR_ACRESCIMO", 235, 15, F::Valor},
        {"TIPO_DOCUMENTO", 250, 2, F::Numerico},
        {"NUMERO_DOCUMENTO", 252, 10, F::Numerico, {Passo::SemAcentos}},
        {"BRANCOS_262", 262, 2, F::Fixo},
        {"MODALIDADE_PAGAMENTO", 264, 2, F::Numerico},
        {"DATA_PAGAMENTO", 266, 8, F::Numerico},
        {"BRANCOS_274", 274, 3, F::Fixo},
        {"SITUACAO_AGENDAMENTO", 277, 2, F::Fixo, {}, "01"},
        {"BRANCOS_279", 279, 10, F::Fixo},
        {"TIPO_MOVIMENTO", 289, 1, F::Numerico},
        {"CODIGO_MOVIMENTO", 290, 2, F::Fixo, {}, "00"},
        {"HORA_CONSULTA_SALDO", 292, 4, F::Alfanumerico},
        {"BRANCOS_296", 296, 78, F::Fixo},
    };
    // Each branch must fill exactly forty columns, because the tail starts at 414 whichever one
    // runs. DocTed, for example, adds 1 + 6 + 2 + 2 + 29 = 40.
    switch (complemento) {
    case Complemento::Brancos:
        campos.push_back({"BRANCOS_374", 374, 40, F::Fixo});
        break;
    case Complemento::Instrucao:
        campos.push_back({"INSTRUCAO", 374, 40, F::Alfanumerico, SCM});
        break;
    case Complemento::DocTed:
        // The first character of CAMPO_LIVRE: for a transfer it holds the DOC kind.
        campos.insert(campos.end(), {
            {"CAMPO_LIVRE", 374, 1, F::Alfanumerico, CSM},
            {"ZEROS_375", 375, 6, F::Fixo, {}, "000000"},
            {"FINALIDADE_DOC", 381, 2, F::Numerico},
            {"TIPO_CONTA_TITULO_PAGAR", 383, 2, F::Numerico},
            {"BRANCOS_385", 385, 29, F::Fixo},
        });
        break;
    // Here CAMPO_LIVRE takes 25 columns instead of the single one of DocTed. The columns after the
    // bar code digit also differ from Boleto30: an index code at 400, where Boleto30 has the
    // currency.
    case Complemento::Boleto31:
        campos.insert(campos.end(), {
            {"CAMPO_LIVRE", 374, 25, F::Alfanumerico, CM},
            {"DIGITO_CODIGO_BARRA", 399, 1, F::Alfanumerico, C},
            {"CODIGO_INDICE", 400, 1, F::Alfanumerico, C},
            {"BRANCOS_401", 401, 13, F::Fixo},
        });
        break;
    case Complemento::Boleto30:
        campos.insert(campos.end(), {
            {"CAMPO_LIVRE", 374, 25, F::Alfanumerico, SCM},
            {"DIGITO_CODIGO_BARRA", 399, 1, F::Alfanumerico, C},
            {"MOEDA", 400, 1, F::Alfanumerico, C},
            {"RECONHECIMENTO_DIVIDA", 401, 2, F::Alfanumerico},
            {"CODIGO_MOTIVO_ALEGACAO", 403, 4, F::Alfanumerico},
            {"BRANCOS_407", 407, 7, F::Fixo},
        });
        break;
    }
    // The tail closes the record at column 500: SEQUENCIA starts at 495 and takes six digits, the
    // same place as in the header and the trailer.
    campos.insert(campos.end(), {
        {"ZEROS_414", 414, 2, F::Fixo, {}, "00"},
        {"NUMERO_TITULO", 416, 35, F::Alfanumerico},
        {"BRANCOS_451", 451, 22, F::Fixo},
        {"ORIGEM", 473, 5, F::Numerico},
        {"BRANCO_478", 478, 1, F::Fixo},
        {"TIPO_CONTA", 479, 1, F::Numerico},
        {"CONTA_COMPLEMENTAR", 480, 7, F::Numerico},
        {"BRANCOS_487", 487, 8, F::Fixo},
        {"SEQUENCIA", 495, 6, F::Numerico},
    });
    return campos;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace pagfor {

// The layout is built on the first call and lives until the program ends, so callers may keep the
// reference. The same holds for the other layouts of this namespace.
const LeiauteRegistro& Header()
{
    // SEQUENCIA is fixed at 000001 because the header is the first line. The writer starts its own
    // counter at 1 to agree with it.
    static const LeiauteRegistro l(QStringLiteral("Bradesco PAGFOR header"), 500, {
        {"TIPO_REGISTRO", 1, 1, F::Fixo, {}, "0"},
        {"IDENTIFICACAO_EMPRESA", 2, 8, F::Numerico},
        {"TIPO_INSCRICAO", 10, 1, F::Fixo, {}, "2"},
        {"CNPJ_EMPRESA", 11, 15, F::Numerico},
        {"RAZAO_SOCIAL_EMPRESA", 26, 40, F::Alfanumerico, CMS},
        {"SERVICO", 66, 2, F::Fixo, {}, "20"},
        {"ORIGEM", 68, 1, F::Fixo, {}, "1"},
        {"NUMERO_PAGAMENTO", 69, 5, F::Numerico},
        {"ZEROS_74", 74, 5, F::Fixo, {}, "00000"},
        {"DATA_GERACAO", 79, 8, F::Numerico},
        {"HORA_GERACAO", 87, 6, F::Hora},
        {"BRANCOS_93", 93, 13, F::Fixo},
        {"REMESSA", 106, 1, F::Fixo, {}, "0"},
        {"BRANCOS_107", 107, 388, F::Fixo},
        {"SEQUENCIA", 495, 6, F::Fixo, {}, "000001"},
    });
    return l;
}

// Picks the layout by the trimmed modality and the payee's bank. The five variants bear the same
// name, so a message that quotes the layout name does not tell which one was in use.
const LeiauteRegistro& Transacao(const QString& modalidade, bool boletoBradesco)
{
    // All five are built on the first call, whatever modality it asks for, and then shared by
    // later calls.
    static const LeiauteRegistro brancos(QStringLiteral("Bradesco PAGFOR transação"), 500, transacao(Complemento::Brancos));
    static const LeiauteRegistro instrucao(QStringLiteral("Bradesco PAGFOR transação"), 500, transacao(Complemento::Instrucao));
    static const LeiauteRegistro docTed(QStringLiteral("Bradesco PAGFOR transação"), 500, transacao(Complemento::DocTed));
    static const LeiauteRegistro boleto31(QStringLiteral("Bradesco PAGFOR transação"), 500, transacao(Complemento::Boleto31));
    static const LeiauteRegistro boleto30(QStringLiteral("Bradesco PAGFOR transação"), 500, transacao(Complemento::Boleto30));
    switch (complementoDe(modalidade.trimmed(), boletoBradesco)) {
    case Complemento::Instrucao:
        return instrucao;
    case Complemento::DocTed:
        return docTed;
    case Complemento::Boleto31:
        return boleto31;
    case Complemento::Boleto30:
        return boleto30;
    // Leaves the switch for the return below, so the function still returns a layout when the
    // modality has no complement of its own.
    case Complemento::Brancos:
        break;
    }
    return brancos;
}

// The item amounts are added up in 17 digits, two more than the amount of a single payment, and
// the record is padded with 470 blanks up to the sequence at 495.
const LeiauteRegistro& Trailer()
{
    static const LeiauteRegistro l(QStringLiteral("Bradesco PAGFOR trailer"), 500, {
        {"TIPO_REGISTRO", 1, 1, F::Fixo, {}, "9"},
        {"QUANTIDADE_REGISTROS", 2, 6, F::Numerico},
        {"VALOR_TOTAL", 8, 17, F::Valor},
        {"BRANCOS_25", 25, 470, F::Fixo},
        {"SEQUENCIA", 495, 6, F::Numerico},
    });
    return l;
}

} // namespace pagfor

// ---------------------------------------------------------------------------------------------

bool ModalidadePagfor(const QString& modalidade)
{
    // A code added to this list passes the check, but the writer would still give it zeros for the
    // account and a blank complement until complementoDe and the account block of the record know
    // it too.
    return EhUma(modalidade.trimmed(), {"01", "02", "03", "05", "07", "08", "30", "31"});
}

// Works in whole cents. Both the check and the writer call it, so the amounts tested for a
// negative sign follow the same rule as the amounts written.
ValoresItem ValoresPagfor(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje)
{
    ValoresItem v = CalculaValoresDuasPartes(item, dataPagamento, hoje, DescontoDiarioSemAbatimento::AteOVencimento);
    // The nominal value depends on the additions and deductions, so it is reset together with
    // them. With 150.00 to pay and additions of 5.00, a boleto without document value ends with
    // additions 0, deductions 0 and nominal 15000. The test is made in cents, so a fraction such
    // as 0.001 counts as zero.
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D")
        && item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("31")
        && centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO"))) == 0) {
        v.acrescimos = 0;
        v.deducoes = 0;
        v.nominal = v.bruto;
    }
    return v;
}

namespace {

// An item of any other TIPO is handled as a transfer: no document value, no additions or
// deductions, and document kind 01.
bool ehTitulo(const LinhaRemessa& item)
{
    return item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D");
}

// The document value (195-204): none for a transfer, the boleto's own for modality 31, else the
// nominal value worked back from what is paid.
std::int64_t valorDocumento(const LinhaRemessa& item, const ValoresItem& v)
{
    if (!ehTitulo(item))
        return 0;
    // A zero stays zero here. The nominal value that ValoresPagfor sets equal to the gross in that
    // case is not written for modality 31.
    if (item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("31"))
        return centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO")));
    return v.nominal;
}

// The addition field carries the additions only when there are no deductions.
std::int64_t acrescimoEscrito(const ValoresItem& v)
{
    // With additions of 500 and deductions of 200 the result is 0 and the record carries only the
    // discount of 200; with no deductions it is 500. Negative additions also give 0.
    return v.deducoes > 0 ? 0 : (v.acrescimos > 0 ? v.acrescimos : 0);
}

// Tells whether the payee's bank is Bradesco by comparing text, not a number, so a code stored
// with leading zeros would not match.
bool boletoBradesco(const LinhaRemessa& item)
{
    return item.textoAparado(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("237");
}

} // namespace

// Reports every failure it finds through `registra` and throws nothing of its own accord, so one
// pass over the batch can list all the faults of an item. It writes nothing.
void LeiauteBradescoPagfor::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                                      const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    // Ties each message to the title and the supplier of this item, so the shared checks need to
    // supply only the text.
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    // Runs before the modality test because it also reports an empty modality. That is why the
    // test below skips the empty case: the item would otherwise be logged twice for one fault.
    ChecaContaBoletoBradesco(item, {"03", "07", "08"}, loga);
    // A modality the layout does not know would get no bank and no complementary information.
    const QString m = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (!m.isEmpty() && !ModalidadePagfor(m)) {
        loga(msgModalidadeNaoGerada(m));
        // An unknown modality ends the check, since the amounts of a record that will not be
        // written need no test.
        return;
    }
    // Every amount the record would carry (the discount and addition fields only when above 0).
    const ValoresItem v = ValoresPagfor(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today());
    // Additions and deductions are left out because the record writes a value of zero or less as
    // 0. The gross and the document value go out as they are, so a negative one must be stopped
    // here.
    ChecaValoresNegativos(item, {v.bruto, valorDocumento(item, v)}, loga);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Writes one file and is then discarded. The sequence and the running total belong to the object,
// so using one object for a second file would carry the old total into it.
class EscritaPagfor : public EscritaRemessa {
public:
    EscritaPagfor(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) : EscritaRemessa(fonte, saida, totais) {}

    // No lotes: the header, every item of the batch in order, the trailer.
    void escreveArquivo()
    {
        // The order matters: the header sets the sequence to 1, the items advance it and add to
        // the total, and the trailer writes what both have reached.
        headerArquivo();
        escreveLote();
        // The argument is the number of lotes, which this layout does not have and its trailer
        // ignores.
        trailerArquivo(0);
        // This layout keeps only the item count and the amount: the checker counts the lines.
        totais_.qtdeRegistros = 0;
        // The two record counts are cleared only after the trailer, so that no value set while the
        // records were written is left in them.
        totais_.qtdeRegistrosControle = 0;
    }

private:
    // Writes the batch's payment number and the moment of generation. Date and time both come from
    // agora_, so they belong to the same instant.
    void headerArquivo() override
    {
        const LinhaRemessa& p = parametro_;
        Registro r(pagfor::Header());
        r.texto("IDENTIFICACAO_EMPRESA", p.textoAparado(QStringLiteral("IDENTIFICACAO_EMPRESA")))
            .texto("CNPJ_EMPRESA", FormataNumero15(p.texto(QStringLiteral("CNPJ_EMPRESA"))))
            .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")))
            .texto("NUMERO_PAGAMENTO", pagamento_.textoAparado(QStringLiteral("NUMERO_PAGAMENTO")))
            .texto("DATA_GERACAO", agora_.date().toString(QStringLiteral("yyyyMMdd")))
            .hora("HORA_GERACAO", agora_.time());
        grava(r.linha(), true);
        sequencia_ = 1;
    }

    void escreveLote() override
    {
        fonte_.abreItens();
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            // Advanced before the record is built, because the record carries its own number.
            ++sequencia_;
            transacao(fonte_.item());
        }
    }

    // Builds one item's record from the top: payee, bank and account, references, dates and
    // amounts, document, complement, tail. The modality, the kind of item and the payee's bank are
    // worked out once and reused, so every block decides on the same values.
    void transacao(const LinhaRemessa& item)
    {
        auto texto = [&](const char* coluna) { return item.texto(QLatin1String(coluna)); };
        auto aparado = [&](const char* coluna) { return item.textoAparado(QLatin1String(coluna)); };
        const QString m = aparado("MODALIDADE_PAGAMENTO");
        const bool titulo = ehTitulo(item);
        const bool bradesco = boletoBradesco(item);
        // Transfers get an empty set of values, so the discount, the addition and the fallback of
        // the discount date do not apply to them. The amount paid is read from VALOR_BRUTO for
        // both kinds of item.
        const ValoresItem v = titulo ? ValoresPagfor(item, dataPagamento_, agora_.date()) : ValoresItem{};
        const std::int64_t bruto = centavos(item.numero(QStringLiteral("VALOR_BRUTO")));

        // The layout is chosen by the same modality and bank as the switch on the complement
        // further down. They must agree, because each case fills only fields that its own layout
        // declares.
        Registro r(pagfor::Transacao(m, bradesco));
        // The payee: the favoured party when named, else the supplier.
        const bool favorecido = !item.nulo(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
        // Person type and registration number come from the same party as the name. "F" selects
        // the CPF; any other type is treated as a company and its CNPJ goes through
        // FormataNumero15.
        const QString pessoa = aparado(favorecido ? "TIPO_PESSOA_FAVORECIDO" : "TIPO_PESSOA");
        const QString inscricao = pessoa == QLatin1String("F")
                                      ? texto(favorecido ? "CPF_FAVORECIDO" : "CPF_FORNECEDOR")
                                      : FormataNumero15(texto(favorecido ? "CNPJ_FAVORECIDO" : "CGC_FORNECEDOR"));
        r.texto("TIPO_INSCRICAO", TipoInscricao(pessoa))
            .texto("INSCRICAO", inscricao)
            .texto("NOME", texto(favorecido ? "RAZAO_SOCIAL_FAVORECIDO" : "RAZAO_SOCIAL_FORNECEDOR"));
        // The address columns read here are the supplier's. They would be wrong beside the name of
        // a favoured party, so the address is left blank and the postal code is zeros.
        if (favorecido)
            r.branco("ENDERECO").texto("CEP", QStringLiteral("00000000"));
        else
            r.texto("ENDERECO", texto("ENDERECO_FORNECEDOR"))
                .texto("CEP", FormataNumero8(texto("CEP_FORNECEDOR")).left(8));

        // Modalities 01, 02 and 05 are paid at Bradesco itself, so 237 is written whatever bank
        // the item holds.
        r.texto("CODIGO_BANCO", EhUma(m, {"01", "02", "05"}) ? QStringLiteral("237") : texto("CODIGO_BANCO_FORNECEDOR"));
        // The account block.
        if (EhUma(m, {"01", "03", "05", "07", "08"}) || (m == QLatin1String("31") && bradesco)) {
            // The account digit takes two columns, filled from the left: "7" becomes "7 ", "12"
            // stays as it is and an empty digit becomes two blanks.
            r.texto("CODIGO_AGENCIA_FORNECEDOR", texto("CODIGO_AGENCIA_FORNECEDOR"))
                .texto("DIGITO_AGENCIA_FORNECEDOR", texto("DIGITO_AGENCIA_FORNECEDOR"))
                .texto("CONTA_CORRENTE", texto("CONTA_CORRENTE"))
                .texto("DIGITO_CONTA_CORRENTE", QString(aparado("DIGITO_CONTA_CORRENTE") + QStringLiteral("  ")).left(2));
        } else if (m == QLatin1String("02")) {
            // Modality 02 names a branch but no account, which is also all the check asks of it.
            // An empty branch digit is written as 0.
            r.texto("CODIGO_AGENCIA_FORNECEDOR", texto("CODIGO_AGENCIA_FORNECEDOR"))
                .texto("DIGITO_AGENCIA_FORNECEDOR", CompletaZerosEsquerda(texto("DIGITO_AGENCIA_FORNECEDOR"), 1))
                .texto("CONTA_CORRENTE", QStringLiteral("0"))
                .branco("DIGITO_CONTA_CORRENTE");
        } else {
            // Reached by modality 30 and by a 31 of another bank, whose records carry no payee
            // account.
            r.texto("CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("0"))
                .branco("DIGITO_AGENCIA_FORNECEDOR")
                .texto("CONTA_CORRENTE", QStringLiteral("0"))
                .branco("DIGITO_CONTA_CORRENTE");
        }
        // Only a boleto of Bradesco itself under modality 31 carries wallet and bank number; the
        // others get zeros. ChecaContaBoletoBradesco demands both columns in the same case.
        const bool boleto31Bradesco = m == QLatin1String("31") && bradesco;
        r.texto("NUMERO_PAGAMENTO", m == QLatin1String("30") ? aparado("CODIGO_RASTREAMENTO")
                                                             : SeuNumero(item))
            .texto("CARTEIRA", boleto31Bradesco ? texto("CARTEIRA") : QStringLiteral("0"))
            .texto("NOSSO_NUMERO", boleto31Bradesco ? texto("NOSSO_NUMERO") : QStringLiteral("0"));

        // Dates as the item query formats them; the discount limit falls back on the due date
        // when there are deductions but no discount date.
        QString dataDesconto = texto("DATA_DESCONTO");
        // An item with deductions of 10.00, no discount date and a due date gets the due date as
        // the discount limit. Without deductions the column's own text is used, even when it is
        // null.
        if (item.nulo(QStringLiteral("DATA_DESCONTO")) && v.deducoes > 0)
            dataDesconto = texto("DATA_VENCIMENTO");
        r.texto("DATA_VENCIMENTO", texto("DATA_VENCIMENTO"))
            .texto("DATA_EMISSAO", texto("DATA_EMISSAO"))
            .texto("DATA_DESCONTO", dataDesconto)
            .texto("FATOR_VENCIMENTO", m == QLatin1String("31") ? texto("FATOR_VENCIMENTO") : QStringLiteral("0"))
            .valor("VALOR_DOCUMENTO", valorDocumento(item, v))
            .valor("VALOR_PAGAMENTO", bruto)
            .valor("VALOR_DESCONTO", v.deducoes > 0 ? v.deducoes : 0)
            .valor("VALOR_ACRESCIMO", acrescimoEscrito(v));

        // Document kind and number: a credit of modality 01 tells the bank which document it pays.
        const bool credito01 = titulo && m == QLatin1String("01");
        const QString tipoDocumento = aparado("TIPO_DOCUMENTO");
        // Transfers get kind 01, titles of modality 01 keep their own kind, and other titles get
        // 04. The document number is written only for kinds 01 and 03 of modality 01, the cases in
        // which the check has required a valid title number.
        r.texto("TIPO_DOCUMENTO", !titulo ? QStringLiteral("01") : (credito01 ? texto("TIPO_DOCUMENTO") : QStringLiteral("04")))
            .texto("NUMERO_DOCUMENTO", credito01 && EhUma(tipoDocumento, {"01", "03"})
                                           ? NumeroDocumentoTitulo(texto("NUMERO_TITULO"))
                                           : QStringLiteral("0"))
            .texto("MODALIDADE_PAGAMENTO", texto("MODALIDADE_PAGAMENTO"))
            .texto("DATA_PAGAMENTO", pagamento_.texto(QStringLiteral("DATA_PAGAMENTO_ARQUIVO")))
            .texto("TIPO_MOVIMENTO", m == QLatin1String("30") ? QStringLiteral("5") : QStringLiteral("0"))
            .texto("HORA_CONSULTA_SALDO", texto("HORA_CONSULTA_SALDO"));

        // Fills columns 374-413. The Brancos case sets nothing because its layout has a single
        // fixed blank field there.
        switch (complementoDe(m, bradesco)) {
        case Complemento::Brancos:
            break;
        case Complemento::Instrucao:
            r.texto("INSTRUCAO", texto("INSTRUCAO"));
            break;
        case Complemento::DocTed:
            // Only one character of CAMPO_LIVRE fits in this variant; the two boleto variants give
            // the same column 25.
            r.texto("CAMPO_LIVRE", texto("CAMPO_LIVRE"))
                .texto("FINALIDADE_DOC", texto("FINALIDADE_DOC"))
                .texto("TIPO_CONTA_TITULO_PAGAR", texto("TIPO_CONTA_TITULO_PAGAR"));
            break;
        case Complemento::Boleto31:
            r.texto("CAMPO_LIVRE", texto("CAMPO_LIVRE"))
                .texto("DIGITO_CODIGO_BARRA", texto("DIGITO_CODIGO_BARRA"))
                .texto("CODIGO_INDICE", texto("CODIGO_INDICE"));
            break;
        case Complemento::Boleto30:
            r.texto("CAMPO_LIVRE", texto("CAMPO_LIVRE"))
                .texto("DIGITO_CODIGO_BARRA", texto("DIGITO_CODIGO_BARRA"))
                .texto("MOEDA", texto("MOEDA"))
                .texto("RECONHECIMENTO_DIVIDA", texto("RECONHECIMENTO_DIVIDA"))
                .texto("CODIGO_MOTIVO_ALEGACAO", texto("CODIGO_MOTIVO_ALEGACAO"));
            break;
        }

        // Without accents first: the quotes it turns into spaces are trimmed with the others.
        r.texto("NUMERO_TITULO", RetiraAcentos(texto("NUMERO_TITULO")).trimmed())
            .texto("ORIGEM", aparado("ORIGEM") == QLatin1String("L") ? QStringLiteral("00298") : QStringLiteral("0"))
            .texto("TIPO_CONTA", EhUma(m, {"01", "05"}) ? texto("TIPO_CONTA") : QStringLiteral("0"))
            .texto("CONTA_COMPLEMENTAR", parametro_.textoAparado(QStringLiteral("CONTA_COMPLEMENTAR")))
            .texto("SEQUENCIA", QString::number(sequencia_));
        grava(r.linha(), false);
        // The amount is added twice: as a decimal for the job's totals and in whole cents for the
        // trailer. Adding cents keeps the written total exact: three payments of 0.10 give 30,
        // while decimals drift slightly from 0.30.
        totais_.valorGerado += item.numero(QStringLiteral("VALOR_BRUTO"));
        valorGerado_ += bruto;
    }

    void trailerArquivo(int) override
    {
        // The trailer counts itself, so the quantity of records equals its own line number. With
        // three items: header 1, items 2 to 4, trailer 5, and 5 is written in both fields.
        ++sequencia_;
        Registro r(pagfor::Trailer());
        r.texto("QUANTIDADE_REGISTROS", QString::number(sequencia_))
            .valor("VALOR_TOTAL", valorGerado_)
            .texto("SEQUENCIA", QString::number(sequencia_));
        grava(r.linha(), true);
    }

    // Number of the last line written or being written; 0 until the header is out.
    int sequencia_ = 0;
    std::int64_t valorGerado_ = 0;   // ValorGerado in cents, as the trailer writes it
};

} // namespace

// A new writer for each call makes the sequence and the total start from zero for every file.
void LeiauteBradescoPagfor::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    EscritaPagfor(fonte, saida, totais).escreveArquivo();
}

void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // The layout is passed by reference and lives on this stack frame, which lasts for the whole
    // job.
    LeiauteBradescoPagfor leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

} // namespace quira::payments
