// The older Bradesco tab (the PAGFOR layout) of the payment-modality screen: the bank fields of
// its sub-tabs, the DDA sub-tab's panel of barcode parts, and the guided entry of a DOC or TED
// (balance time, DOC/TED type, purpose, account type), each leaving a default in the next.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "platform/base/Errors.h"

namespace quira {

namespace {

// The cast gives null for a missing control and CanFocus is asked first, so a step of the guided
// entry whose next control is hidden or absent just leaves the focus where it is.
void foca(QObject* o)
{
    if (auto* c = dynamic_cast<ui::TControl*>(o); c && c->CanFocus())
        c->SetFocus();
}

} // namespace

// Attaches the handlers of this tab; a control the form lacks is passed over. DBEdit19's exit also
// serves the search of DBEdit26, which calls it directly.
void TF_Titulo_Pagar_Detalhe_Modalidade::constroiBradescoAntigo()
{
    if (auto* e = C<ui::TDBEdit>("DBEdit19"))
        e->OnExit = [this](QObject* o) { DBEdit19Exit(o); };
    if (auto* e = C<ui::TDBEdit>("DBEdit115"))
        e->OnExit = [this](QObject* o) { DBEdit115Exit(o); };
    if (auto* g = C<ui::TDBRadioGroup>("cxDBRadioGroup10"))
        g->OnExit = [this](QObject* o) { cxDBRadioGroup10Exit(o); };
    if (auto* e = C<ui::TDBEdit>("AdrockDBDateTimeEdit4"))
        e->OnExit = [this](QObject* o) { AdrockDBDateTimeEdit4Exit(o); };
    if (auto* g = C<ui::TDBRadioGroup>("AdrockRadioGroup2")) {
        g->OnClick = [this](QObject* o) { AdrockRadioGroup2Click(o); };
        g->OnExit = [this](QObject* o) { AdrockRadioGroup2Exit(o); };
    }
    if (auto* g = C<ui::TDBRadioGroup>("AdrockRadioGroup3"))
        g->OnExit = [this](QObject* o) { AdrockRadioGroup3Exit(o); };
    const std::pair<const char*, int> partes[] = {{"dbeMoedaDDA", 1}, {"dbeCampoLivreDDA", 25}, {"dbeDigitoCodigoBarraDDA", 1},
                                                   {"dbeReconhecimentoDividaDDA", 2}, {"dbeCodigoMotivoAlegacaoDDA", 4}};
    for (const auto& [nome, tamanho] : partes)
        if (auto* e = C<ui::TDBEdit>(nome))
            e->SetMaxLength(tamanho);
}

// An unknown bank clears the name, while a failing lookup keeps it: the exception comes before
// either write.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit19Exit(QObject*)
{
    if (!editando())
        return;
    try {
        const QString nome = NomeBanco(campo("CODIGO_BANCO_FORNECEDOR"));
        if (nome.isEmpty())
            campo("BANCO_CREDITO")->Clear();
        else
            campo("BANCO_CREDITO")->SetAsString(nome);
    } catch (const std::exception&) {
        // The name stays as it was.
    }
}

// The panel follows the bank even when the instruction is only being viewed; the name is written
// in edit mode alone. For code 341 the panel shows, for 237 it hides, and for a null code it hides
// as well, the null test coming first.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit115Exit(QObject*)
{
    db::Field* codigo = campo("CODIGO_BANCO_FORNECEDOR");
    try {
        const QString nome = NomeBanco(codigo);
        if (editando()) {
            if (nome.isEmpty())
                campo("BANCO_CREDITO")->Clear();
            else
                campo("BANCO_CREDITO")->SetAsString(nome);
        }
    } catch (const std::exception&) {
        return;   // the panel stays as it was
    }
    // A DDA title of another bank carries the barcode's parts; one of Bradesco does not.
    visivel("Panel14", !codigo->IsNull() && codigo->AsInteger() != 237);
}

// Does nothing while the next group is hidden. Otherwise it leaves "01" in an empty document type
// and moves on to that group; a type already set is kept, yet the focus still moves.
void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit(QObject*)
{
    if (!mostrado("cxDBRadioGroup18") || !editando())
        return;
    if (campo("TIPO_DOCUMENTO")->AsString().isEmpty())
        campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("01"));
    foca(Controle(QStringLiteral("cxDBRadioGroup18")));
}

// Values other than "C" and "D", an empty one included, become "C". The focus moves on even
// outside edit mode.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockDBDateTimeEdit4Exit(QObject*)
{
    const QString tipo = campo("CAMPO_LIVRE")->AsString();
    if (editando() && tipo != QLatin1String("C") && tipo != QLatin1String("D"))
        campo("CAMPO_LIVRE")->SetAsString(QStringLiteral("C"));
    foca(Controle(QStringLiteral("AdrockRadioGroup2")));
}

// The two groups exclude each other: index 1 shows AdrockRadioGroup4, while index 0 or no choice
// shows AdrockRadioGroup3. The exit below relies on this state to choose where to go.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click(QObject*)
{
    auto* tipo = C<ui::TDBRadioGroup>("AdrockRadioGroup2");
    const bool mesmaTitularidade = tipo && tipo->ItemIndex() == 1;
    visivel("AdrockRadioGroup4", mesmaTitularidade);
    visivel("AdrockRadioGroup3", !mesmaTitularidade);
}

// The focus is led on only when the purpose was still null and got its default. With a purpose
// already present the user's own move stands.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Exit(QObject*)
{
    if (!editando() || !campo("FINALIDADE_DOC")->IsNull())
        return;
    campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("1"));
    foca(Controle(QLatin1String(mostrado("AdrockRadioGroup4") ? "AdrockRadioGroup4" : "AdrockRadioGroup3")));
}

// A two-character account type such as "02" is kept, and the focus is then not moved.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup3Exit(QObject*)
{
    const QString conta = campo("TIPO_CONTA")->AsString();
    if (!editando() || !(campo("TIPO_CONTA")->IsNull() || conta.isEmpty() || conta == QLatin1String("1") || conta == QLatin1String("2")))
        return;
    campo("TIPO_CONTA")->SetAsString(QStringLiteral("01"));
    foca(Controle(QStringLiteral("AdrockDBRadioGroup1")));
}

} // namespace quira
