/*
 * Builds a read-only form at run time from a table that pairs each control name and caption with a
 * column of the data source passed in. The constructor does all the work: it hides the inherited
 * toolbar buttons the view does not use, then lays the fields out in two columns and binds them.
 * No query is opened here, so what appears depends on the dataset behind that source. The
 * destructor only keeps the global pointer from dangling.
 */
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"

#include "module/forms/FormLook.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza* F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza = nullptr;

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(QObject* owner, db::DataSource* titulo)
    : TF_Consult_Form5(owner, QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"),
                       forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"), QStringLiteral("TF_Consult_Form5")))
{
    SetCaption(QStringLiteral("Detalhes Título Receber"));
    resize(720, 470);
    B_Localiza->SetVisible(false);
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
    // Comes after the three buttons are hidden, so the toolbar is laid out from those still
    // visible.
    ToolBar1->ArrangeButtons();
    struct Campo {
        const char* nome;
        const char* titulo;
        const char* coluna;
    };
    // Each code with its name, as the query joins them (" - ").
    static const Campo campos[] = {
        {"DBEditChave", "Chave", "SEQUENCIAL_TITULO_RECEBER"},
        {"DBEditLocal", "Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM"},
        {"DBEditEmpresa", "Empresa", "RAZAO_SOCIAL_EMPRESA"},
        {"DBEditEspecie", "Espécie", "DESCRICAO_ESPECIE_TITULO"},
        {"DBEditNumero", "Número", "NUMERO_TITULO"},
        {"DBEditCliente", "Cliente", "RAZAO_SOCIAL_CLIENTE"},
        {"DBEditEmitente", "Emitente", "EMITENTE"},
        {"DBEditAgente", "Agente", "RAZAO_SOCIAL_REPRESENTANTE"},
        {"DBEditEmpenho", "Empenho", "DESCRICAO_EMPENHO"},
        {"DBEditEspecieCobranca", "Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
        {"DBEditBanco", "Banco", "NOME_BANCO"},
        {"DBEditObjetoCusto", "Objeto Custo", "DESCRICAO_OBJETO_CUSTO"},
        {"DBEditContaCorrente", "Conta Corrente", "NOME_CONTA_CORRENTE"},
        {"DBEditEmissao", "Emissão", "DATA_EMISSAO"},
        {"DBEditVencimentoOriginal", "Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"},
        {"DBEditVencimento", "Vencimento", "DATA_VENCIMENTO"},
        {"DBEditMoeda", "Moeda", "DESCRICAO_INDICE"},
        {"DBEditValor", "Valor", "VALOR"},
        {"DBEditMulta", "Multa", "MULTA"},
        {"DBEditMoraDiaria", "Mora Diária", "MORA_DIARIA"},
        {"DBEditDesconto", "Desconto", "DESCONTO"},
        {"DBEditAbatimento", "Abatimento", "ABATIMENTO"},
        {"DBEditValorAtualizado", "Valor Atualizado", "VALOR_ATUALIZADO"},
        {"DBEditNumeroBanco", "Nº Título Banco", "NUMERO_TITULO_BANCO"},
        {"DBEditObservacao", "Observação", "DESC_OBSERVACAO"},
    };
    // The running index fixes each position, so the order of the table is the order on screen,
    // left to right and then down. Index 3 (Espécie's neighbour to the right of row two being
    // "Espécie" itself) gives x = 12 + 1 * 350 = 362 and y = 50 + 1 * 34 = 84.
    int i = 0;
    for (const Campo& c : campos) {
        const int x = 12 + (i % 2) * 350;
        const int y = 50 + (i / 2) * 34;
        // Captions hold accented letters and are decoded as UTF-8; control and column names are
        // plain ASCII, for which Latin-1 is enough.
        auto* l = new ui::TLabel(this, QStringLiteral("lb") + QLatin1String(c.nome), QString::fromUtf8(c.titulo));
        l->SetBounds(x, y, 130, 13);
        auto* e = new ui::TDBEdit(this, QLatin1String(c.nome));
        e->SetBounds(x, y + 14, 330, 21);
        e->SetDataSource(titulo);
        e->SetDataField(QLatin1String(c.coluna));
        e->SetReadOnly(true);
        e->SetColor(ui::clBtnFace);
        ++i;
    }
}

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza()
{
    // Cleared only when it points to this instance, so destroying one view leaves a pointer to
    // another intact.
    if (F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza = nullptr;
}

} // namespace quira
