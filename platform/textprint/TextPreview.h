#pragma once
// Preview of dot-matrix pages as plain text, one page at a time, in a fixed-pitch font.

#include "platform/textprint/TextDocument.h"

#include <QWidget>

class QPlainTextEdit;
class QLabel;
class QToolButton;

namespace quira::textprint {

class TextPreview : public QWidget {
    Q_OBJECT
public:
    explicit TextPreview(QWidget* parent = nullptr);

    void setDocument(const TextDocument& document);
    int currentPage() const { return page_; }   // 1-based; 0 without pages
    int pageCount() const { return document_.pageCount(); }
    void goToPage(int page);
    QString pageText() const;   // what is shown now
    QString statusText() const;

private:
    void refresh();

    TextDocument document_;
    int page_ = 0;
    QPlainTextEdit* text_;
    QLabel* status_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace quira::textprint
