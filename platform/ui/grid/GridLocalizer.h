#pragma once
// The grids' own texts (the empty-grid notice, the group-by box caption, the delete question) and
// the localizer that replaces them from a translation file.
//
// The translation file is an INI text in UTF-8: one section per language, in the order the file
// lists them, each holding "Key=Text" lines with the keys of GridTextId below; lines starting
// with ";" or "#" are comments. Example:
//
//   [English]
//   NoDataInfo=<No data to display>
//   [Portuguese]
//   NoDataInfo=<Sem dados para exibir>
//
// A key the active language lacks keeps the built-in text.

#include "platform/base/Errors.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quira::ui::grid {

enum class GridTextId {
    NoDataInfo,             // painted in an empty grid
    GroupByBoxCaption,      // the strip above the headers when the group-by box is shown
    DeleteRecordQuestion,   // asked before Ctrl+Delete removes the focused row
};

// The key of a text in the translation file ("NoDataInfo", ...).
QString gridTextKey(GridTextId id);
// The text the grids show now: the active localizer's translation, else the built-in text.
QString gridText(GridTextId id);

// The file name the host keeps next to its executable.
inline constexpr const char* TranslationFileName = "traducaodevexpress.ini";

// A translation file that cannot be read or does not follow the format; the message names the
// file and, for a format fault, the line.
class EGridLocalizerError : public quira::Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EGridLocalizerError"); }
};

class TcxLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* owner = nullptr);
    ~TcxLocalizer() override;

    // Reads the file; on failure the localizer keeps what it held before and throws
    // EGridLocalizerError. A file that lists no language is a failure too.
    void loadFromFile(const QString& fileName);
    QString fileName() const { return fileName_; }

    QStringList languages() const;   // section names in file order
    int languageCount() const { return int(sections_.size()); }
    int languageIndex() const { return languageIndex_; }   // -1 when nothing loaded
    QString language() const;
    void setLanguageIndex(int index);   // out of range: EGridLocalizerError

    // While active, gridText() answers from this localizer's current language.
    bool active() const;
    void setActive(bool active);

    // The translation of one key in the current language, empty when it has none.
    QString translation(const QString& key) const;

private:
    struct Section {
        QString name;
        QHash<QString, QString> texts;
    };
    QString fileName_;
    std::vector<Section> sections_;
    int languageIndex_ = -1;
};

enum class HostTranslation { Missing, Loaded, Failed };

// What the shared data module does at load: the translation file in the host program's folder is
// loaded into `localizer`, the language at index 1 of the file becomes current (the last one when
// the file lists fewer) and the localizer is activated. A missing file is no error and changes
// nothing; a file that fails to load is handed to `report` (the application's exception display)
// and the grids keep their built-in texts.
HostTranslation loadHostTranslation(TcxLocalizer& localizer, const QString& hostFolder,
                                    const std::function<void(const std::exception&)>& report);

} // namespace quira::ui::grid
