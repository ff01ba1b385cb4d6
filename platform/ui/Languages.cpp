/*
 * Keeps a form's texts per language and puts them on its components when the active language
 * changes. The setters fill the tables and list each caption or hint key once in order_; nothing
 * reaches the screen until Translate walks that list, finds the components by name and writes the
 * texts. A new language in the dispatcher emits languageChanged, which makes the connected TsiLang
 * objects translate again. Strings stored by id are not pushed this way: callers fetch them with
 * GetText.
 */
#include "platform/ui/Languages.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

namespace quira::ui {

TsiLangDispatcher::TsiLangDispatcher(QObject* owner, const QString& name)
    : QObject(owner),
      names_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}
{
    setObjectName(name);
    SetClassName(this, QStringLiteral("TsiLangDispatcher"));
    if (owner)
        quira::ui::SetOwner(this, owner);
}

TsiLangDispatcher& TsiLangDispatcher::Main()
{
    // Created on first use and not deleted here, so static destruction at program exit cannot take
    // it from components that still point to it.
    static TsiLangDispatcher* main = new TsiLangDispatcher(nullptr, QStringLiteral("siLangDispatcher_Main"));
    return *main;
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language == active_)
        return;
    // The number must be stored before the signal goes out, because Translate reads
    // ActiveLanguage() again instead of using the signal's argument.
    active_ = language;
    emit languageChanged(language);
}

// ---------------------------------------------------------------------------------------------

TsiLang::TsiLang(QObject* owner, const QString& name, TsiLangDispatcher* dispatcher)
    : QObject(owner), dispatcher_(dispatcher ? dispatcher : &TsiLangDispatcher::Main())
{
    setObjectName(name);
    SetClassName(this, QStringLiteral("TsiLang"));
    if (owner)
        quira::ui::SetOwner(this, owner);
    // With `this` as context object, Qt drops the connection when the component is destroyed.
    connect(dispatcher_.data(), &TsiLangDispatcher::languageChanged, this, [this] { Translate(); });
}

int TsiLang::ActiveLanguage() const
{
    return dispatcher_ ? dispatcher_->ActiveLanguage() : int(langPortuguese);
}

void TsiLang::set(int language, const Key& key, const QString& text)
{
    props_[language].insert(key, text);
    // A key keeps its first position however many languages fill it, so Translate handles each
    // property once per pass.
    if (!order_.contains(key))
        order_.append(key);
}

void TsiLang::SetCaption(int language, const QString& component, const QString& text)
{
    set(language, Key{component, Prop::Caption}, text);
}

void TsiLang::SetHint(int language, const QString& component, const QString& text)
{
    set(language, Key{component, Prop::Hint}, text);
}

void TsiLang::SetString(int language, const QString& id, const QString& text)
{
    strings_[language].insert(id, text);
}

void TsiLang::AddCaptions(const QString& component, const QString& portuguese, const QString& spanish,
                          const QString& english)
{
    SetCaption(langPortuguese, component, portuguese);
    SetCaption(langSpanish, component, spanish);
    SetCaption(langEnglish, component, english);
}

void TsiLang::AddHints(const QString& component, const QString& portuguese, const QString& spanish,
                       const QString& english)
{
    SetHint(langPortuguese, component, portuguese);
    SetHint(langSpanish, component, spanish);
    SetHint(langEnglish, component, english);
}

void TsiLang::AddStrings(const QString& id, const QString& portuguese, const QString& spanish, const QString& english)
{
    SetString(langPortuguese, id, portuguese);
    SetString(langSpanish, id, spanish);
    SetString(langEnglish, id, english);
}

QString TsiLang::GetTextIn(int language, const QString& id) const
{
    auto table = strings_.constFind(language);
    if (table != strings_.constEnd()) {
        auto it = table->constFind(id);
        if (it != table->constEnd())
            return *it;
    }
    // An entry with empty text was already returned above; only a missing one falls back. For
    // language 3 without an entry the call repeats with language 1, where this test ends the
    // recursion.
    if (language != langPortuguese)
        return GetTextIn(langPortuguese, id);
    return {};
}

QString TsiLang::GetText(const QString& id) const
{
    return GetTextIn(ActiveLanguage(), id);
}

QObject* TsiLang::target(const QString& component) const
{
    QObject* owner = parent();
    if (component.isEmpty())
        return owner;
    if (auto* o = dynamic_cast<TComponentOwner*>(owner))
        return o->FindComponent(component);
    return nullptr;
}

QString TsiLang::read(QObject* object, Prop prop) const
{
    if (auto* item = dynamic_cast<TMenuItem*>(object))
        return prop == Prop::Caption ? item->Caption() : item->Hint();
    if (auto* w = qobject_cast<QWidget*>(object))
        if (auto* c = dynamic_cast<TControl*>(w))
            return prop == Prop::Caption ? c->Caption() : c->Hint();
    return {};
}

void TsiLang::write(QObject* object, Prop prop, const QString& text) const
{
    if (auto* item = dynamic_cast<TMenuItem*>(object)) {
        prop == Prop::Caption ? item->SetCaption(text) : item->SetHint(text);
        return;
    }
    if (auto* w = qobject_cast<QWidget*>(object))
        if (auto* c = dynamic_cast<TControl*>(w))
            prop == Prop::Caption ? c->SetCaption(text) : c->SetHint(text);
}

void TsiLang::Translate()
{
    const int language = ActiveLanguage();
    for (const Key& key : order_) {
        QObject* object = target(key.component);
        if (!object)
            continue;
        // The text is saved before the first write, since later passes would read back a
        // translation. If a button has only an English entry, language 3 shows it, and a switch to
        // 1 finds no entry and restores the saved text.
        if (!original_.contains(key))
            original_.insert(key, read(object, key.prop));
        QString text;
        if (auto t = props_.constFind(language); t != props_.constEnd() && t->contains(key))
            text = t->value(key);
        else if (auto p = props_.constFind(int(langPortuguese)); p != props_.constEnd() && p->contains(key))
            text = p->value(key);
        else
            text = original_.value(key);
        write(object, key.prop, text);
    }
}

} // namespace quira::ui
