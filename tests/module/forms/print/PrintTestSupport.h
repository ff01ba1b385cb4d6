#pragma once
// Helpers of the print-screen tests: the scripted dialogs wired to the test framework, a starter
// that records the programs that would run, and readers of written files by independent tools.

#include "module/foundation/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/KeyInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace quira::test {

inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        PressKey(widget, c.unicode() == u',' ? int(Qt::Key_Comma) : int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

// Unexpected dialogs and unused answers fail the test; forms are freed between tests.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        ui::Application().SetModalDriver({});
        ui::Application().FreeComponents();
        ui::Application().ProcessMessages();
        ui::SetScriptFailureHandler({});
    }
};

// Records the programs the shell helpers would start, and answers with `starts`.
class RecordedStarts {
public:
    explicit RecordedStarts(bool starts = true)
        : previous_(SetIniciaPrograma([this, starts](const QString& program, const QStringList& args) {
              calls.append(QStringList{program} + args);
              return starts;
          }))
    {
    }
    ~RecordedStarts() { SetIniciaPrograma(previous_); }
    RecordedStarts(const RecordedStarts&) = delete;
    RecordedStarts& operator=(const RecordedStarts&) = delete;

    QList<QStringList> calls;

private:
    TIniciaPrograma previous_;
};

inline bool haveTool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

inline QString toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One member of an xlsx (a zip) as text.
inline QString unzipMember(const QString& zip, const QString& member)
{
    return toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
}

// A spreadsheet read back: the cell XML of sheet 1 and the shared strings.
struct SheetXml {
    QString sheet;
    QStringList shared;
    QString workbook;

    explicit SheetXml(const QString& path)
        : sheet(unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"))),
          workbook(unzipMember(path, QStringLiteral("xl/workbook.xml")))
    {
        const QString strings = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
        const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
        for (auto it = si.globalMatch(strings); it.hasNext();)
            shared << it.next().captured(1);
    }
    QString cell(const QString& ref) const
    {
        const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref));
        return re.match(sheet).captured(0);
    }
    bool isText(const QString& ref) const { return cell(ref).contains(QStringLiteral("t=\"s\"")); }
    // The shared string of a text cell, or the number of a number cell.
    QString value(const QString& ref) const
    {
        const QString v = QRegularExpression(QStringLiteral("<v>([^<]*)</v>")).match(cell(ref)).captured(1);
        return isText(ref) ? shared.value(v.toInt()) : v;
    }
    // Width of a column (1-based), or a negative number when the sheet sets none.
    double width(int column) const
    {
        const QRegularExpression re(QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"([0-9.]+)\"").arg(column));
        const auto m = re.match(sheet);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
};

} // namespace quira::test
