/*
 * Runs the two listing reports and two logo reports end to end: a grid or grid view goes into
 * CriaRelatorio, which puts labels and data texts on the header and detail bands, and Prepara
 * turns those bands into pages. The fixture keeps a two-row dataset, its data source and a form
 * that owns nothing but the grids under test, and each test builds its own reports on the stack.
 * Assertions look at the bands after CriaRelatorio to check which columns were chosen, their
 * positions and alignment, and at page texts after Prepara to check what is printed. Prepara is
 * therefore the last step, once columns and captions are in place.
 */
#include "module/forms/U_Listagem.h"
#include "module/forms/U_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataset.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"
#include "tests/module/forms/print/PrintTestSupport.h"

#include <memory>

using namespace quira;
using namespace quira::ui;
using namespace quira::ui::grid;

namespace {

// Every field value is known in advance, so tests can search the printed texts for them: "oculto"
// betrays the SECRETO column, "observação longa" the OBS column and "Beta SA" the second row. The
// base SetUp runs first because the form is created through Application().
class Listagem : public quira::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        dataset = std::make_unique<db::MemoryDataset>();
        dataset->AddField(QStringLiteral("CODIGO"), db::FieldType::Integer);
        dataset->AddField(QStringLiteral("NOME"), db::FieldType::String, 60);
        dataset->AddField(QStringLiteral("CIDADE"), db::FieldType::String, 40);
        dataset->AddField(QStringLiteral("OBS"), db::FieldType::String, 200);
        dataset->AddField(QStringLiteral("VALOR"), db::FieldType::Float);
        dataset->AddField(QStringLiteral("SECRETO"), db::FieldType::String, 10);
        // The field list is complete before the dataset is created; the Append and FieldByName
        // calls below depend on these six names.
        dataset->CreateDataSet();
        const struct {
            int codigo;
            const char* nome;
            double valor;
        } rows[] = {{1, "Alfa Ltda", 10.5}, {2, "Beta SA", 2000}};
        for (const auto& r : rows) {
            dataset->Append();
            dataset->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(r.codigo);
            dataset->FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(r.nome));
            dataset->FieldByName(QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("Campinas"));
            dataset->FieldByName(QStringLiteral("OBS"))->SetAsString(QStringLiteral("observação longa"));
            dataset->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(r.valor);
            dataset->FieldByName(QStringLiteral("SECRETO"))->SetAsString(QStringLiteral("oculto"));
            dataset->Post();
        }
        // Appending leaves the cursor on the last row, so it is moved back to "Alfa Ltda" before a
        // grid or report uses the data.
        dataset->First();
        source.SetDataSet(dataset.get());
        form = TForm::Create<TForm>(&Application());
    }

    std::unique_ptr<db::MemoryDataset> dataset;
    // Declared after the dataset and so destroyed before it, since the source holds a plain
    // pointer to the dataset.
    db::DataSource source;
    TForm* form = nullptr;
};

struct Col {
    const char* field;
    const char* title;
    int width;
    bool visible;
};

// Columns are added in list order, which is the order the header and position checks count on.
// Field names are plain ASCII and read as Latin-1, while titles carry accents and must be read as
// UTF-8, or "Código" would not match the expected caption.
TDBGrid* dataGrid(TForm* form, db::DataSource* source, std::initializer_list<Col> cols)
{
    auto* grid = new TDBGrid(form, QStringLiteral("DBGrid1"));
    grid->SetDataSource(source);
    for (const Col& c : cols) {
        TColumn* column = grid->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title().SetCaption(QString::fromUtf8(c.title));
        column->SetWidth(c.width);
        column->SetVisible(c.visible);
    }
    return grid;
}

// Walks the band's controls by index and skips whatever is not a label, so the result can be
// shorter than controlCount(). The order of the controls is kept, which lets a test compare
// captions with the grid's column order.
QStringList headerCaptions(const report::Band* band)
{
    QStringList captions;
    for (int i = 0; i < band->controlCount(); ++i)
        if (auto* label = dynamic_cast<const report::Label*>(band->controlAt(i)))
            captions << label->caption();
    return captions;
}

// Same walk for the detail band, picking out the data-bound texts: entry 0 is the alignment of the
// first printed column.
QList<report::HAlign> detailAlignments(const report::Band* band)
{
    QList<report::HAlign> aligns;
    for (int i = 0; i < band->controlCount(); ++i)
        if (auto* text = dynamic_cast<const report::DataText*>(band->controlAt(i)))
            aligns << text->alignment();
    return aligns;
}

} // namespace

// Widths are added up from left to right. Hidden "Secreto" adds nothing, so Código, Nome and
// Cidade reach 300 + 300 + 300 = 900 and the page turns to landscape. Observação would make 1300
// and is skipped without adding its width, so Valor still fits at 900 + 100 = 1000.
TEST_F(Listagem, WideColumnsTurnThePageOnceAndColumnsThatNeverFitAreLeftOut)
{
    TDBGrid* grid = dataGrid(form, &source,
                             {{"CODIGO", "Código", 300, true},
                              {"SECRETO", "Secreto", 50, false},
                              {"NOME", "Nome", 300, true},
                              {"CIDADE", "Cidade", 300, true},    // 900: landscape
                              {"OBS", "Observação", 400, true},    // 1300: does not fit even then
                              {"VALOR", "Valor", 100, true}});    // 1000: fits
    TF_Listagem listagem(&Application());
    // Read before CriaRelatorio, because turning the page moves this footer control; the shift is
    // checked against the old position.
    const double footerLeft = listagem.QRSysData2->left();
    listagem.CriaRelatorio(grid);
    listagem.QRLabel1->setCaption(QStringLiteral("Listagem Clientes"));

    EXPECT_EQ(listagem.QuickRep().orientation(), report::Orientation::Landscape);
    // The offset is added once although Cidade, Observação and Valor all come up after the
    // portrait width is used up.
    EXPECT_DOUBLE_EQ(listagem.QRSysData2->left(), footerLeft + listagem::DeslocamentoPaisagem);
    EXPECT_EQ(headerCaptions(listagem.ColumnHeaderBand1),
              (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Cidade"),
                           QStringLiteral("Valor")}));
    const report::Band* detail = listagem.DetailBand1;
    ASSERT_EQ(detail->controlCount(), 4);
    EXPECT_DOUBLE_EQ(detail->controlAt(3)->left(), 900);   // placed after the last column that stayed
    EXPECT_DOUBLE_EQ(detail->controlAt(3)->width(), 100);

    const report::Document& doc = listagem.Prepara();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.page(0).texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Listagem Clientes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Beta SA")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Emissão:")));
    // Neither the hidden column nor the one that was too wide may reach the page; checking the
    // text catches a field printed without its header.
    EXPECT_FALSE(texts.contains(QStringLiteral("oculto")));
    EXPECT_FALSE(texts.contains(QStringLiteral("observação longa")));
    // The prepared page must be wider than it is high, so the orientation has to carry through
    // from the report settings to the output.
    EXPECT_GT(doc.page(0).sizeMm.width(), doc.page(0).sizeMm.height());
}

// The two columns need 60 + 200 = 260, well short of the 900 that turns the page in the previous
// test.
TEST_F(Listagem, APortraitListingStaysPortraitAndAGridWithoutDataGivesNoColumns)
{
    TDBGrid* grid = dataGrid(form, &source, {{"CODIGO", "Código", 60, true}, {"NOME", "Nome", 200, true}});
    // Column and title alignment are set on different columns to show that they are taken
    // separately: the first drives the detail text, the second the header label.
    grid->Columns().Items(0)->SetAlignment(Qt::AlignRight);
    grid->Columns().Items(1)->Title().SetAlignment(Qt::AlignHCenter);
    TF_Listagem listagem(&Application());
    listagem.CriaRelatorio(grid);
    EXPECT_EQ(listagem.QuickRep().orientation(), report::Orientation::Portrait);
    EXPECT_EQ(detailAlignments(listagem.DetailBand1), (QList<report::HAlign>{report::HAlign::Right, report::HAlign::Left}));
    EXPECT_EQ(dynamic_cast<report::Label*>(listagem.ColumnHeaderBand1->controlAt(1))->alignment(), report::HAlign::Center);

    auto* empty = new TDBGrid(form, QStringLiteral("DBGrid2"));
    TF_Listagem none(&Application());
    none.CriaRelatorio(empty);
    // This grid has neither a data source nor columns; CriaRelatorio must return normally and
    // leave the bands without column controls.
    EXPECT_EQ(none.ColumnHeaderBand1->controlCount(), 0);
    TF_Listagem5 none5(&Application());
    none5.CriaRelatorio(empty);
    EXPECT_EQ(none5.DetailBand1->controlCount(), 0);
}

// Unlike TF_Listagem, this report takes hidden columns of a plain grid, so "oculto" is expected in
// the output here.
TEST_F(Listagem, Listagem5PrintsHiddenGridColumnsAndAlignsByFieldType)
{
    TDBGrid* grid = dataGrid(form, &source,
                             {{"CODIGO", "Código", 60, true}, {"SECRETO", "Secreto", 60, false}, {"NOME", "Nome", 200, true}});
    TF_Listagem5 listagem(&Application());
    listagem.CriaRelatorio(grid);
    EXPECT_EQ(headerCaptions(listagem.ColumnHeaderBand1),
              (QStringList{QStringLiteral("Código"), QStringLiteral("Secreto"), QStringLiteral("Nome")}));
    // No alignment was set on the grid, so these values come from the field types: the integer
    // CODIGO goes right, the two strings go left.
    EXPECT_EQ(detailAlignments(listagem.DetailBand1),
              (QList<report::HAlign>{report::HAlign::Right, report::HAlign::Left, report::HAlign::Left}));
    EXPECT_TRUE(listagem.Prepara().texts().contains(QStringLiteral("oculto")));
    EXPECT_NE(listagem.ShapeRodape, nullptr);

    // Views of the grid pack: every column of a table view, text columns right-aligned too.
    auto* cx = new TcxGrid(form, QStringLiteral("cxGrid1"));
    auto* view = cx->CreateView<TcxGridDBTableView>(QStringLiteral("cxGridTV"));
    view->DataController().SetDataSource(&source);
    for (const char* field : {"CODIGO", "SECRETO", "NOME"}) {
        TcxGridDBColumn* column = view->CreateColumn();
        column->SetFieldName(QString::fromLatin1(field));
        column->SetWidth(80);
        // SECRETO is hidden in the view as well, yet three detail controls are expected below, so
        // a table view ignores visibility just as the plain grid does.
        column->SetVisible(QLatin1String(field) != QLatin1String("SECRETO"));
    }
    TF_Listagem5 fromView(&Application());
    fromView.CriaRelatorio(view);
    EXPECT_EQ(fromView.DetailBand1->controlCount(), 3);
    EXPECT_EQ(detailAlignments(fromView.DetailBand1),
              (QList<report::HAlign>{report::HAlign::Right, report::HAlign::Right, report::HAlign::Right}));

    // A banded view gives only its visible columns.
    auto* cx2 = new TcxGrid(form, QStringLiteral("cxGrid2"));
    auto* banded = cx2->CreateView<TcxGridDBBandedTableView>(QStringLiteral("cxGridBandTV"));
    banded->DataController().SetDataSource(&source);
    banded->AddBand(QStringLiteral("Dados"));
    for (const char* field : {"CODIGO", "SECRETO", "VALOR"}) {
        TcxGridDBBandedColumn* column = banded->CreateColumn();
        column->SetFieldName(QString::fromLatin1(field));
        column->SetVisible(QLatin1String(field) != QLatin1String("SECRETO"));
    }
    TF_Listagem5 fromBanded(&Application());
    fromBanded.CriaRelatorio(banded);
    // No caption was given to these columns, so the header falls back to the field names.
    EXPECT_EQ(headerCaptions(fromBanded.ColumnHeaderBand1), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("VALOR")}));
}

// QRImage1Tag records that the logo has been tried: 0 before the first Prepara, 1 after it.
TEST_F(Listagem, TheLogoIsReadOncePerReportAndAMissingOneLeavesThePageAsItIs)
{
    // No database here: the logo cannot be read, and the report prints all the same.
    TF_Relatorio_Default page(&Application());
    EXPECT_EQ(page.QRImage1Tag, 0);
    page.QRLabel1->setCaption(QStringLiteral("Título"));
    EXPECT_EQ(page.Prepara().pageCount(), 1);
    // The tag is set although the picture stayed null, so a failed read counts as done and is not
    // what decides whether the page prints.
    EXPECT_EQ(page.QRImage1Tag, 1);
    EXPECT_TRUE(page.QRImage1->picture().isNull());
    TF_Relatorio_Default5 page5(&Application());
    // With the image disabled the logo step is skipped altogether, which is why the tag stays 0
    // even after Prepara.
    page5.QRImage1->setEnabled(false);
    page5.Prepara();
    EXPECT_EQ(page5.QRImage1Tag, 0);
    // The leading space is part of the printed text, so the comparison must include it.
    EXPECT_TRUE(page5.Prepara().texts().contains(QStringLiteral(" ") + LinhaProdutoRelatorio));
}
