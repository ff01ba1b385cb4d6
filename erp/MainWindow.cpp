/*
 * Builds the whole window in its constructor from the tables in ModuleEntries, then leaves the
 * work to the entries' own openers. The constructor asks the session for the company's name and
 * for the library's entry points, so the session has to be started first, and what is enabled
 * stays as it was at that moment. Action names made of menu path and caption let entryAction()
 * find an action again. openAboutModule() is one such opener and asks the library afresh when
 * called.
 */
#include "erp/MainWindow.h"

#include "erp/ModuleEntries.h"
#include "erp/objects/HostInterface.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace quira::erp {

namespace {

QMenu* newMenu(QWidget* parent, const QString& title)
{
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(title);
    // Disabled entries tell why in their tooltip.
    menu->setToolTipsVisible(true);
    return menu;
}

// With no default label a compiler can warn of a kind that has no text here; such a value would
// give an empty one.
QString kindDescricao(ExportKind kind)
{
    switch (kind) {
    case ExportKind::HostSync: return QStringLiteral("entrega da conexão");
    case ExportKind::HostExit: return QStringLiteral("liberação antes de descarregar");
    case ExportKind::Screen: return QStringLiteral("tela");
    case ExportKind::PaymentFile: return QStringLiteral("arquivo de remessa de pagamentos");
    case ExportKind::PaymentReturn: return QStringLiteral("arquivo de retorno de pagamentos");
    case ExportKind::SlipPrint: return QStringLiteral("impressão de boletos");
    case ExportKind::DuplicatePrint: return QStringLiteral("impressão de duplicatas");
    }
    return {};
}

} // namespace

MainWindow::MainWindow(HostSession& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("MainWindow"));
    const QString company = session.companyName();
    setWindowTitle(QStringLiteral("Quira ERP - ") + company);
    resize(900, 560);

    // The menus by path, made as the table names them; the finance areas come first, in order.
    std::map<QString, QMenu*> menus;
    // For Financeiro/Cobrança the first round makes Financeiro on the menu bar, and the second
    // makes Cobrança inside it under the key Financeiro/Cobrança. A path met again finds its menus
    // in the map.
    auto menuFor = [this, &menus](const QString& path) {
        QMenu* parentMenu = nullptr;
        QString sofar;
        for (const QString& part : path.split(u'/')) {
            sofar = sofar.isEmpty() ? part : sofar + u'/' + part;
            // A reference into the map: a new key starts as null, and the assignment below fills
            // the slot itself.
            QMenu*& menu = menus[sofar];
            if (!menu) {
                menu = newMenu(this, part);
                if (parentMenu)
                    parentMenu->addMenu(menu);
                else
                    menuBar()->addMenu(menu);
            }
            parentMenu = menu;
        }
        return parentMenu;
    };
    // Called only to create the areas in their fixed order, before the entries below could add
    // them in the table's order.
    for (const QString& area : financeAreas())
        menuFor(QStringLiteral("Financeiro/") + area);
    for (const ModuleEntry& entry : moduleEntries()) {
        QAction* action = menuFor(QString::fromUtf8(entry.menu))->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QString::fromUtf8(entry.menu) + u'/' + QString::fromUtf8(entry.caption));
        if (entryAvailable(session, entry)) {
            // entry is captured by reference, which holds because moduleEntries() returns a static
            // table that lasts as long as the program.
            connect(action, &QAction::triggered, this, [this, &entry] { entry.open(session_, entry, this); });
        } else {
            action->setEnabled(false);
            const QString batchTip = batchOnlyTip(session, entry);
            action->setToolTip(batchTip.isEmpty() ? NotAvailableTip : batchTip);
        }
    }
    // An area with nothing in it yet.
    for (const auto& [path, menu] : menus)
        if (menu->actions().isEmpty()) {
            // Financeiro itself has its areas as actions, so only a leaf such as Integrações is
            // caught here. The tooltip goes on the menu's own action, the item shown in the parent
            // menu.
            menu->setEnabled(false);
            menu->menuAction()->setToolTip(NotAvailableTip);
        }

    auto* central = new QLabel(QStringLiteral("Escolha uma opção no menu Financeiro."), this);
    central->setAlignment(Qt::AlignCenter);
    setCentralWidget(central);

    auto* empresa = new QLabel(QStringLiteral("Empresa: %1 - %2").arg(session.options().company).arg(company), this);
    empresa->setObjectName(QStringLiteral("StatusEmpresa"));
    auto* usuario = new QLabel(QStringLiteral("Usuário: ") + session.userName(), this);
    usuario->setObjectName(QStringLiteral("StatusUsuario"));
    auto* banco = new QLabel(QStringLiteral("Banco de dados: ") + QDir::toNativeSeparators(session.databasePath()), this);
    banco->setObjectName(QStringLiteral("StatusBanco"));
    statusBar()->addWidget(empresa);
    statusBar()->addWidget(usuario);
    statusBar()->addWidget(banco, 1);
}

// Searches all descendants, as the actions belong to their menus and not to the window itself; the
// name has to be built just as the constructor builds it.
QAction* MainWindow::entryAction(const QString& menu, const QString& caption) const
{
    return findChild<QAction*>(menu + u'/' + caption);
}

// show() returns at once, so the dialog lives on after this function and WA_DeleteOnClose frees
// it.
void openAboutModule(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("SobreModulo"));
    dialog->setWindowTitle(QStringLiteral("Sobre o módulo"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(720, 640);
    auto* layout = new QVBoxLayout(dialog);
    auto* library = new QLabel(QStringLiteral("Biblioteca: ") + QDir::toNativeSeparators(session.libraryPath()), dialog);
    library->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(library);

    auto* list = new QTreeWidget(dialog);
    list->setObjectName(QStringLiteral("Exports"));
    list->setHeaderLabels({QStringLiteral("Ponto de entrada"), QStringLiteral("Tipo"), QStringLiteral("Situação")});
    list->setRootIsDecorated(false);
    int available = 0;
    for (const ExportEntry& e : ExportTable) {
        const bool present = session.available(e.name);
        available += present ? 1 : 0;
        auto* item = new QTreeWidgetItem(list, {QString::fromLatin1(e.name), kindDescricao(e.kind),
                                                present ? QStringLiteral("disponível") : NotAvailableTip.toLower()});
        item->setDisabled(!present);
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Pontos de entrada disponíveis: %1 de %2").arg(available).arg(ExportTable.size()),
                                 dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so a click arrives as rejected, not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->show();
}

} // namespace quira::erp
