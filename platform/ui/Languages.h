#pragma once
// The interface languages: 1 Portuguese, 2 Spanish, 3 English. One dispatcher holds the active
// language; each form that carries translations owns a translation component (TsiLang) with
// the form's string tables per language (captions and hints of its components, the form's
// caption, its IDS_n texts). Changing the dispatcher's language updates every open form.
//
// A language number outside 1 to 3 is kept as given; texts that the tables do not hold for the
// active language are shown in Portuguese (language 1), and a component or text with no table
// entry at all keeps the text it was created with.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace quira::ui {

enum TLanguage : int { langPortuguese = 1, langSpanish = 2, langEnglish = 3 };

class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* owner = nullptr, const QString& name = {});

    // The dispatcher the module's forms follow unless they are given another one.
    static TsiLangDispatcher& Main();

    int ActiveLanguage() const { return active_; }
    void SetActiveLanguage(int language);
    // "Portuguese", "Spanish", "English".
    const QStringList& LangNames() const { return names_; }

signals:
    void languageChanged(int language);

private:
    int active_ = langPortuguese;
    QStringList names_;
};

class TsiLang : public QObject {
public:
    // A translation component owned by `owner` (normally a form), following `dispatcher`
    // (the main dispatcher when null).
    explicit TsiLang(QObject* owner, const QString& name = {}, TsiLangDispatcher* dispatcher = nullptr);

    TsiLangDispatcher* Dispatcher() const { return dispatcher_; }
    int ActiveLanguage() const;

    // Texts per language. `component` is the component's name; an empty name is the owner
    // itself (its caption is the form's title).
    void SetCaption(int language, const QString& component, const QString& text);
    void SetHint(int language, const QString& component, const QString& text);
    void SetString(int language, const QString& id, const QString& text);
    // A row of the table: the three languages at once.
    void AddCaptions(const QString& component, const QString& portuguese, const QString& spanish, const QString& english);
    void AddHints(const QString& component, const QString& portuguese, const QString& spanish, const QString& english);
    void AddStrings(const QString& id, const QString& portuguese, const QString& spanish, const QString& english);

    // The text of an IDS_n string in the active language (Portuguese when that language has
    // none; empty when the id is unknown).
    QString GetText(const QString& id) const;
    QString GetTextIn(int language, const QString& id) const;

    // Puts the active language's captions and hints on the owner's components. The form calls
    // it when its creation completes; the dispatcher's changes call it again.
    void Translate();

private:
    enum class Prop { Caption, Hint };
    struct Key {
        QString component;
        Prop prop;
        friend bool operator==(const Key& a, const Key& b) { return a.component == b.component && a.prop == b.prop; }
        friend size_t qHash(const Key& k, size_t seed = 0) { return ::qHash(k.component, seed) ^ size_t(k.prop); }
    };
    void set(int language, const Key& key, const QString& text);
    QObject* target(const QString& component) const;
    QString read(QObject* object, Prop prop) const;
    void write(QObject* object, Prop prop, const QString& text) const;

    QPointer<TsiLangDispatcher> dispatcher_;
    QHash<int, QHash<Key, QString>> props_;
    QHash<int, QHash<QString, QString>> strings_;
    QHash<Key, QString> original_;
    QList<Key> order_;
};

} // namespace quira::ui
