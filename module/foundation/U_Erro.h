#pragma once
// The error dialog: its Translate is the application's exception handler once DBSync installs it.
// For now it shows the raw message of the error; EAbort shows nothing.

#include "platform/ui/Forms.h"

#include <exception>

namespace quira {

class TF_Erro : public ui::TForm {
public:
    explicit TF_Erro(QObject* owner);

    void Translate(QObject* sender, const std::exception& error);
};

extern TF_Erro* F_Erro;

} // namespace quira
