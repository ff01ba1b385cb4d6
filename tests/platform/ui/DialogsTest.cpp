// The scripted dialogs service: answers in order, records what was shown, reports the rest.

#include "tests/platform/ui/UiTestSupport.h"

namespace quira::ui::test {
namespace {

// Queues scripted answers on a TScopedDialogs, opens dialogs through the ordinary calls, and
// compares what they return with the script and the record of shown boxes. The fixture collects
// script complaints in a list, so a test can assert that a complaint was made as well as that none
// was. Filter conversion and default extensions are plain functions, tested without the fixture.
class DialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SetScriptFailureHandler([this](const QString& m) { failures << m; });
    }
    QStringList failures;
};

TEST_F(DialogsTest, ExpectedMessageIsAnsweredAndRecorded)
{
    TScopedDialogs dialogs;
    // The first answer names no caption; the second does, so its box must be opened with that same
    // caption.
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Deseja excluir registro?"), mrNo)
        .ExpectMessage(mtWarning, QStringLiteral("Empresa Local não cadastrada!"), mrOk, QStringLiteral(".:: Atenção ::."));
    EXPECT_EQ(MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(MessageDlg(QStringLiteral("Empresa Local não cadastrada!"), mtWarning, mbOKOnly, QStringLiteral(".:: Atenção ::.")), mrOk);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // Stops the test here if a box is missing, because the lines below index the list.
    ASSERT_EQ(dialogs->Shown().size(), 2);
    EXPECT_EQ(dialogs->Shown()[1].caption, QStringLiteral(".:: Atenção ::."));
    EXPECT_EQ(dialogs->Shown()[1].type, mtWarning);
    // The answer is recorded as the button's number in text: mrNo gives "7".
    EXPECT_EQ(dialogs->Shown()[0].answer, QStringLiteral("7"));
}

TEST_F(DialogsTest, UnexpectedOrMismatchedDialogsAndUnusedAnswersFail)
{
    {
        // Lives in an inner block because an unused answer is reported only when this object is
        // destroyed.
        TScopedDialogs dialogs;
        // Nothing expected: the box fails the test with its text and answers as if closed.
        EXPECT_EQ(MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNoCancel), mrCancel);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("Dados alterados. Deseja gravar o registro?")));

        // A caption other than the expected one does not match.
        dialogs->ExpectMessage(mtWarning, QStringLiteral("Aviso"), mrOk, QStringLiteral(".:: Atenção ::."));
        // The mismatch still uses up the answer; otherwise it would be reported as unused at the
        // end and make a fifth failure.
        MessageDlg(QStringLiteral("Aviso"), mtWarning, mbOKOnly);
        EXPECT_EQ(failures.size(), 2);

        // An answer that is no button of the box.
        dialogs->ExpectMessage(QStringLiteral("Só OK"), mrYes);
        // mrYes is not in mbOKOnly, so the box reports it and returns mrOk.
        EXPECT_EQ(MessageDlg(QStringLiteral("Só OK"), mtInformation, mbOKOnly), mrOk);
        EXPECT_EQ(failures.size(), 3);

        dialogs->ExpectMessage(QStringLiteral("Nunca mostrada"), mrOk);
    }
    // One failure each for the unexpected box, the wrong caption, the impossible answer and the
    // unused one.
    ASSERT_EQ(failures.size(), 4);
    EXPECT_TRUE(failures[3].contains(QStringLiteral("Nunca mostrada")));
}

TEST_F(DialogsTest, InputFilesPrinterAndClipboard)
{
    TScopedDialogs dialogs;
    TPrintSetup chosen;
    chosen.printer = QStringLiteral("Laser");
    chosen.copies = 2;
    chosen.printRange = prPageNums;
    chosen.fromPage = 2;
    chosen.toPage = 3;
    // Queued in the order the calls below use them. std::nullopt plays a user who cancels:
    // InputBox then returns its default text and OpenFile returns no name.
    dialogs->ExpectInput(QStringLiteral("Senha"), QStringLiteral("1234"))
        .ExpectInput(QStringLiteral("Nome"), std::nullopt)
        .ExpectSaveFile(QStringLiteral("/tmp/saida"))
        .ExpectOpenFile(std::nullopt)
        .ExpectPrinterSetup(chosen);
    EXPECT_EQ(InputBox(QStringLiteral("Caixa"), QStringLiteral("Senha"), QString()), QStringLiteral("1234"));
    EXPECT_EQ(InputBox(QStringLiteral("Caixa"), QStringLiteral("Nome"), QStringLiteral("padrão")), QStringLiteral("padrão"));
    TFileDialogOptions save;
    save.defaultExt = QStringLiteral("xlsx");
    // The scripted name has no extension, so defaultExt is appended.
    EXPECT_EQ(Dialogs().SaveFile(save), std::optional<QString>(QStringLiteral("/tmp/saida.xlsx")));
    EXPECT_EQ(Dialogs().OpenFile({}), std::nullopt);
    TPrintSetup setup;
    ASSERT_TRUE(Dialogs().PrinterSetup(setup));
    EXPECT_EQ(setup.copies, 2);
    EXPECT_EQ(setup.fromPage, 2);
    // The clipboard needs no scripted answer: the failure list is still empty afterwards.
    Dialogs().SetClipboardText(QStringLiteral("****** Mensagem Técnica ******"));
    EXPECT_EQ(Dialogs().ClipboardText(), QStringLiteral("****** Mensagem Técnica ******"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST(DialogsFilters, ClassLibraryFilterBecomesQtFilter)
{
    EXPECT_EQ(QtFileFilter(QStringLiteral("Remessa (*.rem)|*.rem;*.REM|Todos|*.*")),
              QStringLiteral("Remessa (*.rem *.REM);;Todos (*.*)"));
    // An extension already present is kept even when it differs from the default.
    EXPECT_EQ(WithDefaultExt(QStringLiteral("/a/b.txt"), QStringLiteral("REM")), QStringLiteral("/a/b.txt"));
    EXPECT_EQ(WithDefaultExt(QStringLiteral("/a/b"), QStringLiteral("REM")), QStringLiteral("/a/b.REM"));
}

} // namespace
} // namespace quira::ui::test
