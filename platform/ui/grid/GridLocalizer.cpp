/*
 * Supplies the grids' own texts, from a translation file when a localizer is active and from a
 * built-in table otherwise. gridText() turns a text id into its key, asks the one active localizer
 * for it and falls back to the table. A localizer has translations only after a file was loaded,
 * and gridText() consults it only after setActive(true). loadHostTranslation() takes these steps
 * in order: load, choose the language, activate.
 */
#include "platform/ui/grid/GridLocalizer.h"

#include "platform/ui/Classes.h"
#include "platform/ui/grid/GridClasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quira::ui::grid {

namespace {

struct BuiltIn {
    GridTextId id;
    const char* key;
    const char* text;
};

// The texts the grid pack shows when nothing translates them.
constexpr BuiltIn builtInTexts[] = {
    {GridTextId::NoDataInfo, "NoDataInfo", "<No data to display>"},
    {GridTextId::GroupByBoxCaption, "GroupByBoxCaption", "Drag a column header here to group by that column"},
    {GridTextId::DeleteRecordQuestion, "DeleteRecordQuestion", "Delete record?"},
};

const BuiltIn& builtIn(GridTextId id)
{
    for (const auto& entry : builtInTexts)
        if (entry.id == id)
            return entry;
    // An id without a table entry gets the first entry, so the returned reference is valid for any
    // id.
    return builtInTexts[0];
}

// Only one localizer answers at a time: the last one activated.
TcxLocalizer* activeLocalizer = nullptr;

} // namespace

QString gridTextKey(GridTextId id)
{
    return QString::fromLatin1(builtIn(id).key);
}

QString gridText(GridTextId id)
{
    if (activeLocalizer) {
        const QString translated = activeLocalizer->translation(gridTextKey(id));
        // An empty translation counts as none: a line "NoDataInfo=" in the file keeps the built-in
        // text.
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(builtIn(id).text);
}

TcxLocalizer::TcxLocalizer(QObject* owner) : QObject(owner)
{
    registerGridClasses();
    SetClassName(this, QStringLiteral("TcxLocalizer"));
}

TcxLocalizer::~TcxLocalizer()
{
    // gridText() follows this pointer, so it must not outlive the object.
    if (activeLocalizer == this)
        activeLocalizer = nullptr;
}

void TcxLocalizer::loadFromFile(const QString& fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EGridLocalizerError(QStringLiteral("Cannot open file \"%1\": %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EGridLocalizerError(QStringLiteral("Cannot read file \"%1\": %2").arg(shown, file.errorString()));

    // Stateless makes a character cut off at the end of the file an error instead of input held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw EGridLocalizerError(QStringLiteral("File \"%1\" is not UTF-8 text").arg(shown));

    // Everything is collected here and moved into the members only after the last check, so a
    // throw leaves the earlier languages in place.
    std::vector<Section> sections;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // A byte order mark would hide the "[" of the first section, and trimmed() does not remove
        // it.
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // This also drops the "\r" that splitting at "\n" leaves in files with Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        auto fault = [&](const QString& what) {
            return EGridLocalizerError(QStringLiteral("File \"%1\", line %2: %3").arg(shown).arg(n + 1).arg(what));
        };
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                throw fault(QStringLiteral("section name without closing \"]\""));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                throw fault(QStringLiteral("empty language name"));
            for (const auto& s : sections)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    throw fault(QStringLiteral("language \"%1\" listed twice").arg(name));
            sections.push_back(Section{name, {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Catches both a line without "=" (-1) and one with nothing before it (0). Only the first
        // "=" splits, so "A=b=c" gives key "A" and text "b=c".
        if (eq <= 0)
            throw fault(QStringLiteral("expected \"[Language]\" or \"Key=Text\""));
        if (sections.empty())
            throw fault(QStringLiteral("text before the first language"));
        // A key repeated within a section replaces the earlier text.
        sections.back().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    if (sections.empty())
        throw EGridLocalizerError(QStringLiteral("File \"%1\" lists no language").arg(shown));

    sections_ = std::move(sections);
    fileName_ = fileName;
    // Index 0 exists because an empty list was refused above; an index kept from the previous file
    // might not.
    languageIndex_ = 0;
}

QStringList TcxLocalizer::languages() const
{
    QStringList names;
    for (const auto& s : sections_)
        names << s.name;
    return names;
}

QString TcxLocalizer::language() const
{
    return languageIndex_ >= 0 ? sections_[size_t(languageIndex_)].name : QString();
}

void TcxLocalizer::setLanguageIndex(int index)
{
    if (index < 0 || index >= languageCount())
        throw EGridLocalizerError(QStringLiteral("Language index %1 out of range (the file lists %2)")
                                      .arg(index).arg(languageCount()));
    languageIndex_ = index;
}

bool TcxLocalizer::active() const
{
    return activeLocalizer == this;
}

// Deactivating a localizer that is not the active one leaves the active one in place.
void TcxLocalizer::setActive(bool active)
{
    if (active)
        activeLocalizer = this;
    else if (activeLocalizer == this)
        activeLocalizer = nullptr;
}

QString TcxLocalizer::translation(const QString& key) const
{
    if (languageIndex_ < 0)
        return {};
    return sections_[size_t(languageIndex_)].texts.value(key);
}

HostTranslation loadHostTranslation(TcxLocalizer& localizer, const QString& hostFolder,
                                    const std::function<void(const std::exception&)>& report)
{
    const QString path = QDir(hostFolder).filePath(QString::fromLatin1(TranslationFileName));
    if (!QFileInfo::exists(path))
        return HostTranslation::Missing;
    try {
        localizer.loadFromFile(path);
        // Three languages give index 1, a single one gives min(1, 0) = 0; loadFromFile() has made
        // sure there is at least one.
        localizer.setLanguageIndex(std::min(1, localizer.languageCount() - 1));
        localizer.setActive(true);
        return HostTranslation::Loaded;
    } catch (const std::exception& e) {
        if (report)
            report(e);
        return HostTranslation::Failed;
    }
}

} // namespace quira::ui::grid
