#pragma once
// Small fixtures for the grid tests: a memory dataset of titles behind a data source, the
// errors the application's exception hook receives, and cell positions for clicks and pixels.

#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridTable.h"

#include <QHeaderView>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace quira::ui::grid::test {

struct TitleRow {
    int id;
    const char* name;
    double value;
    const char* mark;
};

// Five titles: ID, NOME, VALOR, GERAR ("0"/"1" unless given otherwise), QTDE.
struct Titles {
    std::unique_ptr<db::MemoryDataset> dataset = std::make_unique<db::MemoryDataset>();
    std::unique_ptr<db::DataSource> source = std::make_unique<db::DataSource>();
    int posts = 0;

    explicit Titles(std::initializer_list<TitleRow> rows = {{1, "Carla", 150.25, "0"},
                                                            {2, "Ana", 20.5, "0"},
                                                            {3, "Bruno", 1000, "1"},
                                                            {4, "Dora", 0.75, "0"},
                                                            {5, "Ana", 99.5, "0"}})
    {
        dataset->AddField(QStringLiteral("ID"), db::FieldType::Integer);
        dataset->AddField(QStringLiteral("NOME"), db::FieldType::String, 40);
        dataset->AddField(QStringLiteral("VALOR"), db::FieldType::Float);
        dataset->AddField(QStringLiteral("GERAR"), db::FieldType::String, 1);
        dataset->AddField(QStringLiteral("QTDE"), db::FieldType::Integer);
        dataset->CreateDataSet();
        for (const TitleRow& r : rows) {
            dataset->Append();
            dataset->FieldByName(QStringLiteral("ID"))->SetAsInteger(r.id);
            dataset->FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(r.name));
            dataset->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(r.value);
            dataset->FieldByName(QStringLiteral("GERAR"))->SetAsString(QString::fromUtf8(r.mark));
            dataset->FieldByName(QStringLiteral("QTDE"))->SetAsInteger(r.id % 2);
            dataset->Post();
        }
        dataset->First();
        dataset->AfterPost = [this](db::Dataset&) { ++posts; };
        source->SetDataSet(dataset.get());
    }

    QVariant value(int record, const char* field) const
    {
        return dataset->RecordValue(record, dataset->FieldByName(QString::fromLatin1(field))->Index());
    }
};

// Collects what reaches the application's exception hook while it lives; script failures of the
// dialogs service fail the test.
struct CapturedErrors {
    QStringList messages;
    CapturedErrors()
    {
        Application().OnException = [this](QObject*, const std::exception& e) {
            messages << QString::fromUtf8(e.what());
        };
        SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    ~CapturedErrors()
    {
        Application().OnException = nullptr;
        SetScriptFailureHandler(nullptr);
    }
};

// The real error path: no exception hook, so failures reach the error dialog, which the scripted
// dialogs service answers; dialogs nobody expected fail the test.
struct ErrorDialogs {
    TScopedDialogs dialogs;
    ErrorDialogs()
    {
        Application().OnException = nullptr;
        SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    ~ErrorDialogs()
    {
        dialogs->Verify();
        SetScriptFailureHandler(nullptr);
    }
    TScriptedDialogs* operator->() { return dialogs.operator->(); }
};

// A banded view over the titles: band "Título" with ID, NOME, VALOR and band "Boleto" with the
// check column GERAR.
struct BandedView {
    Titles titles;
    TcxGrid grid{nullptr, QStringLiteral("grd_Titulo")};
    TcxGridDBBandedTableView* view = nullptr;
    TcxGridDBBandedColumn* id = nullptr;
    TcxGridDBBandedColumn* name = nullptr;
    TcxGridDBBandedColumn* value = nullptr;
    TcxGridDBBandedColumn* mark = nullptr;

    explicit BandedView(std::initializer_list<TitleRow> rows = {}, const char* checked = "1",
                        const char* unchecked = "0")
        : titles(rows.size() ? Titles(rows) : Titles())
    {
        view = grid.CreateView<TcxGridDBBandedTableView>(QStringLiteral("view_Titulo"));
        view->AddBand(QStringLiteral("Título"));
        view->AddBand(QStringLiteral("Boleto"));
        mark = view->CreateColumn(QStringLiteral("colGerar"), 1);
        mark->SetFieldName(QStringLiteral("GERAR"));
        mark->SetCaption(QStringLiteral("Gerar"));
        mark->SetCheckBox(QString::fromLatin1(checked), QString::fromLatin1(unchecked));
        id = view->CreateColumn(QStringLiteral("colChave"), 0);
        id->SetFieldName(QStringLiteral("ID"));
        name = view->CreateColumn(QStringLiteral("colNome"), 0);
        name->SetFieldName(QStringLiteral("NOME"));
        value = view->CreateColumn(QStringLiteral("colValor"), 0);
        value->SetFieldName(QStringLiteral("VALOR"));
        view->DataController().SetDataSource(titles.source.get());
        view->OptionsView().SetGroupByBox(false);
        grid.resize(600, 300);
        grid.show();
    }

    GridTable* table() const { return grid.Site(); }
    int columnOf(GridColumn* c) const { return table()->gridModel()->modelColumnOf(c); }
};

inline QPoint cellCenter(GridTable* table, int row, int column)
{
    return table->visualRect(table->gridModel()->index(row, column)).center();
}

inline void clickCell(GridTable* table, int row, int column, Qt::KeyboardModifiers modifiers = {},
                      QPoint at = {})
{
    const QRect rect = table->visualRect(table->gridModel()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, at.isNull() ? rect.center() : at);
}

inline void clickTitle(GridTable* table, int column, Qt::KeyboardModifiers modifiers = {})
{
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers,
                      QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
}

// The background of a cell as painted: a pixel near its top-left corner, clear of text and lines.
inline QColor cellBackground(const QImage& image, QWidget* painted, GridTable* table, int row, int column)
{
    const QRect rect = table->visualRect(table->gridModel()->index(row, column));
    const QPoint at = table->viewport()->mapTo(painted, rect.topLeft() + QPoint(1, 2));
    return image.pixelColor(at);
}

} // namespace quira::ui::grid::test
