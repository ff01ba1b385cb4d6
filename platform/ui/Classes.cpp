/*
 * Gives Qt objects a class name and answers inheritance questions about it from a table of names
 * rather than from C++ types. A registry maps each class name to its parent's, starting from the
 * built-in list and extended by RegisterClass. ClassName finds the name of an object,
 * ClassInheritsFrom climbs the registry from a name, and the object tests at the end combine the
 * two. The registry is shared by the whole process and is read and changed under its mutex.
 */
#include "platform/ui/Classes.h"

#include "platform/base/Errors.h"

#include <QHash>
#include <QMutex>
#include <QVariant>

namespace quira::ui {

namespace {

// Key of the dynamic property that SetClassName writes and ClassName reads; an object carries its
// name in it without needing a member for it.
const char* const ClassProperty = "quiraClassName";

// The classes the screens meet, each with its parent: the class library, its control packs
// (grid pack editors and grids, the extra edits), and the non-visual components.
const char* const BuiltInClasses[][2] = {
    {"TObject", ""},
    {"TPersistent", "TObject"},
    {"TComponent", "TPersistent"},
    {"TControl", "TComponent"},
    {"TWinControl", "TControl"},
    {"TGraphicControl", "TControl"},
    {"TCustomControl", "TWinControl"},
    {"TScrollingWinControl", "TWinControl"},
    {"TCustomForm", "TScrollingWinControl"},
    {"TForm", "TCustomForm"},
    {"TDataModule", "TComponent"},
    {"TApplication", "TComponent"},
    // labels
    {"TCustomLabel", "TGraphicControl"},
    {"TLabel", "TCustomLabel"},
    {"TDBText", "TCustomLabel"},
    // edits
    {"TCustomEdit", "TWinControl"},
    {"TEdit", "TCustomEdit"},
    {"TCustomMaskEdit", "TCustomEdit"},
    {"TMaskEdit", "TCustomMaskEdit"},
    {"TDBEdit", "TCustomMaskEdit"},
    {"TCustomMemo", "TCustomEdit"},
    {"TMemo", "TCustomMemo"},
    {"TDBMemo", "TCustomMemo"},
    {"TCustomRichEdit", "TCustomMemo"},
    {"TRichEdit", "TCustomRichEdit"},
    {"TCustomComboEdit", "TCustomMaskEdit"},
    {"TCustomDateEdit", "TCustomComboEdit"},
    {"TDateEdit", "TCustomDateEdit"},
    {"TDBDateEdit", "TCustomDateEdit"},
    {"TCustomNumEdit", "TCustomComboEdit"},
    {"TCurrencyEdit", "TCustomNumEdit"},
    {"TRxCalcEdit", "TCustomNumEdit"},
    {"TSpinEdit", "TCustomEdit"},
    // buttons and boxes
    {"TButtonControl", "TWinControl"},
    {"TButton", "TButtonControl"},
    {"TBitBtn", "TButton"},
    {"TCustomCheckBox", "TButtonControl"},
    {"TCheckBox", "TCustomCheckBox"},
    {"TDBCheckBox", "TCustomCheckBox"},
    {"TRadioButton", "TButtonControl"},
    {"TSpeedButton", "TGraphicControl"},
    {"TCustomListControl", "TWinControl"},
    {"TCustomMultiSelectListControl", "TCustomListControl"},
    {"TCustomCombo", "TCustomListControl"},
    {"TCustomComboBox", "TCustomCombo"},
    {"TComboBox", "TCustomComboBox"},
    {"TDBComboBox", "TCustomComboBox"},
    {"TCustomListBox", "TCustomMultiSelectListControl"},
    {"TListBox", "TCustomListBox"},
    {"TDBListBox", "TCustomListBox"},
    {"TCustomListView", "TCustomMultiSelectListControl"},
    {"TListView", "TCustomListView"},
    {"TDBLookupControl", "TCustomControl"},
    {"TDBLookupComboBox", "TDBLookupControl"},
    {"TRxLookupControl", "TCustomControl"},
    {"TRxDBLookupCombo", "TRxLookupControl"},
    // containers
    {"TCustomPanel", "TCustomControl"},
    {"TPanel", "TCustomPanel"},
    {"TCustomGroupBox", "TCustomControl"},
    {"TGroupBox", "TCustomGroupBox"},
    {"TCustomRadioGroup", "TCustomGroupBox"},
    {"TRadioGroup", "TCustomRadioGroup"},
    {"TDBRadioGroup", "TCustomRadioGroup"},
    {"TCustomTabControl", "TWinControl"},
    {"TPageControl", "TCustomTabControl"},
    {"TTabSheet", "TWinControl"},
    {"TToolWindow", "TWinControl"},
    {"TToolBar", "TToolWindow"},
    {"TToolButton", "TGraphicControl"},
    {"TBevel", "TGraphicControl"},
    {"TImage", "TGraphicControl"},
    {"TDBImage", "TCustomControl"},
    // grids (the grid classes themselves live with the grids)
    {"TCustomGrid", "TCustomControl"},
    {"TCustomDrawGrid", "TCustomGrid"},
    {"TDrawGrid", "TCustomDrawGrid"},
    {"TStringGrid", "TDrawGrid"},
    {"TCustomDBGrid", "TCustomGrid"},
    {"TDBGrid", "TCustomDBGrid"},
    // the grid pack and its editors
    {"TcxControl", "TCustomControl"},
    {"TcxCustomGrid", "TcxControl"},
    {"TcxGrid", "TcxCustomGrid"},
    {"TcxCustomEditContainer", "TcxControl"},
    {"TcxCustomEdit", "TcxCustomEditContainer"},
    {"TcxCustomTextEdit", "TcxCustomEdit"},
    {"TcxTextEdit", "TcxCustomTextEdit"},
    {"TcxDBTextEdit", "TcxCustomTextEdit"},
    {"TcxCustomMaskEdit", "TcxCustomTextEdit"},
    {"TcxMaskEdit", "TcxCustomMaskEdit"},
    {"TcxCustomDropDownEdit", "TcxCustomMaskEdit"},
    {"TcxCustomPopupEdit", "TcxCustomDropDownEdit"},
    {"TcxCustomDateEdit", "TcxCustomPopupEdit"},
    {"TcxDateEdit", "TcxCustomDateEdit"},
    {"TcxDBDateEdit", "TcxCustomDateEdit"},
    {"TcxCustomCalcEdit", "TcxCustomPopupEdit"},
    {"TcxCalcEdit", "TcxCustomCalcEdit"},
    {"TcxDBCalcEdit", "TcxCustomCalcEdit"},
    {"TcxCustomSpinEdit", "TcxCustomMaskEdit"},
    {"TcxSpinEdit", "TcxCustomSpinEdit"},
    {"TcxDBSpinEdit", "TcxCustomSpinEdit"},
    {"TcxCustomComboBox", "TcxCustomDropDownEdit"},
    {"TcxComboBox", "TcxCustomComboBox"},
    {"TcxDBComboBox", "TcxCustomComboBox"},
    {"TcxCustomMemo", "TcxCustomEdit"},
    {"TcxMemo", "TcxCustomMemo"},
    {"TcxDBMemo", "TcxCustomMemo"},
    {"TcxCustomRichEdit", "TcxCustomMemo"},
    {"TcxRichEdit", "TcxCustomRichEdit"},
    {"TcxCustomCheckBox", "TcxCustomEdit"},
    {"TcxCheckBox", "TcxCustomCheckBox"},
    {"TcxDBCheckBox", "TcxCustomCheckBox"},
    {"TcxCustomButtonGroup", "TcxCustomEdit"},
    {"TcxCustomRadioGroup", "TcxCustomButtonGroup"},
    {"TcxRadioGroup", "TcxCustomRadioGroup"},
    {"TcxDBRadioGroup", "TcxCustomRadioGroup"},
    {"TcxCustomLabel", "TcxCustomEdit"},
    {"TcxLabel", "TcxCustomLabel"},
    {"TcxDBLabel", "TcxCustomLabel"},
    // non-visual components
    {"TMenuItem", "TComponent"},
    {"TMenu", "TComponent"},
    {"TMainMenu", "TMenu"},
    {"TPopupMenu", "TMenu"},
    {"TCommonDialog", "TComponent"},
    {"TOpenDialog", "TCommonDialog"},
    {"TSaveDialog", "TOpenDialog"},
    {"TPrintDialog", "TCommonDialog"},
    {"TPrinterSetupDialog", "TCommonDialog"},
    {"TsiLangDispatcher", "TComponent"},
    {"TsiLang", "TComponent"},
    {"TDataSource", "TComponent"},
    {"TDataSet", "TComponent"},
    {"TBDEDataSet", "TDataSet"},
    {"TDBDataSet", "TBDEDataSet"},
    {"TQuery", "TDBDataSet"},
    {"TClientDataSet", "TDataSet"},
    {"TUpdateSQL", "TComponent"},
    {"TDatabase", "TComponent"},
};

// Classes of other libraries, by their Qt class, when the object carries no name of its own.
const char* const QtClassNames[][2] = {
    {"quira::db::DataSource", "TDataSource"},
    {"quira::db::Query", "TQuery"},
    {"quira::db::MemoryDataset", "TClientDataSet"},
    {"quira::db::Dataset", "TDataSet"},
    {"quira::db::UpdateSql", "TUpdateSQL"},
    {"quira::db::Database", "TDatabase"},
};

// The mutex guards `parents` and is not recursive: a function holding it must not call another one
// here that locks it, such as ParentClassName.
struct Registry {
    QMutex mutex;
    QHash<QString, QString> parents;
    Registry()
    {
        for (const auto& entry : BuiltInClasses)
            parents.insert(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
    }
};

Registry& registry()
{
    // Built on first use, so a class can be registered even from another file's static
    // initializer. C++ runs the constructor once even with several threads, which is why it fills
    // the map without locking.
    static Registry r;
    return r;
}

} // namespace

// Adds a class under its parent. The parent need not be registered yet, but until it is, a climb
// from the new class ends at that parent's name and finds nothing above it.
void RegisterClass(const QString& className, const QString& parentClassName)
{
    Registry& r = registry();
    // Held over both the search and the insert; otherwise two threads could each find the name
    // missing and the second would silently replace the first one's parent.
    QMutexLocker lock(&r.mutex);
    auto it = r.parents.constFind(className);
    if (it != r.parents.constEnd()) {
        // Repeating a registration with the same parent is harmless, so callers need not check
        // first. A different parent is refused: TEdit is built in under TCustomEdit, and
        // registering it under TControl throws.
        if (*it != parentClassName)
            throw quira::Exception(QStringLiteral("Class %1 is already registered with parent %2")
                                       .arg(className, *it));
        return;
    }
    r.parents.insert(className, parentClassName);
}

bool IsRegisteredClass(const QString& className)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.parents.contains(className);
}

// An unregistered name gives an empty string, not an error; IsRegisteredClass tells whether a name
// is known.
QString ParentClassName(const QString& className)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.parents.value(className);
}

// Climbs from the class towards the root, comparing names exactly, case included. For TDBEdit and
// TWinControl it passes TDBEdit, TCustomMaskEdit and TCustomEdit and matches on the fourth round.
bool ClassInheritsFrom(const QString& className, const QString& ancestor)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QString current = className;
    // The tree is small; the bound only guards against a cycle nobody should be able to build.
    for (int depth = 0; depth < 64 && !current.isEmpty(); ++depth) {
        // Compared before the parent is looked up, so a class inherits from itself, even when it
        // is not registered.
        if (current == ancestor)
            return true;
        // An unknown name yields an empty string, which ends the loop.
        current = r.parents.value(current);
    }
    return false;
}

// Tries three sources in order: the name set on the object, the Qt classes in QtClassNames, and
// finally TObject. A null object gives an empty name.
QString ClassName(const QObject* object)
{
    if (!object)
        return {};
    const QVariant own = object->property(ClassProperty);
    // Tests whether the property exists, not what it holds, so a name set on the object always
    // takes precedence over its Qt class.
    if (own.isValid())
        return own.toString();
    // Goes from the most derived class to its bases, so a subclass of quira::db::Query that is not
    // listed itself is still reported as TQuery, and the nearest listed class wins.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const char* qtName = meta->className();
        for (const auto& entry : QtClassNames)
            if (qstrcmp(entry[0], qtName) == 0)
                return QString::fromLatin1(entry[1]);
    }
    // An object nobody named, such as a plain QWidget, therefore fails IsControl and IsWindowed.
    return QStringLiteral("TObject");
}

// The name is not checked against the registry. With an unregistered one, InheritsFrom holds for
// that name alone until the class is registered.
void SetClassName(QObject* object, const QString& className)
{
    if (object)
        object->setProperty(ClassProperty, className);
}

// ClassName returns before ClassInheritsFrom takes the lock. Null gives false here, and the three
// tests at the end rely on that.
bool InheritsFrom(const QObject* object, const QString& ancestor)
{
    return object && ClassInheritsFrom(ClassName(object), ancestor);
}

// Exact match only: an object named TDBEdit is not of class TCustomEdit here, though InheritsFrom
// says it descends from it.
bool IsClass(const QObject* object, const QString& className)
{
    return object && ClassName(object) == className;
}

// Decided by the class name, not by whether the object is a QWidget: TBitBtn reaches TWinControl
// through TButton and TButtonControl, while TSpeedButton goes to TGraphicControl and gives false.
bool IsWindowed(const QObject* object)
{
    return InheritsFrom(object, QStringLiteral("TWinControl"));
}

bool IsGraphic(const QObject* object)
{
    return InheritsFrom(object, QStringLiteral("TGraphicControl"));
}

// Covers windowed and graphic controls alike, as both branches meet at TControl; TMenuItem sits
// directly under TComponent and gives false.
bool IsControl(const QObject* object)
{
    return InheritsFrom(object, QStringLiteral("TControl"));
}

} // namespace quira::ui
