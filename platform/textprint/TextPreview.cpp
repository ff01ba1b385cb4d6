/*
 * Shows a text document one page at a time in a read-only box, with buttons to move between pages.
 * setDocument keeps a copy and starts at its first page, the buttons call goToPage, and both
 * finish in refresh, which rewrites the text and the status from page_.
 */
#include "platform/textprint/TextPreview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace quira::textprint {

TextPreview::TextPreview(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("|<"), QStringLiteral("Primeira página"));
    prior_ = button(QStringLiteral("<"), QStringLiteral("Página anterior"));
    next_ = button(QStringLiteral(">"), QStringLiteral("Próxima página"));
    last_ = button(QStringLiteral(">|"), QStringLiteral("Última página"));
    status_ = new QLabel(this);
    bar->addWidget(status_);
    bar->addStretch();
    layout->addLayout(bar);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // Wrapping would split a long form line over two rows and upset the page's layout.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Liberation Mono"));
    // Lets Qt fall back to another fixed-pitch font when the named one is missing, since columns
    // line up only with equal widths.
    mono.setStyleHint(QFont::Monospace);
    text_->setFont(mono);
    layout->addWidget(text_);
    connect(first_, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(prior_, &QToolButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { goToPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
}

void TextPreview::setDocument(const TextDocument& document)
{
    document_ = document;
    page_ = document_.pageCount() > 0 ? 1 : 0;
    refresh();
}

void TextPreview::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    // Clamping lets the buttons ask for a page past either end: on page 1, "<" asks for 0 and
    // stays at 1. It needs at least one page, hence the early return.
    page_ = std::clamp(page, 1, pageCount());
    refresh();
}

QString TextPreview::pageText() const
{
    return text_->toPlainText();
}

QString TextPreview::statusText() const
{
    return pageCount() == 0 ? QStringLiteral("Nenhuma página") : QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
}

void TextPreview::refresh()
{
    // page_ counts from 1 and pageLines from 0.
    text_->setPlainText(page_ > 0 ? document_.pageLines(page_ - 1).join(u'\n') : QString());
    status_->setText(statusText());
}

} // namespace quira::textprint
