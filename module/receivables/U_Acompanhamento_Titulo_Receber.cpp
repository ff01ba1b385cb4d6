/*
 * Lets the user edit a title's collection comment and, optionally, the date of the next follow-up,
 * both on the current row of MainTable. The constructor builds the controls against a data source
 * that has no dataset yet; FormShow attaches MainTable and derives the check box from the row.
 * From then on the box decides whether the date can be edited.
 */
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"

namespace quira {

TF_Acompanhamento_Titulo_Receber* F_Acompanhamento_Titulo_Receber = nullptr;

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(QObject* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Acompanhamento_Titulo_Receber"),
                     forms::FormClass(QStringLiteral("TF_Acompanhamento_Titulo_Receber"), QStringLiteral("TF_DetailGrid5")))
{
    SetCaption(QStringLiteral("Acompanhamento de Cobrança"));
    resize(520, 330);
    Ds_Comentario = new db::DataSource(this);
    Ds_Comentario->setObjectName(QStringLiteral("Ds_Comentario"));

    Label1 = new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Comentários"));
    Label1->SetBounds(12, 48, 100, 13);
    // The product's rich-text box over the comment; the comment is stored as typed.
    DBRichEdit1 = new ui::TDBMemo(this, QStringLiteral("DBRichEdit1"), QStringLiteral("TDBRichEdit"));
    DBRichEdit1->SetBounds(12, 64, 490, 200);
    DBRichEdit1->SetDataField(QStringLiteral("comentario"));
    DBRichEdit1->SetDataSource(Ds_Comentario);
    DBRichEdit1->SetTabOrder(0);

    // The box is bound to no field: its state is worked out from DATA_PROX_OCORRENCIA on show and
    // is not itself stored.
    cbProxAcompanhamento = new ui::TCheckBox(this, QStringLiteral("cbProxAcompanhamento"),
                                             QStringLiteral("Próximo Acompanhamento em"));
    cbProxAcompanhamento->SetBounds(12, 276, 170, 17);
    cbProxAcompanhamento->SetTabOrder(1);
    DBEDATA_PROX_OCORRENCIA = new ui::TDBDateEdit(this, QStringLiteral("DBEDATA_PROX_OCORRENCIA"));
    DBEDATA_PROX_OCORRENCIA->SetBounds(186, 274, 110, 21);
    DBEDATA_PROX_OCORRENCIA->SetDataField(QStringLiteral("DATA_PROX_OCORRENCIA"));
    DBEDATA_PROX_OCORRENCIA->SetDataSource(Ds_Comentario);
    DBEDATA_PROX_OCORRENCIA->SetTabOrder(2);

    cbProxAcompanhamento->OnClick = [this](QObject* s) { cbProxAcompanhamentoClick(s); };
}

// Enabled state and colour change together here, so a locked date is also grey; both FormShow and
// the click handler go through it.
void TF_Acompanhamento_Titulo_Receber::habilitaData(bool habilitada)
{
    DBEDATA_PROX_OCORRENCIA->SetEnabled(habilitada);
    DBEDATA_PROX_OCORRENCIA->SetColor(habilitada ? ui::clWindow : ui::clBtnFace);
}

void TF_Acompanhamento_Titulo_Receber::FormShow(QObject* sender)
{
    Ds_Comentario->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow(sender);
    // A null date, or no MainTable at all, opens the form with the box clear and the date locked.
    const bool temData = MainTable && !MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->IsNull();
    cbProxAcompanhamento->SetChecked(temData);
    // Called directly so the date edit matches the box on opening, whether or not SetChecked
    // raises OnClick.
    habilitaData(temData);
}

void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick(QObject* sender)
{
    (void)sender;
    habilitaData(cbProxAcompanhamento->Checked());
}

} // namespace quira
