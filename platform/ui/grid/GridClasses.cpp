#include "platform/ui/grid/GridClasses.h"

#include "platform/ui/Classes.h"

#include <mutex>

namespace quira::ui::grid {

namespace {

// Child first, parent second; parents come before their children. The grid controls themselves
// ("TDBGrid", "TcxGrid") are known to the component model already.
const char* const GridClasses[][2] = {
    {"TCollectionItem", "TPersistent"},
    {"TColumn", "TCollectionItem"},
    {"TcxComponent", "TComponent"},
    {"TcxGridLevel", "TcxComponent"},
    {"TcxCustomGridView", "TcxComponent"},
    {"TcxCustomGridTableView", "TcxCustomGridView"},
    {"TcxGridTableView", "TcxCustomGridTableView"},
    {"TcxGridDBTableView", "TcxGridTableView"},
    {"TcxGridBandedTableView", "TcxGridTableView"},
    {"TcxGridDBBandedTableView", "TcxGridBandedTableView"},
    {"TcxCustomGridTableItem", "TcxComponent"},
    {"TcxGridColumn", "TcxCustomGridTableItem"},
    {"TcxGridDBColumn", "TcxGridColumn"},
    {"TcxGridBandedColumn", "TcxGridColumn"},
    {"TcxGridDBBandedColumn", "TcxGridBandedColumn"},
    {"TcxCustomStyleSheet", "TComponent"},
    {"TcxGridTableViewStyleSheet", "TcxCustomStyleSheet"},
    {"TcxGridBandedTableViewStyleSheet", "TcxGridTableViewStyleSheet"},
    {"TcxLocalizer", "TComponent"},
};

} // namespace

void registerGridClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& entry : GridClasses) {
            const QString name = QString::fromLatin1(entry[0]);
            // A name the component model already knows keeps its place in the tree.
            if (!IsRegisteredClass(name))
                RegisterClass(name, QString::fromLatin1(entry[1]));
        }
    });
}

} // namespace quira::ui::grid
