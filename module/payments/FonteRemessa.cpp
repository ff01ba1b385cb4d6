/*
 * Converts column values for the writers and keeps a whole batch in memory. The typed readers of
 * LinhaRemessa all go through valor(), so a kind of row has to supply only that lookup.
 * FonteRemessaMemoria owns its items in itens_; opening them fills abertos_ with pointers to the
 * chosen ones, sorts them and writes the computed columns back into those same rows. The walk then
 * moves atual_ along abertos_, and opening again restarts it. lotes() reads all the items,
 * whatever is open.
 */
#include "module/payments/FonteRemessa.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace quira::payments {

namespace {

// Decides which path the readers take: a value of these types is converted directly, while other
// types, numeric text included, are parsed from their text.
bool ehNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void colunaAusente(const QString& coluna)
{
    throw Exception(QStringLiteral("Field '%1' not found").arg(coluna));
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString LinhaRemessa::texto(const QString& coluna) const
{
    // The null test comes first so that a null number gives an empty text and not "0". Numbers
    // avoid QVariant's own toString(), which would write 1234.5 with a point where the writers
    // expect "1234,5".
    const QVariant v = valor(coluna);
    if (v.isNull())
        return {};
    if (ehNumero(v))
        return floatToStr(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return dateToStr(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dateTimeToStr(v.toDateTime());
    return v.toString();
}

double LinhaRemessa::numero(const QString& coluna) const
{
    const QVariant v = valor(coluna);
    if (v.isNull())
        return 0;
    if (ehNumero(v))
        return v.toDouble();
    const QString t = v.toString();
    return t.isEmpty() ? 0 : strToFloat(t);
}

int LinhaRemessa::inteiro(const QString& coluna) const
{
    const QVariant v = valor(coluna);
    if (v.isNull())
        return 0;
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text is not rounded but
    // parsed as an integer.
    if (ehNumero(v))
        return int(std::llround(v.toDouble()));
    const QString t = v.toString();
    return t.isEmpty() ? 0 : strToInt(t);
}

QDate LinhaRemessa::data(const QString& coluna) const
{
    const QVariant v = valor(coluna);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // The time of day is dropped here, so two moments of one day give the same date.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (ehNumero(v))
        return valueToDate(v.toDouble());
    const QString t = v.toString();
    return t.isEmpty() ? QDate() : strToDate(t);
}

// ---------------------------------------------------------------------------------------------

LinhaMemoria::LinhaMemoria(const QStringList& colunas)
{
    // Each known column is entered as null, which lets valor() tell an empty column from one the
    // row does not have.
    valores_.reserve(colunas.size());
    for (const QString& c : colunas)
        valores_.insert(c.toUpper(), QVariant());
}

QVariant LinhaMemoria::valor(const QString& coluna) const
{
    // Keys are stored in upper case, so the usual upper-case name is found at once and the
    // converted copy is made only after a miss.
    auto it = valores_.constFind(coluna);
    if (it == valores_.constEnd()) {
        it = valores_.constFind(coluna.toUpper());
        if (it == valores_.constEnd())
            colunaAusente(coluna);
    }
    return it.value();
}

void LinhaMemoria::define(const QString& coluna, const QVariant& valor)
{
    // An empty text is null, as the database stores it.
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
        valores_.insert(coluna.toUpper(), QVariant());
    else
        valores_.insert(coluna.toUpper(), valor);
}

bool LinhaMemoria::tem(const QString& coluna) const
{
    // True for a known column even when its value is null; nulo() tells whether it is filled.
    return valores_.contains(coluna.toUpper());
}

// ---------------------------------------------------------------------------------------------

const QStringList& FonteRemessaMemoria::colunasItem()
{
    // These names are the ones a new item accepts for reading, so a misspelt column in a writer
    // raises an error and does not pass as blank. The last three are filled by abre() and stay
    // null until the item has been opened.
    static const QStringList colunas = {
        "TIPO", "CODIGO_EMPRESA", "SEQUENCIAL_ITEM_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR",
        "RAZAO_SOCIAL_EMPRESA", "CGC_EMPRESA", "INSCRICAO_EMPRESA", "NUMERO_TITULO",
        "NUMERO_TITULO_BANCO", "DATA_EMISSAO_SEM_FORMATO", "DATA_EMISSAO",
        "DATA_VENCIMENTO_SEM_FORMATO", "DATA_VENCIMENTO", "DATA_DESCONTO", "DATA_DESCONTO1",
        "DATA_VENCIMENTO_ORIGINAL", "TIPO_DESCONTO", "DESCONTO", "DESCONTO_DIARIO", "DESPESAS",
        "ABATIMENTO", "MULTA", "MORA_DIARIA", "TIPO_DOCUMENTO", "DIGITO_CODIGO_BARRA",
        "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CODIGO_INDICE", "CODIGO_MOEDA",
        "VALOR_DOCUMENTO", "DIAS_ATRASO", "CARTEIRA", "NOSSO_NUMERO", "FATOR_VENCIMENTO",
        "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE", "CAMPO_LIVRE", "INSTRUCAO",
        "FINALIDADE_DOC", "TIPO_CONTA_TITULO_PAGAR", "TIPO_PESSOA", "RAZAO_SOCIAL_FORNECEDOR",
        "BAIRRO_FORNECEDOR", "CIDADE_FORNECEDOR", "CEP_FORNECEDOR", "CGC_FORNECEDOR",
        "UF_FORNECEDOR", "CODIGO_FORNECEDOR", "ENDERECO_FORNECEDOR", "CPF_FORNECEDOR", "TIPO_CONTA",
        "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
        "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "CONTA_CORRENTE_HSBC",
        "DIGITO_CONTA_CORRENTE_HSBC", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO",
        "CNPJ_FAVORECIDO", "CPF_FAVORECIDO", "HORA_CONSULTA_SALDO", "VALOR_BRUTO",
        "CODIGO_COMPENSACAO", "CODIGO_PARAMETRO_PAG_INSS", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE",
        "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO",
        "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL_TRIBUTO", "NUMERO_PARCELA_NOTIFICACAO",
        "EXERCICIO", "RENAVAM", "NOVO_RENAVAM", "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA",
        "VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL",
        "DIGITO_LACRE_CONECT_SOCIAL", "NOME_BANCO_FORNECEDOR", "CODIGO_FILIAL", "EMAIL_FORNECEDOR",
        "FONE_FORNECEDOR", "LINHA_DIGITAVEL_BOLETO", "CODIGO_BARRA_BOLETO", "VALOR_HONORARIO",
        "TAXA_BOLETO", "VALOR_NOMINAL_TITULO", "VALOR_OUTRAS_ENTIDADES", "ORIGEM",
        "CODIGO_RASTREAMENTO", "CODIGO_MOTIVO_ALEGACAO", "RECONHECIMENTO_DIVIDA", "MOEDA",
        "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_SACADOR",
        "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR", "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE",
        "CODIGO_ISPB", "REMESSA_PIX", "INFORMACAO_PIX", "COMP_TIPO_SERVICO",
        "DATA_PAGAMENTO_SEM_FORMATO", "OBSERVACAO_PAGFOR", "INDICATIVO_FORMA_PAGAMENTO",
        "VALOR_MORA", "QTD_PAGAMENTOS", "VALOR_TOTAL",
    };
    return colunas;
}

const QStringList& FonteRemessaMemoria::colunasPagamento()
{
    static const QStringList colunas = {
        "SEQUENCIAL_PAGAMENTO", "CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", "DATA_PAGAMENTO",
        "DATA_PAGAMENTO_ARQUIVO", "NUMERO_PAGAMENTO", "SEQUENCIAL_CONTA_CORRENTE", "REMESSA_PIX",
        "CODIGO_BANCO", "LEIAUTE_PAGFOR", "SITUACAO", "TIPO", "NOME_ARQUIVO", "VALOR",
    };
    return colunas;
}

const QStringList& FonteRemessaMemoria::colunasParametro()
{
    static const QStringList colunas = {
        "DIRETORIO_ARQUIVO_REMESSA", "DIRETORIO_ARQUIVO_RETORNO", "NUMERO_PAGAMENTO",
        "SEQUENCIAL_PAGA_ELETRONICO", "QUANTIDADE_APROVACAO", "CODIGO_TIPO_BAIXA",
        "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_ESPECIE_MOVIMENTO", "CODIGO_HISTORICO_BANCARIO",
        "RAZAO_SOCIAL_EMPRESA", "CIDADE", "UF", "ENDERECO", "CEP", "COMPLEMENTO_CEP",
        "TIPO_INSCRICAO_EMPRESA", "CODIGO_BANCO", "BANCO", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
        "DENSIDADE_GRAVACAO_PAGFOR", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "AGENCIA",
        "ENDERECO_AGENCIA", "NUMERO_CONTA", "DIGITO_CONTA", "NOME_CONTA", "NUMERO_CONTA_HSBC",
        "NUMERO_CONTA_BRASIL", "DIGITO_CONTA_HSBC", "DIGITO_CONTA_BRASIL", "IDENTIFICACAO_EMPRESA",
        "CONTA_COMPLEMENTAR", "CNPJ_EMPRESA", "CODIGO_CONVENIO_PAGAMENTO",
        "CODIGO_CONVENIO_SANTANDER", "HISTORICO", "TIPO_ESPECIE", "DESCRICAO_BAIXA",
    };
    return colunas;
}

FonteRemessaMemoria::FonteRemessaMemoria() : pagamento_(colunasPagamento()) {}

LinhaMemoria& FonteRemessaMemoria::defineParametro()
{
    // Later calls return the same row with its values kept. After semParametro() the next call
    // builds a blank one, and references to the old row are no longer valid.
    if (!parametro_)
        parametro_ = std::make_unique<LinhaMemoria>(colunasParametro());
    return *parametro_;
}

LinhaMemoria& FonteRemessaMemoria::adicionaItem()
{
    // Each item has its own allocation, so the returned reference and the pointers in abertos_
    // survive the growth of the vector. A new item joins the walk only at the next opening.
    itens_.push_back(std::make_unique<LinhaMemoria>(colunasItem()));
    return *itens_.back();
}

void FonteRemessaMemoria::abreItens()
{
    abre(nullptr, nullptr);
}

void FonteRemessaMemoria::abreItensLote(const LoteRemessa& lote)
{
    // Only the pair of codes selects the items; the lote's number and count play no part.
    abre(&lote.finalidade, &lote.modalidade);
}

void FonteRemessaMemoria::abre(const QString* finalidade, const QString* modalidade)
{
    // Both pointers are null for the whole batch or both set for one lote: modalidade is read
    // whenever finalidade is given. Items without FINALIDADE_DOC belong to no lote from lotes(),
    // so they show up only when the whole batch is opened.
    abertos_.clear();
    atual_ = 0;
    for (const auto& item : itens_) {
        if (finalidade && (item->texto("FINALIDADE_DOC") != *finalidade
                           || item->texto("MODALIDADE_PAGAMENTO") != *modalidade))
            continue;
        abertos_.push_back(item.get());
    }
    // TIPO is compared as text but the key as a number, so 9 comes before 10. Items equal in both
    // keep the order in which they were added.
    std::stable_sort(abertos_.begin(), abertos_.end(), [](LinhaMemoria* a, LinhaMemoria* b) {
        const QString ta = a->texto("TIPO"), tb = b->texto("TIPO");
        if (ta != tb)
            return ta < tb;
        return a->numero("SEQUENCIAL_ITEM_PAGAMENTO") < b->numero("SEQUENCIAL_ITEM_PAGAMENTO");
    });
    // The sum needs its own pass, because each row must receive the final total. Two open items of
    // 100 and 50 both get QTD_PAGAMENTOS 2 and VALOR_TOTAL 150. These values describe the latest
    // opening that included the item.
    double total = 0;
    for (LinhaMemoria* item : abertos_)
        total += item->numero("VALOR_BRUTO");
    for (LinhaMemoria* item : abertos_) {
        const double dias = item->numero("DIAS_ATRASO");
        // Three days late at 2.5 a day gives 7.5; zero or negative days give 0, so an early
        // payment never yields negative interest.
        item->define("VALOR_MORA", dias > 0 ? dias * item->numero("MORA_DIARIA") : 0.0);
        item->define("QTD_PAGAMENTOS", double(abertos_.size()));
        item->define("VALOR_TOTAL", total);
    }
}

const LinhaRemessa& FonteRemessaMemoria::item()
{
    // Covers an empty selection as well as a walk past the end, so callers test fimItens() before
    // each read.
    if (atual_ >= abertos_.size())
        throw Exception(QStringLiteral("Não há item corrente na remessa"));
    return *abertos_[atual_];
}

std::vector<LoteRemessa> FonteRemessaMemoria::lotes()
{
    std::vector<std::pair<QString, QString>> pares;
    for (const auto& item : itens_) {
        // An item without a modality still forms a lote, with an empty code, and abre() finds it
        // again because it compares the same text.
        const QString finalidade = item->texto("FINALIDADE_DOC");
        if (item->nulo("FINALIDADE_DOC"))
            continue;
        std::pair<QString, QString> par{finalidade, item->texto("MODALIDADE_PAGAMENTO")};
        if (std::find(pares.begin(), pares.end(), par) == pares.end())
            pares.push_back(par);
    }
    // Sorting comes before numbering, so lote numbers follow the codes and not the order of entry.
    // Items 20/41, 20/01 and 20/41 give two pairs: lote 1 is 20/01 and lote 2 is 20/41, each with
    // quantidadeLotes 2. The codes are ordered as text, so "10" comes before "9".
    std::sort(pares.begin(), pares.end());
    std::vector<LoteRemessa> lotes;
    for (size_t i = 0; i < pares.size(); ++i)
        lotes.push_back({int(i) + 1, pares[i].first, pares[i].second, int(pares.size())});
    return lotes;
}

} // namespace quira::payments
