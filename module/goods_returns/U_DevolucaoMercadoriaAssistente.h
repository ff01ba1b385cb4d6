#pragma once
// The returns-of-goods wizard. The receivable-title record screen creates one, hidden, and reads
// its flag titulo_devolucao: while the wizard has the record screen create the return's title,
// the title is saved without a transaction of its own and without the close question. The wizard's
// pages come with the returns screens.

#include "platform/ui/Forms.h"

namespace quira {

class TF_DevolucaoMercadoriaAssistente : public ui::TForm {
public:
    explicit TF_DevolucaoMercadoriaAssistente(QObject* owner);

    bool titulo_devolucao = false;
};

// The single instance; the last wizard created takes it, and a released wizard leaves it.
extern TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente;

} // namespace quira
