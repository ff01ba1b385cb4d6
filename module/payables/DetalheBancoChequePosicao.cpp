/*
 * Builds a small window with two spin edits bound to two columns of the bank row; the caller names
 * the columns. The bank screen has to exist before the dialog is created, because its data source
 * is fetched during construction and not again here.
 */
#include "module/payables/DetalheBancoChequePosicao.h"

#include "module/payables/U_Banco.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Posicao::TF_Detalhe_Banco_Cheque_Posicao(QObject* owner, const QString& name, const QString& className,
                                                                 const QString& caption, const char* campoLinha, const char* campoColuna)
    : TF_Single_Form(owner, name, forms::FormClass(className, QStringLiteral("TF_Single_Form")))
{
    SetCaption(caption);
    resize(320, 170);
    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::alClient);
    auto spin = [this](const char* nome, const char* rotulo, const char* campo, int y) {
        auto* l = new ui::TLabel(Panel1, QStringLiteral("Label_") + QString::fromLatin1(nome), QString::fromLatin1(rotulo));
        l->SetBounds(12, y + 3, 90, 16);
        auto* e = new ui::TDBSpinEdit(Panel1, QString::fromLatin1(nome));
        e->SetBounds(110, y, 80, 22);
        e->SetMinValue(0);
        e->SetMaxValue(999);
        e->SetDataSource(banco());
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    SpinLinha = spin("SpinLinha", "Linha", campoLinha, 12);
    SpinColuna = spin("SpinColuna", "Coluna", campoColuna, 42);
}

db::DataSource* TF_Detalhe_Banco_Cheque_Posicao::banco() const
{
    // Null while there is no bank screen; the edits are then left without a data source.
    return F_Banco ? F_Banco->DS_Banco : nullptr;
}

void TF_Detalhe_Banco_Cheque_Posicao::FormShow(QObject* sender)
{
    TF_Single_Form::FormShow(sender);
    // With focaLinha_ false, the focus stays where the base's FormShow left it.
    if (focaLinha_ && SpinLinha->CanFocus())
        SetActiveControl(SpinLinha);
}

void TF_Detalhe_Banco_Cheque_Posicao::B_SairClick(QObject* sender)
{
    // Has to precede the base call, which closes the window: losing the focus is what makes the
    // edit hand over its typed value.
    SetActiveControl(nullptr);
    TF_Single_Form::B_SairClick(sender);
}

} // namespace quira
