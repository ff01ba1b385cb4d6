/*
 * Builds a modal warning window with a fixed caption, an empty red label that the opener fills
 * through lblMensagem, and a fixed note on how to turn the warning off.
 */
#include "module/receivables/U_MensagemNossoNumero.h"

#include "module/forms/FormLook.h"

namespace quira {

// Null while no such window is registered; the constructor here does not set it, so whoever
// creates the form assigns it.
TF_MensagemNossoNumero* F_MensagemNossoNumero = nullptr;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QObject* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_MensagemNossoNumero"),
                      forms::FormClass(QStringLiteral("TF_MensagemNossoNumero"), QStringLiteral("TF_Single_Form5")))
{
    SetCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    resize(520, 230);
    B_Sair->SetCaption(QStringLiteral("&Ok"));

    lblMensagem = new ui::TLabel(this, QStringLiteral("lblMensagem"));
    lblMensagem->SetAlignment(ui::taCenter);
    lblMensagem->SetFontColor(ui::clRed);
    lblMensagem->SetFontBold(true);
    lblMensagem->SetWordWrap(true);
    lblMensagem->setGeometry(16, 56, 488, 90);
    Label1 = new ui::TLabel(this, QStringLiteral("Label1"),
                            QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
                                           "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
                                           "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
    Label1->SetAlignment(ui::taCenter);
    Label1->SetWordWrap(true);
    Label1->setGeometry(16, 150, 488, 56);
}

TF_MensagemNossoNumero::~TF_MensagemNossoNumero()
{
    // Clears the global only when it points at this instance, so destroying a second window leaves
    // the pointer to the first one intact.
    if (F_MensagemNossoNumero == this)
        F_MensagemNossoNumero = nullptr;
}

} // namespace quira
