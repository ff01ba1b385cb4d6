/*
 * Checks the items of an HSBC payment batch and writes them as 240-column records. The record
 * layouts come first, each a list of fields with start, width and format; checaItem then reports
 * what an item lacks, and EscritaHSBC fills the layouts by field name and passes the finished
 * lines to grava. Within a lote the writer keeps the current item, its computed amounts, the
 * item's number and the running total as members, so escreveLote and escreveItem must set them
 * before a segment method runs. Checks and writer call the same amount calculation with the same
 * discount rule, so both work from the same arithmetic.
 */
#include "module/payments/U_GeraPagamentoEletronicoHSBC.h"

#include "module/payments/EscritaRemessa.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/ValoresItem.h"

#include "module/foundation/TextHelpers.h"
#include "platform/base/Clock.h"

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// HSBC gives the daily discount up to the original due date, counted from today.
constexpr DescontoDiarioSemAbatimento DescontoDiarioHSBC = DescontoDiarioSemAbatimento::AteOVencimento;

inline const QString MsgCarteira =
    QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!");

// Compares the text exactly: "30 " with a trailing space does not match, which is why escreveLote
// trims the lote's modality before asking.
bool ehBoleto(const QString& modalidade)
{
    return modalidade == QLatin1String("30") || modalidade == QLatin1String("31");
}

// Positions 1-14 of every detail record: bank, lote, "3", the item's number, segment.
std::vector<Campo> detalhe(const char* segmento, std::initializer_list<Campo> resto)
{
    // These five fields fill positions 1-14, so the list passed in "resto" has to begin at
    // position 15. NUMERO_LOTE and NUMERO_REGISTRO have no fixed value here and are filled for
    // each record by the writer's own detalhe.
    std::vector<Campo> campos = {
        {"CODIGO_BANCO", 1, 3, F::Fixo, {}, "399"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "3"},
        {"NUMERO_REGISTRO", 9, 5, F::Numerico},
        {"SEGMENTO", 14, 1, F::Fixo, {}, segmento},
    };
    campos.insert(campos.end(), resto);
    return campos;
}

// The company at the bank (18-72) of the file and lote headers.
std::vector<Campo> comEmpresa(std::initializer_list<Campo> inicio, Passos digitoConta,
                              std::initializer_list<Campo> resto)
{
    // The caller's first list covers 1-17, the shared block below runs from 18 to 102 with the
    // company's name at its end, and "resto" continues at 103. The step for the account digit is a
    // parameter because the file header and the lote header pass different ones.
    std::vector<Campo> campos = inicio;
    campos.insert(campos.end(), {
        {"TIPO_INSCRICAO_EMPRESA", 18, 1, F::Fixo, {}, "2"},
        {"CNPJ_EMPRESA", 19, 14, F::Numerico},
        {"IDENTIFICACAO_EMPRESA", 33, 6, F::Numerico},
        {"BRANCOS_39", 39, 14, F::Fixo},
        {"CODIGO_AGENCIA", 53, 5, F::Numerico},
        {"BRANCO_58", 58, 1, F::Fixo},
        {"NUMERO_CONTA_HSBC", 59, 12, F::Numerico},
        {"DIGITO_CONTA_HSBC", 71, 1, F::Alfanumerico, digitoConta},
        {"BRANCO_72", 72, 1, F::Fixo},
        {"RAZAO_SOCIAL_EMPRESA", 73, 30, F::Alfanumerico, CMS},
    });
    campos.insert(campos.end(), resto);
    return campos;
}

// Characters 2-15 of the 15 digits of a CNPJ/CPF.
QString inscricao14(const QString& texto)
{
    // The number is brought to 15 characters and the first is dropped, which fits the 14-column
    // fields. A 14-digit CNPJ that comes back as one zero and its 14 digits loses just that zero.
    return FormataNumero15(texto).mid(1);
}

} // namespace

namespace hsbc {

// Like the other layouts, this one is a function-local static: it is built on the first call and
// the returned reference stays valid for the rest of the program, so callers need not copy it.
const LeiauteRegistro& HeaderArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC header de arquivo"), 240, comEmpresa({
        {"CODIGO_BANCO", 1, 3, F::Fixo, {}, "399"},
        {"LOTE", 4, 4, F::Fixo, {}, "0000"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "0"},
        {"BRANCOS_9", 9, 9, F::Fixo},
    }, M, {
        {"BANCO", 103, 30, F::Alfanumerico, CMS},
        {"BRANCOS_133", 133, 10, F::Fixo},
        {"CODIGO_REMESSA", 143, 1, F::Fixo, {}, "1"},
        {"DATA_GERACAO", 144, 8, F::Data},
        {"HORA_GERACAO", 152, 6, F::Hora},
        {"NUMERO_PAGAMENTO", 158, 6, F::Numerico},
        {"VERSAO_LEIAUTE", 164, 3, F::Fixo, {}, "020"},
        {"DENSIDADE", 167, 5, F::Fixo, {}, "01600"},
        {"CPG", 172, 3, F::Fixo, {}, "CPG"},
        {"Y2K", 175, 3, F::Fixo, {}, "Y2K"},
        {"BRANCOS_178", 178, 63, F::Fixo},
    }));
    return l;
}

// Shares positions 18-102 with the file header but identifies a lote: its number at 4-7, the
// service type at 10-11 and the payment modality at 12-13. The company's address takes the place
// of the bank's name and the generation date and time.
const LeiauteRegistro& HeaderLote()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC header de lote"), 240, comEmpresa({
        {"CODIGO_BANCO", 1, 3, F::Fixo, {}, "399"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "1"},
        {"OPERACAO", 9, 1, F::Fixo, {}, "C"},
        {"FINALIDADE_DOC", 10, 2, F::Numerico},
        {"MODALIDADE_PAGAMENTO", 12, 2, F::Numerico},
        {"VERSAO_LEIAUTE", 14, 3, F::Fixo, {}, "020"},
        {"BRANCO_17", 17, 1, F::Fixo},
    }, CM, {
        {"BRANCOS_103", 103, 40, F::Fixo},
        {"ENDERECO", 143, 30, F::Alfanumerico, CMS},
        {"BRANCOS_173", 173, 20, F::Fixo},
        {"CIDADE", 193, 20, F::Alfanumerico, CMS},
        {"CEP", 213, 5, F::Numerico},
        {"COMPLEMENTO_CEP", 218, 3, F::Numerico},
        {"UF", 221, 2, F::Alfanumerico, CMS},
        {"INDICADOR_223", 223, 1, F::Fixo, {}, "N"},
        {"BRANCOS_224", 224, 17, F::Fixo},
    }));
    return l;
}

// The favoured party's bank, branch and account sit in separate fields here (21-42), so segmentoA
// can overwrite the branch or the account alone for the modalities that carry filler values.
const LeiauteRegistro& SegmentoA()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC segmento A"), 240, detalhe("A", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_COMPENSACAO", 18, 3, F::Alfanumerico, CMS},
        {"CODIGO_BANCO_FORNECEDOR", 21, 3, F::Numerico},
        {"CODIGO_AGENCIA_FORNECEDOR", 24, 5, F::Numerico},
        {"BRANCO_29", 29, 1, F::Fixo},
        {"CONTA_CORRENTE_HSBC", 30, 12, F::Numerico},
        {"DIGITO_CONTA_CORRENTE_HSBC", 42, 1, F::Alfanumerico},
        {"BRANCO_43", 43, 1, F::Fixo},
        {"RAZAO_SOCIAL_FAVORECIDO", 44, 30, F::Alfanumerico, CMS},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 74, 16, F::Alfanumerico},
        {"BRANCOS_90", 90, 4, F::Fixo},
        {"DATA_VENCIMENTO_SEM_FORMATO", 94, 8, F::Data},
        {"MOEDA", 102, 3, F::Fixo, {}, "R$ "},
        {"BRANCOS_105", 105, 17, F::Fixo},
        {"VALOR_PAGAMENTO", 122, 13, F::Valor},
        {"INDICADOR_135", 135, 1, F::Fixo, {}, "N"},
        {"BRANCOS_136", 136, 94, F::Fixo},
        {"AVISO", 230, 1, F::Fixo, {}, "0"},
        {"BRANCOS_231", 231, 10, F::Fixo},
    }));
    return l;
}

// The postal code is split into two fields, five characters at 118 and three at 123; segmentoB
// cuts one eight-digit text to fill both.
const LeiauteRegistro& SegmentoB()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC segmento B"), 240, detalhe("B", {
        {"BRANCOS_15", 15, 3, F::Fixo},
        {"TIPO_INSCRICAO_FAVORECIDO", 18, 1, F::Numerico},
        {"CNPJ_FAVORECIDO", 19, 14, F::Numerico},
        {"ENDERECO_FORNECEDOR", 33, 30, F::Alfanumerico, SCM},
        {"BRANCOS_63", 63, 20, F::Fixo},
        {"BAIRRO_FORNECEDOR", 83, 15, F::Alfanumerico, SCM},
        {"CIDADE_FORNECEDOR", 98, 20, F::Alfanumerico, SCM},
        {"CEP_FORNECEDOR", 118, 5, F::Alfanumerico, CM},
        {"COMPLEMENTO_CEP_FORNECEDOR", 123, 3, F::Alfanumerico, CM},
        {"UF_FORNECEDOR", 126, 2, F::Alfanumerico, M},
        {"BRANCOS_128", 128, 113, F::Fixo},
    }));
    return l;
}

// VALOR_OUTRAS_ENTIDADES is fixed at zeros, so the record's amounts come from two fields alone,
// VALOR_INSS and ACRESCIMOS, which segmentoD derives from the amount paid.
const LeiauteRegistro& SegmentoD()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC segmento D"), 240, detalhe("D", {
        {"BRANCOS_15", 15, 25, F::Fixo},
        {"CNPJ_FAVORECIDO", 40, 14, F::Numerico},
        {"CODIGO_PARAMETRO_PAG_INSS", 54, 4, F::Numerico},
        {"DATA_VENCIMENTO", 58, 6, F::Numerico},   // the competence: month and year
        {"VALOR_INSS", 64, 15, F::Valor},
        {"VALOR_OUTRAS_ENTIDADES", 79, 15, F::Fixo, {}, "000000000000000"},
        {"ACRESCIMOS", 94, 15, F::Valor},
        {"BRANCOS_109", 109, 132, F::Fixo},
    }));
    return l;
}

// Positions 18-61 hold the boleto's bar code in pieces: bank 3, currency 1, check digit 1,
// due-date factor 4, amount 10 and free field 25, together 44 characters. Each piece is filled
// from its own column, with the currency fixed at 9.
const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC segmento J"), 240, detalhe("J", {
        {"CODIGO_MOVIMENTO", 15, 3, F::Fixo, {}, "000"},
        {"CODIGO_BANCO_FORNECEDOR", 18, 3, F::Numerico},
        {"MOEDA", 21, 1, F::Fixo, {}, "9"},
        {"DIGITO_CODIGO_BARRA", 22, 1, F::Alfanumerico},
        {"FATOR_VENCIMENTO", 23, 4, F::Numerico},
        {"VALOR_DOCUMENTO_BARRA", 27, 10, F::Valor},
        {"CAMPO_LIVRE", 37, 25, F::Alfanumerico, SM},
        {"RAZAO_SOCIAL_FAVORECIDO", 62, 30, F::Alfanumerico, CMS},
        {"DATA_VENCIMENTO", 92, 8, F::Numerico},
        {"BRANCOS_100", 100, 2, F::Fixo},
        {"VALOR_TITULO", 102, 13, F::Valor},
        {"BRANCOS_115", 115, 2, F::Fixo},
        {"DESCONTO", 117, 13, F::Valor},
        {"BRANCOS_130", 130, 2, F::Fixo},
        {"ACRESCIMO", 132, 13, F::Valor},
        {"DATA_PAGAMENTO", 145, 8, F::Data},
        {"BRANCOS_153", 153, 2, F::Fixo},
        {"VALOR_PAGAMENTO", 155, 13, F::Valor},
        {"BRANCOS_168", 168, 2, F::Fixo},
        {"QUANTIDADE_MOEDA", 170, 13, F::Fixo, {}, "0000000000000"},
        {"SEQUENCIAL_ITEM_PAGAMENTO", 183, 20, F::Alfanumerico, CMS},
        {"BRANCOS_203", 203, 22, F::Fixo},
        {"INDICADOR_225", 225, 1, F::Fixo, {}, "N"},
        {"BRANCOS_226", 226, 15, F::Fixo},
    }));
    return l;
}

// Has no company block. QUANTIDADE_MOEDA is alphanumeric rather than fixed because trailerLote
// writes zeros there for boletos and blanks for other lotes.
const LeiauteRegistro& TrailerLote()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC trailer de lote"), 240, {
        {"CODIGO_BANCO", 1, 3, F::Fixo, {}, "399"},
        {"NUMERO_LOTE", 4, 4, F::Numerico},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "5"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QUANTIDADE_REGISTROS", 18, 6, F::Numerico},
        {"BRANCOS_24", 24, 3, F::Fixo},
        {"VALOR_LOTE", 27, 15, F::Valor},
        {"BRANCO_42", 42, 1, F::Fixo},
        {"QUANTIDADE_MOEDA", 43, 15, F::Alfanumerico},
        {"BRANCOS_58", 58, 183, F::Fixo},
    });
    return l;
}

// The lote number is fixed at 9999 here, against 0000 in the file header, so neither record takes
// a number from the lote counter.
const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l(QStringLiteral("HSBC trailer de arquivo"), 240, {
        {"CODIGO_BANCO", 1, 3, F::Fixo, {}, "399"},
        {"LOTE", 4, 4, F::Fixo, {}, "9999"},
        {"TIPO_REGISTRO", 8, 1, F::Fixo, {}, "9"},
        {"BRANCOS_9", 9, 9, F::Fixo},
        {"QTDE_LOTES", 18, 6, F::Numerico},
        {"QTDE_REGISTROS", 24, 6, F::Numerico},
        {"BRANCOS_30", 30, 211, F::Fixo},
    });
    return l;
}

} // namespace hsbc

// ---------------------------------------------------------------------------------------------

void LeiauteHSBC::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                            const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    // Ties each message to the title and supplier of this item, so the checks below need to pass
    // only the text. An item with several problems is reported several times, since no check
    // returns early.
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };
    // "blank": nothing but spaces; "empty": nothing at all.
    auto branco = [&](const char* coluna) { return item.textoAparado(QLatin1String(coluna)).isEmpty(); };
    auto vazio = [&](const char* coluna) { return item.texto(QLatin1String(coluna)).isEmpty(); };

    const QString modalidade = item.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (modalidade.trimmed().isEmpty())
        loga(MsgModalidade);
    // Without a service type the item belongs to no lote and would never be written.
    if (branco("FINALIDADE_DOC"))
        loga(MsgFinalidade);

    static const QStringList conhecidas = {"01", "02", "03", "05", "07", "30", "31", "34"};
    // toInt gives 0 for blank or non-numeric text, so such a bank code counts as "not 399" and
    // skips the checks limited to HSBC accounts; "0399" still counts as 399.
    const bool banco399 = item.textoAparado(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).toInt() == 399;
    if (conhecidas.contains(modalidade) && branco("CODIGO_BANCO_FORNECEDOR"))
        loga(MsgCodigoBanco);
    // For modality 01 and for boletos, the branch, account and digit are demanded only when the
    // favoured party's bank is 399. A boleto of another bank passes without them.
    if ((modalidade == QLatin1String("01") || ehBoleto(modalidade)) && banco399
        && (vazio("CODIGO_AGENCIA_FORNECEDOR") || branco("CONTA_CORRENTE") || vazio("DIGITO_CONTA_CORRENTE")))
        loga(MsgAgenciaContaDigitos);
    // Modality 02 needs the branch but no account, which agrees with segmentoA: it writes zeros as
    // the account for this modality.
    if (modalidade == QLatin1String("02") && branco("CODIGO_AGENCIA_FORNECEDOR"))
        loga(MsgAgenciaDigito);
    if (modalidade == QLatin1String("03")
        && (branco("CODIGO_AGENCIA_FORNECEDOR") || branco("CONTA_CORRENTE") || vazio("DIGITO_CONTA_CORRENTE")))
        loga(MsgAgenciaContaDigitos);
    if (ehBoleto(modalidade) && banco399 && branco("CARTEIRA"))
        loga(MsgCarteira);
    // Service type 50 is exempt: such an item of modality 31 at bank 399 may come without
    // NOSSO_NUMERO.
    if (modalidade == QLatin1String("31") && banco399 && item.inteiro(QStringLiteral("FINALIDADE_DOC")) != 50
        && branco("NOSSO_NUMERO"))
        loga(msgCampoZeroModalidade31(QStringLiteral("Nosso Número")));

    // Every amount the item's records would carry.
    const ValoresItem v = CalculaValoresDuasPartes(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today(),
                                                   DescontoDiarioHSBC);
    // The lists follow what the segments write. For 34 the contribution is a difference, so it can
    // fall below zero while its parts are positive: 10000 paid with 12000 of additions gives
    // -2000. For boletos the deductions and additions are left out because segmentoJ writes each
    // of them only when it is above zero.
    if (ehBoleto(modalidade.trimmed()))
        ChecaValoresNegativos(item, {v.bruto, v.nominal, centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO")))}, loga);
    else if (modalidade.trimmed() == QLatin1String("34"))
        ChecaValoresNegativos(item, {v.bruto, v.bruto - v.acrescimos, v.acrescimos}, loga);
    else
        ChecaValoresNegativos(item, {v.bruto}, loga);
    if (ehBoleto(modalidade.trimmed()))
        ChecaCodigoBarrasSegmentoJ(item, std::nullopt, loga);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Fills the layouts for one batch. The overridden methods write the file header, a lote and the
// file trailer; the others are steps of escreveLote. The flag passed to grava is true for header
// and trailer records and false for segments.
class EscritaHSBC : public EscritaRemessa {
public:
    // The base class is constructed before cnpjEmpresa_, so parametro_ can be read in the
    // initializer. The company's number is formatted once here and reused by the file header and
    // by every lote header.
    EscritaHSBC(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
        : EscritaRemessa(fonte, saida, totais),
          cnpjEmpresa_(inscricao14(parametro_.texto(QStringLiteral("CNPJ_EMPRESA"))))
    {
        // The file header opens every file, an empty batch's too.
        headerSemLotes_ = true;
    }

private:
    QString texto(const LinhaRemessa& linha, const char* coluna) const { return linha.texto(QLatin1String(coluna)); }
    // Reads from item_ without testing it for null, so it may be called only after escreveLote has
    // set the current item, not from the headers.
    QString doItem(const char* coluna) const { return item_->texto(QLatin1String(coluna)); }

    // Fills the fields that comEmpresa adds to both headers. A field renamed there must be renamed
    // here as well, because the two are matched by name.
    void empresa(Registro& r)
    {
        const LinhaRemessa& p = parametro_;
        r.texto("CNPJ_EMPRESA", cnpjEmpresa_)
            .texto("IDENTIFICACAO_EMPRESA", texto(p, "IDENTIFICACAO_EMPRESA"))
            .texto("CODIGO_AGENCIA", texto(p, "CODIGO_AGENCIA"))
            .texto("NUMERO_CONTA_HSBC", texto(p, "NUMERO_CONTA_HSBC"))
            .texto("DIGITO_CONTA_HSBC", texto(p, "DIGITO_CONTA_HSBC"))
            .texto("RAZAO_SOCIAL_EMPRESA", texto(p, "RAZAO_SOCIAL_EMPRESA"));
    }

    // Takes its data from the parameters, the payment and the clock alone, as it must be able to
    // run when the batch has no lote at all.
    void headerArquivo() override
    {
        Registro r(hsbc::HeaderArquivo());
        empresa(r);
        r.texto("BANCO", texto(parametro_, "BANCO"))
            .data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", texto(pagamento_, "NUMERO_PAGAMENTO"));
        grava(r.linha(), true);
    }

    void headerLote()
    {
        const LinhaRemessa& p = parametro_;
        Registro r(hsbc::HeaderLote());
        // A lote of boletos goes out with service type 01 whatever its own type is; other lotes
        // keep theirs. This reads boleto_, which escreveLote has to set first.
        r.texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", boleto_ ? QStringLiteral("01") : lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade);
        empresa(r);
        r.texto("ENDERECO", texto(p, "ENDERECO"))
            .texto("CIDADE", texto(p, "CIDADE"))
            .texto("CEP", texto(p, "CEP"))
            .texto("COMPLEMENTO_CEP", texto(p, "COMPLEMENTO_CEP"))
            .texto("UF", texto(p, "UF"));
        grava(r.linha(), true);
    }

    // Inside this class the name means this method, not the free function that lists fields. All
    // segments of one item receive the same numeroItem_: item 2 of modality 34 writes its A, B and
    // D records with number 2.
    Registro detalhe(const LeiauteRegistro& leiaute)
    {
        Registro r(leiaute);
        r.texto("NUMERO_LOTE", numeroLote()).texto("NUMERO_REGISTRO", QString::number(numeroItem_));
        return r;
    }

    void escreveLote() override
    {
        // Decided once for the lote and before its header, since headerLote, escreveItem and
        // trailerLote all branch on it.
        boleto_ = ehBoleto(lote_->modalidade.trimmed());
        valorLote_ = 0;
        headerLote();
        fonte_.abreItensLote(*lote_);
        // Item numbers restart in each lote and begin at 1, as the counter is raised before the
        // item is written.
        numeroItem_ = 0;
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            item_ = &fonte_.item();
            ++numeroItem_;
            escreveItem();
        }
        trailerLote();
    }

    void escreveItem()
    {
        // Has to come before the segments, which read their amounts from valores_ rather than
        // taking them as arguments.
        valores_ = CalculaValoresDuasPartes(*item_, dataPagamento_, agora_.date(), DescontoDiarioHSBC);
        // The batch total adds the VALOR_BRUTO column as it stands, in currency units, while
        // valorLote_ adds the calculated amount in whole centavos for the trailer.
        totais_.valorGerado += item_->numero(QStringLiteral("VALOR_BRUTO"));
        if (boleto_) {
            segmentoJ();
        } else {
            segmentoA();
            segmentoB();
            if (item_->textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("34"))
                segmentoD();
        }
        // What the item pays, in either segment.
        valorLote_ += valores_.bruto;
    }

    void segmentoA()
    {
        const QString m = item_->textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
        QString agencia = doItem("CODIGO_AGENCIA_FORNECEDOR");
        QString conta = doItem("CONTA_CORRENTE_HSBC");
        QString digito = Primeiros(item_->textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE_HSBC")), 1);
        // Filler values by modality: 05, 07 and 34 get a zero branch; 02 and 34 a zero account and
        // digit; 07 an account and digit of ones. So 05 keeps its account, 02 keeps its branch,
        // and 34 loses both. Modalities not named here keep the item's own data.
        if (m == QLatin1String("05") || m == QLatin1String("07") || m == QLatin1String("34"))
            agencia = QStringLiteral("00000");
        if (m == QLatin1String("02") || m == QLatin1String("34")) {
            conta = QStringLiteral("000000000000");
            digito = QStringLiteral("0");
        } else if (m == QLatin1String("07")) {
            conta = QStringLiteral("111111111111");
            digito = QStringLiteral("1");
        }
        Registro r = detalhe(hsbc::SegmentoA());
        r.texto("CODIGO_COMPENSACAO", doItem("CODIGO_COMPENSACAO"))
            .texto("CODIGO_BANCO_FORNECEDOR", doItem("CODIGO_BANCO_FORNECEDOR"))
            .texto("CODIGO_AGENCIA_FORNECEDOR", agencia)
            .texto("CONTA_CORRENTE_HSBC", conta)
            .texto("DIGITO_CONTA_CORRENTE_HSBC", digito)
            .texto("RAZAO_SOCIAL_FAVORECIDO", doItem("RAZAO_SOCIAL_FAVORECIDO"))
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", item_->textoAparado(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")))
            // The due date, where the bank reads the payment date.
            .data("DATA_VENCIMENTO_SEM_FORMATO", item_->data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
            .valor("VALOR_PAGAMENTO", valores_.bruto);
        grava(r.linha(), false);
    }

    void segmentoB()
    {
        // Eight digits are cut into the layout's two fields: "12345678" gives "12345" and "678".
        const QString cep = FormataNumero8(doItem("CEP_FORNECEDOR"));
        Registro r = detalhe(hsbc::SegmentoB());
        r.texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(doItem("TIPO_PESSOA_FAVORECIDO")))
            .texto("CNPJ_FAVORECIDO", inscricao14(doItem("CNPJ_FAVORECIDO")))
            .texto("ENDERECO_FORNECEDOR", doItem("ENDERECO_FORNECEDOR"))
            .texto("BAIRRO_FORNECEDOR", doItem("BAIRRO_FORNECEDOR"))
            .texto("CIDADE_FORNECEDOR", doItem("CIDADE_FORNECEDOR"))
            .texto("CEP_FORNECEDOR", cep.left(5))
            .texto("COMPLEMENTO_CEP_FORNECEDOR", cep.mid(5, 3))
            .texto("UF_FORNECEDOR", doItem("UF_FORNECEDOR"));
        grava(r.linha(), false);
    }

    // The social-security block: the contribution and the additions beside it add up to what
    // segment A pays.
    void segmentoD()
    {
        Registro r = detalhe(hsbc::SegmentoD());
        // The contribution is what remains of the payment after the additions: with 10000 centavos
        // paid and 1200 of additions, VALOR_INSS is 8800. From an eight-digit due date in day,
        // month, year order, mid(2, 6) drops the day and leaves the month and year the field
        // holds.
        r.texto("CNPJ_FAVORECIDO", inscricao14(doItem("CNPJ_FAVORECIDO")))
            .texto("CODIGO_PARAMETRO_PAG_INSS", doItem("CODIGO_PARAMETRO_PAG_INSS"))
            .texto("DATA_VENCIMENTO", doItem("DATA_VENCIMENTO").mid(2, 6))
            .valor("VALOR_INSS", valores_.bruto - valores_.acrescimos)
            .valor("ACRESCIMOS", valores_.acrescimos);
        grava(r.linha(), false);
    }

    void segmentoJ()
    {
        // Kept in a variable because its emptiness is tested again once the line has been built.
        const QString digito = Primeiros(doItem("DIGITO_CODIGO_BARRA"), 1);
        Registro r = detalhe(hsbc::SegmentoJ());
        r.texto("CODIGO_BANCO_FORNECEDOR", doItem("CODIGO_BANCO_FORNECEDOR"))
            .texto("DIGITO_CODIGO_BARRA", digito)
            .texto("FATOR_VENCIMENTO", doItem("FATOR_VENCIMENTO"))
            .valor("VALOR_DOCUMENTO_BARRA", centavos(item_->numero(QStringLiteral("VALOR_DOCUMENTO"))))
            .texto("CAMPO_LIVRE", doItem("CAMPO_LIVRE"))
            .texto("RAZAO_SOCIAL_FAVORECIDO", doItem("RAZAO_SOCIAL_FAVORECIDO"))
            .texto("DATA_VENCIMENTO", doItem("DATA_VENCIMENTO"))
            .valor("VALOR_TITULO", valores_.nominal)
            // The deductions, or else the additions: never both.
            .valor("DESCONTO", valores_.deducoes > 0 ? valores_.deducoes : 0)
            .valor("ACRESCIMO", valores_.deducoes <= 0 && valores_.acrescimos > 0 ? valores_.acrescimos : 0)
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", valores_.bruto)
            .texto("SEQUENCIAL_ITEM_PAGAMENTO", doItem("SEQUENCIAL_ITEM_PAGAMENTO"));
        // String indexes start at 0, so index 21 is position 22, the check digit's column. Taking
        // it out leaves 239 characters and moves the rest of the record one column to the left.
        QString linha = r.linha();
        // The check digit is written unfilled: without one the record is a character short, and
        // the checker names its line.
        if (digito.isEmpty())
            linha.remove(21, 1);
        grava(linha, false);
    }

    // Runs after the last item, when valorLote_ is complete. The count is read before this record
    // goes through grava, hence the added 1.
    void trailerLote()
    {
        Registro r(hsbc::TrailerLote());
        r.texto("NUMERO_LOTE", numeroLote())
            // The lote's records, its header and this trailer included.
            .texto("QUANTIDADE_REGISTROS", QString::number(registrosLote_ + 1))
            .valor("VALOR_LOTE", valorLote_);
        if (boleto_)
            r.texto("QUANTIDADE_MOEDA", QStringLiteral("000000000000000"));
        else
            r.branco("QUANTIDADE_MOEDA");
        grava(r.linha(), true);
    }

    void trailerArquivo(int quantidadeLotes) override
    {
        // The file's record count also has to include this trailer, which has not been written
        // yet, so 1 is added to the total so far.
        Registro r(hsbc::TrailerArquivo());
        r.texto("QTDE_LOTES", QString::number(quantidadeLotes))
            .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
        grava(r.linha(), true);
    }

    QString cnpjEmpresa_;
    // Points at the source's current item; it is set anew on each pass of the loop in escreveLote.
    const LinhaRemessa* item_ = nullptr;
    ValoresItem valores_;
    bool boleto_ = false;
    int numeroItem_ = 0;
    // In centavos, summed as integers so that adding many items brings no floating-point drift.
    // Reset at the start of each lote.
    std::int64_t valorLote_ = 0;
};

} // namespace

// The writer lives for this one call, so no counters or totals kept in its members carry over to
// another batch.
void LeiauteHSBC::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    EscritaHSBC(fonte, saida, totais).escreve();
}

} // namespace quira::payments
