#pragma once
// The lookup dialogs the library creates when it loads. Each is a hidden form owned by the
// application until a caller shows it.

#include "platform/ui/Forms.h"

namespace quira {

class TF_PesquisaGlobal : public ui::TForm {
public:
    explicit TF_PesquisaGlobal(QObject* owner);
};

class TF_PesquisaGlobal2 : public ui::TForm {
public:
    explicit TF_PesquisaGlobal2(QObject* owner);
};

class TF_PesquisaGlobal5 : public ui::TForm {
public:
    explicit TF_PesquisaGlobal5(QObject* owner);
};

class TF_PesquisaGlobal5Report : public ui::TForm {
public:
    explicit TF_PesquisaGlobal5Report(QObject* owner);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace quira
