// The base windows: the Enter key of each base, Esc through Sair1, the toolbar shortcuts of the
// record window of family 7 and the update-flag helpers (ordering by a clicked title, which needs a
// database, is TitleClickTest.cpp).

#include "tests/platform/ui/UiTestSupport.h"

#include "module/forms/C_Consult_Form5.h"
#include "module/forms/C_DetailGrid2.h"
#include "module/forms/C_DetailGrid5.h"
#include "module/forms/C_Detail_Grid.h"
#include "module/forms/C_Filter.h"
#include "module/forms/C_Global_Form.h"
#include "module/forms/C_Global_Form5.h"
#include "module/forms/C_Global_Form7.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <functional>

namespace quira::test {
namespace {

using ui::test::FocusTarget;
using ui::test::PressKey;

// What every Enter test places on the form, in tab order: an edit, a memo, a three-column grid,
// a one-column grid and a last edit.
struct EnterControls {
    ui::TEdit* Edit1;
    ui::TMemo* Memo1;
    ui::grid::TDBGrid* Grid3;
    ui::grid::TDBGrid* Grid1;
    ui::TEdit* Edit2;
};

EnterControls placeControls(ui::TForm* form)
{
    form->resize(500, 400);
    EnterControls c;
    c.Edit1 = new ui::TEdit(form, QStringLiteral("Edit1"));
    c.Edit1->SetBounds(10, 50, 100, 22);
    c.Memo1 = new ui::TMemo(form, QStringLiteral("Memo1"));
    c.Memo1->SetBounds(10, 80, 200, 50);
    c.Grid3 = new ui::grid::TDBGrid(form, QStringLiteral("Grid3"));
    c.Grid3->SetBounds(10, 140, 300, 80);
    for (const char* field : {"A", "B", "C"})
        c.Grid3->Columns().Add()->SetFieldName(QString::fromLatin1(field));
    c.Grid1 = new ui::grid::TDBGrid(form, QStringLiteral("Grid1"));
    c.Grid1->SetBounds(10, 230, 300, 80);
    c.Grid1->Columns().Add()->SetFieldName(QStringLiteral("A"));
    c.Edit2 = new ui::TEdit(form, QStringLiteral("Edit2"));
    c.Edit2->SetBounds(10, 320, 100, 22);
    return c;
}

struct EnterCase {
    const char* base;
    std::function<ui::TForm*()> create;
    bool memoKeepsEnter;
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.base; }
};

class EnterKeyTest : public ui::test::UiTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKeyTest, EnterMovesOnStepsGridColumnsAndLeavesMemosAsTheBaseSays)
{
    const EnterCase& param = GetParam();
    ui::TForm* form = param.create();
    const EnterControls c = placeControls(form);
    db::MemoryDataset record;   // TF_Detail_Grid refuses to show without a dataset
    if (auto* detail = dynamic_cast<TF_Detail_Grid*>(form))
        detail->MainTable = &record;
    form->Show();

    // Any other control: the focus goes on, the key is swallowed.
    c.Edit1->SetFocus();
    PressKey(FocusTarget(form), Qt::Key_Return);
    EXPECT_EQ(form->ActiveControl(), c.Memo1);

    // A memo: a line break in the bases that leave it the key, the next control in the others.
    c.Memo1->SetText(QStringLiteral("linha"));
    c.Memo1->moveCursor(QTextCursor::End);
    PressKey(FocusTarget(form), Qt::Key_Return);
    if (param.memoKeepsEnter) {
        EXPECT_EQ(form->ActiveControl(), c.Memo1);
        EXPECT_EQ(c.Memo1->Lines().size(), 2);
    } else {
        EXPECT_EQ(form->ActiveControl(), c.Grid3);
        EXPECT_EQ(c.Memo1->Lines().size(), 1);
    }

    // A grid: one column to the right, back to the first after the last; the grid keeps the focus.
    c.Grid3->SetFocus();
    QList<int> columns;
    for (int i = 0; i < 3; ++i) {
        PressKey(FocusTarget(form), Qt::Key_Return);
        columns << c.Grid3->SelectedIndex();
    }
    EXPECT_EQ(columns, (QList<int>{1, 2, 0}));
    EXPECT_EQ(form->ActiveControl(), c.Grid3);

    // A grid with one column stays on column 0.
    c.Grid1->SetFocus();
    PressKey(FocusTarget(form), Qt::Key_Return);
    EXPECT_EQ(c.Grid1->SelectedIndex(), 0);
    EXPECT_EQ(form->ActiveControl(), c.Grid1);

    // From the last control the focus wraps to the first.
    c.Edit2->SetFocus();
    PressKey(FocusTarget(form), Qt::Key_Return);
    EXPECT_EQ(form->ActiveControl(), c.Edit1);

    // Other keys pass unchanged.
    PressKey(FocusTarget(form), Qt::Key_X);
    EXPECT_EQ(c.Edit1->Text(), QStringLiteral("x"));
    form->Hide();
}

template <class T>
std::function<ui::TForm*()> creates()
{
    return [] { return ui::TForm::Create<T>(&ui::Application()); };
}

INSTANTIATE_TEST_SUITE_P(Bases, EnterKeyTest,
                         ::testing::Values(EnterCase{"TF_Single_Form", creates<TF_Single_Form>(), false},
                                           EnterCase{"TCF_Global_Form7", creates<TCF_Global_Form7>(), false},
                                           EnterCase{"TF_Single_Form5", creates<TF_Single_Form5>(), true},
                                           EnterCase{"TFilter", creates<TFilter>(), true},
                                           EnterCase{"TF_DetailGrid2", creates<TF_DetailGrid2>(), true},
                                           EnterCase{"TF_DetailGrid5", creates<TF_DetailGrid5>(), true},
                                           EnterCase{"TF_Detail_Grid", creates<TF_Detail_Grid>(), true}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.base); });

// ---------------------------------------------------------------------------------------------

// A screen of the plain family whose exit button does its own work first.
class TF_Tela : public TF_Single_Form {
public:
    explicit TF_Tela(QObject* owner) : TF_Single_Form(owner, QStringLiteral("F_Tela"), forms::FormClass(QStringLiteral("TF_Tela"), QStringLiteral("TF_Single_Form")))
    {
        Edit1 = new ui::TEdit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 50, 100, 22);
    }
    void B_SairClick(QObject* sender) override
    {
        ++sairClicks;
        if (podeFechar)
            TF_Single_Form::B_SairClick(sender);
    }
    ui::TEdit* Edit1;
    int sairClicks = 0;
    bool podeFechar = false;
};

using BaseWindowTest = ui::test::UiTest;

TEST_F(BaseWindowTest, EscRunsTheScreensOwnExitHandlerThroughSair1)
{
    auto* form = ui::TForm::Create<TF_Tela>(&ui::Application());
    form->Show();
    PressKey(FocusTarget(form), Qt::Key_Escape);
    EXPECT_EQ(form->sairClicks, 1);
    EXPECT_TRUE(form->isVisible());

    form->podeFechar = true;
    PressKey(FocusTarget(form), Qt::Key_Escape);
    EXPECT_EQ(form->sairClicks, 2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->InheritsFrom(QStringLiteral("TF_Global_Form")));

    // A handler bound in place of the base one runs on Esc as well.
    int bound = 0;
    auto* form5 = ui::TForm::Create<TF_Single_Form5>(&ui::Application());
    form5->B_Sair->OnClick = [&bound](QObject*) { ++bound; };
    form5->Show();
    PressKey(FocusTarget(form5), Qt::Key_Escape);
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(form5->isVisible());
    form5->Hide();
}

// A record window of family 7 that prepares its record in its show handler.
class TCF_Registro7 : public TCF_DetailGrid7 {
public:
    explicit TCF_Registro7(QObject* owner) : TCF_DetailGrid7(owner, QStringLiteral("CF_Registro7"), forms::FormClass(QStringLiteral("TCF_Registro7"), QStringLiteral("TCF_DetailGrid7")))
    {
        Edit1 = new ui::TEdit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 50, 100, 22);
        OnShow = [this](QObject* sender) { shows << (sender ? sender->objectName() : QString()); };
        B_Grava->OnClick = [this](QObject*) { ++gravaClicks; };
    }
    ui::TEdit* Edit1;
    QStringList shows;
    int gravaClicks = 0;
};

TEST_F(BaseWindowTest, DetailGrid7NovoRunsTheShowHandlerAgainAndItsMenuKeysClickTheButtons)
{
    auto* form = ui::TForm::Create<TCF_Registro7>(&ui::Application());
    form->Show();
    ASSERT_EQ(form->shows.size(), 1);

    PressKey(FocusTarget(form), Qt::Key_Insert);
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->shows, (QStringList{"CF_Registro7", "B_Novo"}));
    EXPECT_EQ(form->gravaClicks, 1);

    // Without a show handler B_Novo does nothing.
    form->OnShow = nullptr;
    form->B_Novo->Click();
    EXPECT_EQ(form->shows.size(), 2);
    form->Hide();
}

// A filter dialog that keeps its outcome in its own field, as the callers read it.
class TF_FiltroTeste : public TFilter {
public:
    explicit TF_FiltroTeste(QObject* owner) : TFilter(owner, QStringLiteral("F_FiltroTeste"), forms::FormClass(QStringLiteral("TF_FiltroTeste"), QStringLiteral("TFilter"))) {}
    void B_OKClick(QObject* sender) override
    {
        confirmado = true;
        TFilter::B_OKClick(sender);
    }
    bool confirmado = false;
};

TEST_F(BaseWindowTest, FilterOkClosesWithoutAModalResultAndTheCallerReadsTheDialogsField)
{
    auto* form = ui::TForm::Create<TF_FiltroTeste>(&ui::Application());
    ui::Application().SetModalDriver([](ui::TForm& shown) { static_cast<TF_FiltroTeste&>(shown).B_OK->Click(); });
    EXPECT_EQ(form->ShowModal(), ui::mrCancel);
    EXPECT_TRUE(form->confirmado);
    EXPECT_FALSE(form->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Update flags

class FlagsTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char* name : {"EMPRESA", "NUMERO", "NOME", "VALOR"})
            record.AddField(QString::fromLatin1(name), db::FieldType::String, 20)->SetRequired(true);
        record.CreateDataSet();
        form = ui::TForm::Create<TCF_Global_Form7>(&ui::Application());
    }
    db::ProviderFlags flags(const char* name) { return record.FieldByName(QString::fromLatin1(name))->GetProviderFlags(); }

    db::MemoryDataset record;
    TCF_Global_Form7* form = nullptr;
};

TEST_F(FlagsTest, SetFlagKeyMakesTheNamedFieldsTheKeyAndTakesTheOthersOutOfTheWhere)
{
    record.FieldByName(QStringLiteral("VALOR"))->SetProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfHidden);
    form->SetFlagKey(&record, {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("nome"),
                               QStringLiteral("INEXISTENTE")});
    const db::ProviderFlags key = db::pfInUpdate | db::pfInWhere | db::pfInKey;
    EXPECT_EQ(flags("EMPRESA"), key);
    EXPECT_EQ(flags("NUMERO"), key);
    // The comparison is case-sensitive: "nome" does not name NOME.
    EXPECT_EQ(flags("NOME"), db::ProviderFlags(db::pfInUpdate));
    EXPECT_EQ(flags("VALOR"), db::ProviderFlags(db::pfInUpdate | db::pfHidden));
}

TEST_F(FlagsTest, SetFlagFieldSetsExactlyTheFlagsInOrderUntilANameIsNoField)
{
    form->SetFlagField(&record, {}, db::pfHidden);
    EXPECT_EQ(flags("NOME"), db::ProviderFlags(db::pfInUpdate | db::pfInWhere));
    EXPECT_TRUE(record.FieldByName(QStringLiteral("NOME"))->Required());

    EXPECT_THROW(form->SetFlagField(&record, {QStringLiteral("NOME"), QStringLiteral("FALTA"), QStringLiteral("VALOR")},
                                    db::pfInWhere),
                 Exception);
    EXPECT_EQ(flags("NOME"), db::ProviderFlags(db::pfInWhere));
    EXPECT_FALSE(record.FieldByName(QStringLiteral("NOME"))->Required());
    EXPECT_EQ(flags("VALOR"), db::ProviderFlags(db::pfInUpdate | db::pfInWhere));
    EXPECT_TRUE(record.FieldByName(QStringLiteral("VALOR"))->Required());
}

} // namespace
} // namespace quira::test
