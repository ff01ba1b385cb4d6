// The language dispatcher and the forms' string tables.

#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Languages.h"
#include "platform/ui/Menus.h"

namespace quira::ui::test {
namespace {

// Switches the active language through the shared dispatcher and checks that a form's captions,
// hints and named strings follow. LangForm fills a string table in its constructor, keyed by
// component name or string identifier, and leaves some translations out so that the fallbacks
// show. One test switches before and after the form is created, the other sets a number that has
// no language.
class LangForm : public TForm {
public:
    explicit LangForm(QObject* owner) : TForm(owner, QStringLiteral("F_Lang"))
    {
        SetCaption(QStringLiteral("Relatorio"));
        B_Sair = new TSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        B_Sair->SetHint(QStringLiteral("Fechar a tela"));
        auto* menu = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
        Sair1 = new TMenuItem(menu, QStringLiteral("Sair1"), QStringLiteral("&Sair"));
        siLang = new TsiLang(this, QStringLiteral("siLang_F_Lang"));
        // With no component name the entry is for the form's own caption, read back through
        // windowTitle. Texts go in the order Portuguese, Spanish, English.
        siLang->AddCaptions(QString(), QStringLiteral("Relatorio"), QStringLiteral("Informe"), QStringLiteral("Report"));
        siLang->AddCaptions(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
        // Only English is stored; the Portuguese hint is the one set on the button above.
        siLang->SetHint(langEnglish, QStringLiteral("B_Sair"), QStringLiteral("Close the window"));
        siLang->SetCaption(langSpanish, QStringLiteral("Sair1"), QStringLiteral("&Salir"));
        siLang->AddStrings(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                           QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
        // Portuguese only, so that asking for it in Spanish has to fall back.
        siLang->SetString(langPortuguese, QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
    TSpeedButton* B_Sair;
    TMenuItem* Sair1;
    TsiLang* siLang;
};

class LanguagesTest : public UiTest {
protected:
    void TearDown() override
    {
        // The dispatcher is shared between tests, so a language left at 7 would still be active
        // when the next test creates its form.
        TsiLangDispatcher::Main().SetActiveLanguage(langPortuguese);
        UiTest::TearDown();
    }
};

TEST_F(LanguagesTest, SwitchingTheLanguageUpdatesOpenFormsAndStrings)
{
    TsiLangDispatcher::Main().SetActiveLanguage(langSpanish);
    // A form created while Spanish is active shows Spanish from the start.
    LangForm* form = TForm::Create<LangForm>(&Application());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Informe"));
    EXPECT_EQ(form->Sair1->Caption(), QStringLiteral("&Salir"));
    EXPECT_EQ(form->siLang->GetText(QStringLiteral("IDS_0")), QStringLiteral("Desea borrar el registro?"));
    // A text the language lacks comes in Portuguese.
    EXPECT_EQ(form->siLang->GetText(QStringLiteral("IDS_1")), QStringLiteral("Dados alterados. Deseja gravar o registro?"));

    // The form already exists here, so the switch itself has to rewrite its texts.
    TsiLangDispatcher::Main().SetActiveLanguage(langEnglish);
    EXPECT_EQ(form->B_Sair->Caption(), QStringLiteral("&Exit"));
    EXPECT_EQ(form->B_Sair->Hint(), QStringLiteral("Close the window"));
    EXPECT_EQ(form->Sair1->Caption(), QStringLiteral("&Sair"));   // no English entry: the original text

    TsiLangDispatcher::Main().SetActiveLanguage(langPortuguese);
    EXPECT_EQ(form->B_Sair->Caption(), QStringLiteral("&Sair"));
    // The table holds no Portuguese hint, so this proves that the original was kept while the
    // English one was shown.
    EXPECT_EQ(form->B_Sair->Hint(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relatorio"));
}

TEST_F(LanguagesTest, ANumberOutsideOneToThreeIsKeptAndShowsPortuguese)
{
    LangForm* form = TForm::Create<LangForm>(&Application());
    // The number is stored unchanged and only the lookup falls back: IDS_0 has three texts, none
    // for 7, so the Portuguese one is returned.
    TsiLangDispatcher::Main().SetActiveLanguage(7);
    EXPECT_EQ(TsiLangDispatcher::Main().ActiveLanguage(), 7);
    EXPECT_EQ(form->B_Sair->Caption(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->siLang->GetText(QStringLiteral("IDS_0")), QStringLiteral("Deseja excluir registro?"));
    // An unknown number adds no name to the list, which keeps the order in which AddCaptions takes
    // its texts.
    EXPECT_EQ(TsiLangDispatcher::Main().LangNames(), (QStringList{"Portuguese", "Spanish", "English"}));
}

} // namespace
} // namespace quira::ui::test
