/*
 * Builds the returns screen in code: the constructor lays out the option groups, the check box and
 * the button, creates four queries on the base the caller names, and publishes the form in a
 * global pointer that the destructor takes back. No query is opened and no parameter bound here;
 * that is left to the code that uses the form.
 */
#include "erp/objects/U_DevolucaoMercadoria.h"

#include "erp/objects/ConsultaTela.h"

namespace quira {

TF_DevolucaoMercadoria* F_DevolucaoMercadoria = nullptr;

// Lists the titles with no write-off date that the relationship table ties to the order in
// :SEQUENCIAL_PEDIDO. The inner join drops a title without such a tie and repeats one tied twice
// to the order. Quoted aliases keep their case and spaces as field names.
QStringList TF_DevolucaoMercadoria::SqlInstrucaoTitulo()
{
    return {
        QStringLiteral("SELECT T.Sequencial_Titulo_Receber \"Chave\","),
        QStringLiteral("       T.Numero_Titulo \"Numero\","),
        QStringLiteral("       T.Codigo_Empresa \"Codigo Empresa\","),
        QStringLiteral("       T.Codigo_Especie \"Especie\","),
        QStringLiteral("       T.Descricao_Titulo \"Favorecido\","),
        QStringLiteral("       T.Data_Vencimento \"Vencimento\","),
        QStringLiteral("       T.Valor \"Valor\","),
        QStringLiteral("       T.Codigo_Cliente \"Codigo Cliente\","),
        QStringLiteral("       T.Data_Emissao \"Data Emissão\","),
        QStringLiteral("       T.Origem \"Origem\","),
        QStringLiteral("       T.Codigo_Banco \"Codigo Banco\","),
        QStringLiteral("       T.Abatimento,"),
        QStringLiteral("       T.numero_titulo_banco,"),
        QStringLiteral("       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO"),
        QStringLiteral("  FROM QUIRA_FIN.V_Titulo_Receber T,"),
        QStringLiteral("       QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
        QStringLiteral(" WHERE T.Data_Baixa is null"),
        QStringLiteral("   AND R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("   AND R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
    };
}

TF_DevolucaoMercadoria::TF_DevolucaoMercadoria(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_DevolucaoMercadoria"), QStringLiteral("TF_DevolucaoMercadoria"))
{
    SetCaption(QStringLiteral("Devolução de Produtos"));
    resize(620, 300);
    AdrockRadioGroup1 = new ui::TRadioGroup(this, QStringLiteral("AdrockRadioGroup1"), QStringLiteral("Tipo"));
    // A caption's position is its code, counted from 0: "Devolução Rejeitada" is 5. Inserting a
    // kind anywhere but at the end shifts the codes after it.
    AdrockRadioGroup1->SetItems({QStringLiteral("Devolução"), QStringLiteral("Refaturamento"), QStringLiteral("Instruções"),
                                 QStringLiteral("Bonificação"), QStringLiteral("Retorno de Bonificação"),
                                 QStringLiteral("Devolução Rejeitada"), QStringLiteral("Classificação"),
                                 QStringLiteral("Devolução com Título a Pagar"),
                                 QStringLiteral("Devolução com Abatimento Outra Venda")});
    AdrockRadioGroup1->SetBounds(8, 8, 300, 250);
    AdrockRadioGroup2 = new ui::TRadioGroup(this, QStringLiteral("AdrockRadioGroup2"), QString());
    AdrockRadioGroup2->SetItems({QStringLiteral("Parcial"), QStringLiteral("Integral")});
    AdrockRadioGroup2->SetBounds(320, 8, 140, 70);
    CheckBox1 = new ui::TCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("Quebra de Peso"));
    CheckBox1->SetBounds(320, 90, 140, 20);
    b_Instrucoes = new ui::TButton(this, QStringLiteral("b_Instrucoes"), QStringLiteral("Instruções"));
    b_Instrucoes->SetBounds(320, 230, 120, 26);
    // The callback is tested at click time, so it may be set after construction; calling an empty
    // std::function would throw.
    b_Instrucoes->OnClick = [this](QObject*) {
        if (AbreInstrucoes)
            AbreInstrucoes(*this);
    };

    Q_WorkItemPedido = ConsultaTela(this, "Q_WorkItemPedido", baseDados, {});
    Q_Representante = ConsultaTela(this, "Q_Representante", baseDados, {});
    Q_Parametros = ConsultaTela(this, "Q_Parametros", baseDados,
                                {QStringLiteral("select codigo_instrucao_integral from quira_fin.parametros"),
                                 QStringLiteral(" where codigo_empresa = :codigo_empresa")});
    Q_InstrucaoTitulo = ConsultaTela(this, "Q_InstrucaoTitulo", baseDados, SqlInstrucaoTitulo());
    // Published last, once the controls and queries exist; a later instance takes the pointer
    // over.
    F_DevolucaoMercadoria = this;
}

TF_DevolucaoMercadoria::~TF_DevolucaoMercadoria()
{
    // With A and then B created, destroying A must leave B published; destroying B leaves null
    // even if A still lives.
    if (F_DevolucaoMercadoria == this)
        F_DevolucaoMercadoria = nullptr;
}

} // namespace quira
