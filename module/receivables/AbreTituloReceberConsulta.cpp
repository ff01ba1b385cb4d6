/*
 * Shows one receivable title through the ordinary list and record screens with editing closed. The
 * free function builds the list, binds its query to the approval screen's current company and
 * title, marks the record screen as consultation and then clicks the list's own alter button. The
 * method disables the controls and is run here once before that click.
 */
#include "module/receivables/AbreTituloReceberConsulta.h"

#include "erp/objects/U_AprovacaoTituloPagar.h"
#include "module/foundation/ControlState.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"

namespace quira {

namespace receivables {

// Every showing re-evaluates which fields are open: the consultation closes them again at its end.
void TF_Titulo_Receber_Novo_Detalhe::AplicaSomenteConsulta()
{
    HabilitaControles(this, false);
    // Has to follow the blanket disabling above, which would otherwise take the way out of the
    // screen with it.
    B_Sair->SetEnabled(true);
    Novo1->SetVisible(false);
    b_parcela->SetVisible(false);
    Grava1->SetVisible(false);
    // The close question would otherwise offer to save what cannot be changed.
    B_Grava->SetEnabled(false);
    NO_Update = true;
    AdrockDBRadioGroup1->SetEnabled(false);
}

} // namespace receivables

void AbreTituloReceberConsulta(TF_AprovacaoTituloPagar& aprovacao)
{
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&aprovacao);
    F_Titulo_Receber_Novo = lista;
    auto fim = [&] {
        // The global is cleared only while it still points at this list, so a pointer set to
        // another list meanwhile survives.
        if (F_Titulo_Receber_Novo == lista)
            F_Titulo_Receber_Novo = nullptr;
        lista->Free();
        aprovacao.Timer1->SetEnabled(true);
    };
    try {
        db::Query* q = lista->Q_Titulo_Receber;
        q->Close();
        q->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(aprovacao.Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger());
        q->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(aprovacao.Q_Titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
        for (const char* status : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q->ParamByName(QLatin1String(status)).SetAsString(QStringLiteral("S"));
        q->Open();

        receivables::TF_Titulo_Receber_Novo_Detalhe* detalhe = lista->Detalhe();
        detalhe->SomenteConsulta = true;
        detalhe->AplicaSomenteConsulta();
        lista->B_Altera->Click();
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

} // namespace quira
