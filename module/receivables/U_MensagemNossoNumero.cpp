#include "module/receivables/U_MensagemNossoNumero.h"

#include "module/forms/FormLook.h"

namespace quira {

TF_MensagemNossoNumero* F_MensagemNossoNumero = nullptr;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QObject* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_MensagemNossoNumero"),
                      forms::FormClass(QStringLiteral("TF_MensagemNossoNumero"), QStringLiteral("TF_Single_Form5")))
{
    SetCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    resize(520, 230);
    B_Sair->SetCaption(QStringLiteral("&Ok"));

    lblMensagem = new ui::TLabel(this, QStringLiteral("lblMensagem"));
    lblMensagem->SetWordWrap(true);
    lblMensagem->setGeometry(16, 56, 488, 90);
    lblAviso = new ui::TLabel(this, QStringLiteral("lblAviso"),
                              QStringLiteral("Este aviso pode ser desativado no cadastro da conta corrente "
                                             "até que a faixa de nosso-número seja renovada."));
    lblAviso->SetWordWrap(true);
    lblAviso->setGeometry(16, 160, 488, 40);
}

TF_MensagemNossoNumero::~TF_MensagemNossoNumero()
{
    if (F_MensagemNossoNumero == this)
        F_MensagemNossoNumero = nullptr;
}

} // namespace quira
