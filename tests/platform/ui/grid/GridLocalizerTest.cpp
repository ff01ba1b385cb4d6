/*
 * Puts a translation file into a temporary host folder, loads it into a TcxLocalizer, and checks
 * the outcome, the errors reported and the texts that gridText then returns. gridText takes no
 * localizer, so it shows what the active one puts into effect for the grid as a whole; each test
 * keeps its localizer as a local variable. Loading through loadHostTranslation turns a fault into
 * a result and a report, while loading through the localizer itself throws.
 */
#include "platform/ui/grid/GridLocalizer.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quira::ui::grid;

namespace {

// A host folder holding `fixture` under the name the host uses (or nothing).
QString hostFolderWith(const QString& fixture)
{
    // An empty name leaves the new folder empty, which is how the missing-file case is set up. The
    // copy is checked with EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    const QString dir = quira::test::makeTempDir();
    if (!fixture.isEmpty()) {
        EXPECT_TRUE(QFile::copy(quira::test::dataFile(QStringLiteral("grid/") + fixture),
                                QDir(dir).filePath(QString::fromLatin1(TranslationFileName))));
    }
    return dir;
}

struct Reports {
    QStringList messages;
    // The returned function holds a pointer to this object, so the Reports must outlive the load
    // that calls it.
    std::function<void(const std::exception&)> sink()
    {
        return [this](const std::exception& e) { messages << QString::fromUtf8(e.what()); };
    }
};

} // namespace

TEST(GridLocalizer, OneLanguageFileMakesThatLanguageActive)
{
    TcxLocalizer localizer;
    Reports reports;
    EXPECT_EQ(loadHostTranslation(localizer, hostFolderWith(QStringLiteral("one_language.ini")), reports.sink()),
              HostTranslation::Loaded);
    EXPECT_TRUE(reports.messages.isEmpty());
    EXPECT_TRUE(localizer.active());
    EXPECT_EQ(localizer.language(), QStringLiteral("Portuguese"));
    EXPECT_EQ(gridText(GridTextId::NoDataInfo), QStringLiteral("<Sem dados para exibir>"));
    EXPECT_EQ(gridText(GridTextId::DeleteRecordQuestion), QStringLiteral("Excluir o registro?"));
}

TEST(GridLocalizer, SecondLanguageOfTheFileIsActiveAndMissingKeysKeepBuiltInTexts)
{
    TcxLocalizer localizer;
    Reports reports;
    ASSERT_EQ(loadHostTranslation(localizer, hostFolderWith(QStringLiteral("three_languages.ini")), reports.sink()),
              HostTranslation::Loaded);
    EXPECT_EQ(localizer.languages(),
              (QStringList{QStringLiteral("English"), QStringLiteral("Portuguese"), QStringLiteral("Spanish")}));
    // Indexes follow the order of the list above, from 0: English 0, Portuguese 1, Spanish 2.
    EXPECT_EQ(localizer.languageIndex(), 1);
    EXPECT_EQ(gridText(GridTextId::NoDataInfo), QStringLiteral("<Sem dados para exibir>"));
    // Portuguese is active, yet this text is English: a key absent from the active language falls
    // back by itself, without affecting the keys that are present.
    EXPECT_EQ(gridText(GridTextId::DeleteRecordQuestion), QStringLiteral("Delete record?"));

    localizer.setActive(false);
    EXPECT_EQ(gridText(GridTextId::NoDataInfo), QStringLiteral("<No data to display>"));
}

TEST(GridLocalizer, MissingFileIsNoErrorAndKeepsBuiltInTexts)
{
    TcxLocalizer localizer;
    Reports reports;
    EXPECT_EQ(loadHostTranslation(localizer, hostFolderWith({}), reports.sink()), HostTranslation::Missing);
    EXPECT_TRUE(reports.messages.isEmpty());
    EXPECT_FALSE(localizer.active());
    EXPECT_EQ(gridText(GridTextId::NoDataInfo), QStringLiteral("<No data to display>"));
}

TEST(GridLocalizer, FaultyFileIsReportedAndLoadingGoesOnWithBuiltInTexts)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* expected;
    };
    const Case cases[] = {
        {"no equals sign", QByteArray("[Portuguese]\nNoDataInfo=<Sem dados>\nthis line has no equals sign\n"), "line 3"},
        {"text before a language", QByteArray("NoDataInfo=<Sem dados>\n[Portuguese]\n"), "line 1"},
        {"no language", QByteArray("; only a comment\n"), "lists no language"},
        {"not UTF-8", QByteArray("[Portugu\xeas]\n"), "not UTF-8"},
        {"language twice", QByteArray("[Portuguese]\n[portuguese]\n"), "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = quira::test::makeTempDir();
        QFile file(QDir(dir).filePath(QString::fromLatin1(TranslationFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing writes out the buffered bytes before the loader opens the file by its path.
        file.close();

        TcxLocalizer localizer;
        Reports reports;
        EXPECT_EQ(loadHostTranslation(localizer, dir, reports.sink()), HostTranslation::Failed);
        // Exactly one report per faulty file; the check must stop the test here, because the next
        // lines read the first message.
        ASSERT_EQ(reports.messages.size(), 1);
        EXPECT_TRUE(reports.messages[0].contains(QString::fromLatin1(c.expected))) << reports.messages[0].toStdString();
        EXPECT_TRUE(reports.messages[0].contains(QString::fromLatin1(TranslationFileName)));
        EXPECT_FALSE(localizer.active());
        // In the first case a valid NoDataInfo precedes the fault, so this also shows that a
        // partly read file leaves nothing in effect.
        EXPECT_EQ(gridText(GridTextId::NoDataInfo), QStringLiteral("<No data to display>"));
    }
}

TEST(GridLocalizer, FailedReloadKeepsTheLanguagesLoadedBefore)
{
    TcxLocalizer localizer;
    localizer.loadFromFile(quira::test::dataFile(QStringLiteral("grid/three_languages.ini")));
    EXPECT_THROW(localizer.loadFromFile(quira::test::dataFile(QStringLiteral("grid/broken.ini"))), EGridLocalizerError);
    EXPECT_EQ(localizer.languageCount(), 3);
    // With three languages the valid indexes are 0 to 2, so 3 is the first one refused.
    EXPECT_THROW(localizer.setLanguageIndex(3), EGridLocalizerError);
}
