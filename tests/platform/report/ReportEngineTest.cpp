/*
 * Builds small report layouts in code, prepares them and compares the resulting pages with
 * positions and texts worked out by hand. In each test a report gets its bands, the controls on
 * them and, where needed, a data source or before/after-print handlers; prepare() then turns this
 * layout into a document of pages holding positioned items. A layout may be changed and prepared
 * again, and several tests depend on that. Data sources are handed over by address, so the tests
 * declare them ahead of the report that reads them. Items are mostly flattened into string lists,
 * so one comparison covers content, order and count.
 */
#include "platform/base/Clock.h"
#include "platform/db/Field.h"
#include "platform/db/MemoryDataset.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TextMeasure.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::report;
using quira::report::test::Listing;

namespace {

// Gives the texts of the page's items with this name, in the order findAll yields them. Comparing
// with a one-element list therefore also proves that the control printed exactly once, and an
// empty list proves that it did not print.
QStringList textsOf(const Page& page, const QString& name)
{
    QStringList out;
    for (const PageItem* item : page.findAll(name))
        out << item->text();
    return out;
}

// A 5 mm band of the type holding one label whose name and caption are `text`.
Band* bandWith(Report& report, BandType type, const QString& text)
{
    Band* b = report.addBand(type, text);
    // Millimetres only while the report keeps its default units; on a report switched to pixels
    // this would be 5 pixels.
    b->setHeight(5);
    b->addLabel(text, text, 0, 0, 50, 5);
    return b;
}

class ReportEngineTest : public ::testing::Test {
protected:
    // Date and time controls print this moment, so expected texts such as "05/03/2025 14:30:00"
    // can be written out in full.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 0))); }
    // The fixed time is global state; left in place, it would carry over into whatever runs next
    // in the same process.
    void TearDown() override { Clock::reset(); }
};

} // namespace

// Follows 120 rows over three pages, checking on each one the repeated bands, the share of rows
// and their positions.
TEST_F(ReportEngineTest, ListingPaginatesWithHeadersFootersAndPageNumbers)
{
    Listing listing(120);
    const Document& doc = listing.report.prepare();

    // 297 mm less margins (20), footer (10), header (15) and column titles (6) leaves 246 mm:
    // 49 rows of 5 mm per page.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(listing.report.pageCount(), 3);
    // 49 + 49 + 22 = 120. On a full page the rows run from 31 mm to 31 + 49 * 5 = 276 mm; a
    // fiftieth would end at 281 mm, past the footer's top at 277 mm.
    const QList<int> rowsPerPage{49, 49, 22};
    // Runs on across the pages and is not reset in the loop, so a row lost or repeated at a page
    // break makes the following names fail.
    int expected = 1;
    for (int p = 0; p < 3; ++p) {
        const Page& page = doc.page(p);
        EXPECT_EQ(page.sizeMm, QSizeF(210, 297));
        EXPECT_EQ(textsOf(page, QStringLiteral("QRLabel1")), QStringList{QStringLiteral("Listagem de Clientes")});
        EXPECT_EQ(textsOf(page, QStringLiteral("TitNome")), QStringList{QStringLiteral("Nome")});
        EXPECT_EQ(textsOf(page, QStringLiteral("QRSysData2")),
                  QStringList{QStringLiteral("Página: %1 de 3").arg(p + 1)});
        EXPECT_EQ(textsOf(page, QStringLiteral("QRSysData1")), QStringList{QStringLiteral("05/03/2025 14:30:00")});
        const auto names = page.findAll(QStringLiteral("dbNome"));
        ASSERT_EQ(names.size(), rowsPerPage[p]);
        // Reset for each page because tops are measured from the page's own edge; within a page
        // each row must lie strictly below the one before.
        double lastTop = 0;
        for (const PageItem* item : names) {
            EXPECT_EQ(item->text(), QStringLiteral("Cliente %1").arg(expected, 4, 10, QLatin1Char('0')));
            EXPECT_GT(item->rect.top(), lastTop);
            EXPECT_LE(item->rect.bottom(), 277.0 + 1e-9);   // above the page footer
            lastTop = item->rect.top();
            ++expected;
        }
        // The footer sits at the foot of the page.
        const PageItem* footer = page.find(QStringLiteral("QRSysData2"));
        // Page height less bottom margin and footer height puts the band at 277 mm; the last 3 mm
        // are the control's own offset inside it.
        EXPECT_NEAR(footer->rect.top(), 297 - 10 - 10 + 3, 1e-9);
        // The first row starts under the column titles.
        EXPECT_NEAR(names.first()->rect.top(), 10 + 15 + 6, 1e-9);
    }
    // Grand total of 10.5 * (1 + ... + 120) on the last page only.
    EXPECT_EQ(textsOf(doc.page(2), QStringLiteral("sumValor")), QStringList{QStringLiteral("76.230,00")});
    EXPECT_TRUE(textsOf(doc.page(0), QStringLiteral("sumValor")).isEmpty());
    EXPECT_EQ(doc.page(0).find(QStringLiteral("dbValor"))->text(), QStringLiteral("10,50"));
}

// A group ends when its field differs between neighbouring rows. The rows come as MG, SP, RJ and
// print in that order, so the engine groups what it is given and does not sort it.
TEST_F(ReportEngineTest, GroupsPrintHeadersFootersAndSumsPerGroup)
{
    MemoryDataSource data({QStringLiteral("UF"), QStringLiteral("VALOR")},
                          {{QStringLiteral("MG"), 10.0}, {QStringLiteral("MG"), 5.25}, {QStringLiteral("SP"), 1.0},
                           {QStringLiteral("RJ"), 2.0}, {QStringLiteral("RJ"), 3.0}});
    Report report;
    report.setDataSource(&data);
    Band* gh = report.addGroupHeader(QStringLiteral("UF"), QStringLiteral("GroupHeader"));
    gh->setHeight(5);
    gh->addDataText(QStringLiteral("ghUF"), QStringLiteral("UF"), 0, 0, 20, 5);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("Detail"));
    detail->setHeight(5);
    detail->addDataText(QStringLiteral("dValor"), QStringLiteral("VALOR"), 0, 0, 20, 5)->setDisplayFormat(QStringLiteral("0.00"));
    Band* gf = report.addGroupFooter(gh, QStringLiteral("GroupFooter"));
    gf->setHeight(5);
    gf->addSum(QStringLiteral("gfSum"), QStringLiteral("VALOR"), 0, 0, 20, 5)->setDisplayFormat(QStringLiteral("0.00"));
    // Counting needs no field, hence the empty name; the result is the number of rows in the
    // group, 2 for MG and 1 for SP.
    auto* count = gf->addSum(QStringLiteral("gfCount"), QString(), 30, 0, 20, 5);
    count->setFunction(AggregateText::Function::Count);
    Band* summary = report.addBand(BandType::Summary, QStringLiteral("Summary"));
    summary->setHeight(5);
    // The same kind of control as in the group footer, but its band sets the scope: here it runs
    // over all rows, 15.25 + 1 + 5 = 21.25, and does not restart at a group break.
    summary->addSum(QStringLiteral("total"), QStringLiteral("VALOR"), 0, 0, 20, 5)->setDisplayFormat(QStringLiteral("0.00"));

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList order;
    for (const PageItem& item : doc.page(0).items)
        order << item.name + QLatin1Char('=') + item.text();
    // The group sums start again from zero: MG gives 10 + 5.25, then SP shows 1,00 and not 16,25.
    // Each footer prints before the header of the next group.
    EXPECT_EQ(order, (QStringList{"ghUF=MG", "dValor=10,00", "dValor=5,25", "gfSum=15,25", "gfCount=2",
                                  "ghUF=SP", "dValor=1,00", "gfSum=1,00", "gfCount=1",
                                  "ghUF=RJ", "dValor=2,00", "dValor=3,00", "gfSum=5,00", "gfCount=2",
                                  "total=21,25"}));
}

// Checks a list nested under each detail row, where handlers both load the list and switch one
// label on and off while the report is printing.
TEST_F(ReportEngineTest, SubDetailWithEmptyDataStillPrintsItsHeaderAndFooter)
{
    // Two notes; the first has two linked titles, the second none.
    MemoryDataSource notes({QStringLiteral("NUMERO")}, {{QStringLiteral("N-1")}, {QStringLiteral("N-2")}});
    // Starts empty and is filled from the detail's handler, so the engine has to read the list
    // after that handler has run for the current note.
    MemoryDataSource titles({QStringLiteral("NUMERO_TITULO")}, {});
    Report report;
    report.setDataSource(&notes);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("DetailBand1"));
    detail->setHeight(20);
    detail->addDataText(QStringLiteral("nota"), QStringLiteral("NUMERO"), 0, 0, 50, 5);
    // As the note's before-print handler does: reopen the list for the current note.
    detail->beforePrint = [&](Band&, bool&) {
        if (notes.value(QStringLiteral("NUMERO")).toString() == QLatin1String("N-1"))
            titles.setRows({{QStringLiteral("T-10")}, {QStringLiteral("T-11")}});
        else
            titles.setRows({});
    };
    // Linked to the detail band, so the whole list, with its header and footer, prints again after
    // each note.
    Band* sub = report.addSubDetail(QStringLiteral("QRSubDetail1"), detail, &titles);
    sub->setHeight(4.8);
    sub->addDataText(QStringLiteral("titulo"), QStringLiteral("NUMERO_TITULO"), 76.2, 0, 30, 4.8);
    auto* mensagem = sub->addLabel(QStringLiteral("qrl_mensagem"), QStringLiteral("Nota Promissória referente ao(s) Título(s) :"), 5.3, 0, 70, 4.8);
    Band* header = report.addSubDetailHeader(sub, QStringLiteral("GroupHeaderBand1"));
    header->setHeight(5.6);
    header->frame().setAll(true);
    header->addLabel(QStringLiteral("hdrNumero"), QStringLiteral("Número Título"), 76.2, 0, 30, 5);
    // Together with the handler below, this shows the message beside the first title only: the
    // header switches it on, the first row prints it and then switches it off. The next note's
    // header switches it on again.
    header->beforePrint = [&](Band&, bool&) { mensagem->setEnabled(true); };
    sub->afterPrint = [&](Band&, bool) { mensagem->setEnabled(false); };
    Band* footer = report.addSubDetailFooter(sub, QStringLiteral("GroupFooterBand1"));
    footer->setHeight(2);
    footer->addShape(QStringLiteral("rule"), Shape::Kind::HorizontalLine, 0, 0, 190, 0);

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList order;
    for (const PageItem& item : doc.page(0).items) {
        // Frame lines carry no name and would only clutter the order list; they are counted
        // separately below.
        if (!item.name.isEmpty())
            order << (item.kind == PageItem::Kind::Text ? item.name + QLatin1Char('=') + item.text() : item.name);
    }
    // For N-1 the message appears with T-10 and is gone for T-11. N-2 has no titles, yet its
    // header and the footer's rule still print.
    EXPECT_EQ(order, (QStringList{"nota=N-1", "hdrNumero=Número Título", "titulo=T-10",
                                  "qrl_mensagem=Nota Promissória referente ao(s) Título(s) :", "titulo=T-11", "rule",
                                  "nota=N-2", "hdrNumero=Número Título", "rule"}));
    // The framed header: four frame lines per header printed.
    int frameLines = 0;
    // Matching on the band keeps out the footer's rule, which belongs to a different band.
    for (const PageItem& item : doc.page(0).items)
        frameLines += item.band == QLatin1String("GroupHeaderBand1") && item.kind == PageItem::Kind::Line ? 1 : 0;
    // One header for each of the two notes, four sides each.
    EXPECT_EQ(frameLines, 8);
}

// Covers a layout with no data source at all, measured in pixels at 96 to the inch.
TEST_F(ReportEngineTest, ReportWithoutDataPrintsItsBandsOnceAndMovesABandThatDoesNotFit)
{
    // The boleto page: title, two sub-details of the report itself and the summary, 336 mm in all.
    Report report;
    // From here heights and control bounds are pixels, while the margins below are still given in
    // millimetres, as the name of their setter says.
    report.setUnits(Units::Pixels);
    report.setMarginsMm(10, 5, 10, 0);
    // 210 mm less two side margins of 10 mm is 190 mm, and 190 / 25.4 * 96 is about 718.1 pixels.
    EXPECT_NEAR(report.bandWidth(), 718.1, 0.1);
    Band* title = report.addBand(BandType::Title, QStringLiteral("QRBandComprovanteEntrega"));
    title->setHeight(187);
    title->addLabel(QStringLiteral("lblEntrega"), QStringLiteral("Comprovante de Entrega"), 226, 15, 481, 19);
    // Neither a master band nor a data source is given, so this sub-detail prints a single time
    // for the report.
    Band* sub1 = report.addSubDetail(QStringLiteral("QRSubDetail1"));
    sub1->setHeight(367);
    sub1->addLabel(QStringLiteral("lblRecibo"), QStringLiteral("Recibo do Pagador"), 225, 12, 481, 19);
    Band* sub2 = report.addSubDetail(QStringLiteral("QRFichaRegistro"));
    sub2->setHeight(339);
    sub2->addLabel(QStringLiteral("lblFicha"), QStringLiteral("Ficha de Registro"), 224, 13, 481, 19);
    Band* summary = report.addBand(BandType::Summary, QStringLiteral("bandDetalhe"));
    summary->setHeight(378);
    auto* code = summary->addLabel(QStringLiteral("txtCodigoBanco3"), QStringLiteral("237-2"), 136, 6, 84, 30);
    code->setFont(FontSpec{QStringLiteral("Arial"), 18, true});

    const Document& doc = report.prepare();
    // The page offers 297 - 5 = 292 mm. The first three bands take 893 px, about 236 mm; the
    // summary's 378 px, about 100 mm, no longer fit, so that band moves whole to a second page.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.page(0).texts(), (QStringList{"Comprovante de Entrega", "Recibo do Pagador", "Ficha de Registro"}));
    EXPECT_EQ(doc.page(1).texts(), QStringList{QStringLiteral("237-2")});
    // Pixel positions: 136 px from the left margin, 6 px under the top margin.
    const PageItem* item = doc.page(1).find(QStringLiteral("txtCodigoBanco3"));
    // Finished pages are in millimetres whatever the layout's units are, so pixels are converted
    // here and the margin is added as it stands.
    EXPECT_NEAR(item->rect.left(), 10 + 136 * 25.4 / 96, 1e-9);
    EXPECT_NEAR(item->rect.top(), 5 + 6 * 25.4 / 96, 1e-9);
    EXPECT_NEAR(item->rect.width(), 84 * 25.4 / 96, 1e-9);

    // With the optional parts switched off the page holds the rest.
    title->setEnabled(false);
    sub2->setEnabled(false);
    // The two bands left take 367 + 378 = 745 px, about 197 mm, which fits in 292 mm. Preparing
    // again picks up the changed flags without rebuilding the layout.
    EXPECT_EQ(report.prepare().pageCount(), 1);
}

// Prints a short, a long and again a short text through one stretching control, so both the growth
// and the return to normal height can be seen.
TEST_F(ReportEngineTest, MemoGrowsWithItsTextAndPushesTheNextBandDown)
{
    const QString longText = QStringLiteral("uma descrição longa que certamente não cabe em uma linha de quarenta "
                                            "milímetros e precisa de várias linhas para aparecer inteira");
    MemoryDataSource data({QStringLiteral("DESCRICAO")}, {{QStringLiteral("curto")}, {longText}, {QStringLiteral("fim")}});
    Report report;
    report.setDataSource(&data);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("Detail"));
    detail->setHeight(5);
    auto* memo = detail->add<DataText>(QStringLiteral("descricao"));
    memo->setField(QStringLiteral("DESCRICAO"));
    // The control is 4 mm high in a band of 5 mm and sits at its top, so a grown control alone
    // decides how high the band becomes.
    memo->setBounds(20, 0, 40, 4);
    memo->setWordWrap(true);
    memo->setAutoStretch(true);
    memo->setAlignment(HAlign::Justify);

    const Document& doc = report.prepare();
    const auto items = doc.page(0).findAll(QStringLiteral("descricao"));
    ASSERT_EQ(items.size(), 3);
    const FontSpec font = memo->font();
    // The expected breaks come from the same measuring code, with the control's own font and
    // width, so the test does not depend on the metrics of the fonts installed.
    const QStringList lines = TextMeasure::breakLines(longText, font, 40);
    // Guards the checks that follow: with fewer lines the growth would hardly show, and the first
    // line could also be the last.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(items[1]->text(), lines.join(u'\n'));
    // Separates the true end of the paragraph from breaks made by wrapping, a difference that
    // justified text needs in order to leave its last line unstretched.
    EXPECT_TRUE(items[1]->lines.last().endsParagraph);
    EXPECT_FALSE(items[1]->lines.first().endsParagraph);
    EXPECT_NEAR(items[1]->rect.height(), lines.size() * TextMeasure::lineHeight(font), 1e-9);
    // A short text keeps the band's own height; a row after a grown one starts below it.
    EXPECT_NEAR(items[1]->rect.top() - items[0]->rect.top(), 5, 1e-9);
    // The distance equals the grown text's height with nothing added, so growth replaces the
    // band's height and is not put on top of the 5 mm.
    EXPECT_NEAR(items[2]->rect.top() - items[1]->rect.top(), items[1]->rect.height(), 1e-9);
}

// Prepares one layout again and again while changing the order of its controls; the item order on
// the page is the drawing order.
TEST_F(ReportEngineTest, ControlsDrawInCreationOrderUnlessBroughtToFrontOrSentBack)
{
    Report report;
    Band* title = report.addBand(BandType::Title, QStringLiteral("Title"));
    title->setHeight(10);
    title->addLabel(QStringLiteral("a"), QStringLiteral("A"), 0, 0, 10, 5);
    auto* b = title->addLabel(QStringLiteral("b"), QStringLiteral("B"), 0, 0, 10, 5);
    title->addLabel(QStringLiteral("c"), QStringLiteral("C"), 0, 0, 10, 5);
    auto* hidden = title->addLabel(QStringLiteral("d"), QStringLiteral("D"), 0, 0, 10, 5);
    // Stays disabled throughout, so "D" must be missing from each of the lists below.
    hidden->setEnabled(false);
    EXPECT_EQ(report.prepare().page(0).texts(), (QStringList{"A", "B", "C"}));
    b->bringToFront();
    EXPECT_EQ(report.prepare().page(0).texts(), (QStringList{"A", "C", "B"}));
    // Works on the order left by the previous step, A, C, B, which becomes C, A, B; the effects
    // add up from one prepare() to the next.
    report.find<Label>(QStringLiteral("c"))->sendToBack();
    EXPECT_EQ(report.prepare().page(0).texts(), (QStringList{"C", "A", "B"}));
    // Created and moved at run time.
    auto* late = title->addLabel(QStringLiteral("e"), QStringLiteral("E"), 0, 0, 10, 5);
    late->setLeft(50);
    // The pointer is used after this statement has ended, so the test relies on the document
    // outliving the prepare() call.
    const PageItem* e = report.prepare().page(0).find(QStringLiteral("e"));
    // 50 mm inside the band plus the default left margin of 10 mm.
    EXPECT_NEAR(e->rect.left(), 60, 1e-9);
}

// Page sizes are checked before the first band exists; the second half then prepares one title
// twice to observe its events.
TEST_F(ReportEngineTest, PaperSizesOrientationAndBandEvents)
{
    Report report;
    report.setCustomPaperSizeMm(210.1, 137.6);
    EXPECT_EQ(report.pageSizeMm(), QSizeF(210.1, 137.6));
    report.setPaperSize(PaperSize::A4);
    // Turns A4 by swapping its sides; the width left for bands becomes 297 - 20 = 277 mm.
    report.setOrientation(Orientation::Landscape);
    EXPECT_EQ(report.pageSizeMm(), QSizeF(297, 210));
    EXPECT_NEAR(report.bandWidth(), 277, 1e-9);
    report.setPaperSize(PaperSize::Letter);
    report.setOrientation(Orientation::Portrait);
    EXPECT_EQ(report.pageSizeMm(), QSizeF(215.9, 279.4));

    Band* title = report.addBand(BandType::Title, QStringLiteral("Title"));
    title->setHeight(10);
    auto* label = title->addLabel(QStringLiteral("l"), QString(), 0, 0, 50, 5);
    QStringList events;
    title->beforePrint = [&](Band&, bool& print) {
        events << QStringLiteral("before");
        // The caption was empty until now, so finding it on the page shows that the handler runs
        // before the band's controls are turned into items.
        label->setCaption(QStringLiteral("set before printing"));
        // True in the first pass only: there the list holds just "before", while in the second it
        // already holds "before", "printed", "before", so its size is 3 and the band is skipped.
        print = events.size() == 1;
    };
    // Called for a skipped band as well; the flag tells the handler which of the two cases it was.
    title->afterPrint = [&](Band&, bool printed) { events << (printed ? QStringLiteral("printed") : QStringLiteral("skipped")); };
    EXPECT_EQ(report.prepare().page(0).texts(), QStringList{QStringLiteral("set before printing")});
    EXPECT_TRUE(report.prepare().page(0).texts().isEmpty());
    EXPECT_EQ(events, (QStringList{"before", "printed", "before", "skipped"}));

    // A report holds at most one title band, and a second one is refused when it is added, not
    // when the report is prepared.
    EXPECT_THROW(report.addBand(BandType::Title), EReportError);
}

// Compares the two ways of treating a source without rows: the page still prints by default, and
// the document has no pages once printing of empty reports is turned off.
TEST_F(ReportEngineTest, EmptyDataPrintsTheOtherBandsUnlessTheReportSaysNot)
{
    MemoryDataSource empty({QStringLiteral("X")}, {});
    Report report;
    report.setDataSource(&empty);
    report.addBand(BandType::Title, QStringLiteral("t"))->addLabel(QStringLiteral("t1"), QStringLiteral("Título"), 0, 0, 40, 5);
    report.band(BandType::Title)->setHeight(5);
    // No height is set because this band does not print; it is here so that the report has a row
    // band with nothing to feed it.
    report.addBand(BandType::Detail, QStringLiteral("d"))->addDataText(QStringLiteral("x"), QStringLiteral("X"), 0, 0, 40, 5);
    EXPECT_EQ(report.prepare().page(0).texts(), QStringList{QStringLiteral("Título")});
    report.setPrintIfEmpty(false);
    EXPECT_EQ(report.prepare().pageCount(), 0);
}

TEST_F(ReportEngineTest, UnknownFieldIsReportedByName)
{
    MemoryDataSource data({QStringLiteral("A")}, {{1}});
    Report report;
    report.setDataSource(&data);
    // Stands outside the try block, so a misspelt field has to be accepted here and reported only
    // when the rows are printed.
    report.addBand(BandType::Detail)->addDataText(QStringLiteral("x"), QStringLiteral("NAO_EXISTE"), 0, 0, 10, 5);
    try {
        report.prepare();
        // Reached only if prepare() returns normally; without it the test would pass when no error
        // is thrown.
        FAIL() << "expected an error";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
    }
}

// Checks that the order on the page follows the band types and not the order in which the bands
// were added.
TEST_F(ReportEngineTest, TitlePrintsBetweenPageHeaderAndColumnHeaderOnTheFirstPageOnly)
{
    MemoryDataSource data({QStringLiteral("N")}, {});
    for (int i = 1; i <= 30; ++i)
        data.addRow({i});
    Report report;
    // Small enough to work out by hand: 100 mm less two margins of 5 mm leaves 90 mm. The three
    // heading bands take 15 mm, and the remaining 75 mm hold 15 rows.
    report.setCustomPaperSizeMm(100, 100);
    report.setMarginsMm(5, 5, 5, 5);
    report.setDataSource(&data);
    // Added in the reverse of their printing order on purpose; a layout that simply kept the order
    // of creation would fail below.
    bandWith(report, BandType::ColumnHeader, QStringLiteral("colunas"));
    bandWith(report, BandType::Title, QStringLiteral("titulo"));
    bandWith(report, BandType::PageHeader, QStringLiteral("cabecalho"));
    report.addBand(BandType::Detail)->addDataText(QStringLiteral("n"), QStringLiteral("N"), 0, 0, 20, 5);
    report.band(BandType::Detail)->setHeight(5);

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 2);   // 15 rows under the title, the other 15 on the next page
    EXPECT_EQ(doc.page(0).texts().mid(0, 4), (QStringList{"cabecalho", "titulo", "colunas", "1"}));
    EXPECT_NEAR(doc.page(0).find(QStringLiteral("n"))->rect.top(), 5 + 15, 1e-9);
    // Without the title the second page has room for 16 rows, so the 15 that are left fit and no
    // third page is needed.
    EXPECT_EQ(doc.page(1).texts().mid(0, 3), (QStringList{"cabecalho", "colunas", "16"}));
}

// Splits one row of 60 lines over several pages and checks that the pieces, put end to end, give
// back the full text, with the page header and footer on each page.
TEST_F(ReportEngineTest, TextTallerThanAPageContinuesOnTheNextPagesWithoutLosingALine)
{
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("linha%1").arg(i, 2, 10, QLatin1Char('0'));
    MemoryDataSource data({QStringLiteral("TEXTO")}, {{QStringLiteral("antes")}, {words.join(u'\n')}, {QStringLiteral("depois")}});
    Report report;
    report.setCustomPaperSizeMm(100, 80);
    report.setMarginsMm(5, 5, 5, 5);
    report.setDataSource(&data);
    Band* header = report.addBand(BandType::PageHeader, QStringLiteral("cabecalho"));
    header->setHeight(6);
    header->addLabel(QStringLiteral("cab"), QStringLiteral("Cabeçalho"), 0, 0, 50, 5);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("detalhe"));
    detail->setHeight(5);
    detail->frame().setAll(true);
    auto* memo = detail->add<DataText>(QStringLiteral("memo"));
    memo->setField(QStringLiteral("TEXTO"));
    // Wide enough for each short word, so lines break only where the text has a line feed; extra
    // wrapping would upset the line-by-line comparison at the end.
    memo->setBounds(10, 0, 60, 5);
    memo->setWordWrap(true);
    memo->setAutoStretch(true);
    Band* footer = report.addBand(BandType::PageFooter, QStringLiteral("rodape"));
    footer->setHeight(8);
    footer->addSystemData(QStringLiteral("pagina"), SystemData::Kind::PageNumber, 0, 0, 20, 5);

    const Document& doc = report.prepare();
    // The lower limit of the body, 67 mm. With the body starting at 5 + 6 = 11 mm, a page offers
    // 56 mm for text.
    const double foot = 80 - 5 - 8;
    QStringList printed;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.page(p);
        EXPECT_EQ(page.find(QStringLiteral("cab"))->text(), QStringLiteral("Cabeçalho"));
        EXPECT_EQ(page.find(QStringLiteral("pagina"))->text(), QString::number(p + 1));
        for (const PageItem* item : page.findAll(QStringLiteral("memo"))) {
            // An item without lines would add an empty string to the collected text and spoil the
            // comparison.
            if (item->lines.isEmpty())
                continue;
            EXPECT_GE(item->rect.top(), 5 + 6 - 1e-9);
            EXPECT_LE(item->rect.bottom(), foot + 1e-6) << "page " << p + 1;
            printed << item->text().split(u'\n');
        }
        for (const PageItem& item : page.items) {
            if (item.kind == PageItem::Kind::Line && item.band == QLatin1String("detalhe")) {
                // The band's frame has to be cut at the page end together with its text. Taking
                // the larger of both ends covers a line whichever way its rectangle runs.
                EXPECT_LE(std::max(item.rect.top(), item.rect.bottom()), foot + 1e-6);
            }
        }
    }
    // Equality over all pages rules out lost, doubled and swapped lines at once, including the
    // short rows around the long one.
    EXPECT_EQ(printed, QStringList{QStringLiteral("antes")} + words + QStringList{QStringLiteral("depois")});
    ASSERT_GE(doc.pageCount(), 3);
    // The row after the long one starts right under its last line.
    const Page& last = doc.page(doc.pageCount() - 1);
    const auto tail = last.findAll(QStringLiteral("memo"));
    // The last page must hold both the end of the long text and the row after it, otherwise the
    // distance below would have nothing to measure.
    ASSERT_GE(tail.size(), 2);
    EXPECT_EQ(tail.last()->text(), QStringLiteral("depois"));
    EXPECT_NEAR(tail.last()->rect.top(), tail[tail.size() - 2]->rect.bottom(), 1e-6);
}

namespace {

// Name and value per supplier, in supplier order.
QList<QVariantList> supplierRows()
{
    return {{QStringLiteral("Acme"), QStringLiteral("SP"), 10.0},
            {QStringLiteral("Acme"), QStringLiteral("SP"), 5.5},
            {QStringLiteral("Acme"), QStringLiteral("RJ"), 1.0},
            {QStringLiteral("Beta"), QStringLiteral("MG"), 2.0},
            {QStringLiteral("Beta"), QStringLiteral("MG"), 3.0}};
}

// Must stay in the order of the columns in supplierRows(), since the values are matched to the
// names by position.
const QStringList kSupplierFields{QStringLiteral("NOME"), QStringLiteral("UF"), QStringLiteral("VALOR")};

// The name of the item's control with its text, for every text item of the document.
QStringList namedTexts(const Document& doc)
{
    QStringList out;
    for (const Page& page : doc.pages) {
        for (const PageItem& item : page.items) {
            if (item.kind == PageItem::Kind::Text && !item.name.isEmpty())
                out << item.name + QLatin1Char('=') + item.text();
        }
    }
    return out;
}

} // namespace

// The end of a group is known only once the following row has been looked at, yet the footer must
// still show the row before it. Two nested groups over two kinds of source check this.
TEST_F(ReportEngineTest, GroupFootersSeeTheLastRowOfTheirOwnGroup)
{
    // Over rows in memory and over a dataset (read ahead without scrolling it).
    db::MemoryDataset dataset;
    dataset.AddField(QStringLiteral("NOME"), db::FieldType::String, 20);
    dataset.AddField(QStringLiteral("UF"), db::FieldType::String, 2);
    dataset.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
    dataset.CreateDataSet();
    for (const QVariantList& row : supplierRows()) {
        dataset.Append();
        for (int i = 0; i < 3; ++i)
            dataset.Fields(i)->SetValue(row[i]);
        dataset.Post();
    }
    // The handler is attached after the rows have been written, so filling the dataset does not
    // add to the count.
    int scrolls = 0;
    dataset.AfterScroll = [&](db::Dataset&) { ++scrolls; };
    DatasetSource fromDataset(&dataset);
    MemoryDataSource inMemory(kSupplierFields, supplierRows());

    // Each source gets a new report with the same layout and must give the same output, so the
    // expected list is written only once.
    for (ReportDataSource* source : std::initializer_list<ReportDataSource*>{&inMemory, &fromDataset}) {
        Report report;
        report.setDataSource(source);
        Band* supplier = report.addGroupHeader(QStringLiteral("NOME"), QStringLiteral("ghNome"));
        supplier->setHeight(5);
        supplier->addDataText(QStringLiteral("cabNome"), QStringLiteral("NOME"), 0, 0, 30, 5);
        Band* state = report.addGroupHeader(QStringLiteral("UF"), QStringLiteral("ghUF"));
        state->setHeight(5);
        state->addDataText(QStringLiteral("cabUF"), QStringLiteral("UF"), 0, 0, 30, 5);
        Band* detail = report.addBand(BandType::Detail, QStringLiteral("detalhe"));
        detail->setHeight(5);
        detail->addDataText(QStringLiteral("valor"), QStringLiteral("VALOR"), 0, 0, 30, 5);
        // Footers close from the inside out: when Acme changes to Beta the state footer prints
        // first, then the supplier's, and only then the two new headers.
        Band* stateFooter = report.addGroupFooter(state, QStringLiteral("gfUF"));
        stateFooter->setHeight(5);
        stateFooter->addDataText(QStringLiteral("rodUF"), QStringLiteral("UF"), 0, 0, 30, 5);
        stateFooter->addSum(QStringLiteral("somaUF"), QStringLiteral("VALOR"), 40, 0, 30, 5);
        Band* supplierFooter = report.addGroupFooter(supplier, QStringLiteral("gfNome"));
        supplierFooter->setHeight(5);
        supplierFooter->addDataText(QStringLiteral("rodNome"), QStringLiteral("NOME"), 0, 0, 30, 5);
        auto* seen = supplierFooter->addLabel(QStringLiteral("visto"), QString(), 40, 0, 30, 5);
        // As a receipt's footer does: its handler reads the row of the group it closes.
        supplierFooter->beforePrint = [&](Band&, bool&) { seen->setCaption(source->value(QStringLiteral("NOME")).toString()); };
        Band* summary = report.addBand(BandType::Summary, QStringLiteral("resumo"));
        summary->setHeight(5);
        summary->addSum(QStringLiteral("total"), QStringLiteral("VALOR"), 40, 0, 30, 5);

        // Leaves only the scrolling done by the next prepare() in the count.
        scrolls = 0;
        EXPECT_EQ(namedTexts(report.prepare()),
                  (QStringList{"cabNome=Acme", "cabUF=SP", "valor=10", "valor=5,5", "rodUF=SP", "somaUF=15,50",
                               "cabUF=RJ", "valor=1", "rodUF=RJ", "somaUF=1,00", "rodNome=Acme", "visto=Acme",
                               "cabNome=Beta", "cabUF=MG", "valor=2", "valor=3", "rodUF=MG", "somaUF=5,00",
                               "rodNome=Beta", "visto=Beta", "total=21,50"}));
        // Six is First plus five Next calls, the last of which runs past the fifth row. Only the
        // dataset has the handler, so the source in memory is left out.
        if (source == &fromDataset)
            EXPECT_EQ(scrolls, 6);   // First and one Next per row: reading ahead does not scroll
    }
}

// Uses three groups of one, two and one rows, so it is the change of group that breaks the page
// and not the number of rows.
TEST_F(ReportEngineTest, NewPagePerGroupStartsEachGroupOnAPageWithTheHeadAndFootRepeated)
{
    MemoryDataSource data(kSupplierFields, {{QStringLiteral("Acme"), QStringLiteral("SP"), 1.0},
                                            {QStringLiteral("Beta"), QStringLiteral("SP"), 2.0},
                                            {QStringLiteral("Beta"), QStringLiteral("SP"), 3.0},
                                            {QStringLiteral("Cia"), QStringLiteral("SP"), 4.0}});
    Report report;
    report.setDataSource(&data);
    bandWith(report, BandType::Title, QStringLiteral("titulo"));
    bandWith(report, BandType::PageHeader, QStringLiteral("cabecalho"));
    bandWith(report, BandType::ColumnHeader, QStringLiteral("colunas"));
    bandWith(report, BandType::PageFooter, QStringLiteral("rodape"));
    Band* group = report.addGroupHeader(QStringLiteral("NOME"), QStringLiteral("ghNome"));
    group->setHeight(5);
    group->addDataText(QStringLiteral("nome"), QStringLiteral("NOME"), 0, 0, 50, 5);
    Band* footer = report.addGroupFooter(group, QStringLiteral("gfNome"));
    footer->setHeight(5);
    footer->addSum(QStringLiteral("soma"), QStringLiteral("VALOR"), 0, 0, 50, 5);
    footer->setNewPagePerGroup(true);   // set on the footer, held by the group
    EXPECT_TRUE(group->newPagePerGroup());
    // Has no controls, so the rows take up space but add nothing to the text lists below.
    report.addBand(BandType::Detail, QStringLiteral("detalhe"))->setHeight(5);
    bandWith(report, BandType::Summary, QStringLiteral("resumo"));

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 3);
    // The title does not push the first group away: a new page comes between groups, not before
    // the first.
    EXPECT_EQ(doc.page(0).texts(), (QStringList{"cabecalho", "titulo", "colunas", "Acme", "1,00", "rodape"}));
    EXPECT_EQ(doc.page(1).texts(), (QStringList{"cabecalho", "colunas", "Beta", "5,00", "rodape"}));
    // The summary belongs to no group and follows the last one on its page instead of starting
    // another.
    EXPECT_EQ(doc.page(2).texts(), (QStringList{"cabecalho", "colunas", "Cia", "4,00", "resumo", "rodape"}));
    // A detail band has no group to pass the setting on to, so it is refused.
    EXPECT_THROW(report.band(BandType::Detail)->setNewPagePerGroup(true), EReportError);
}

// Places three groups whose lengths cover the possible cases: one that fits where it stands, one
// that fits only on a fresh page and one that fits on no single page.
TEST_F(ReportEngineTest, AGroupKeptTogetherMovesWholeToTheNextPageOrStartsOneWhenLongerThanAPage)
{
    // A 100 mm page with 5 mm margins and a 10 mm page footer: 80 mm of body, 16 rows of 5 mm.
    MemoryDataSource data(kSupplierFields, {});
    // Rows of one name are added in a row, since the group would otherwise break in between; the
    // values 1 to count make each sum easy to work out.
    auto rowsOf = [&](const QString& name, int count) {
        for (int i = 1; i <= count; ++i)
            data.addRow({name, QStringLiteral("SP"), double(i)});
    };
    rowsOf(QStringLiteral("A"), 10);   // header + 10 rows + footer: 60 mm
    rowsOf(QStringLiteral("B"), 4);    // 30 mm: does not fit under A's 60 mm, fits a page
    rowsOf(QStringLiteral("C"), 20);   // 110 mm: longer than a page
    Report report;
    report.setCustomPaperSizeMm(100, 100);
    report.setMarginsMm(5, 5, 5, 5);
    report.setDataSource(&data);
    Band* pageFooter = report.addBand(BandType::PageFooter, QStringLiteral("rodape"));
    pageFooter->setHeight(10);
    pageFooter->addSystemData(QStringLiteral("pagina"), SystemData::Kind::PageNumberOfCount, 0, 0, 50, 5);
    Band* group = report.addGroupHeader(QStringLiteral("NOME"), QStringLiteral("ghNome"));
    group->setHeight(5);
    // The group is measured with its header, rows and footer. After A, 20 mm are left, so B with
    // its 30 mm has to move, although its header and first rows would have fitted.
    group->setKeepTogether(true);
    group->addDataText(QStringLiteral("nome"), QStringLiteral("NOME"), 0, 0, 50, 5);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("detalhe"));
    detail->setHeight(5);
    detail->addDataText(QStringLiteral("valor"), QStringLiteral("VALOR"), 0, 0, 50, 5)->setDisplayFormat(QStringLiteral("0"));
    Band* footer = report.addGroupFooter(group, QStringLiteral("gfNome"));
    footer->setHeight(5);
    footer->addSum(QStringLiteral("soma"), QStringLiteral("VALOR"), 0, 0, 50, 5);

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 4);
    auto namesOn = [&](int page) { return textsOf(doc.page(page), QStringLiteral("nome")); };
    EXPECT_EQ(namesOn(0), QStringList{QStringLiteral("A")});
    EXPECT_EQ(namesOn(1), QStringList{QStringLiteral("B")});
    // 1 + 2 + 3 + 4 = 10: the move to another page neither drops nor repeats a row in the sum.
    EXPECT_EQ(textsOf(doc.page(1), QStringLiteral("soma")), QStringList{QStringLiteral("10,00")});
    EXPECT_NEAR(doc.page(1).find(QStringLiteral("nome"))->rect.top(), 5, 1e-9);
    // C starts its own page and continues on the next; its sum closes it there.
    EXPECT_EQ(namesOn(2), QStringList{QStringLiteral("C")});
    // The header takes 5 of the 80 mm and leaves 75 mm, or 15 rows. The other five go to the next
    // page, where the sum still covers all twenty: 20 * 21 / 2 = 210.
    EXPECT_EQ(textsOf(doc.page(2), QStringLiteral("valor")).size(), 15);
    EXPECT_EQ(textsOf(doc.page(3), QStringLiteral("valor")).size(), 5);
    EXPECT_EQ(textsOf(doc.page(3), QStringLiteral("soma")), QStringList{QStringLiteral("210,00")});
    // The total has to be right on the first page too, although it is known only when the last
    // page has been laid out.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(textsOf(doc.page(p), QStringLiteral("pagina")), QStringList{QStringLiteral("%1 de 4").arg(p + 1)});
}

// Hangs one sub-detail on a group's footer and another on its header, and expects each to print
// once per group and not once per row.
TEST_F(ReportEngineTest, SubDetailsUnderAGroupPrintOncePerGroupAfterTheirBand)
{
    MemoryDataSource data(kSupplierFields, supplierRows());
    MemoryDataSource checks({QStringLiteral("CHEQUE")}, {});
    Report report;
    report.setDataSource(&data);
    Band* group = report.addGroupHeader(QStringLiteral("NOME"), QStringLiteral("ghNome"));
    group->setHeight(5);
    group->addDataText(QStringLiteral("nome"), QStringLiteral("NOME"), 0, 0, 50, 5);
    report.addBand(BandType::Detail, QStringLiteral("detalhe"))->setHeight(5);
    Band* footer = report.addGroupFooter(group, QStringLiteral("gfNome"));
    footer->setHeight(5);
    footer->addSum(QStringLiteral("soma"), QStringLiteral("VALOR"), 0, 0, 50, 5);
    // The receipt's list of checks, read for the supplier whose footer prints.
    footer->beforePrint = [&](Band&, bool&) {
        // While the footer prints, the source still gives the row of the group being closed, so
        // the list is loaded for Acme and not for Beta, which comes next.
        const QString name = data.value(QStringLiteral("NOME")).toString();
        checks.setRows({{name + QStringLiteral("-1")}, {name + QStringLiteral("-2")}});
    };
    // Added before the sub-detail of the header, but printed after it: the band it follows decides
    // the place, not the order of creation.
    Band* list = report.addSubDetail(QStringLiteral("cheques"), footer, &checks);
    list->setHeight(5);
    list->addDataText(QStringLiteral("cheque"), QStringLiteral("CHEQUE"), 0, 0, 50, 5);
    // Has no source of its own, so it prints a single row each time its group header prints.
    Band* note = report.addSubDetail(QStringLiteral("aviso"), group);
    note->setHeight(5);
    note->addLabel(QStringLiteral("conforme"), QStringLiteral("Conforme Cheque(s):"), 0, 0, 50, 5);

    EXPECT_EQ(namedTexts(report.prepare()),
              (QStringList{"nome=Acme", "conforme=Conforme Cheque(s):", "soma=16,50", "cheque=Acme-1", "cheque=Acme-2",
                           "nome=Beta", "conforme=Conforme Cheque(s):", "soma=5,00", "cheque=Beta-1", "cheque=Beta-2"}));
    // Bands that a sub-detail cannot follow are refused when the layout is made.
    Band* pageHeader = report.addBand(BandType::PageHeader, QStringLiteral("cabecalho"));
    EXPECT_THROW(report.addSubDetail(QStringLiteral("x"), pageHeader), EReportError);
    // The header of another sub-detail is refused as a band to follow, just like the page header
    // above.
    EXPECT_THROW(report.addSubDetail(QStringLiteral("y"), report.addSubDetailHeader(list)), EReportError);
}

// The detail has two rows and prints no text, so a sub-detail wrongly tied to the rows would show
// its label twice.
TEST_F(ReportEngineTest, WithoutATitleASubDetailOfNoBandPrintsOnce)
{
    MemoryDataSource data({QStringLiteral("N")}, {{1}, {2}});
    Report report;
    report.setDataSource(&data);
    report.addBand(BandType::Detail, QStringLiteral("detalhe"))->setHeight(5);
    Band* sub = report.addSubDetail(QStringLiteral("final"));
    sub->setHeight(5);
    sub->addLabel(QStringLiteral("fim"), QStringLiteral("Fim"), 0, 0, 50, 5);
    EXPECT_EQ(report.prepare().texts(), QStringList{QStringLiteral("Fim")});
}

// A control follows the report's font until it gets one of its own; the four labels cover
// untouched, read, changed in place and replaced.
TEST_F(ReportEngineTest, AReportFontChangedLaterReachesTheControlsWithoutAFontOfTheirOwn)
{
    Report report;
    Band* title = report.addBand(BandType::Title, QStringLiteral("titulo"));
    title->setHeight(10);
    auto* plain = title->addLabel(QStringLiteral("a"), QStringLiteral("A"), 0, 0, 50, 5);
    auto* read = title->addLabel(QStringLiteral("b"), QStringLiteral("B"), 0, 5, 50, 5);
    auto* bold = title->addLabel(QStringLiteral("c"), QStringLiteral("C"), 50, 0, 50, 5);
    // Writing through font() gives the label its own copy of the font in force now, so it keeps
    // Arial and the bold style when the report's font changes later.
    bold->font().bold = true;
    auto* own = title->addLabel(QStringLiteral("d"), QStringLiteral("D"), 50, 5, 50, 5);
    own->setFont(FontSpec::arial(14));
    EXPECT_EQ(read->font().pointSize, 10);   // reading the font does not make it the control's own

    report.setFont(FontSpec{QStringLiteral("Courier New"), 8});
    EXPECT_EQ(plain->font(), (FontSpec{QStringLiteral("Courier New"), 8}));
    EXPECT_EQ(read->font(), (FontSpec{QStringLiteral("Courier New"), 8}));
    EXPECT_EQ(bold->font().family, QStringLiteral("Arial"));
    EXPECT_TRUE(bold->font().bold);
    EXPECT_EQ(own->font(), FontSpec::arial(14));
    const Document& doc = report.prepare();
    // The fonts must reach the finished items as well, because the page carries its own font for
    // each text.
    EXPECT_EQ(doc.page(0).find(QStringLiteral("a"))->font.family, QStringLiteral("Courier New"));
    EXPECT_EQ(doc.page(0).find(QStringLiteral("d"))->font.pointSize, 14);
}
