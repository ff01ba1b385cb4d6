// The component model: exact class names, ancestry, windowed and graphic controls.

#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace quira::ui::test {
namespace {

// A stand-in for a grid class of the module that descends from the data grid.
class TTestDBGrid : public TWidgetControl<QWidget> {
public:
    // The class name is passed as text, so the model knows this grid by that name and not by its
    // C++ type.
    explicit TTestDBGrid(QWidget* parent) : TWidgetControl<QWidget>(parent, QStringLiteral("Grid1"), QStringLiteral("TTestDBGrid"))
    {
        // Runs for every grid created. Repeating a registration with the same parent is accepted,
        // so this does no harm.
        RegisterClass(QStringLiteral("TTestDBGrid"), QStringLiteral("TDBGrid"));
        SetTabStop(true);
    }
};

using ClassesTest = UiTest;

TEST_F(ClassesTest, ExactClassAndAncestryOfSpeedButtonGridDescendantAndMemo)
{
    // The base constructor receives the class name before the grid's own constructor body
    // registers it, so the parent is made known here first.
    RegisterClass(QStringLiteral("TTestDBGrid"), QStringLiteral("TDBGrid"));
    TForm* form = TForm::Create<TForm>(&Application());
    auto* speed = new TSpeedButton(form, QStringLiteral("B_Sair"));
    auto* grid = new TTestDBGrid(form);
    auto* memo = new TMemo(form, QStringLiteral("Memo1"));
    auto* item = new TMenuItem(new TPopupMenu(form, QStringLiteral("PopupMenu1")), QStringLiteral("Sair1"));

    // An expected ancestor must be inherited from but must not be the exact class. The names in
    // notAncestors must not be inherited from at all.
    struct Case {
        QObject* object;
        QString exact;
        QStringList ancestors;
        QStringList notAncestors;
        bool windowed;
    };
    // The wrong ancestors are the tempting ones: a speed button is no TButton, and a memo is a
    // TCustomEdit but no TEdit. The grid reaches TCustomDBGrid and TWinControl through its
    // registered parent TDBGrid. The menu item is a component but no control, so it has no window
    // either.
    const Case cases[] = {
        {speed, "TSpeedButton", {"TGraphicControl", "TControl"}, {"TWinControl", "TButton"}, false},
        {grid, "TTestDBGrid", {"TDBGrid", "TCustomDBGrid", "TCustomGrid", "TWinControl"}, {"TcxGrid", "TCustomEdit"}, true},
        {memo, "TMemo", {"TCustomMemo", "TCustomEdit", "TWinControl"}, {"TEdit", "TcxCustomMemo"}, true},
        {item, "TMenuItem", {"TComponent"}, {"TControl"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exact.toStdString());
        EXPECT_EQ(ClassName(c.object), c.exact);
        EXPECT_TRUE(IsClass(c.object, c.exact));
        for (const QString& a : c.ancestors) {
            EXPECT_TRUE(InheritsFrom(c.object, a)) << a.toStdString();
            EXPECT_FALSE(IsClass(c.object, a)) << a.toStdString();   // rules on the exact name skip descendants
        }
        for (const QString& a : c.notAncestors)
            EXPECT_FALSE(InheritsFrom(c.object, a)) << a.toStdString();
        EXPECT_EQ(IsWindowed(c.object), c.windowed);
    }
    // Being a graphic control and taking the focus are checked together for the speed button,
    // which is neither a window nor a place to type.
    EXPECT_TRUE(IsGraphic(speed));
    EXPECT_FALSE(speed->CanFocus());
}

TEST_F(ClassesTest, GridPackEditorsAreTheirOwnClasses)
{
    TForm* form = TForm::Create<TForm>(&Application());
    // The last argument replaces the class name while the C++ type stays the same, as with TMemo,
    // which stands here for TcxDBMemo. Ancestry must follow that name: cxMemo is a TcxCustomMemo
    // and no longer a TCustomMemo.
    auto* cxDate = new TDateEdit(form, QStringLiteral("AdrockDBDateTimeEdit1"), QStringLiteral("TcxDateEdit"));
    auto* cxMemo = new TMemo(form, QStringLiteral("Memo2"), QStringLiteral("TcxDBMemo"));
    auto* cxRadio = new TRadioGroup(form, QStringLiteral("Radio"), {}, QStringLiteral("TcxDBRadioGroup"));
    auto* masked = new TMaskEdit(form, QStringLiteral("Mask"));
    EXPECT_TRUE(InheritsFrom(cxDate, QStringLiteral("TcxCustomDateEdit")));
    EXPECT_FALSE(InheritsFrom(cxDate, QStringLiteral("TCustomEdit")));
    EXPECT_TRUE(InheritsFrom(cxMemo, QStringLiteral("TcxCustomMemo")));
    EXPECT_FALSE(InheritsFrom(cxMemo, QStringLiteral("TCustomMemo")));
    EXPECT_TRUE(InheritsFrom(cxRadio, QStringLiteral("TcxCustomRadioGroup")));
    EXPECT_FALSE(InheritsFrom(cxRadio, QStringLiteral("TCustomRadioGroup")));
    // A masked edit is a TCustomEdit but not a TEdit.
    EXPECT_TRUE(InheritsFrom(masked, QStringLiteral("TCustomEdit")));
    EXPECT_FALSE(InheritsFrom(masked, QStringLiteral("TEdit")));
}

TEST_F(ClassesTest, RegistryRefusesASecondParentForAName)
{
    RegisterClass(QStringLiteral("TMinhaEdit"), QStringLiteral("TEdit"));
    // Only a different parent is an error. The same pair again must pass, since a constructor that
    // registers its class repeats it for each object.
    EXPECT_NO_THROW(RegisterClass(QStringLiteral("TMinhaEdit"), QStringLiteral("TEdit")));
    EXPECT_THROW(RegisterClass(QStringLiteral("TMinhaEdit"), QStringLiteral("TMemo")), quira::Exception);
    // Works on names alone, without an object, and climbs from TMinhaEdit through TEdit to
    // TCustomEdit. Coming after the refused call, it also shows that TMemo did not replace the
    // first parent.
    EXPECT_TRUE(ClassInheritsFrom(QStringLiteral("TMinhaEdit"), QStringLiteral("TCustomEdit")));
    EXPECT_EQ(ParentClassName(QStringLiteral("TMinhaEdit")), QStringLiteral("TEdit"));
    // An object that was never given a class name counts as the root class TObject, so ClassName
    // can be asked of a plain QObject.
    QObject plain;
    EXPECT_EQ(ClassName(&plain), QStringLiteral("TObject"));
}

} // namespace
} // namespace quira::ui::test
