/*
 * Drives the print preview from inside its modal loop, with reports of a known page count. A modal
 * driver is installed first; Execute then shows the form, the driver presses keys and reads the
 * viewer, and closing the form lets Execute return. The tests cover moving by page and scroll
 * position, the zoom list, printing, and how the page number box treats numbers that are not whole
 * or out of range.
 */
#include "module/forms/U_Preview.h"
#include "tests/module/forms/print/PrintTestSupport.h"

#include <memory>

using namespace quira;
using namespace quira::ui;
using quira::test::PressKey;

namespace {

class Preview : public quira::test::ScreenTest {};

// A report of `pages` pages: one detail row per page.
std::unique_ptr<report::Report> reportOfPages(int pages, report::MemoryDataSource& rows)
{
    auto r = std::make_unique<report::Report>();
    rows.setFields({QStringLiteral("N")});
    for (int i = 1; i <= pages; ++i)
        rows.addRow({i});
    // The report gets a pointer to the caller's rows, so the rows must outlive it. The tests
    // declare them before the report for that reason.
    r->setDataSource(&rows);
    report::Band* detail = r->addBand(report::BandType::Detail, QStringLiteral("Detalhe"));
    // Tall enough that a second row does not fit on the same page. With a low band the rows would
    // share a page and the page counts below would be wrong.
    detail->setHeight(270);
    detail->addDataText(QStringLiteral("Numero"), QStringLiteral("N"), 0, 0, 50, 10);
    return r;
}

} // namespace

TEST_F(Preview, PagingKeysOfThePageNumberField)
{
    report::MemoryDataSource rows;
    auto r = reportOfPages(3, rows);
    // The checks sit in a callback. Without this flag the test would pass even if the form were
    // never shown.
    bool ran = false;
    Application().SetModalDriver([&](TForm& form) {
        // The cast is unchecked: it relies on the preview being the modal form that Execute opens.
        auto& preview = static_cast<TF_Preview&>(form);
        TppViewer* v = preview.ppViewer1;
        TNumEdit* page = preview.NumEdit1;
        EXPECT_EQ(form.Caption(), QStringLiteral("Visualização"));
        EXPECT_EQ(v->pageCount(), 3);
        EXPECT_EQ(preview.AdrockComboBox1->ItemIndex(), 0);
        EXPECT_EQ(preview.L_Status->Caption(), QStringLiteral("Página 1 de 3"));
        preview.Irparapgina1->Click();
        EXPECT_EQ(form.ActiveControl(), page);
        EXPECT_TRUE(preview.Executed);
        // A failed ASSERT leaves just this callback, not the test; the flag then stays false and
        // the last check fails too.
        ASSERT_GT(v->verticalRange(), v->clientHeight()) << "the page must be taller than the view";
        // The greatest scroll position. The paging keys change the page at 0 or here, and scroll
        // inside the page elsewhere.
        const int bottom = v->verticalRange() - v->clientHeight();

        PressKey(page, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(v->currentPage(), 3);
        EXPECT_DOUBLE_EQ(page->Value(), 3);
        PressKey(page, Qt::Key_PageUp);   // at the top of page 3: the bottom of page 2
        EXPECT_EQ(v->currentPage(), 2);
        EXPECT_EQ(v->verticalPosition(), bottom);
        PressKey(page, Qt::Key_PageDown);   // at the bottom of page 2: the top of page 3
        EXPECT_EQ(v->currentPage(), 3);
        EXPECT_EQ(v->verticalPosition(), 0);
        PressKey(page, Qt::Key_PageDown);   // not at the bottom: ten steps down
        // Ten steps may be more than the page has left, so the move stops at the bottom.
        EXPECT_EQ(v->verticalPosition(), std::min(bottom, 10 * v->scrollIncrement()));
        PressKey(page, Qt::Key_Home);       // Home alone: top of the same page
        EXPECT_EQ(v->currentPage(), 3);
        EXPECT_EQ(v->verticalPosition(), 0);
        PressKey(page, Qt::Key_Down);
        EXPECT_EQ(v->verticalPosition(), v->scrollIncrement());
        PressKey(page, Qt::Key_End);        // End alone: bottom of the same page
        EXPECT_EQ(v->verticalPosition(), bottom);
        PressKey(page, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v->currentPage(), 1);
        PressKey(page, Qt::Key_PageUp);     // top of the first page: nowhere to go
        EXPECT_EQ(v->currentPage(), 1);

        // Selecting first makes the 2 replace the current number instead of being added to it.
        page->SelectAll();
        test::TypeText(page, QStringLiteral("2"));
        PressKey(page, Qt::Key_Return);     // Enter goes to the typed page
        EXPECT_EQ(v->currentPage(), 2);
        EXPECT_EQ(preview.L_Status->Caption(), QStringLiteral("Página 2 de 3"));

        preview.AdrockComboBox1->SetItemIndex(2);   // "Tamanho Normal"
        // The handler is called directly with the list as sender, so the zoom is applied before
        // the next line reads it.
        preview.AdrockComboBox1Change(preview.AdrockComboBox1);
        const double normal = v->zoomPercentage();
        preview.AdrockComboBox1->SetItemIndex(7);   // "100%"
        preview.AdrockComboBox1Change(preview.AdrockComboBox1);
        EXPECT_DOUBLE_EQ(v->zoomPercentage(), normal);
        EXPECT_DOUBLE_EQ(normal, 100);
        preview.AdrockComboBox1->SetItemIndex(3);   // "10%"
        preview.AdrockComboBox1Change(preview.AdrockComboBox1);
        EXPECT_DOUBLE_EQ(v->zoomPercentage(), 10);
        // The page box must keep the focus after a zoom change, because it is the control that
        // receives the paging keys.
        EXPECT_EQ(form.ActiveControl(), page);

        int printed = 0;
        // Receives the document so that Ctrl+P can be checked by its page count. It captures a
        // local variable and is good only while this callback runs.
        v->printHandler = [&](const report::Document& d) { printed = d.pageCount(); };
        PressKey(page, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printed, 3);
        // Escape hides the form and so ends the modal run; Execute can then return.
        PressKey(page, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        ran = true;
    });
    auto* preview = TForm::Create<TF_Preview>(&Application());
    preview->Execute(*r);
    preview->Free();
    EXPECT_TRUE(ran);
}

TEST_F(Preview, APageNumberThatIsNotWholeIsAConversionError)
{
    report::MemoryDataSource rows;
    auto r = reportOfPages(2, rows);
    Application().SetModalDriver([&](TForm& form) {
        auto& preview = static_cast<TF_Preview&>(form);
        // Lets the box hold 1,5; with no decimals the fraction would not survive and the
        // conversion would succeed.
        preview.NumEdit1->SetDecimals(1);
        preview.NumEdit1->SetValue(1.5);
        // The handler is called directly so that the exception reaches this check. The viewer
        // stays on page 1.
        EXPECT_THROW(preview.NumEdit1Exit(preview.NumEdit1), EConvertError);
        EXPECT_EQ(preview.ppViewer1->currentPage(), 1);
        // Beyond the last page: the last one, and the box says its number, also when the
        // viewer is already there; before the first: the first.
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass moves the viewer from 1 to 2. In the second it is already on 2, and
            // the box must still change from 9 to 2.
            preview.NumEdit1->SetValue(9);
            preview.NumEdit1Exit(preview.NumEdit1);
            EXPECT_EQ(preview.ppViewer1->currentPage(), 2);
            EXPECT_EQ(preview.NumEdit1->Value(), 2);
        }
        preview.NumEdit1->SetValue(1);
        preview.NumEdit1Exit(preview.NumEdit1);
        // The viewer is already on page 1 here, so this also checks that the box is corrected
        // without a page change.
        preview.NumEdit1->SetValue(0);
        preview.NumEdit1Exit(preview.NumEdit1);
        EXPECT_EQ(preview.ppViewer1->currentPage(), 1);
        EXPECT_EQ(preview.NumEdit1->Value(), 1);
        preview.B_Sair->Click();
    });
    auto* preview = TForm::Create<TF_Preview>(&Application());
    preview->Execute(*r);
    preview->Free();
}
