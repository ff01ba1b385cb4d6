// The record screen's share of the satellites of a payable: the tabs "Distribuição Financeira",
// "Ocorrências" and "Anexos", the instalment button and the entry-invoice tab's "&Vencimentos" and
// " &Anexos".
//
// Every satellite row is written in a save of its own, never inside the title's save: the title
// is saved (and committed) first, then the row; the regeneration of an entry invoice's shares runs
// only after the title's save has committed. In return-of-goods mode a deleted row is written at
// once, as that mode's saves are.

#include "module/payables/U_Titulo_Pagar_Detalhe.h"

#include "module/forms/FormLook.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }
// Null counts as 0, so a missing row or an empty flag reads as "no" wherever the callers compare
// with 0.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
const QString TagPrg = QStringLiteral("/*PRG #4044*/");

void reabre(db::Query* q, const QString& parametro, const QVariant& chave)
{
    // The query is closed first because a new key takes effect only when it is opened again.
    q->Close();
    q->ParamByName(parametro).SetValue(chave);
    q->Open();
}

void colunas(ui::grid::TDBGrid* grade, std::initializer_list<std::pair<const char*, const char*>> lista)
{
    for (const auto& [campo, titulo] : lista) {
        ui::grid::TColumn* c = grade->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
}

// Shows the reason, then throws EAbort, which ends the running click, post or deletion without
// another message. It does not return, so the callers need no return after it.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly);
    throw EAbort();
}

// Deletes the current row and writes the deletion at once (return-of-goods mode).
void excluiJa(db::Query* q)
{
    // The deletion first exists in the cache alone. If writing it fails, CancelUpdates takes it
    // back so that the grid shows the row again, and the error goes on to the caller. No
    // transaction is opened here.
    q->Delete();
    try {
        q->ApplyUpdates();
        q->CommitUpdates();
    } catch (...) {
        q->CancelUpdates();
        throw;
    }
}

bool emEdicao(const db::Dataset* d) { return d->State() == db::dsEdit || d->State() == db::dsInsert; }

// The title columns an occurrence may change, read back after each occurrence.
const char* const ColunasTitulo =
    "SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, "
    "VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA, VALOR_PAGO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
    "JUSTIFICATIVA, USUARIO_BAIXA, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_TIPO_BAIXA, "
    "NUMERO_RECNO_DATAFLEX, CODIGO_USUARIO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, "
    "FINALIDADE_CHEQUE, OBSERVACAO, FINALIDADE_TITULO, CODIGO_REPRESENTANTE, CODIGO_CLIENTE, PEDIDO_CHEQUE, CODIGO_BANCO_FORNECEDOR, "
    "CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, NOSSO_NUMERO, "
    "ANO_NOSSO_NUMERO, STATUS_PAGFOR, DATA_BAIXA_PAGFOR, CARTEIRA, VALOR_DOCUMENTO, FATOR_VENCIMENTO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, "
    "FINALIDADE_DOC, DIGITO_CODIGO_BARRA, TIPO_DOCUMENTO, USUARIO_APROVACAO_PAGTO, DATA_APROVACAO_PAGTO, INSTRUCAO, ID_CONTRATO, "
    "VALOR_JUROS, SITUACAO_APROVACAO, DOCUMENTO, USUARIO_CRIACAO, CODIGO_EMPRESA_LOCAL, TIPO_CONTA, USUARIO_REDIRECIONAMENTO, "
    "DATA_INTEGRACAO, DATA_ENVIO, DATA_CRIACAO, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, VALOR_CARTEIRA, "
    "EXCLUIR_FLUXO_CAIXA, DATA_REDIRECIONAMENTO, TAXA_BOLETO, TIPO_DESCONTO, DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO, "
    "COMPRA_GADO_APROVADA, ID_INTEGRACAO_CONTABIL, ID_BOLETIM_OCORRENCIA_DEV, ID_BOLETIM_OCORRENCIA_GNRE, SEQUENCIAL_TRIBUTACAO_ENTRADA, "
    "CODIGO_FAVORECIDO, ID_CTE_VIAGEM, TITULO_ICMS_FRETE, ID_ADIANTAMENTO_FORNECEDOR, PAGAMENTO_ANTECIPADO_LIBERADO, SEQUENCIAL_ROMANEIO, "
    "OBSERVACAO_PAGFOR";

} // namespace

bool TF_Titulo_Pagar_Detalhe::Devolucao() const
{
    // Without a list screen the mode counts as off.
    TF_Titulo_Pagar* lista = Lista();
    return lista && lista->utiliza_devolucao != 0;
}

void TF_Titulo_Pagar_Detalhe::SalvaTituloParaDetalhe()
{
    // Return-of-goods mode saves through Gravar and leaves the title in the state that leaves it.
    // Otherwise Grava saves it, and the title goes back to edit so that the user can carry on
    // after the satellite row.
    if (Devolucao()) {
        Gravar(MainTable);
    } else {
        Grava();
        MainTable->Edit();
    }
}

// Meant to run once, after the controls and queries it merely wires (Q_Custo_Titulo_Pagar,
// DBGrid2, the buttons, the tabs) exist. The satellite screens are created here with their data
// source and reused at every opening, so what they keep from one use is still there at the next.
void TF_Titulo_Pagar_Detalhe::PreparaSatelites()
{
    // --- "Distribuição Financeira" ---
    Upd_Custo_Titulo_Pagar = new db::UpdateSql(this);
    Upd_Custo_Titulo_Pagar->setObjectName(QStringLiteral("Upd_Custo_Titulo_Pagar"));
    Upd_Custo_Titulo_Pagar->ModifySQL().SetText(
        QStringLiteral("UPDATE %1 QUIRA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, "
                       "CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, "
                       "ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR").arg(TagPrg));
    // A null value is stored as 0 on insert; the UPDATE above has no such default and stores what
    // the field holds.
    Upd_Custo_Titulo_Pagar->InsertSQL().SetText(
        QStringLiteral("INSERT %1 INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, "
                       "CODIGO_EMPENHO, VALOR, OBSERVACAO, ID_HISTORICO) VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, "
                       ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, DECODE(:VALOR, NULL, 0, :VALOR), :OBSERVACAO, :ID_HISTORICO)").arg(TagPrg));
    Upd_Custo_Titulo_Pagar->DeleteSQL().SetText(
        QStringLiteral("DELETE %1 FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR").arg(TagPrg));
    // With cached updates a post changes only the local row. The database sees it when
    // ApplyUpdates runs, which lets the title be saved first.
    Q_Custo_Titulo_Pagar->SetCachedUpdates(true);
    Q_Custo_Titulo_Pagar->SetUpdateObject(Upd_Custo_Titulo_Pagar);
    Q_Custo_Titulo_Pagar->AfterOpen = [](db::Dataset& d) { d.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral("##,###,##0.00")); };
    Q_Custo_Titulo_Pagar->AfterInsert = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    Q_Custo_Titulo_Pagar->BeforePost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    Q_Custo_Titulo_Pagar->AfterPost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterPost(d); };
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    // Every move in the grid and every deletion runs the totals query again, so the three amounts
    // below the grid follow the rows.
    Q_Custo_Titulo_Pagar->AfterScroll = [this](db::Dataset&) { AtualizaTotalCusto(); };
    Q_Custo_Titulo_Pagar->AfterDelete = [this](db::Dataset&) { AtualizaTotalCusto(); };
    b_adiciona->OnClick = [this](QObject* o) { b_adicionaClick(o); };
    b_modifica->OnClick = [this](QObject* o) { b_modificaClick(o); };
    b_exclui->OnClick = [this](QObject* o) { b_excluiClick(o); };
    Adiciona1->OnClick = [this](QObject* o) { b_adicionaClick(o); };
    Modifica1->OnClick = [this](QObject* o) { b_modificaClick(o); };
    Exclui1->OnClick = [this](QObject* o) { b_excluiClick(o); };
    DBGrid2->SetPopupMenu(PopupMenu2);
    // The double click and the menu item reach the same handler as the button, so b_modificaClick
    // tests the button's state itself.
    DBGrid2->OnDblClick = [this](QObject* o) { b_modificaClick(o); };
    Panel_TotalCusto = new ui::TPanel(TabSheet2, QStringLiteral("Panel_TotalCusto"));
    Panel_TotalCusto->SetAlign(ui::alBottom);
    Panel_TotalCusto->SetHeight(40);
    auto rotulo = [this](const QString& nome, const QString& texto, int x, int y) {
        auto* l = new ui::TLabel(Panel_TotalCusto, nome, texto);
        l->SetBounds(x, y, 150, 16);
        return l;
    };
    rotulo(QStringLiteral("Label45"), s("Valor Título"), 8, 2);
    lblValorTitulo = rotulo(QStringLiteral("lblValorTitulo"), QString(), 8, 20);
    rotulo(QStringLiteral("Label47"), s("Distribuído"), 200, 2);
    lblDistribuido = rotulo(QStringLiteral("lblDistribuido"), QString(), 200, 20);
    rotulo(QStringLiteral("Label48"), QStringLiteral("A Distribuir"), 400, 2);
    lblADistribuir = rotulo(QStringLiteral("lblADistribuir"), QString(), 400, 20);
    // From here on AtualizaTotalCusto also copies the totals to this screen; before this line it
    // finds F_Custo null and skips that part.
    F_Custo = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Custo>(this, DS_Custo_Titulo_Pagar);

    // --- instalments ---
    F_Parcelas = ui::TForm::Create<TF_GerarParcelasContasPagar>(this);
    b_parcela->OnClick = [this](QObject* o) { b_parcelaClick(o); };

    // --- "Ocorrências" ---
    Q_HistoricoOcorrencia = new db::Query(this);
    Q_HistoricoOcorrencia->setObjectName(QStringLiteral("Q_HistoricoOcorrencia"));
    Q_HistoricoOcorrencia->SetDatabaseName(DataBaseName);
    // The left joins keep an occurrence whose kind is not found or that has no logistics record.
    // ID_OCORRENCIA_LOGISTICA is read for b_del_ocorrenciaClick, which refuses to delete rows that
    // have one. The grid shows the first 250 characters of the observation.
    Q_HistoricoOcorrencia->SQL().SetText(
        QStringLiteral("SELECT %1 H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.USUARIO, H.COMPLEMENTO, "
                       "H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, "
                       "SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA "
                       "FROM QUIRA_FIN.HISTORICO_OCORRENCIA H LEFT JOIN QUIRA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
                       "LEFT JOIN QUIRA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA "
                       "WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar "
                       "ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR, H.ID_HISTORICO_OCORRENCIA").arg(TagPrg));
    Q_HistoricoOcorrencia->ParamByName(QStringLiteral("sequencial_titulo_pagar")).SetDataType(db::FieldType::Float);
    Upd_HistoricoOcorrencia = new db::UpdateSql(this);
    Upd_HistoricoOcorrencia->setObjectName(QStringLiteral("Upd_HistoricoOcorrencia"));
    // Origin and entry invoice are read by the SELECT but not written here, so rows entered on
    // this screen leave them to the database. The joined columns are for display and are not
    // written either.
    Upd_HistoricoOcorrencia->InsertSQL().SetText(
        QStringLiteral("INSERT %1 INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, "
                       "USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, "
                       ":SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)").arg(TagPrg));
    // DATA_CRIACAO is left out on purpose of the columns changed: the order in which occurrences
    // may be deleted depends on it.
    Upd_HistoricoOcorrencia->ModifySQL().SetText(
        QStringLiteral("UPDATE %1 QUIRA_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR, "
                       "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, "
                       "OBSERVACAO = :OBSERVACAO WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA").arg(TagPrg));
    Upd_HistoricoOcorrencia->DeleteSQL().SetText(
        QStringLiteral("DELETE %1 FROM QUIRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA").arg(TagPrg));
    Q_HistoricoOcorrencia->SetCachedUpdates(true);
    Q_HistoricoOcorrencia->SetUpdateObject(Upd_HistoricoOcorrencia);
    Q_HistoricoOcorrencia->AfterInsert = [this](db::Dataset& d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia->BeforePost = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia->AfterPost = [this](db::Dataset& d) { Q_HistoricoOcorrenciaAfterPost(d); };
    Q_HistoricoOcorrencia->BeforeDelete = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };
    DS_HistoricoOcorrencia = new db::DataSource(this);
    DS_HistoricoOcorrencia->SetDataSet(Q_HistoricoOcorrencia);
    DBGrid4->SetDataSource(DS_HistoricoOcorrencia);
    DBGrid4->SetReadOnly(true);
    // DBGrid4Click recognises its column by position, so reordering this list changes which column
    // opens the observation window.
    colunas(DBGrid4, {{"ID_HISTORICO_OCORRENCIA", "Id"},
                      {"DATA", "Data"},
                      {"USUARIO", "Usuário"},
                      {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                      {"DESCRICAO_OCORRENCIA", "Descrição"},
                      {"COMPLEMENTO", "Complemento"},
                      {"OBSERVACAO_MOSTRAR", "Observação"}});
    DBGrid4->OnClick = [this](QObject* o) { DBGrid4Click(o); };
    PopupMenu4 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu4"));
    auto* adicionaOcorrencia = new ui::TMenuItem(PopupMenu4, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), ui::ShortCut(Qt::Key_Insert));
    auto* excluiOcorrencia =
        new ui::TMenuItem(PopupMenu4, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    // The menu shortcuts work apart from the buttons, and the two occurrence handlers do not test
    // the button's state, so it is tested here.
    adicionaOcorrencia->OnClick = [this](QObject*) {
        if (b_add_ocorrencia->Enabled())
            b_add_ocorrenciaClick(b_add_ocorrencia);
    };
    excluiOcorrencia->OnClick = [this](QObject*) {
        if (b_del_ocorrencia->Enabled())
            b_del_ocorrenciaClick(b_del_ocorrencia);
    };
    DBGrid4->SetPopupMenu(PopupMenu4);
    b_add_ocorrencia->OnClick = [this](QObject* o) { b_add_ocorrenciaClick(o); };
    b_del_ocorrencia->OnClick = [this](QObject* o) { b_del_ocorrenciaClick(o); };
    F_Ocorrencia = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Ocorrencia>(this, DS_HistoricoOcorrencia);
    Q_HistoricoCancelamento->AfterOpen = [](db::Dataset& d) { d.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral("##,###,##0.00")); };

    // --- "Anexos" ---
    Q_TituloPagarAnexos = new db::Query(this);
    Q_TituloPagarAnexos->setObjectName(QStringLiteral("Q_TituloPagarAnexos"));
    Q_TituloPagarAnexos->SetDatabaseName(DataBaseName);
    // The file's content is not part of this list; it is read by key when a file is opened and
    // written by key after the row is posted.
    Q_TituloPagarAnexos->SQL().SetText(QStringLiteral("SELECT %1 ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO "
                                                      "FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")
                                           .arg(TagPrg));
    Q_TituloPagarAnexos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetDataType(db::FieldType::Float);
    Upd_TituloPagarAnexos = new db::UpdateSql(this);
    Upd_TituloPagarAnexos->setObjectName(QStringLiteral("Upd_TituloPagarAnexos"));
    Upd_TituloPagarAnexos->InsertSQL().SetText(
        QStringLiteral("INSERT %1 INTO QUIRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) "
                       "VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)").arg(TagPrg));
    Upd_TituloPagarAnexos->ModifySQL().SetText(
        QStringLiteral("UPDATE %1 QUIRA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, "
                       "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                       "WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS").arg(TagPrg));
    Upd_TituloPagarAnexos->DeleteSQL().SetText(
        QStringLiteral("DELETE %1 FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS").arg(TagPrg));
    Q_TituloPagarAnexos->SetCachedUpdates(true);
    Q_TituloPagarAnexos->SetUpdateObject(Upd_TituloPagarAnexos);
    // With no attachment there is nothing to change or delete. The states are set at opening
    // alone, which is why adding and deleting end in ReabreAnexos.
    Q_TituloPagarAnexos->AfterOpen = [this](db::Dataset& d) {
        B_ModificaAnexos->SetEnabled(!d.IsEmpty());
        B_ExcluiAnexos->SetEnabled(!d.IsEmpty());
    };
    Q_TituloPagarAnexos->AfterInsert = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterInsert(d); };
    Q_TituloPagarAnexos->BeforePost = [this](db::Dataset& d) { Q_TituloPagarAnexosBeforePost(d); };
    Q_TituloPagarAnexos->AfterPost = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterPost(d); };
    DS_TituloPagarAnexos = new db::DataSource(this);
    DS_TituloPagarAnexos->SetDataSet(Q_TituloPagarAnexos);
    auto* barra = new ui::TPanel(tabAnexos, QStringLiteral("pnlAnexos"));
    barra->SetAlign(ui::alTop);
    barra->SetHeight(30);
    auto botao = [barra](const char* nome, const QString& caption, const QString& dica, int x) {
        auto* b = new ui::TSpeedButton(barra, QString::fromLatin1(nome), caption);
        b->SetBounds(x, 2, 86, 24);
        b->SetHint(dica);
        return b;
    };
    B_AdicionaAnexos = botao("B_AdicionaAnexos", QStringLiteral("&Adiciona"), QStringLiteral("Adiciona Anexo"), 0);
    B_ModificaAnexos = botao("B_ModificaAnexos", QStringLiteral("&Modifica"), QStringLiteral("Modifica Anexo"), 90);
    B_ExcluiAnexos = botao("B_ExcluiAnexos", QStringLiteral("E&xclui   "), QStringLiteral("Exclui Anexo"), 180);
    B_AdicionaAnexos->OnClick = [this](QObject* o) { B_AdicionaAnexosClick(o); };
    B_ModificaAnexos->OnClick = [this](QObject* o) { B_ModificaAnexosClick(o); };
    B_ExcluiAnexos->OnClick = [this](QObject* o) { B_ExcluiAnexosClick(o); };
    cxGridAnexos->SetDataSource(DS_TituloPagarAnexos);
    cxGridAnexos->SetReadOnly(true);
    colunas(cxGridAnexos, {{"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});
    cxGridAnexos->OnDblClick = [this](QObject* o) { cxGridAnexosDblClick(o); };
    cxGridAnexos->OnClick = [this](QObject* o) { cxGridAnexosClick(o); };
    PopupMenuAnexos = new ui::TPopupMenu(this, QStringLiteral("PopupMenuAnexos"));
    auto* a1 = new ui::TMenuItem(PopupMenuAnexos, QStringLiteral("Adiciona3"), QStringLiteral("&Adiciona"), ui::ShortCut(Qt::Key_Insert));
    auto* a2 = new ui::TMenuItem(PopupMenuAnexos, QStringLiteral("Modifica3"), QStringLiteral("&Modifica"), ui::ShortCut(Qt::Key_Return, Qt::AltModifier));
    auto* a3 = new ui::TMenuItem(PopupMenuAnexos, QStringLiteral("Exclui3"), QStringLiteral("&Exclui"), ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    // No state test is needed here, unlike for the occurrence menu: the three attachment handlers
    // test their button themselves.
    a1->OnClick = [this](QObject* o) { B_AdicionaAnexosClick(o); };
    a2->OnClick = [this](QObject* o) { B_ModificaAnexosClick(o); };
    a3->OnClick = [this](QObject* o) { B_ExcluiAnexosClick(o); };
    cxGridAnexos->SetPopupMenu(PopupMenuAnexos);
    F_Anexos = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Anexos>(this, DS_TituloPagarAnexos);

    // --- entry-invoice tab ---
    SpeedButton6->OnClick = [this](QObject* o) { SpeedButton6Click(o); };
    B_AnexosNotaEntrada->OnClick = [this](QObject* o) { B_AnexosNotaEntradaClick(o); };
    dbgNotaEntrada->OnDblClick = [this](QObject* o) { cxGridAnexosDblClick(o); };
}

// ---------------------------------------------------------------------------------------------
// Cost shares

bool TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int tipo)
{
    // The kind of operation (0 add, 1 change, otherwise delete) changes just the verb of the
    // messages; the rules are the same for the three. The method returns true or throws, so
    // callers can ignore the result.
    const QString palavra = tipo == 0 ? QStringLiteral("adicionar") : tipo == 1 ? QStringLiteral("alterar") : QStringLiteral("excluir");
    // One flag of the employee covers adding, changing and deleting. An employee row that is
    // missing, or a null flag, counts as 0 and refuses.
    if (num(ValorConsulta(QStringLiteral("SELECT %1 PERMITE_EXCLUIR_DISTRIB_FIN FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER").arg(TagPrg))) == 0)
        recusa(s("Usuário não possui permissão para ") + palavra + s(" a Distribuição Financeira !"), ui::mtInformation);
    // The second permission matters only where payment approval is in use, for a title in
    // situation A or V whose origin is not P. Each of the three tests that fails ends the check
    // with a yes.
    if (num(LeConfiguracao(SqlColumn(QStringLiteral("APROVACAO_PAGAMENTO")))) != 1)
        return true;
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString();
    if (situacao != QLatin1String("A") && situacao != QLatin1String("V"))
        return true;
    if (MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("P"))
        return true;
    db::Query f;
    f.SetDatabaseName(DataBaseName);
    f.SQL().SetText(QStringLiteral("SELECT %1 ALTERAR_DISTRIBUICAO FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER").arg(TagPrg));
    f.Open();
    // Only a stored 0 refuses here: a null flag or a missing employee row passes, the opposite of
    // the first permission above.
    if (!f.IsEmpty() && !f.Fields(0)->IsNull() && f.Fields(0)->AsFloat() == 0)
        recusa(s("Usuário não possui permissão para ") + palavra + s(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
               ui::mtInformation);
    return true;
}

namespace {
double valorGravado(const QVariant& chave)
{
    // The value as the database holds it, whatever the screen shows. A title not yet stored gives
    // 0, so any value of at least a cent counts as changed.
    return num(ValorConsulta(QStringLiteral("SELECT %1 VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T").arg(TagPrg),
                             {{QStringLiteral("T"), chave}}));
}
} // namespace

void TF_Titulo_Pagar_Detalhe::b_adicionaClick(QObject*)
{
    VerificaPermissaoDistribuicao(0);
    db::Field* valor = MainTable->FieldByName(QStringLiteral("VALOR"));
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // The title is saved when it is being edited or when its value differs from the stored one.
    // Both are rounded to cents, so 100.004 against a stored 100.00 is no difference. When this is
    // false, no share is entered and only fim runs.
    const bool salvar = emEdicao(MainTable) || round2(valor->AsFloat()) != round2(valorGravado(chave));
    // Runs on success and on failure alike: a title left browsing goes back to edit, so the user
    // can go on typing after a refused or cancelled share.
    auto fim = [this] {
        if (MainTable->State() == db::dsBrowse)
            MainTable->Edit();
        desabilita_origem_avulso();
    };
    try {
        if (salvar) {
            // The title has to be stored before its share, because the share's row refers to it by
            // SEQUENCIAL_TITULO_PAGAR.
            Gravar(MainTable);
            if (Devolucao()) {
                // In return-of-goods mode the row is inserted here and the screen is shown
                // directly, bypassing the base operation NovoRegistro. MainTable must be set
                // before the screen is shown, as nothing else gives it the query on this path.
                Q_Custo_Titulo_Pagar->Insert();
                F_Custo->MainTable = Q_Custo_Titulo_Pagar;
                F_Custo->ShowModal();
            } else {
                MainTable->Edit();
                F_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
            }
            // Posting the share may have left a request to regenerate the shares. With the row
            // saved, this is the point where it can run.
            TituloSalvo();
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(QObject*)
{
    // The double click and the menu item arrive here even when the button is disabled.
    if (!b_modifica->Enabled())
        return;
    VerificaPermissaoDistribuicao(1);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // Unlike adding, changing a share does not save a title that is merely being edited: it must
    // be new, or its value must differ from the stored one in cents.
    if (MainTable->State() == db::dsInsert || round2(MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat()) != round2(valorGravado(chave))) {
        Gravar(MainTable);
        Q_Custo_Titulo_Pagar->Edit();
    }
    if (Devolucao()) {
        // The save above may already have put the share in edit, so Edit is called only for a row
        // still browsing.
        if (Q_Custo_Titulo_Pagar->State() == db::dsBrowse)
            Q_Custo_Titulo_Pagar->Edit();
        F_Custo->MainTable = Q_Custo_Titulo_Pagar;
        F_Custo->ShowModal();
    } else {
        F_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
    }
    // Runs the regeneration that the share's post may have asked for, now that the share's screen
    // is closed.
    TituloSalvo();
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick(QObject*)
{
    VerificaPermissaoDistribuicao(2);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    // In return-of-goods mode the deletion is written at once; otherwise the share's screen
    // carries it out.
    if (Devolucao())
        excluiJa(Q_Custo_Titulo_Pagar);
    else
        F_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    // The totals must be read again now. In return-of-goods mode the AfterDelete event ran while
    // the deletion was still in the cache, so the totals query could still count the row.
    AtualizaTotalCusto();
    // No totals row means nothing is distributed, so the whole value is missing: a title of 500.00
    // warns of 500. The deletion stands in either case, as this is a warning and not a refusal.
    const bool semLinha = Q_Total_Custo->IsEmpty();
    const double falta = semLinha ? MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat() : num(Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->Value());
    if (semLinha || falta > 0)
        ui::MessageDlg(QStringLiteral("Atenção! Faltam ") + floatToStr(falta) + s(" a serem distribuídos na apuração dos custos!!!"), ui::mtWarning,
                       ui::mbOKOnly);
}

void TF_Titulo_Pagar_Detalhe::AtualizaTotalCusto()
{
    if (!MainTable || !MainTable->Active())
        return;
    // The amounts come from the database by the title's key, so a share that is still in the cache
    // is not counted until it is written.
    reabre(Q_Total_Custo, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    const QString formato = QStringLiteral("##,###,##0.00");
    const double valor = MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    lblValorTitulo->SetCaption(formatFloat(formato, valor));
    lblDistribuido->SetCaption(formatFloat(formato, Q_Total_Custo->IsEmpty() ? 0.0 : num(Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO"))->Value())));
    lblADistribuir->SetCaption(formatFloat(formato, ADistribuir()));
    // The events that lead here are connected before F_Custo is created, so it can still be null.
    // Its labels repeat the amounts because it covers this screen while a share is being entered.
    if (F_Custo) {
        F_Custo->lblDistribuido->SetCaption(lblDistribuido->Caption());
        F_Custo->lblADistribuir->SetCaption(lblADistribuir->Caption());
    }
}

double TF_Titulo_Pagar_Detalhe::ADistribuir() const
{
    // With the totals closed or empty the whole title value is still to be distributed.
    if (Q_Total_Custo->Active() && !Q_Total_Custo->IsEmpty())
        return num(Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->Value());
    return MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(db::Dataset& custo)
{
    // The key is drawn at insertion, not at posting, so a share that is cancelled leaves a gap in
    // the sequence.
    custo.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_CUSTO_TITULO_PAGAR")));
    custo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    // The totals have to be refreshed before ADistribuir reads them. The new share then starts
    // with the amount still open: for a title without totals, its whole value.
    AtualizaTotalCusto();
    custo.FieldByName(QStringLiteral("VALOR"))->SetAsFloat(ADistribuir());
}

bool TF_Titulo_Pagar_Detalhe::CustoTravadoPelaNota()
{
    // Tells whether the shares follow the entry invoice and may not be changed here. The lock
    // needs a title that has an invoice and origin M, a configured start date and an invoice that
    // is also of origin M with an entry date; if one is missing, the shares stay free.
    if (MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull()
        || MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("M"))
        return false;
    const QVariant limite = LeConfiguracao(SqlColumn(QStringLiteral("DATA_SISTEMA_CUSTO_NE")));
    if (limite.isNull())
        return false;
    db::Query n;
    n.SetDatabaseName(DataBaseName);
    n.SQL().SetText(QStringLiteral("SELECT /*PRG #1754*/ ORIGEM, DATA_ENTRADA FROM QUIRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"));
    n.ParamByName(QStringLiteral("N")).SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value());
    n.Open();
    if (n.IsEmpty() || n.Fields(0)->AsString() != QLatin1String("M") || n.Fields(1)->IsNull())
        return false;
    // Whole days are compared and the start date itself counts: with a start on the 10th, an
    // invoice entered on the 10th is locked and one entered on the 9th is not.
    return limite.toDateTime().date() <= n.Fields(1)->AsDateTime().date();
}

// The numbered steps run in order before a share is posted, and the first refusal ends the post.
// CODIGO_EMPENHO has two readings: a commitment code, or the account number (CONTA) when the
// unified chart of accounts is in use. Most steps therefore come in two forms. The last step
// refuses nothing: it turns the typed CODIGO_HISTORICO into the ID_HISTORICO that the INSERT and
// UPDATE store.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(db::Dataset& custo)
{
    auto c = [&custo](const char* nome) { return custo.FieldByName(QString::fromLatin1(nome)); };
    const bool unificado = plano_contas_unificado != 0;
    const double empresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    const QVariant empenho = c("CODIGO_EMPENHO")->Value();
    const bool temObjeto = !c("CODIGO_OBJETO_CUSTO")->IsNull();
    // In SQL a comparison with null matches no row, so an empty cost object is passed as 0 and the
    // searches look for object 0.
    const QVariant objeto0 = temObjeto ? c("CODIGO_OBJETO_CUSTO")->Value() : QVariant(0.0);
    // The account as loaded on the share's screen. When none is loaded objetosDaConta gives 0, and
    // the refusals that need more than one cost object do not apply.
    db::Query* conta = F_Custo->Q_ContaContabil;
    const auto objetosDaConta = [conta] {
        return conta->Active() && !conta->IsEmpty() ? num(conta->FieldByName(QStringLiteral("possui_objeto_custo"))->Value()) : 0.0;
    };
    // Runs a COUNT and gives it as a number. The statement must use :E; :C and :O are bound only
    // if the text holds them, so a statement can leave them out. The search is a plain one, and
    // another parameter starting with C or O would match too.
    const auto conta_ = [&](const QString& sql, const QVariant& objeto = QVariant()) {
        QList<QPair<QString, QVariant>> p{{QStringLiteral("E"), empenho}};
        if (sql.contains(QLatin1String(":C")))
            p << qMakePair(QStringLiteral("C"), QVariant(empresa));
        if (sql.contains(QLatin1String(":O")))
            p << qMakePair(QStringLiteral("O"), objeto);
        return num(ValorConsulta(sql, p));
    };
    // The user's cost objects, the account's cost objects and the commitment's combinations.
    const QString doUsuario = QStringLiteral("JOIN QUIRA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = %1 "
                                             "JOIN QUIRA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND FU.USERNAME = USER ");
    // :E is compared with the account's CONTA here, not with a commitment code; this piece belongs
    // to the unified form.
    const QString daConta = QStringLiteral("JOIN QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                           "JOIN QUIRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL AND CC.CONTA = :E ");
    // This text and the next one end inside their WHERE clause, so a step can append " AND ... =
    // :O" to ask about one cost object instead of any.
    const QString objetoDoUsuarioNaConta =
        QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM QUIRA_GER.OBJETO_CUSTO O ") + doUsuario.arg(QStringLiteral("O.CODIGO_OBJETO_CUSTO")) + daConta
        + QStringLiteral("WHERE O.ATIVO = 1");
    const QString objetoDoUsuarioNoEmpenho =
        QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM QUIRA_GER.EMPENHO_CONTA EC ") + doUsuario.arg(QStringLiteral("EC.CODIGO_OBJETO_CUSTO"))
        + QStringLiteral("WHERE EC.CODIGO_EMPENHO = :E AND EC.CODIGO_EMPRESA = :C");
    // 1
    if (LeConfiguracao(SqlColumn(QStringLiteral("CALCULO_FATURAMENTO"))).toString() != QLatin1String("METODO_C")) {
        // Step 1 is skipped for METODO_C. First the user must have some cost object under the
        // commitment in the title's company; then, if the share names a cost object, that very
        // one. The order decides which message is shown.
        if (!unificado) {
            if (conta_(objetoDoUsuarioNoEmpenho) == 0)
                recusa(s("Empenho Inexistente ou não permitido para o usuário!"), ui::mtWarning);
            if (temObjeto && conta_(objetoDoUsuarioNoEmpenho + QStringLiteral(" AND EC.CODIGO_OBJETO_CUSTO = :O"), objeto0) == 0)
                recusa(s("Objeto Custo Inexistente ou não permitido para o usuário!"), ui::mtWarning);
        } else {
            // In the unified form a count of 0 refuses only if the account lists more than one
            // cost object. An account with none or a single one passes here whatever the user's
            // objects are.
            if (conta_(objetoDoUsuarioNaConta) == 0 && objetosDaConta() > 1)
                recusa(s("Conta Contábil Inexistente ou não permitida para o usuário!"), ui::mtWarning);
            if (temObjeto && conta_(objetoDoUsuarioNaConta + QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :O"), objeto0) == 0 && objetosDaConta() > 1)
                recusa(s("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano de Contas "
                         "Unificado, aba Objeto Custo!"),
                       ui::mtWarning);
        }
    }
    // 2
    if (!unificado) {
        // Step 2 drops the user and tests the combination itself: company, commitment and cost
        // object must be registered together, and the commitment must be active and financial. A
        // share without a cost object needs a combination stored with object 0.
        if (conta_(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM QUIRA_GER.EMPENHO_CONTA EC JOIN QUIRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO "
                                  "WHERE EC.CODIGO_EMPENHO = :E AND EC.CODIGO_EMPRESA = :C AND EC.CODIGO_OBJETO_CUSTO = :O AND E.ATIVO = 1 "
                                  "AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                   objeto0)
            == 0)
            recusa(s("Empenho não cadastrado ou não permitido para o objeto de custo!"), ui::mtWarning);
    } else if (conta_(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X JOIN QUIRA_FIS.CONTA_CONTABIL CC "
                                     "ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL WHERE CC.CONTA = :E AND X.CODIGO_OBJETO_CUSTO = :O"),
                      objeto0)
                   == 0
               && objetosDaConta() > 1) {
        recusa(s("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), ui::mtWarning);
    }
    // 3
    if (temObjeto) {
        // The counts are those of step 1, but this step also runs for METODO_C, where step 1 was
        // skipped.
        const bool doUsuarioOk = !unificado ? conta_(objetoDoUsuarioNoEmpenho + QStringLiteral(" AND EC.CODIGO_OBJETO_CUSTO = :O"), objeto0) > 0
                                            : conta_(objetoDoUsuarioNaConta + QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :O"), objeto0) > 0;
        if (!doUsuarioOk && (!unificado || objetosDaConta() > 1))
            recusa(s("Objeto Custo não cadastrado ou não permitido para o usuário!"), ui::mtWarning);
    }
    // 4
    if (conta_(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM QUIRA_GER.EMPENHO E JOIN QUIRA_GER.GRUPO_EMPENHO G "
                              "ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO WHERE E.CODIGO_EMPENHO = :E AND G.TIPO IN ('D', 'I')"))
        == 0)
        recusa(s("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"), ui::mtError);
    // 5
    {
        // Step 5 is the minimum term between issue and due date. The general minimum belongs to
        // the company of the place of payment (CODIGO_EMPRESA_LOCAL), while the commitment's own
        // minimum below is looked up by the title's company.
        db::Query p;
        p.SetDatabaseName(DataBaseName);
        p.SQL().SetText(QStringLiteral("SELECT %1 NVL(DIAS_MINIMO_VENCIMENTO, 0), ID_PARAMETRO FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :L").arg(TagPrg));
        p.ParamByName(QStringLiteral("L")).SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
        p.Open();
        const double diasParametro = p.IsEmpty() ? 0 : num(p.Fields(0)->Value());
        // Without a parameter row the term counts as 0 days, and so does the general minimum.
        const qint64 dias = p.IsEmpty() ? 0
                                        : MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate().daysTo(
                                              MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDate());
        // A title already paid is free of the general minimum.
        double minimo = MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() ? diasParametro : 0;
        // -1 stands for "the commitment has no minimum of its own", which keeps it apart from a
        // stored 0.
        const double doEmpenho = num(ValorConsulta(
            QStringLiteral("SELECT %1 NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM quira_fin.parametros_empenho PE JOIN QUIRA_FIN.PARAMETROS P "
                           "ON P.ID_PARAMETRO = PE.ID_PARAMETRO WHERE P.CODIGO_EMPRESA = :C AND PE.CODIGO_EMPENHO = :E").arg(TagPrg),
            {{QStringLiteral("C"), empresa}, {QStringLiteral("E"), empenho}}));
        // The commitment's minimum replaces the general one even when it is lower, and for a paid
        // title too; a 0 switches the rule off.
        if (doEmpenho >= 0)
            minimo = doEmpenho;
        // With a minimum of 10, a title due 10 days after issue passes and one due after 8 is
        // refused, unless a release exists for this number, user, company, supplier and due date.
        // The release is searched only when the term is too short.
        if (minimo > 0 && dias < qint64(minimo)
            && BuscaLiberacaoVencimentoPagar(NumeroTitulo(MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString()),
                                             UsuarioLiberado(UsuarioBanco().trimmed().toUpper()), CodigoEmpresa(empresa),
                                             CodigoFornecedor(MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat()),
                                             MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime())
                   == 0)
            recusa(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(qint64(minimo)), ui::mtInformation);
    }
    // 6
    if (F_Custo->plano_contas_unificado == 1) {
        // The account is checked by the share's screen first; the tests below then read that
        // screen's account query as it stands after the call.
        F_Custo->verifica_conta_contabil(num(empenho));
        // Stricter than the earlier steps: one listed cost object is enough to demand that the
        // share's object be active and belong to the account.
        if (objetosDaConta() >= 1
            && conta_(QStringLiteral("SELECT /*PRG #1754*/ COUNT(*) FROM QUIRA_GER.OBJETO_CUSTO O ") + daConta
                          + QStringLiteral("WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :O"),
                      objeto0)
                   == 0)
            recusa(s("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), ui::mtError);
        // An account without cost centres, or no loaded account, stores no cost object. It is
        // emptied only now, so the steps above judged the object as it was typed.
        if (conta->Active() && !conta->IsEmpty() && num(conta->FieldByName(QStringLiteral("possui_centro_custo"))->Value()) == 0)
            c("CODIGO_OBJETO_CUSTO")->Clear();
        else if (!conta->Active() || conta->IsEmpty())
            c("CODIGO_OBJETO_CUSTO")->Clear();
        if (!empenho.isNull()) {
            db::Query q;
            q.SetDatabaseName(DataBaseName);
            // The query comes from the share's screen, so the account is judged at posting by the
            // same SQL that screen builds. A code without a row for this company is refused.
            q.SQL().SetText(TF_Titulo_Pagar_Detalhe_Custo::SqlEmpenhos(true, true));
            q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
            q.ParamByName(QStringLiteral("CODIGO")).SetValue(empenho);
            q.Open();
            if (q.IsEmpty())
                recusa(s("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
                       ui::mtError);
        }
    }
    // 7
    if (CustoTravadoPelaNota()) {
        // On a locked title a new share, or another commitment or cost object, is refused.
        // Changing just the value or the observation of an existing share goes through.
        const bool movido = custo.State() == db::dsInsert || c("CODIGO_EMPENHO")->Value() != c("CODIGO_EMPENHO")->OldValue()
                            || c("CODIGO_OBJETO_CUSTO")->Value() != c("CODIGO_OBJETO_CUSTO")->OldValue();
        if (movido)
            recusa(s("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é necessário "
                     "ajustar a Distribuição Financeira da Nota!"),
                   ui::mtError);
    }
    // 8
    c("ID_HISTORICO")->SetValue(ValorConsulta(QStringLiteral("SELECT /*PRG #6101*/ ID_HISTORICO FROM QUIRA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :H"),
                                              {{QStringLiteral("H"), c("CODIGO_HISTORICO")->Value()}}));
}

// The share just posted is still in the cache, so this call can at most leave a request;
// TituloSalvo carries it out after the save.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterPost(db::Dataset&) { GeraCustoTituloPagar(); }

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(db::Dataset&)
{
    // Deleting a share of a locked title would make it differ from its invoice, so it is refused
    // like a changed one.
    if (CustoTravadoPelaNota())
        recusa(s("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é necessário "
                 "ajustar a Distribuição Financeira da Nota!"),
               ui::mtError);
}

void TF_Titulo_Pagar_Detalhe::ReabreCusto()
{
    // Rows and totals are read again together, since the labels would otherwise keep the amounts
    // of the earlier rows.
    reabre(Q_Custo_Titulo_Pagar, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    AtualizaTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // The regeneration reopens the shares, and their events may lead back here; regenerando_ stops
    // that second round.
    if (regenerando_ || !MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // 1. The value field's exit runs first.
    if (ActiveControl() == DBEdit7 && dbMultaPerc->CanFocus())
        SetActiveControl(dbMultaPerc);
    // 2.
    if (MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull())
        return;
    // Only titles issued on or after the configured start date have their shares generated. With a
    // start on the 10th, a title issued on the 10th qualifies and one issued on the 9th does not.
    const QVariant limite = LeConfiguracao(SqlColumn(QStringLiteral("DATA_SISTEMA_CUSTO_NE")));
    if (limite.isNull() || limite.toDateTime().date() > MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate())
        return;
    const double chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    // Shares are regenerated for a title that has none, or when its value differs in cents from
    // the stored one. If there are shares and the value is unchanged, the work done by hand on
    // them is kept.
    const bool semCusto = !Q_Custo_Titulo_Pagar->Active() || Q_Custo_Titulo_Pagar->IsEmpty();
    const bool valorMudou = round2(MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat()) != round2(valorGravado(chave));
    if (!semCusto && !valorMudou)
        return;
    // The regeneration commits its own work: never inside the title's save or another open
    // transaction, and never before the title's value is stored by its checked save.
    regenerarCusto_ = true;
    // The request is kept together with the title it was made for, as the screen may show another
    // one by the time it can run.
    chaveRegenerar_ = chave;
    // Four states postpone the run: the title's save is under way, a transaction is open, the
    // title is posted but unwritten, or a share is unwritten. The request stays set in each of
    // them, and the next TituloSalvo that finds no open transaction takes it up.
    db::Database* base = db::Database::find(DataBaseName);
    if (salvandoTitulo_ || (base && base->InTransaction()) || (MainTable->State() == db::dsBrowse && MainTable->UpdatesPending())
        || Q_Custo_Titulo_Pagar->UpdatesPending())
        return;
    if (emEdicao(MainTable)) {
        SalvaTituloParaDetalhe();   // runs the regeneration once the save has committed
        return;
    }
    // Nothing is pending, so the request made above is carried out at once.
    TituloSalvo();
}

void TF_Titulo_Pagar_Detalhe::TituloSalvo()
{
    if (!regenerarCusto_ || !MainTable || !MainTable->Active())
        return;
    // The request is still set when this returns, so a later call, after the commit, can carry it
    // out.
    db::Database* base = db::Database::find(DataBaseName);
    if (base && base->InTransaction())
        return;
    const double chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    // Cleared before the run and before the titles are compared. A request made for another title
    // is dropped, and a run that fails is not tried again until something asks for it anew.
    regenerarCusto_ = false;
    if (chave != chaveRegenerar_)
        return;
    // Keeps the events raised by reopening the shares from asking for another regeneration; it has
    // to be reset on failure as well, or none would ever run again.
    regenerando_ = true;
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        // The block ends in its own COMMIT, which would also commit whatever else were open on the
        // connection. That is why an open transaction makes this method return earlier.
        q.SQL().SetText(QStringLiteral("BEGIN QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, "
                                       ":SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); COMMIT; END;"));
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat());
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsFloat(chave);
        // The type is given explicitly so that an empty due date is still passed as a date.
        q.ParamByName(QStringLiteral("DATA_VENCIMENTO")).SetDataType(db::FieldType::DateTime);
        q.ParamByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value());
        q.ExecSQL();
        // The procedure works in the database, behind the open query, so the shares shown are out
        // of date until they are read again.
        ReabreCusto();
    } catch (...) {
        regenerando_ = false;
        throw;
    }
    regenerando_ = false;
}

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    if (!AtivaOuDesativa || !MainTable || !MainTable->Active())
        return;
    const double valor = MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // A title of value 0 has nothing to distribute and passes, even when its kind demands shares.
    if (valor == 0)
        return;
    // Distribution is demanded only by kinds whose flag is 1; a null flag or an unknown kind
    // demands nothing.
    if (num(ValorConsulta(QStringLiteral("SELECT %1 OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM QUIRA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :E").arg(TagPrg),
                          {{QStringLiteral("E"), MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value()}}))
        != 1)
        return;
    // Adds up the stored shares, so the check is meaningful only after the shares have been
    // written; cached ones do not count.
    const double soma = num(ValorConsulta(
        QStringLiteral("SELECT %1 NVL(SUM(VALOR), 0) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T").arg(TagPrg),
        {{QStringLiteral("T"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}}));
    // The comparison and its wording are left to MensagemRateio; an empty text means that the
    // distribution is accepted.
    const QString mensagem = pagar::MensagemRateio(soma, valor);
    if (mensagem.isEmpty())
        return;
    // A refused title must not leave the key of a new one behind, as b_parcelaClick would take it
    // for the title to show.
    if (F_Parcelas)
        F_Parcelas->v_new_sequencial = 0;
    // Has to come before the refusal, which throws: the user gets the title back in edit and can
    // correct it.
    if (MainTable->State() == db::dsBrowse)
        MainTable->Edit();
    recusa(mensagem, ui::mtError);
}

// ---------------------------------------------------------------------------------------------
// Instalments

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(QObject*)
{
    // An empty value is refused, while 0 counts as entered and passes this test.
    db::Field* valor = MainTable->FieldByName(QStringLiteral("VALOR"));
    // 1
    if (valor->IsNull()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::mtError, ui::mbOKOnly);
        if (DBEdit4->CanFocus())
            SetActiveControl(DBEdit4);
        return;
    }
    // 2, 3
    GeraCustoTituloPagar();
    // The instalments start from the stored title, so pending typing is saved first. A title that
    // is inactive here, paid or just browsing is left alone. The regeneration above may already
    // have saved it and put it back in edit, in which case it is saved again.
    if (AtivaOuDesativa && MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() && emEdicao(MainTable)) {
        if (Devolucao())
            Gravar(MainTable);
        else
            Grava();
    }
    // 4
    const double fonte = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    // The instalment screen is created once and reused, so its fields are set again at each
    // opening; otherwise they would show the previous title's data. The due date offered is the
    // original one.
    F_Parcelas->Edit1->SetText(QStringLiteral("1"));
    F_Parcelas->Label7->SetCaption(formatFloat(QStringLiteral("##,###,##0.00"), valor->AsFloat()));
    F_Parcelas->cxDateEdit1->SetDate(MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDate());
    F_Parcelas->AdrockRadioGroup1->SetItemIndex(int(pagar::Prazo::ProjecaoDias));
    F_Parcelas->ShowModal();
    // 5
    const double chave = F_Parcelas->v_new_sequencial != 0 ? F_Parcelas->v_new_sequencial : fonte;
    if (TF_Titulo_Pagar* lista = Lista()) {
        db::Query* t = lista->Q_TituloPagar;
        // An edit still open is given up before the query is closed and reopened on another key.
        forms::CancelPendingEdit(t);
        t->Close();
        t->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
        t->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
        t->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        // The three status filters are switched on so that the title is found whether it is open,
        // paid or overdue.
        for (const char* estado : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            t->ParamByName(QString::fromLatin1(estado)).SetAsString(QStringLiteral("S"));
        t->Open();
        t->Edit();
    }
    // The list's query has just been reopened, so the shares are read again for the title now
    // current.
    ReabreCusto();
    PageControl1->SetActivePage(TabSheet1);
    if (DBDateEdit2->Enabled() && DBDateEdit2->CanFocus())
        SetActiveControl(DBDateEdit2);
    gerou_parcela = 1;
}

// ---------------------------------------------------------------------------------------------
// Occurrences

QString TF_Titulo_Pagar_Detalhe::MensagemPermissaoOcorrencia(const QString& descricao) const
{
    // Both the occurrence screen and the BeforePost event use this text, so the refusal reads the
    // same at either point.
    return s("Operação não permitida! Usuário: ") + u'"' + UsuarioBanco() + u'"' + s(", não tem permissão na oocorrencia a pagar: ") + u'"'
           + descricao + u'"' + QStringLiteral(".  Por favor, verifique!");
}

void TF_Titulo_Pagar_Detalhe::ReabreOcorrencias()
{
    reabre(Q_HistoricoOcorrencia, QStringLiteral("sequencial_titulo_pagar"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick(QObject*)
{
    // The occurrence needs a stored title. A new one is always saved; one in edit is saved only
    // while it is unpaid, and a paid one goes on without a save.
    if ((MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() && MainTable->State() == db::dsEdit) || MainTable->State() == db::dsInsert)
        SalvaTituloParaDetalhe();
    if (!Q_HistoricoOcorrencia->Active())
        ReabreOcorrencias();
    F_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    // An occurrence may change the title in the database, so the title is read back before the
    // user can edit it again; otherwise the next save could put the older values back.
    AtualizaTituloOcorrencia();
    if (MainTable->State() == db::dsBrowse)
        MainTable->Edit();
    // Reading the rows again brings the joined description and any change the database made to
    // them.
    ReabreOcorrencias();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterInsert(db::Dataset& o)
{
    // The key is taken from the sequence at insertion, so a cancelled occurrence leaves a gap in
    // the numbers.
    o.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))->SetAsFloat(ProximoSequencial(QStringLiteral("quira_fin.sq_historico_ocorrencia")));
    o.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    o.FieldByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
    // The server's clock is read once for both fields: DATA keeps the day alone, DATA_CRIACAO the
    // full time. The deletion rule compares DATA_CRIACAO, so it must not depend on the
    // workstation's clock.
    const QDateTime agora = DataServidor();
    o.FieldByName(QStringLiteral("DATA"))->SetAsDateTime(makeDateTime(agora.date()));
    o.FieldByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(agora);
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforePost(db::Dataset& o)
{
    auto focaOcorrencia = [this] {
        if (F_Ocorrencia && F_Ocorrencia->DBEdit1->CanFocus())
            F_Ocorrencia->SetActiveControl(F_Ocorrencia->DBEdit1);
    };
    // The occurrence screen tests the permission when its code field is left; this repeats the
    // test at the post itself, whichever way the code got into the row.
    db::Query k;
    k.SetDatabaseName(DataBaseName);
    k.SQL().SetText(QStringLiteral("SELECT %1 DESCRICAO, QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) "
                                   "FROM QUIRA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :K").arg(TagPrg));
    k.ParamByName(QStringLiteral("K")).SetDataType(db::FieldType::Float);
    k.ParamByName(QStringLiteral("K")).SetValue(o.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value());
    k.Open();
    if (!k.IsEmpty() && num(k.Fields(1)->Value()) == 0) {
        ui::MessageDlg(MensagemPermissaoOcorrencia(k.Fields(0)->AsString()), ui::mtError, ui::mbOKOnly);
        focaOcorrencia();
        throw EAbort();
    }
    // Kinds that take no complement pass because the occurrence screen stores "." for them.
    if (o.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Por Favor informe o Complemento!"), ui::mtWarning, ui::mbOKOnly);
        focaOcorrencia();
        throw EAbort();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterPost(db::Dataset&)
{
    // A one-line summary of the title is left in the list screen's Log_Quira after each posted
    // occurrence; without a list screen there is nowhere to put it.
    TF_Titulo_Pagar* lista = Lista();
    if (!lista)
        return;
    auto campo = [this](const char* n) { return MainTable->FieldByName(QString::fromLatin1(n)); };
    // An empty date gives an empty text, so the label stays in the summary with nothing after it.
    auto data = [&](const char* n) { return campo(n)->IsNull() ? QString() : campo(n)->AsDate().toString(QStringLiteral("dd/MM/yyyy")); };
    lista->Log_Quira = QStringLiteral("Chave: ") + campo("SEQUENCIAL_TITULO_PAGAR")->AsString() + QStringLiteral("; Emissao: ") + data("DATA_EMISSAO")
                       + QStringLiteral("; Vencimento: ") + data("DATA_VENCIMENTO") + QStringLiteral("; Valor: ")
                       + formatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR")->AsFloat()) + QStringLiteral("; Baixa: ") + data("DATA_BAIXA")
                       + QStringLiteral("; Valor Pago: ") + formatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR_PAGO")->AsFloat())
                       + s("; Local de cobrança: ") + campo("CODIGO_EMPRESA_LOCAL")->AsString();
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(QObject*)
{
    if (!Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty())
        return;
    // 1
    db::Query f;
    f.SetDatabaseName(DataBaseName);
    // Both permissions come in one row: the general right to delete occurrences and the right to
    // this occurrence's kind. No employee row refuses, as does a null or 0 general right.
    f.SQL().SetText(QStringLiteral("SELECT %1 PERMITE_EXCLUIR_OCORRENCIA, QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:K) "
                                   "FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)").arg(TagPrg));
    f.ParamByName(QStringLiteral("K")).SetDataType(db::FieldType::Float);
    f.ParamByName(QStringLiteral("K")).SetValue(Q_HistoricoOcorrencia->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value());
    f.Open();
    if (f.IsEmpty() || num(f.Fields(0)->Value()) == 0)
        recusa(s("Usuário não possui permissão para excluir a Ocorrência !"), ui::mtInformation);
    // Here a null passes and only an explicit 0 refuses, unlike the general right above.
    if (!f.Fields(1)->IsNull() && num(f.Fields(1)->Value()) == 0)
        recusa(s("Operação não permitida! Usuário: ") + u'"' + UsuarioBanco() + u'"'
                   + s(", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"),
               ui::mtError);
    // 2
    if (MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() && MainTable->State() == db::dsEdit)
        SalvaTituloParaDetalhe();
    // 3
    const double logistica = num(Q_HistoricoOcorrencia->FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA"))->Value());
    // The row belongs to a logistics occurrence and has to be deleted from that screen. An empty
    // link reads as 0 and passes. This test comes after the title's save, so a refusal leaves the
    // title saved.
    if (logistica > 0)
        recusa(s("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") + QString::number(qint64(logistica))
                   + s("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
               ui::mtInformation);
    // 4
    if (Devolucao())
        excluiJa(Q_HistoricoOcorrencia);
    else
        F_Ocorrencia->ExcluiRegistro(Q_HistoricoOcorrencia);
    // 5
    AtualizaTituloOcorrencia();
    // Reading the title back leaves it browsing; it is put in edit again so that the user can
    // carry on.
    if (MainTable->State() == db::dsBrowse)
        MainTable->Edit();
    ReabreOcorrencias();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& o)
{
    // The three marks together identify an occurrence generated by the fixed due-day rule: it has
    // an invoice, its origin is A and its observation starts with "(CVF)". One that lacks any of
    // them is judged by the rules below.
    if (!o.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull() && o.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A")
        && o.FieldByName(QStringLiteral("OBSERVACAO"))->AsString().left(5) == QLatin1String("(CVF)"))
        recusa(s("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. Por favor verifique."),
               ui::mtError);
    const bool atualiza =
        num(ValorConsulta(QStringLiteral("SELECT %1 ATUALIZA_TITULO FROM QUIRA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :K").arg(TagPrg),
                          {{QStringLiteral("K"), o.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value()}}))
        == 1;
    // Kinds that do not update the title can be deleted in any order.
    if (!atualiza)
        return;
    db::Query u;
    u.SetDatabaseName(DataBaseName);
    // Looks for the newest creation time among the title's occurrences that update it. If one was
    // created at 10:00 and another at 10:05, the 10:05 one must go first; an occurrence of a kind
    // that does not update the title is not counted, even if it is newer.
    u.SQL().SetText(QStringLiteral("SELECT %1 MAX(H.DATA_CRIACAO) FROM QUIRA_FIN.HISTORICO_OCORRENCIA H JOIN QUIRA_FIN.OCORRENCIA_PAGAR O "
                                   "ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR WHERE H.SEQUENCIAL_TITULO_PAGAR = :T AND O.ATUALIZA_TITULO = 1")
                        .arg(TagPrg));
    u.ParamByName(QStringLiteral("T")).SetValue(o.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    u.Open();
    if (!u.Fields(0)->IsNull() && u.Fields(0)->AsDateTime() != o.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime())
        recusa(s("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas de acordo com a "
                 "ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."),
               ui::mtError);
}

void TF_Titulo_Pagar_Detalhe::AtualizaTituloOcorrencia()
{
    // 1
    db::Query t;
    t.SetDatabaseName(DataBaseName);
    // The column list has no table prefix, so ", " is replaced by ", T." and the first name gets
    // its own: "VALOR, MULTA" becomes "T.VALOR, T.MULTA". New names in the list must keep the
    // comma and space, and must be plain columns of the title.
    t.SQL().SetText(QStringLiteral("SELECT /*PRG #4043*/ %1, E.CODIGO_ESPECIE, QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, "
                                   "TRUNC(SYSDATE)) VALOR_LIQUIDO, QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) "
                                   "VALOR_ATUALIZADO FROM QUIRA_FIN.TITULO_PAGAR T LEFT JOIN QUIRA_FIN.ESPECIE_TITULO E "
                                   "ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")
                        .arg(QStringLiteral("T.") + QString::fromLatin1(ColunasTitulo).replace(QStringLiteral(", "), QStringLiteral(", T."))));
    t.ParamByName(QStringLiteral("CHAVE")).SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    t.Open();
    // 2: the stored values become the row's, read as if read so; nothing is written.
    if (!t.IsEmpty()) {
        // The row must be clean before it is overwritten: an edit in progress is cancelled and a
        // cached change is taken back. Whatever was typed and not saved is lost here, which is why
        // the callers save an unpaid title in edit first.
        if (emEdicao(MainTable))
            MainTable->Cancel();
        if (MainTable->CachedUpdates() && MainTable->UpdatesPending())
            MainTable->RevertRecord();
        MainTable->OverwriteRecord(t);
    }
    // 3
    ReabreCusto();
    // 4
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3,
                                                                DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor})
        c->SetEnabled(false);
    // 5
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // The entry-invoice tab and its label are shown for origins M, T and A alone, and the origin
    // is tested on the values just read.
    const bool abaNota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    TabSheet6->SetTabVisible(abaNota);
    Label32->SetVisible(abaNota);
}

void TF_Titulo_Pagar_Detalhe::DBGrid4Click(QObject*)
{
    // The column is recognised by its position in the list built by PreparaSatelites; clicks on
    // other columns do nothing.
    if (DBGrid4->SelectedIndex() != 4 || Q_HistoricoOcorrencia->IsEmpty())
        return;
    const QString texto = Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString();
    if (texto.isEmpty())
        return;
    auto* janela = ui::TForm::Create<TF_Titulo_Pagar_Ocorrencia>(this);
    try {
        // The window gets the shortened text, at most 250 characters, not the full observation.
        janela->mObservacao->SetLines({texto});
        janela->ShowModal();
    } catch (...) {
        // The window is made for this one click, so it is freed on the error path as well as after
        // a normal close.
        janela->Free();
        throw;
    }
    janela->Free();
    if (Q_HistoricoOcorrencia->State() == db::dsBrowse)
        Q_HistoricoOcorrencia->Edit();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(QObject*)
{
    if (!SpeedButton6->Enabled() || Q_NotaEntrada->IsEmpty())
        return;
    auto* tela = ui::TForm::Create<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(this);
    try {
        // The invoice's key has to be set before the window is shown, since it tells the window
        // which due dates to work on.
        tela->pb_Sequencial_Nota_Entrada = Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsInteger();
        tela->ShowModal();
    } catch (...) {
        tela->Free();
        throw;
    }
    tela->Free();
}

// ---------------------------------------------------------------------------------------------
// Attachments

void TF_Titulo_Pagar_Detalhe::ReabreAnexos()
{
    // Opening also sets the state of the change and delete buttons, through the query's AfterOpen.
    reabre(Q_TituloPagarAnexos, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick(QObject*)
{
    // Runs after success and failure alike. The title goes back to edit only while AtivaOuDesativa
    // allows it, and the list is read again even if nothing was added.
    auto fim = [this] {
        if (MainTable->State() == db::dsBrowse && AtivaOuDesativa)
            MainTable->Edit();
        ReabreAnexos();
    };
    try {
        // Attachments are added only while the title is being inserted or edited; for a browsing
        // title the click just refreshes the list.
        if (B_AdicionaAnexos->Enabled() && emEdicao(MainTable)) {
            if (!Q_TituloPagarAnexos->Active())
                ReabreAnexos();
            if (Devolucao()) {
                // Only a new title has to be saved first, as the attachment refers to its key; one
                // that is in edit is already stored and keeps its pending changes.
                if (MainTable->State() == db::dsInsert)
                    Gravar(MainTable);
                Q_TituloPagarAnexos->Insert();
                F_Anexos->MainTable = Q_TituloPagarAnexos;
                F_Anexos->ShowModal();
            } else {
                // The base save is used outside return-of-goods mode, and it leaves the title out
                // of edit, hence the Edit that follows.
                if (MainTable->State() == db::dsInsert) {
                    Grava();
                    MainTable->Edit();
                }
                F_Anexos->NovoRegistro(Q_TituloPagarAnexos);
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick(QObject*)
{
    // The double click and the menu item arrive here too, so the button's state is tested along
    // with the presence of a row.
    if (!B_ModificaAnexos->Enabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (MainTable->State() == db::dsInsert)
        SalvaTituloParaDetalhe();
    if (Devolucao()) {
        // On this path the row is put in edit here, since the screen is shown directly without
        // AlteraRegistro.
        Q_TituloPagarAnexos->Edit();
        F_Anexos->MainTable = Q_TituloPagarAnexos;
        F_Anexos->ShowModal();
    } else {
        F_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
    }
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDblClick(QObject* sender) { B_ModificaAnexosClick(sender); }

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick(QObject*)
{
    if (!B_ExcluiAnexos->Enabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (Devolucao())
        excluiJa(Q_TituloPagarAnexos);
    else
        F_Anexos->ExcluiRegistro(Q_TituloPagarAnexos);
    // Besides refreshing the rows, this disables the change and delete buttons when the last
    // attachment is gone.
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosClick(QObject*)
{
    ui::grid::TColumn* coluna = cxGridAnexos->SelectedColumn();
    // A click opens the file only on the file name; the other column just selects the row.
    if (!coluna || coluna->FieldName() != QLatin1String("NOME_ARQUIVO") || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    // The content is fetched by the attachment's key at this moment, so the list itself stays
    // light. When no stored attachment is found, nothing opens.
    const pagar::AnexoGravado a =
        pagar::LeAnexo(pagar::OrigemAnexo::Titulo, Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->AsFloat());
    if (a.encontrado)
        pagar::AbreAnexo(a.nome, a.conteudo);
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterInsert(db::Dataset& a)
{
    // The key must exist before the post, because the file's content is stored under it right
    // after the row.
    a.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    a.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosBeforePost(db::Dataset& a)
{
    // Spaces count as empty, both here and for the description, so a blank name cannot pass as an
    // attached file.
    if (a.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString().trimmed().isEmpty())
        recusa(s("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), ui::mtError);
    if (a.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
        recusa(s("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."), ui::mtError);
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterPost(db::Dataset& a)
{
    // The file is read before anything is written: a missing or unreadable one leaves the
    // database as it was.
    const QString arquivo = F_Anexos ? F_Anexos->arquivoAnexado : QString();
    // No path means that only the row's data changed: no file is read, and the stored content
    // stays as it is.
    const QByteArray conteudo = arquivo.isEmpty() ? QByteArray() : pagar::LeArquivoAnexo(arquivo);
    // Row and content are one unit of work: committed here when no transaction is open, else
    // left to the transaction's owner (the detail screen's save, or the host's in return-of-goods
    // mode), which alone commits or rolls back.
    db::Database* base = db::Database::find(DataBaseName);
    // Tested before anything is written, since the row and its content need the same connection
    // for their unit of work.
    if (!base)
        throw Exception(s("Banco de dados não conectado."));
    {
        db::UnitOfWork trabalho(*base);
        // The row goes first: the content is written by the row's key, so the row has to be in the
        // database by then.
        Q_TituloPagarAnexos->ApplyUpdates();
        if (!arquivo.isEmpty())
            pagar::GravaConteudoAnexo(a.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->AsFloat(), conteudo);
        trabalho.Done();
        // The detail screen's save marks its cache written once it has committed; a post of
        // return-of-goods mode is written at once.
        if (trabalho.OwnTransaction() || Devolucao())
            Q_TituloPagarAnexos->CommitUpdates();
    }
    // Reached only after success. The path is emptied so that a later change of a description does
    // not store this file again; after an error it is kept, and a second try still has the file.
    if (F_Anexos)
        F_Anexos->arquivoAnexado.clear();
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(QObject*)
{
    if (Q_NotaEntrada->IsEmpty())
        return;
    auto* lista = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(this);
    try {
        // Abre loads the invoice's attachments and tells whether to show the window; when it
        // answers no, the window is freed unseen.
        if (lista->Abre(Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat()))
            lista->ShowModal();
    } catch (...) {
        lista->Free();
        throw;
    }
    lista->Free();
}

} // namespace quira
