#include "module/foundation/C_PesquisaGlobal.h"

#include "platform/ui/Classes.h"

namespace quira {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

QString registered(const char* className)
{
    const QString name = QString::fromLatin1(className);
    ui::RegisterClass(name, QStringLiteral("TForm"));
    return name;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal"), registered("TF_PesquisaGlobal"))
{
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal2"), registered("TF_PesquisaGlobal2"))
{
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal5"), registered("TF_PesquisaGlobal5"))
{
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal5Report"), registered("TF_PesquisaGlobal5Report"))
{
}

} // namespace quira
