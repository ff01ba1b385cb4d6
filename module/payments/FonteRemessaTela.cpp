/*
 * Feeds the remittance job from the queries of the payment screen. Each row is read through a
 * LinhaDataset, which resolves columns by name on the dataset's current record, so values change
 * as the cursor moves. Items are walked in a loop: open with abreItens or abreItensLote, test
 * fimItens, read item, then call proximoItem. Both openings reuse Q_Arquivo, so opening one lote
 * ends any walk still under way. Q_Pagamento must stand on the batch's row, since its key and date
 * fill the parameters.
 */
#include "module/payments/FonteRemessaTela.h"

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "platform/db/Query.h"

namespace quira::payments {

// Looks each column up by name once and keeps the pointer, which stays in use until reaberto()
// empties the map. The map is mutable so that the const readers can fill it.
db::Field* LinhaDataset::campo(const QString& coluna) const
{
    auto it = campos_.constFind(coluna);
    if (it != campos_.constEnd())
        return it.value();
    db::Field* f = dataset_.FieldByName(coluna);   // "Field 'X' not found" when absent
    campos_.insert(coluna, f);
    return f;
}

QVariant LinhaDataset::valor(const QString& coluna) const
{
    return campo(coluna)->Value();
}

QString LinhaDataset::texto(const QString& coluna) const
{
    return campo(coluna)->AsString();
}

double LinhaDataset::numero(const QString& coluna) const
{
    return campo(coluna)->AsFloat();
}

int LinhaDataset::inteiro(const QString& coluna) const
{
    return campo(coluna)->AsInteger();
}

QDate LinhaDataset::data(const QString& coluna) const
{
    return campo(coluna)->AsDateTime().date();
}

// ---------------------------------------------------------------------------------------------

FonteRemessaTela::FonteRemessaTela(TF_Enviar_Pagamento_Banco& tela)
    : tela_(tela), pagamento_(*tela.Q_Pagamento), parametro_(*tela.Q_Parametro), item_(*tela.Q_Arquivo)
{
}

// Gives null when the query is closed or has no row, so callers must test before reading.
const LinhaRemessa* FonteRemessaTela::parametro()
{
    db::Query& q = *tela_.Q_Parametro;
    if (!q.Active() || q.IsEmpty())
        return nullptr;
    return &parametro_;
}

void FonteRemessaTela::abre(const QStringList& filtro, const LoteRemessa* lote)
{
    db::Query& q = *tela_.Q_Arquivo;
    q.Close();
    // The filter goes in before the base statement's last line, its order.
    QStringList sql = tela_.SQLArquivo;
    // Each line goes in just before the last, which keeps the filter in order: a, b, ORDER with f1
    // and f2 becomes a, b, f1, f2, ORDER. The work is done on a copy, so the base statement stays
    // unfiltered.
    for (int i = 0; i < filtro.size(); ++i)
        sql.insert(sql.size() - 1, filtro[i]);
    q.SQL().Assign(sql);
    db::Query& p = *tela_.Q_Pagamento;
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .SetAsFloat(p.FieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))->AsFloat());
    q.ParamByName(QStringLiteral("DATA_PAGAMENTO"))
        .SetAsDate(p.FieldByName(QStringLiteral("DATA_PAGAMENTO"))->AsDateTime().date());
    // These two parameters exist only in the filter text, so filter and lote must come together.
    if (lote) {
        q.ParamByName(QStringLiteral("FINALIDADE_DOC")).SetAsString(lote->finalidade);
        q.ParamByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetAsString(lote->modalidade);
    }
    q.Open();
    item_.reaberto();
}

void FonteRemessaTela::abreItens()
{
    abre({}, nullptr);
}

void FonteRemessaTela::abreItensLote(const LoteRemessa& lote)
{
    abre({QStringLiteral("WHERE V.FINALIDADE_DOC = :FINALIDADE_DOC"),
          QStringLiteral("  AND V.MODALIDADE_PAGAMENTO = :MODALIDADE_PAGAMENTO ")},
         &lote);
}

bool FonteRemessaTela::fimItens()
{
    return tela_.Q_Arquivo->Eof();
}

void FonteRemessaTela::proximoItem()
{
    tela_.Q_Arquivo->Next();
}

// Copies the rows out, so the result no longer depends on the cursor of Q_Lote; no rows gives an
// empty vector.
std::vector<LoteRemessa> FonteRemessaTela::lotes()
{
    db::Query& q = *tela_.Q_Lote;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .SetAsFloat(tela_.Q_Pagamento->FieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))->AsFloat());
    q.Open();
    std::vector<LoteRemessa> lotes;
    for (q.First(); !q.Eof(); q.Next())
        lotes.push_back({q.FieldByName(QStringLiteral("NUMERO_LOTE"))->AsInteger(),
                         q.FieldByName(QStringLiteral("FINALIDADE_DOC"))->AsString(),
                         q.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(),
                         q.FieldByName(QStringLiteral("QTDE_LOTES"))->AsInteger()});
    return lotes;
}

void FonteRemessaTela::releParametro()
{
    db::Query& q = *tela_.Q_Parametro;
    // A query that was never opened stays closed, and parametro() goes on giving null.
    if (!q.Active())
        return;
    q.Close();
    q.Open();
}

int FonteRemessaTela::proximoNumeroArquivo(const QDate& dataPagamento)
{
    db::Query& q = *tela_.Q_Remessa;
    q.Close();
    q.ParamByName(QStringLiteral("data")).SetAsDate(dataPagamento);
    q.Open();
    return q.FieldByName(QStringLiteral("REMESSA"))->AsInteger();
}

} // namespace quira::payments
