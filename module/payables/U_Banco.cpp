/*
 * Builds the list of bank rows and the SQL that reads and writes them, and leaves the editing to a
 * record screen it creates. The constructor derives the SELECT from two column lists, and the
 * INSERT and UPDATE from one of them, so the list a column stands in decides whether it is
 * written. New, change and delete hand Q_Banco to the record screen. While a row is edited, the
 * query calls back here to fill the defaults of an inserted row and to correct the first
 * remittance number before a post.
 */
#include "module/payables/U_Banco.h"

#include "module/forms/FormLook.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Banco_Detalhe.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

// Null until the first list is constructed and again after the instance it points at is destroyed,
// so readers outside the list have to test it.
TF_Banco* F_Banco = nullptr;

namespace {

// A block comment can stand in the middle of a statement without swallowing the rest of the line.
// The name is local to this source, so the record screen's source can hold a different tag under
// the same name.
const QString TagPrg = QStringLiteral("/*PRG# 3466*/");

// What the other screens and jobs fill; the register shows them and never writes them.
const QStringList& colunasLidas()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A name belongs here or in ColunasGravadasBanco, not in both: the constructor selects
    // the two lists joined, and a repeated name would give the inner SELECT the same column twice.
    static const QStringList c{
        QStringLiteral("NUMERO_BOLETO"), QStringLiteral("POS_ID_TITULO_CODIGO_BARRA"), QStringLiteral("TAM_ID_TITULO_CODIGO_BARRA"),
        QStringLiteral("PREFIXO_BOLETO"), QStringLiteral("LOCAL_PAGAMENTO"), QStringLiteral("OBSERVACAO_BOLETO"),
        QStringLiteral("CODIGO_EMPRESA_BANCO"), QStringLiteral("DIGITO_EMPRESA_BANCO"), QStringLiteral("PROCEDURE_IMPRIME_BOLETO"),
        QStringLiteral("REMESSA_COBRANCA_ELETRONICA"), QStringLiteral("RETORNO_COBRANCA_ELETRONICA"), QStringLiteral("PREFIXO_REMESSA"),
        QStringLiteral("EXTENSAO_REMESSA"), QStringLiteral("PREFIXO_RETORNO"), QStringLiteral("EXTENSAO_RETORNO"),
        QStringLiteral("VERSAO_LEIAUTE_ARQUIVO"), QStringLiteral("VERSAO_LEIAUTE_LOTE"), QStringLiteral("DENSIDADE_GRAVACAO"),
        QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
    };
    return c;
}

// The check positions that a new bank starts at 0.
const char* const PosicoesZeradas[] = {
    "QUANTIDADE_CHEQUES", "QUANTIDADE_LINHAS", "LARGURA", "IMPRESSAO_OITAVOS",
    "LINHA_VALOR", "COLUNA_VALOR", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", "LINHA_EXTENSO2", "COLUNA_EXTENSO2",
    "LINHA_NOMINAL", "COLUNA_NOMINAL", "LINHA_DATA", "COLUNA_DATA", "LINHA_ANO", "COLUNA_ANO",
    "COLUNA_VALOR_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2",
    "COLUNA_DATA_CHEQUE2", "COLUNA_ANO_CHEQUE2", "COLUNA_VALOR_CHEQUE3", "COLUNA_EXTENSO1_CHEQUE3",
    "COLUNA_EXTENSO2_CHEQUE3", "COLUNA_NOMINAL_CHEQUE3", "COLUNA_DATA_CHEQUE3", "COLUNA_ANO_CHEQUE3",
};

} // namespace

// Feeds the INSERT and the UPDATE as well as the first part of the SELECT. A column that
// Q_BancoAfterInsert fills has to be listed here, or its default would never reach the database.
const QStringList& ColunasGravadasBanco()
{
    static const QStringList c{
        // edited
        QStringLiteral("CODIGO_BANCO"), QStringLiteral("NOME"), QStringLiteral("HOME_PAGE"), QStringLiteral("BANCO_CORRESPONDENTE"),
        QStringLiteral("CODIGO_ISPB"), QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"), QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"),
        QStringLiteral("LEIAUTE_PAGFOR"), QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"), QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR"),
        QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"), QStringLiteral("QUANTIDADE_CHEQUES"), QStringLiteral("QUANTIDADE_LINHAS"),
        QStringLiteral("LARGURA"), QStringLiteral("DIGITO_IMPRESSORA_CHEQUE"), QStringLiteral("LINHA_VALOR"), QStringLiteral("COLUNA_VALOR"),
        QStringLiteral("LINHA_EXTENSO1"), QStringLiteral("COLUNA_EXTENSO1"), QStringLiteral("LINHA_EXTENSO2"), QStringLiteral("COLUNA_EXTENSO2"),
        QStringLiteral("LINHA_NOMINAL"), QStringLiteral("COLUNA_NOMINAL"), QStringLiteral("LINHA_DATA"), QStringLiteral("COLUNA_DATA"),
        QStringLiteral("LINHA_ANO"), QStringLiteral("COLUNA_ANO"), QStringLiteral("ANO_QUANTIDADE_CASAS"), QStringLiteral("LINHA_VENCIMENTO"),
        QStringLiteral("COLUNA_VENCIMENTO"), QStringLiteral("DESCRICAO_VENCIMENTO"),
        // carried
        QStringLiteral("IMPRESSAO_OITAVOS"), QStringLiteral("COLUNA_VALOR_CHEQUE2"), QStringLiteral("COLUNA_EXTENSO1_CHEQUE2"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE2"), QStringLiteral("COLUNA_NOMINAL_CHEQUE2"), QStringLiteral("COLUNA_DATA_CHEQUE2"),
        QStringLiteral("COLUNA_ANO_CHEQUE2"), QStringLiteral("COLUNA_VALOR_CHEQUE3"), QStringLiteral("COLUNA_EXTENSO1_CHEQUE3"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE3"), QStringLiteral("COLUNA_NOMINAL_CHEQUE3"), QStringLiteral("COLUNA_DATA_CHEQUE3"),
        QStringLiteral("COLUNA_ANO_CHEQUE3"), QStringLiteral("TIPO_NUMERACAO_BOLETO"), QStringLiteral("NUMERO_DOCUMENTO_BOLETO"),
        QStringLiteral("SEQUENCIAL_CONTA_GARANTIDA"), QStringLiteral("SEQUENCIAL_CONTA_COBRANCA"), QStringLiteral("INCIDE_FLUXO"),
        QStringLiteral("TAXA"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("CEP"),
    };
    return c;
}

// The steps depend on each other: the column lists shape the SQL, the data source needs the query,
// the grid needs the data source, and the record screen comes last because it is given DS_Banco.
TF_Banco::TF_Banco(QObject* owner)
    : TF_EntryGrid2(owner, QStringLiteral("F_Banco"), forms::FormClass(QStringLiteral("TF_Banco"), QStringLiteral("TF_EntryGrid2")))
{
    F_Banco = this;
    SetCaption(QStringLiteral("Banco"));
    resize(640, 460);

    const QStringList& gravadas = ColunasGravadasBanco();
    QStringList selecionadas;
    // The prefix is required because the joined account table also has columns such as NOME and
    // SEQUENCIAL_CONTA_CORRENTE, which would be ambiguous without it.
    for (const QString& c : gravadas + colunasLidas())
        selecionadas << QStringLiteral("B.") + c;
    Q_Banco = new db::Query(this);
    Q_Banco->setObjectName(QStringLiteral("Q_Banco"));
    Q_Banco->SetDatabaseName(DataBaseName);
    Q_Banco->SQL().Add(QStringLiteral("SELECT * FROM ( ") + TagPrg);
    // The account's NOME gets an alias because the bank's NOME is already selected, and the outer
    // SELECT needs distinct column names.
    Q_Banco->SQL().Add(QStringLiteral("SELECT ") + selecionadas.join(QStringLiteral(", ")) +
                       QStringLiteral(", C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE"));
    // The left join keeps a bank without an account in the list, with null account columns.
    Q_Banco->SQL().Add(QStringLiteral("FROM QUIRA_FIN.BANCO B LEFT JOIN QUIRA_FIN.CONTA_CORRENTE C "
                                      "ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"));
    Q_Banco->SQL().Add(QStringLiteral("ORDER BY B.CODIGO_BANCO )"));

    QStringList parametros;
    QStringList atribuicoes;
    // NOME, for example, yields ":NOME" for the VALUES and "NOME = :NOME" for the SET. The first
    // remittance number yields "NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)" in both places, so a null
    // is stored as 1.
    for (const QString& c : gravadas) {
        const QString valor = c == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR") ? QStringLiteral("NVL(:%1, 1)").arg(c)
                                                                                 : QStringLiteral(":") + c;
        parametros << valor;
        atribuicoes << c + QStringLiteral(" = ") + valor;
    }
    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL().SetText(QStringLiteral("INSERT %1 INTO QUIRA_FIN.BANCO (%2) VALUES (%3)")
                                        .arg(TagPrg, gravadas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    // The code is itself among the assigned columns, so the row is sought by its old code; a
    // search by the new one would miss a bank whose code was just changed.
    UpdateSQL1->ModifySQL().SetText(QStringLiteral("UPDATE %1 QUIRA_FIN.BANCO SET %2 WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")
                                        .arg(TagPrg, atribuicoes.join(QStringLiteral(", "))));
    UpdateSQL1->DeleteSQL().SetText(QStringLiteral("DELETE %1 FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO").arg(TagPrg));
    Q_Banco->SetCachedUpdates(true);
    Q_Banco->SetUpdateObject(UpdateSQL1);
    Q_Banco->AfterInsert = [this](db::Dataset& d) { Q_BancoAfterInsert(d); };
    Q_Banco->BeforePost = [this](db::Dataset& d) { Q_BancoBeforePost(d); };
    DS_Banco = new db::DataSource(this);
    DS_Banco->setObjectName(QStringLiteral("DS_Banco"));
    DS_Banco->SetDataSet(Q_Banco);

    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::alClient);
    DBGrid1->SetDataSource(DS_Banco);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    const std::pair<const char*, const char*> colunas[] = {{"CODIGO_BANCO", "Código"}, {"NOME", "Nome"}, {"HOME_PAGE", "Home Page"}};
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* c) { OnCliqueTitulo(c); };
    // Takes the same path as the change button, so a double click on an empty list opens nothing.
    DBGrid1->OnDblClick = [this](QObject* o) { B_AlteraClick(o); };
    MainTable = Q_Banco;
    Grid = DBGrid1;
    B_Print->SetEnabled(true);

    detalhe_ = ui::TForm::Create<TF_Banco_Detalhe>(this, DS_Banco);
}

TF_Banco::~TF_Banco()
{
    // A newer instance may have taken over the pointer; only the instance it still names may clear
    // it.
    if (F_Banco == this)
        F_Banco = nullptr;
}

void TF_Banco::FormCreate(QObject* sender)
{
    TF_EntryGrid2::FormCreate(sender);
    // Assigned after the base call, so the bank query is what MainTable holds when this returns.
    MainTable = Q_Banco;
}

void TF_Banco::FormShow(QObject* sender)
{
    // Both are set before the base call, which then finds this list's query and grid in place.
    MainTable = Q_Banco;
    Grid = DBGrid1;
    TF_EntryGrid2::FormShow(sender);
}

void TF_Banco::B_NovoClick(QObject*)
{
    detalhe_->NovoRegistro(Q_Banco);
}

void TF_Banco::B_AlteraClick(QObject*)
{
    // Without an open query and a current row there is nothing to edit; B_ExcluiClick keeps the
    // same condition.
    if (Q_Banco->Active() && !Q_Banco->IsEmpty())
        detalhe_->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject*)
{
    if (Q_Banco->Active() && !Q_Banco->IsEmpty())
        detalhe_->ExcluiRegistro(Q_Banco);
}

// Runs for each inserted row, before the user types, so these values are defaults that the record
// screen can still change.
void TF_Banco::Q_BancoAfterInsert(db::Dataset& d)
{
    auto campo = [&d](const char* nome) { return d.FieldByName(QString::fromLatin1(nome)); };
    campo("BANCO_CORRESPONDENTE")->SetAsInteger(0);
    campo("TIPO_NUMERACAO_BOLETO")->SetAsString(QStringLiteral("B"));
    campo("NUMERO_DOCUMENTO_BOLETO")->SetAsString(QStringLiteral("T"));
    for (const char* c : PosicoesZeradas)
        campo(c)->SetAsInteger(0);
    campo("ANO_QUANTIDADE_CASAS")->SetAsInteger(4);
    campo("DESCRICAO_VENCIMENTO")->SetAsString(QStringLiteral("BOM PARA "));
    campo("LEIAUTE_PAGFOR")->SetAsString(QStringLiteral("CNAB 240"));
    campo("NUMERO_INICIAL_REMESSA_PAGFOR")->SetAsInteger(1);
}

void TF_Banco::Q_BancoBeforePost(db::Dataset& d)
{
    // The null test stands beside the comparison so that an emptied field is corrected too: null,
    // 0 and -3 become 1, while 7 stays 7. The NVL in the SQL catches nulls only, so zero and
    // negative numbers have to be stopped here.
    db::Field* inicial = d.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
    if (inicial->IsNull() || inicial->AsFloat() < 1)
        inicial->SetAsInteger(1);
}

} // namespace quira
