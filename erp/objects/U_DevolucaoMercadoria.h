#pragma once
// The host's returns-of-goods screen ("Devolução de Produtos"), as far as the module reads it: the
// kind of return, partial or integral, the weight break, the order returned, whether it belongs
// to a grouped distribution, the return record's id, the returned items' totals, the
// representative's commission composition and the company's parameters. The module's instruction
// screen in returns mode reads these from the single instance F_DevolucaoMercadoria each time a
// step needs them; only the host sets them.

#include "platform/db/Query.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

namespace quira {

class TF_DevolucaoMercadoria : public ui::TForm {
public:
    explicit TF_DevolucaoMercadoria(QObject* owner, const QString& baseDados = QStringLiteral("Data_Base"));
    ~TF_DevolucaoMercadoria() override;

    // Kind of return: 0 "Devolução" ... 8 "Devolução com Abatimento Outra Venda".
    ui::TRadioGroup* AdrockRadioGroup1 = nullptr;
    // 0 "Parcial", 1 "Integral".
    ui::TRadioGroup* AdrockRadioGroup2 = nullptr;
    ui::TCheckBox* CheckBox1 = nullptr;   // "Quebra de Peso"
    ui::TButton* b_Instrucoes = nullptr;  // "Instruções"

    double v_PedidoDevolvido = 0;
    double v_PedidoAgrupado = 0;
    double v_IdDevolucaoPedido = 0;

    // Totals over every returned item (the same on each row).
    db::Query* Q_WorkItemPedido = nullptr;
    db::Query* Q_Representante = nullptr;   // COMPOSICAO
    db::Query* Q_Parametros = nullptr;      // codigo_instrucao_integral
    // The order's open titles, which the instruction screen lists (:SEQUENCIAL_PEDIDO).
    db::Query* Q_InstrucaoTitulo = nullptr;

    // Opens the module's instruction screen over this return (set by whoever made the screen).
    std::function<void(TF_DevolucaoMercadoria&)> AbreInstrucoes;

    // The SQL of Q_InstrucaoTitulo.
    static QStringList SqlInstrucaoTitulo();
};

extern TF_DevolucaoMercadoria* F_DevolucaoMercadoria;

} // namespace quira
