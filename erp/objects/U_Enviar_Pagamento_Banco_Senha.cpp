/*
 * Gives the remittance writers their file dialog and their CNPJ and CPF checks, gathered on one
 * screen object. Both validators work alike: they strip the punctuation, check the length, then
 * recompute the two check digits, the second over the digits that include the first. The dialog
 * passes its fields to the dialogs service and changes FileName only when a file is picked.
 */
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"

#include "platform/ui/Dialogs.h"

#include <QFileInfo>

namespace quira {

namespace {

// Digits of a document that holds only digits, blanks, '-', '.' and '/'; false for any other
// character.
bool digitosDocumento(const QString& numero, QString& digitos)
{
    // Digits are appended to what `digitos` already holds, so callers pass an empty string; after
    // a false return it may hold the digits read so far.
    for (QChar c : numero) {
        if (c >= u'0' && c <= u'9')
            digitos += c;
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/')
            return false;
    }
    return true;
}

// The modulo-11 check digit over `digitos` with the weights given from the left.
int digitoModulo11(const QString& digitos, const int* pesos)
{
    // `pesos` needs at least as many entries as there are digits. For 111444777 with the weights
    // 10 down to 2 the sum is 162, the remainder 8 and the digit 3; remainders 0 and 1 give 0,
    // since 11 less them would not fit one digit.
    int soma = 0;
    for (int i = 0; i < digitos.size(); ++i)
        soma += (digitos[i].unicode() - u'0') * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool TOpenDialog::Execute()
{
    ui::TFileDialogOptions opcoes;
    opcoes.title = Title;
    opcoes.filter = Filter;
    opcoes.defaultExt = DefaultExt;
    opcoes.fileName = FileName;
    // An explicit InitialDir wins; otherwise the dialog starts in the folder of the present
    // FileName.
    opcoes.initialDir = InitialDir.isEmpty() && !FileName.isEmpty() ? QFileInfo(FileName).path() : InitialDir;
    const std::optional<QString> escolhido = ui::Dialogs().OpenFile(opcoes);
    if (!escolhido)
        return false;
    FileName = *escolhido;
    return true;
}

bool TCheckCGC::Valid() const
{
    QString d;
    if (!digitosDocumento(CGC, d))
        return false;
    if (d.isEmpty())
        return true;
    if (d.size() != 14)
        return false;
    // For 11222333000181 the first twelve digits sum to 102, remainder 3, digit 8; the first
    // thirteen sum to 120, remainder 10, digit 1.
    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoModulo11(d.left(12), pesos1) == d[12].unicode() - u'0'
           && digitoModulo11(d.left(13), pesos2) == d[13].unicode() - u'0';
}

bool TCheckCPF::Valid() const
{
    QString d;
    if (!digitosDocumento(CPF, d))
        return false;
    if (d.isEmpty())
        return true;
    if (d.size() != 11)
        return false;
    static const int pesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoModulo11(d.left(9), pesos1) == d[9].unicode() - u'0'
           && digitoModulo11(d.left(10), pesos2) == d[10].unicode() - u'0';
}

TF_Enviar_Pagamento_Banco_Senha::TF_Enviar_Pagamento_Banco_Senha(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_Enviar_Pagamento_Banco_Senha"), QStringLiteral("TF_Enviar_Pagamento_Banco_Senha"))
{
    SetCaption(QStringLiteral("Senha"));
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->DefaultExt = QStringLiteral("REM");
    CheckCGC1 = new TCheckCGC(this);
    CheckCGC1->setObjectName(QStringLiteral("CheckCGC1"));
    CheckCPF1 = new TCheckCPF(this);
    CheckCPF1->setObjectName(QStringLiteral("CheckCPF1"));
}

} // namespace quira
