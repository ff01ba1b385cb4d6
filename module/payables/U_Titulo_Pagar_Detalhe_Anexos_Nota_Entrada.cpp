/*
 * Lists, for one entry invoice, attachments that live in two tables and opens the one clicked. The
 * constructor builds a four-part UNION ALL and binds it to a read-only grid; Abre then runs it for
 * an invoice number and reports whether there is anything to show. Each row carries TIPO and
 * ID_ANEXO, which cxGrid1Click needs to load the content from the right table.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QObject* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"), QStringLiteral("TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"))
{
    SetCaption(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    resize(700, 320);
    Q_NotaEntradaAnexos = new db::Query(this);
    Q_NotaEntradaAnexos->setObjectName(QStringLiteral("Q_NotaEntradaAnexos"));
    Q_NotaEntradaAnexos->SetDatabaseName(DataBaseName);
    // Shared head of the three payable parts, each of which appends its own joins and conditions.
    // The attachment id is selected twice so that the columns line up in number and order with the
    // invoice part of the union.
    const QString titulo = QString::fromUtf8("SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, X.DESCRICAO, X.NOME_ARQUIVO, "
                                             "X.ID_TITULO_PAGAR_ANEXOS ID_NOTA_ENTRADA_ANEXOS, T.SEQUENCIAL_NOTA_ENTRADA, X.ID_TITULO_PAGAR_ANEXOS ID_ANEXO "
                                             "FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS X JOIN QUIRA_FIN.TITULO_PAGAR T "
                                             "ON T.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR ");
    // UNION ALL keeps duplicates, so the direct-link part leaves out payables that the later parts
    // cover. If the invoice has rows in VENCIMENTOS_NOTA, its payables come from the third part; a
    // payable found in ACERTO_FORMA_PAGAMENTO is left to the fourth.
    Q_NotaEntradaAnexos->SQL().SetText(
        QStringLiteral("SELECT /*PRG #4044*/ 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS, "
                       "A.SEQUENCIAL_NOTA_ENTRADA, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO FROM QUIRA_MAT.NOTA_ENTRADA_ANEXOS A "
                       "WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA UNION ALL ")
        + titulo
        + QStringLiteral("WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V "
                         "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) AND NOT EXISTS (SELECT 1 FROM QUIRA_PEC.ACERTO_FORMA_PAGAMENTO P "
                         "WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) UNION ALL ")
        + titulo
        + QStringLiteral("JOIN QUIRA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                         "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA UNION ALL ")
        + titulo
        + QStringLiteral("JOIN QUIRA_PEC.ACERTO_FORMA_PAGAMENTO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                         "JOIN QUIRA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = P.ID_ACERTO "
                         "WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    Q_NotaEntradaAnexos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetDataType(db::FieldType::Float);
    DS_NotaEntradaAnexos = new db::DataSource(this);
    DS_NotaEntradaAnexos->SetDataSet(Q_NotaEntradaAnexos);
    cxGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(ui::alClient);
    cxGrid1->SetDataSource(DS_NotaEntradaAnexos);
    cxGrid1->SetReadOnly(true);
    for (const auto& [campo, caption] : {std::pair{"ORIGEM", "Origem"}, std::pair{"DESCRICAO", "Descrição"}, std::pair{"NOME_ARQUIVO", "Arquivo"}}) {
        ui::grid::TColumn* c = cxGrid1->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(caption));
    }
    cxGrid1->OnClick = [this](QObject* o) { cxGrid1Click(o); };
}

bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Abre(double sequencialNotaEntrada)
{
    // Closed first so that Open runs the statement again with the new invoice number.
    Q_NotaEntradaAnexos->Close();
    Q_NotaEntradaAnexos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(sequencialNotaEntrada);
    Q_NotaEntradaAnexos->Open();
    if (!Q_NotaEntradaAnexos->IsEmpty())
        return true;
    ui::MessageDlg(QString::fromUtf8("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), ui::mtWarning, ui::mbOKOnly);
    return false;
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::cxGrid1Click(QObject*)
{
    ui::grid::TColumn* coluna = cxGrid1->SelectedColumn();
    // Clicks on the other columns, or on an empty list, do nothing.
    if (!coluna || coluna->FieldName() != QLatin1String("NOME_ARQUIVO") || Q_NotaEntradaAnexos->IsEmpty())
        return;
    // The ids come from two tables and may coincide, so TIPO decides which one to read: 'N' for
    // the invoice's attachments, 'T' for a payable's.
    const bool daNota = Q_NotaEntradaAnexos->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("N");
    const pagar::AnexoGravado a = pagar::LeAnexo(daNota ? pagar::OrigemAnexo::NotaEntrada : pagar::OrigemAnexo::Titulo,
                                                 Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ID_ANEXO"))->AsFloat());
    // A row whose attachment can't be found is passed over without a message.
    if (a.encontrado)
        pagar::AbreAnexo(a.nome, a.conteudo);
}

} // namespace quira
