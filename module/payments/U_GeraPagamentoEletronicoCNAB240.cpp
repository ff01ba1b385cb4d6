/*
 * Builds the CNAB 240 remittance in three layers: record tables derived from the Bradesco ones,
 * item checks that run before any writing, and a writer that fills the tables.
 * FormaPagamentoCNAB240 ties the last two together, since the checks refuse a modality it maps to
 * Nenhuma and the writer throws on one. The checks read the account row through parametro_, which
 * preparaChecagem has to set first. In the writer, headerLote stores the form of the current lote
 * in forma_, and the lote version and the segments of each item follow from it.
 */
#include "module/payments/U_GeraPagamentoEletronicoCNAB240.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/EscritaFebraban240.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "module/payments/ValoresItem.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <algorithm>
#include <utility>

namespace quira::payments {

namespace {

using F = Formato;
using namespace passos;

// The FEBRABAN records are those of the Bradesco CNAB 240 tables; this layout fills per bank what
// Bradesco writes as constants (the bank's name, the versions) and leaves blank or zero what only
// Bradesco fills. Each pair names a field of the table and the fields that take its columns.
using Troca = std::pair<const char*, std::vector<Campo>>;

// Copies the fields of `base` in their order, putting the fields of a pair where the named one
// stood; an empty list drops the field. A pair whose name is not in `base` has no effect and
// raises no error, so a field renamed in the Bradesco table must be renamed here too.
LeiauteRegistro deriva(const char* nome, const LeiauteRegistro& base, std::initializer_list<Troca> trocas = {})
{
    std::vector<Campo> campos;
    for (const Campo& c : base.campos()) {
        bool trocado = false;
        for (const Troca& t : trocas) {
            // Wrapping both names compares their characters; comparing the bare `const char*`
            // values would compare addresses.
            if (QLatin1String(c.nome) == QLatin1String(t.first)) {
                campos.insert(campos.end(), t.second.begin(), t.second.end());
                trocado = true;
            }
        }
        if (!trocado)
            campos.push_back(c);
    }
    return LeiauteRegistro(QStringLiteral("CNAB 240 ") + QLatin1String(nome), 240, std::move(campos));
}

} // namespace

namespace cnab240 {

const LeiauteRegistro& HeaderArquivo()
{
    // A local static is built on the first call and lives until the program ends, so callers may
    // keep the reference. The other tables here work the same way.
    static const LeiauteRegistro l = deriva("header de arquivo", bradesco240::HeaderArquivo(), {
        {"NOME_BANCO", {{"NOME_BANCO", 103, 30, F::Alfanumerico, CMS}}},
        {"VERSAO_LEIAUTE", {{"VERSAO_LEIAUTE", 164, 3, F::Numerico}}},
        {"DENSIDADE", {{"DENSIDADE", 167, 5, F::Numerico}}},
    });
    return l;
}

const LeiauteRegistro& HeaderLote()
{
    // Columns 223-224 become a field that can be filled, because their content depends on the
    // lote: headerLote writes "01" for credits and leaves them blank for the rest.
    static const LeiauteRegistro l = deriva("header de lote", bradesco240::HeaderLote(), {
        {"FIXO_223", {{"FORMA_LANCAMENTO", 223, 2, F::Alfanumerico}}},
    });
    return l;
}

// The names shift between the two tables: the base's FINALIDADE_DOC gives up 218-219, and its
// FINALIDADE_TED gives 220-224 to a new FINALIDADE_DOC. The swaps do not disturb each other,
// because deriva looks up only names of the base and never those it has just inserted.
const LeiauteRegistro& SegmentoA()
{
    // 178-217 stay blank (no PIX here); 218-219 carry the service type's complement and 220-224
    // the document's purpose.
    static const LeiauteRegistro l = deriva("segmento A", bradesco240::SegmentoA(), {
        {"INFORMACAO_PIX", {{"BRANCOS_178", 178, 40, F::Fixo}}},
        {"FINALIDADE_DOC", {{"COMP_TIPO_SERVICO", 218, 2, F::Numerico}}},
        {"FINALIDADE_TED", {{"FINALIDADE_DOC", 220, 5, F::Numerico}}},
    });
    return l;
}

const LeiauteRegistro& SegmentoB()
{
    // The two new fields split one range: six zeros in 227-232 and eight blanks in 233-240, which
    // reach the end of the record.
    static const LeiauteRegistro l = deriva("segmento B", bradesco240::SegmentoB(), {
        {"BRANCOS_227", {{"ZEROS_227", 227, 6, F::Fixo, {}, "000000"}, {"BRANCOS_233", 233, 8, F::Fixo}}},
    });
    return l;
}

const LeiauteRegistro& SegmentoJ()
{
    static const LeiauteRegistro l = deriva("segmento J", bradesco240::SegmentoJ());
    return l;
}

const LeiauteRegistro& SegmentoJ52()
{
    static const LeiauteRegistro l = deriva("segmento J-52", bradesco240::SegmentoJ52());
    return l;
}

const LeiauteRegistro& SegmentoO()
{
    static const LeiauteRegistro l = deriva("segmento O", bradesco240::SegmentoO());
    return l;
}

const LeiauteRegistro& SegmentoW()
{
    // The single blank field covers 179-216, and the three empty lists remove the fields whose
    // columns it takes over. Keeping one of them would give the same columns two owners.
    static const LeiauteRegistro l = deriva("segmento W", bradesco240::SegmentoW(), {
        {"CODIGO_RECEITA_TRIBUTO", {{"BRANCOS_179", 179, 38, F::Fixo}}},
        {"TIPO_CONTRIBUINTE", {}},
        {"ID_CONTRIBUINTE", {}},
        {"ID_FGTS", {}},
    });
    return l;
}

const LeiauteRegistro& SegmentoN(const QString& modalidade)
{
    // All three tables are built on the first call, whichever modality asks, and each keeps its
    // own static so that a reference returned earlier stays valid.
    static const LeiauteRegistro darf = deriva("segmento N (DARF)", bradesco240::SegmentoN(QStringLiteral("16")));
    static const LeiauteRegistro gps = deriva("segmento N (GPS)", bradesco240::SegmentoN(QStringLiteral("17")));
    static const LeiauteRegistro simples = deriva("segmento N (DARF Simples)", bradesco240::SegmentoN(QStringLiteral("18")));
    const QString m = modalidade.trimmed();
    if (m == QLatin1String("16"))
        return darf;
    if (m == QLatin1String("17"))
        return gps;
    if (m == QLatin1String("18"))
        return simples;
    // A reference has no empty value to return, so a modality without a table ends in an
    // exception.
    throw Exception(msgModalidadeNaoGerada(m));
}

const LeiauteRegistro& TrailerLote()
{
    static const LeiauteRegistro l = deriva("trailer de lote", bradesco240::TrailerLote());
    return l;
}

const LeiauteRegistro& TrailerArquivo()
{
    static const LeiauteRegistro l = deriva("trailer de arquivo", bradesco240::TrailerArquivo());
    return l;
}

} // namespace cnab240

// ---------------------------------------------------------------------------------------------

FormaCNAB240 FormaPagamentoCNAB240(const QString& modalidade)
{
    // This one mapping decides both what the checks accept and which segments are written. A
    // modality added here also needs its amounts, its lote version and its segments in the
    // switches below.
    const QString m = modalidade.trimmed();
    if (EhUma(m, {"01", "03", "05", "41", "43"}))
        return FormaCNAB240::Credito;
    if (EhUma(m, {"30", "31"}))
        return FormaCNAB240::Boleto;
    if (m == QLatin1String("11"))
        return FormaCNAB240::CodigoBarras;
    if (EhUma(m, {"16", "17", "18"}))
        return FormaCNAB240::Tributo;
    // An empty modality ends here as well; checaItem tests for it separately, so that it gets the
    // message about a missing modality and not the one about an unsupported modality.
    return FormaCNAB240::Nenhuma;
}

namespace {

// Every amount the item's records would carry, by its modality: none may be below zero.
void checaValoresNegativos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade,
                           const std::function<void(const QString&)>& loga)
{
    // Nenhuma tests nothing, because an item of that form has no record to carry an amount.
    switch (FormaPagamentoCNAB240(modalidade)) {
    case FormaCNAB240::Nenhuma:
        break;
    case FormaCNAB240::Credito:
        ChecaValoresNegativos240(item, v, Valores240::Credito, modalidade, loga);
        break;
    case FormaCNAB240::Boleto:
        ChecaValoresNegativos240(item, v, Valores240::Boleto, modalidade, loga);
        break;
    case FormaCNAB240::CodigoBarras:
        ChecaValoresNegativos240(item, v, Valores240::CodigoBarras, modalidade, loga);
        break;
    case FormaCNAB240::Tributo:
        ChecaValoresNegativos240(item, v, Valores240::Tributo, modalidade, loga);
        break;
    }
}

} // namespace

// Reports every problem it finds instead of stopping at the first, so one item can produce several
// messages, each tied to its title and supplier. The result reaches the caller only through
// `registra`.
void LeiauteCNAB240::checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento, const RegistraInconsistencia& registra)
{
    const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
    auto loga = [&](const QString& mensagem) { registra(mensagem, titulo, fornecedor); };

    const QString m = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const bool semAgencia = Vazio(item, "CODIGO_AGENCIA_FORNECEDOR");
    const bool semDigitoAgencia = Vazio(item, "DIGITO_AGENCIA_FORNECEDOR");

    if (m.isEmpty())
        loga(MsgModalidade);
    // Credits and boletos name the payee's bank in their records or barcode. Modality 11 and the
    // taxes are absent from the list, so they pass without one.
    if (EhUma(m, {"01", "03", "05", "41", "43", "30", "31"}) && Vazio(item, "CODIGO_BANCO_FORNECEDOR"))
        loga(MsgCodigoBanco);
    if (m == QLatin1String("02") && (semAgencia || semDigitoAgencia))
        loga(MsgAgenciaDigito);
    if (EhUma(m, {"01", "03", "05", "41", "43"})
        && (semAgencia || semDigitoAgencia || Vazio(item, "CONTA_CORRENTE") || Vazio(item, "DIGITO_CONTA_CORRENTE")))
        loga(MsgAgenciaContaDigitos);
    if (m == QLatin1String("31") && item.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 237 && Vazio(item, "CARTEIRA"))
        loga(msgCampoZeroModalidade31(QStringLiteral("carteira")));
    // Set when parts of the barcode are missing, so that the full barcode check further down is
    // skipped and the same boleto is not reported twice. For modality 30 it stays false and that
    // check always runs.
    bool codigoBarrasRecusado = false;
    if (m == QLatin1String("31")) {
        // The bank 237's boletos are read by their own number, the others by their free field.
        const char* referencia = item.textoAparado(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == QLatin1String("237") ? "NOSSO_NUMERO" : "CAMPO_LIVRE";
        // Five characters is the least accepted after trimming: "1234" is refused and "12345" goes
        // on to the tests of the check digit and the index.
        if (item.textoAparado(QLatin1String(referencia)).size() < 5 || Vazio(item, "DIGITO_CODIGO_BARRA") || Vazio(item, "CODIGO_INDICE")) {
            loga(MsgCodigoBarras);
            codigoBarrasRecusado = true;
        }
        if (Vazio(item, "FATOR_VENCIMENTO"))
            loga(msgCampoZeroModalidade31(QStringLiteral("Fator Vencimento")));
    }
    if (EhUma(m, {"30", "31"}) && !codigoBarrasRecusado)
        ChecaCodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")), loga);
    if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D") && m == QLatin1String("01")
        && EhUma(item.textoAparado(QStringLiteral("TIPO_DOCUMENTO")), {"01", "03"})
        && !NumeroTituloValido(item.texto(QStringLiteral("NUMERO_TITULO"))))
        loga(MsgNumeroTitulo);
    // The version and the density are numeric fields of 3 and 5 columns: one that is not digits
    // or does not fit is no better filled than an empty one.
    auto cadastroCorreto = [&](const char* coluna, int largura) {
        // The explicit range accepts only ASCII digits, where QChar::isDigit would let other
        // Unicode digits through. With a width of 3, "84" passes, while "1600" is too long and
        // "8A" is not numeric.
        const QString v = parametro_->textoAparado(QLatin1String(coluna));
        return !v.isEmpty() && v.size() <= largura && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // The null test must come first, since cadastroCorreto dereferences parametro_. Without an
    // account row the message is still logged, only without a bank code at its end.
    if (!parametro_ || !cadastroCorreto("VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 3) || !cadastroCorreto("DENSIDADE_GRAVACAO_PAGFOR", 5))
        loga(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos "
                            "corretamente no Cadastro do Banco ")
             + (parametro_ ? parametro_->texto(QStringLiteral("CODIGO_BANCO")) : QString()));

    // An item that would get no record is refused here, so that a batch is never marked sent
    // for a file that lacks one of its items.
    if (Vazio(item, "FINALIDADE_DOC"))
        loga(MsgFinalidade);
    if (!m.isEmpty() && FormaPagamentoCNAB240(m) == FormaCNAB240::Nenhuma)
        loga(msgModalidadeNaoGerada(m));

    // The writer gets its amounts from this same function, so the tests below look at the figures
    // the records would carry and not at the raw columns.
    const ValoresItem v = ValoresFebraban240(item, pagamento.data(QStringLiteral("DATA_PAGAMENTO")), Clock::today());
    // A DARF Simples whose rate cannot be worked out, or does not fit its seven digits.
    if (m == QLatin1String("18")) {
        // An empty answer means the rate can be written; any other text is itself the message to
        // log.
        const QString recusa = ChecaDarfSimples(item, v.nominal, 7);
        if (!recusa.isEmpty())
            loga(recusa);
    }
    checaValoresNegativos(item, v, m, loga);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Supplies the records, while the base class supplies the shared segments and trailers. headerLote
// has to run before the items of its lote, because forma_ selects their segments.
class EscritaCNAB240 : public EscritaFebraban240 {
public:
    EscritaCNAB240(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
        : EscritaFebraban240(fonte, saida, totais, QString())
    {
        // Set in the body because parametro_ is inherited and can be read only once the base is
        // constructed.
        banco_ = parametro_.texto(QStringLiteral("CODIGO_BANCO"));
        // A batch without lotes still gets its file header: a trailer alone is no file a bank reads.
        headerSemLotes_ = true;
    }

private:
    void headerArquivo() override
    {
        // Version and density go in trimmed, just as checaItem measured them, so a value that
        // passed its test also fits its field.
        Registro r(cnab240::HeaderArquivo());
        r.texto("BANCO", banco_);
        empresa(r, parametro_.texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO")));
        r.texto("NOME_BANCO", parametro_.texto(QStringLiteral("BANCO")))
            .data("DATA_GERACAO", agora_.date())
            .hora("HORA_GERACAO", agora_.time())
            .texto("NUMERO_PAGAMENTO", pagamento_.texto(QStringLiteral("NUMERO_PAGAMENTO")))
            .texto("VERSAO_LEIAUTE", parametro_.textoAparado(QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")))
            .texto("DENSIDADE", parametro_.textoAparado(QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")))
            .texto("PIX", pagamento_.inteiro(QStringLiteral("REMESSA_PIX")) == 1 ? QStringLiteral("PIX") : QString());
        grava(r.linha(), true);
    }

    // The lote's layout version: the FEBRABAN one of its kind of payment; for bank 41 the credits
    // take the bank's own.
    QString versaoLote() const
    {
        switch (forma_) {
        case FormaCNAB240::Credito:
            // Only credits of bank 41 take the version from the register, filled to three digits:
            // "30" goes out as "030". Its boletos, bills and taxes keep the fixed versions below.
            if (parametro_.numero(QStringLiteral("CODIGO_BANCO")) == 41)
                return CompletaZerosEsquerda(parametro_.textoAparado(QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")), 3);
            return QStringLiteral("045");
        case FormaCNAB240::Boleto:
            return QStringLiteral("040");
        case FormaCNAB240::CodigoBarras:
        case FormaCNAB240::Tributo:
            return QStringLiteral("012");
        case FormaCNAB240::Nenhuma:
            break;
        }
        // Refused by the checks before any writing.
        throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
    }

    void headerLote() override
    {
        // Must come before the record is filled: versaoLote() reads forma_ in the chain below, and
        // would otherwise see the form of the previous lote, or Nenhuma in the first one.
        forma_ = FormaPagamentoCNAB240(lote_->modalidade);
        Registro r(cnab240::HeaderLote());
        r.texto("BANCO", banco_)
            .texto("NUMERO_LOTE", numeroLote())
            .texto("FINALIDADE_DOC", lote_->finalidade)
            .texto("MODALIDADE_PAGAMENTO", lote_->modalidade)
            .texto("VERSAO_LEIAUTE", versaoLote());
        // The cut to nine comes before the fill, so the agreement always takes nine characters
        // here: "12345" becomes "000012345" and a longer one keeps its first nine. The file header
        // passes it whole.
        empresa(r, CompletaZerosEsquerda(parametro_.texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO")).left(9), 9));
        enderecoEmpresa(r);
        r.texto("FORMA_LANCAMENTO", forma_ == FormaCNAB240::Credito ? QStringLiteral("01") : QString());
        grava(r.linha(), true);
    }

    void escreveItem(const LinhaRemessa& item) override
    {
        // Worked out once per item, so that all its segments and the lote total share the same
        // amounts.
        const ValoresItem v = ValoresFebraban240(item, dataPagamento_, agora_.date());
        switch (forma_) {
        case FormaCNAB240::Credito:
            segmentoA(item, v);
            segmentoB(cnab240::SegmentoB(), item, v);
            break;
        case FormaCNAB240::Boleto:
            segmentoJ(cnab240::SegmentoJ(), item, v, CodigoBarrasSegmentoJ(item, item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))));
            segmentoJ52(cnab240::SegmentoJ52(), item);
            break;
        case FormaCNAB240::CodigoBarras:
            segmentoO(cnab240::SegmentoO(), item, v);
            // W completes the O record just written, so it has to follow it directly, and only for
            // an item flagged as FGTS.
            if (item.inteiro(QStringLiteral("PAGAMENTO_FGTS")) == 1)
                segmentoW(item);
            break;
        case FormaCNAB240::Tributo:
            segmentoN(cnab240::SegmentoN(lote_->modalidade), item, v);
            break;
        case FormaCNAB240::Nenhuma:
            // Refused by the checks before any writing.
            throw Exception(msgModalidadeNaoGerada(lote_->modalidade.trimmed()));
        }
        // Added once per item and not per record: a credit of 100.00 written as A and B raises the
        // total by 100.00. An item whose segments throw is not added.
        valorLote_ += v.bruto;
    }

    void segmentoA(const LinhaRemessa& item, const ValoresItem& v)
    {
        // The check digit may have two characters, each with its own field: "12" gives "1" and
        // "2", while "7" gives "7" and an empty second field, since mid() at the end of a string
        // returns nothing.
        const QString digito = item.textoAparado(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        Registro r = detalhe(cnab240::SegmentoA());
        r.texto("CAMARA", item.texto(QStringLiteral("CODIGO_COMPENSACAO")))
            .texto("CODIGO_BANCO_FORNECEDOR", item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
            .texto("CODIGO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")))
            .texto("DIGITO_AGENCIA_FORNECEDOR", item.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")))
            .texto("CONTA_CORRENTE", item.texto(QStringLiteral("CONTA_CORRENTE")))
            .texto("DIGITO_CONTA", digito.left(1))
            .texto("DIGITO_CONTA_2", digito.mid(1, 1))
            .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
            .texto("SEU_NUMERO", SeuNumero(item))
            .data("DATA_PAGAMENTO", dataPagamento_)
            .valor("VALOR_PAGAMENTO", v.bruto)
            .texto("COMP_TIPO_SERVICO", item.texto(QStringLiteral("COMP_TIPO_SERVICO")))
            .texto("FINALIDADE_DOC", item.texto(QStringLiteral("FINALIDADE_DOC")));
        // Only modalities 41 and 43 state the kind of account. Types "02" and "12" give "PP"; any
        // other value, an empty one included, gives "CC".
        if (EhUma(lote_->modalidade.trimmed(), {"41", "43"})) {
            const bool poupanca = EhUma(item.textoAparado(QStringLiteral("TIPO_CONTA_TITULO_PAGAR")), {"02", "12"});
            r.texto("TIPO_CONTA", poupanca ? QStringLiteral("PP") : QStringLiteral("CC"));
        } else {
            // Blanked explicitly, so that the other credits leave no account kind in the record.
            r.branco("TIPO_CONTA");
        }
        grava(r.linha(), false);
    }

    // The FGTS complement of a barcode bill; its bank code is the batch's.
    void segmentoW(const LinhaRemessa& item)
    {
        Registro r = detalhe(cnab240::SegmentoW(), pagamento_.texto(QStringLiteral("CODIGO_BANCO")).left(3));
        r.texto("NUMERO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("NUMERO_LACRE_CONECT_SOCIAL")))
            .texto("DIGITO_LACRE_CONECT_SOCIAL", item.texto(QStringLiteral("DIGITO_LACRE_CONECT_SOCIAL")));
        grava(r.linha(), false);
    }

    // The qualified name is required: this override hides the base overload that takes a table, so
    // a plain trailerLote(...) with an argument would not be found.
    void trailerLote() override { EscritaFebraban240::trailerLote(cnab240::TrailerLote()); }

    void trailerArquivo(int quantidadeLotes) override
    {
        EscritaFebraban240::trailerArquivo(cnab240::TrailerArquivo(), quantidadeLotes);
    }

    // The form of the lote being written. It starts as Nenhuma, so an item that came before any
    // lote header would throw instead of being written with the wrong segments.
    FormaCNAB240 forma_ = FormaCNAB240::Nenhuma;
};

} // namespace

void LeiauteCNAB240::escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
{
    // The writer lives for this one call, so no lote form or running total passes from one file to
    // the next.
    EscritaCNAB240(fonte, saida, totais).escreve();
}

void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    // One object has to serve the whole run, because the account row given to preparaChecagem is
    // kept inside it for checaItem.
    LeiauteCNAB240 leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

} // namespace quira::payments
