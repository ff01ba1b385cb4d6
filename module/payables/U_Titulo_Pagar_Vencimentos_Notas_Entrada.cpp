/*
 * Lists in a read-only grid the payables tied to one entry invoice. The constructor only wires the
 * query, the data source and the grid; no data is read there. FormShow binds the invoice key held
 * in pb_Sequencial_Nota_Entrada and opens the query, so the key has to be set before the form is
 * shown, and a later change has no effect until the next showing.
 */
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QObject* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"), QStringLiteral("TF_Titulo_Pagar_Vencimentos_Notas_Entrada"))
{
    SetCaption(QStringLiteral("Vencimentos da Nota de Entrada"));
    resize(860, 360);
    Q_Vencimentos = new db::Query(this);
    Q_Vencimentos->setObjectName(QStringLiteral("Q_Vencimentos"));
    Q_Vencimentos->SetDatabaseName(DataBaseName);
    // The invoice's payables without due-date rows, and those its due dates link.
    Q_Vencimentos->SQL().SetText(QString::fromUtf8(
        "SELECT /* PRG #7927 */ DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas', "
        "'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM, T.SEQUENCIAL_TITULO_PAGAR, "
        "E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, "
        "QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, SYSDATE) VALOR_ABERTO, "
        "QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_PAGO "
        "FROM QUIRA_FIN.TITULO_PAGAR T LEFT JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V "
        "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) "
        "OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM QUIRA_MAT.VENCIMENTOS_NOTA V "
        "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) "
        "ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO"));
    // The SQL names this parameter in both branches of the OR, so the same invoice key has to
    // reach the two places.
    Q_Vencimentos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetDataType(db::FieldType::Float);
    // The formats go on field objects found by result column, so they are applied once the query
    // is open. The three names must stay equal to the column names the SELECT returns.
    Q_Vencimentos->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_PAGO"})
            d.FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Vencimentos = new db::DataSource(this);
    DS_Vencimentos->SetDataSet(Q_Vencimentos);
    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::alClient);
    DBGrid1->SetDataSource(DS_Vencimentos);
    DBGrid1->SetReadOnly(true);
    // Each pair is a result column and its heading, added to the grid in this order.
    // DESCRICAO_ESPECIE is selected but gets no column. The headings carry accents and are decoded
    // as UTF-8; the field names are plain ASCII.
    const std::pair<const char*, const char*> colunas[] = {
        {"ORIGEM", "Origem"},         {"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número Título"}, {"DATA_EMISSAO", "Emissão"},     {"DATA_VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor"},           {"VALOR_ABERTO", "Aberto"},           {"VALOR_PAGO", "Liquidado"}};
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(QObject* sender)
{
    TF_Single_Form5::FormShow(sender);
    // Closing first lets the form be shown again for another invoice: the key changes while the
    // query is closed, and Open then runs with the new one.
    Q_Vencimentos->Close();
    Q_Vencimentos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(pb_Sequencial_Nota_Entrada);
    Q_Vencimentos->Open();
}

} // namespace quira
