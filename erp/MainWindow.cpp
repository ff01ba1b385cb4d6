#include "erp/MainWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quira::erp {

MainWindow::MainWindow(HostSession& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quira ERP"));
    resize(820, 640);

    auto* layout = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral("Database: %1\nLibrary: %2")
                                .arg(session.databasePath(), session.libraryPath()),
                            this);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(info);

    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("Exports"));
    list->setHeaderLabels({QStringLiteral("Entry point"), QStringLiteral("Kind"), QStringLiteral("State")});
    list->setRootIsDecorated(false);
    for (const ExportEntry& e : ExportTable) {
        const bool present = session.available(e.name);
        auto* item = new QTreeWidgetItem(list, {QString::fromLatin1(e.name), exportKindDescription(e.kind),
                                                present ? QStringLiteral("available")
                                                        : QStringLiteral("not available in this build")});
        item->setDisabled(!present);
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);

    auto* quit = new QPushButton(QStringLiteral("Sair"), this);
    quit->setObjectName(QStringLiteral("B_Sair"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(quit, 0, Qt::AlignRight);
}

} // namespace quira::erp
