#pragma once
// A statement kept as a list of lines, as queries and update statements hold their SQL. Every
// change tells the owner (a query closes and re-reads its parameters).

#include <QString>
#include <QStringList>
#include <functional>

namespace quira::db {

class SqlStrings {
public:
    SqlStrings() = default;
    explicit SqlStrings(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
    SqlStrings(const SqlStrings&) = delete;
    SqlStrings& operator=(const SqlStrings&) = delete;

    int Count() const { return int(lines_.size()); }
    bool IsEmpty() const { return lines_.isEmpty(); }
    const QString& Strings(int index) const { return lines_.at(index); }
    const QString& operator[](int index) const { return lines_.at(index); }
    void SetStrings(int index, const QString& line);       // replaces one line
    int Add(const QString& line);                           // a text with line breaks adds several lines
    void AddStrings(const QStringList& lines);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    // The whole text: lines joined by line breaks (each line followed by one, as the class
    // library does). Setting it splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);
    void Assign(const QStringList& lines);
    const QStringList& Lines() const { return lines_; }
    int IndexOf(const QString& line) const { return int(lines_.indexOf(line)); }

    // Several changes announced as one.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void changed();
    QStringList lines_;
    std::function<void()> onChange_;
    int updating_ = 0;
    bool dirty_ = false;
};

} // namespace quira::db
