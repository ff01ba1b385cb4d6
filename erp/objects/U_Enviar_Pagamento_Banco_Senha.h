#pragma once
// The host's remittance-password screen, as the remittance writers use it: the open-file dialog
// through which the user picks another file name, the CNPJ and CPF validators and the running
// totals that the writer keeps and the written-file checker compares.

#include "platform/ui/Forms.h"

#include <QObject>
#include <QString>

namespace quira {

// The class library's open-file dialog: Execute shows it through the dialogs service and, when
// the user picks a file, leaves its path in FileName.
class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QObject* parent = nullptr) : QObject(parent) {}
    QString DefaultExt;
    QString FileName;
    QString Filter;
    QString Title;
    QString InitialDir;
    bool Execute();
};

// CNPJ / CPF validators: a number is valid when it holds only digits, blanks, '-', '.' and '/',
// and either has no digit at all or has 14 (CNPJ) / 11 (CPF) digits whose two check digits
// follow the modulo-11 rule.
class TCheckCGC : public QObject {
public:
    explicit TCheckCGC(QObject* parent = nullptr) : QObject(parent) {}
    QString CGC;
    bool Valid() const;
};

class TCheckCPF : public QObject {
public:
    explicit TCheckCPF(QObject* parent = nullptr) : QObject(parent) {}
    QString CPF;
    bool Valid() const;
};

class TF_Enviar_Pagamento_Banco_Senha : public ui::TForm {
public:
    explicit TF_Enviar_Pagamento_Banco_Senha(QObject* owner);

    TOpenDialog* OpenDialog1 = nullptr;
    TCheckCGC* CheckCGC1 = nullptr;
    TCheckCPF* CheckCPF1 = nullptr;

    // Running totals of the job in progress.
    double ValorGerado = 0;
    double ValorPagamento = 0;
    double QtdeRegistros = 0;
    double QtdeRegistrosControle = 0;
};

} // namespace quira
