/*
 * Adds a choice of year length to the shared line and column form. The constructor builds a fixed
 * two-row query and links it to a combo box that writes the chosen code to the bank row; each
 * showing reopens the query before the base takes over.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Ano.h"

#include "module/foundation/DatabaseRoutines.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Ano"), QStringLiteral("TF_Detalhe_Banco_Cheque_Ano"),
                                      QStringLiteral("Detalhes do Ano..."), "LINHA_ANO", "COLUNA_ANO")
{
    Q_Ano = new db::Query(this);
    Q_Ano->setObjectName(QStringLiteral("Q_Ano"));
    Q_Ano->SetDatabaseName(DataBaseName);
    // The choices come from DUAL, so no table is read. CODIGO is what gets stored and DESCRICAO
    // what is seen: picking "2 - AA" stores 2.
    Q_Ano->SQL().SetText(QStringLiteral("SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL UNION ALL SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL"));
    DS_Ano = new db::DataSource(this);
    DS_Ano->SetDataSet(Q_Ano);
    auto* l = new ui::TLabel(Panel1, QStringLiteral("Label_Casas"), QStringLiteral("Qtd. Caracteres"));
    l->SetBounds(12, 75, 95, 16);
    DBLookupComboBox1 = new ui::TDBLookupComboBox(Panel1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(110, 72, 120, 22);
    DBLookupComboBox1->SetListSource(DS_Ano);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    // Two sources meet in this control: DS_Ano supplies the choices, while the bank's source
    // receives the value.
    DBLookupComboBox1->SetDataSource(banco());
    DBLookupComboBox1->SetDataField(QStringLiteral("ANO_QUANTIDADE_CASAS"));
}

void TF_Detalhe_Banco_Cheque_Ano::FormShow(QObject* sender)
{
    // Opened before the base shows the form, so the combo box already has its rows to match the
    // stored value.
    Q_Ano->Close();
    Q_Ano->Open();
    TF_Detalhe_Banco_Cheque_Posicao::FormShow(sender);
}

} // namespace quira
