// The layout run of a report: walks the rows, prints the bands in order and breaks pages.

#include "platform/report/ReportEngine.h"

#include "platform/base/Clock.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TextMeasure.h"

#include <cmath>

namespace quira::report {

namespace {
constexpr double kEpsilon = 1e-6;
}

class ReportEngine {
public:
    explicit ReportEngine(Report& report) : r_(report) {}

    Document run()
    {
        ensureFonts();
        now_ = Clock::now();
        if (r_.beforePrint)
            r_.beforePrint(r_);
        collectAggregates();

        ReportDataSource* ds = r_.dataSource();
        if (ds) {
            ds->open();
            ds->first();
        }
        doc_.title = r_.title();
        if (ds && ds->eof() && !r_.printIfEmpty())
            return doc_;

        pageSize_ = r_.pageSizeMm();
        margins_ = r_.marginsMm();
        startPage();   // the title prints within the first page's head
        printSubDetailsOf(r_.band(BandType::Title));

        Band* detail = r_.band(BandType::Detail);
        if (ds) {
            QList<Band*> groups;
            for (const auto& b : r_.bands()) {
                if (b->type() == BandType::GroupHeader)
                    groups << b.get();
            }
            QVariantList last(groups.size());
            bool firstRow = true;
            while (!ds->eof()) {
                int changed = -1;
                for (int i = 0; i < groups.size(); ++i) {
                    if (firstRow || ds->value(groups[i]->groupField()) != last[i]) {
                        changed = i;
                        break;
                    }
                }
                if (changed >= 0) {
                    if (!firstRow) {
                        for (int i = int(groups.size()) - 1; i >= changed; --i)
                            printBand(groups[i]->groupFooter());
                    }
                    for (int i = changed; i < groups.size(); ++i) {
                        last[i] = ds->value(groups[i]->groupField());
                        printBand(groups[i]);
                    }
                }
                firstRow = false;
                const bool printed = detail ? printBand(detail) : true;
                if (printed || !detail || !detail->isEnabled())
                    accumulate(ds);
                if (detail)
                    printSubDetailsOf(detail);
                ds->next();
            }
            if (!firstRow) {
                for (int i = int(groups.size()) - 1; i >= 0; --i)
                    printBand(groups[i]->groupFooter());
            }
        } else {
            printBand(detail);
            if (detail)
                printSubDetailsOf(detail);
        }
        printSubDetailsOf(nullptr);
        printBand(r_.band(BandType::Summary));
        finishPage();
        resolvePageCounts();
        return doc_;
    }

private:
    struct Deferred {
        int page;
        qsizetype item;
        const SystemData* control;
        LayoutContext ctx;
        QPointF origin;
        double bandHeight;
    };

    LayoutContext contextFor(const Band* band) const
    {
        LayoutContext ctx;
        ctx.report = &r_;
        ctx.band = band;
        ctx.source = band->contextSource();
        ctx.pageNumber = pageNumber_;
        ctx.printTime = now_;
        return ctx;
    }

    double bandHeight(const Band* band, const LayoutContext& ctx) const
    {
        double h = band->heightMm();
        for (const auto& c : band->controls_) {
            if (c->isEnabled())
                h = std::max(h, c->boundsMm().top() + c->neededHeightMm(ctx));
        }
        return h;
    }

    double footerHeight() const
    {
        const Band* footer = r_.band(BandType::PageFooter);
        return footer && footer->isEnabled() ? footer->heightMm() : 0.0;
    }

    void startPage()
    {
        Page page;
        page.sizeMm = pageSize_;
        doc_.pages.append(page);
        ++pageNumber_;
        y_ = margins_.top();
        limit_ = pageSize_.height() - margins_.bottom() - footerHeight();
        inPageFrame_ = true;
        printBand(r_.band(BandType::PageHeader));
        // On the first page the title comes between the page header and the column header.
        bool titlePrinted = false;
        if (pageNumber_ == 1)
            titlePrinted = printBand(r_.band(BandType::Title));
        printBand(r_.band(BandType::ColumnHeader));
        inPageFrame_ = false;
        pageHasContent_ = titlePrinted;
    }

    void finishPage()
    {
        Band* footer = r_.band(BandType::PageFooter);
        if (!footer || !footer->isEnabled())
            return;
        bool print = true;
        if (footer->beforePrint)
            footer->beforePrint(*footer, print);
        if (print) {
            const LayoutContext ctx = contextFor(footer);
            const double h = bandHeight(footer, ctx);
            layout(footer, ctx, pageSize_.height() - margins_.bottom() - h, h);
            afterLayout(footer);
        }
        if (footer->afterPrint)
            footer->afterPrint(*footer, print);
    }

    // Returns whether the band was printed.
    bool printBand(Band* band)
    {
        if (!band || !band->isEnabled())
            return false;
        bool print = true;
        if (band->beforePrint)
            band->beforePrint(*band, print);
        if (!print) {
            if (band->afterPrint)
                band->afterPrint(*band, false);
            return false;
        }
        LayoutContext ctx = contextFor(band);
        double h = bandHeight(band, ctx);
        if (!inPageFrame_ && y_ + h > limit_ + kEpsilon && pageHasContent_) {
            // A band that does not fit goes whole to the next page.
            finishPage();
            startPage();
            ctx = contextFor(band);
            h = bandHeight(band, ctx);
        }
        if (!inPageFrame_ && y_ + h > limit_ + kEpsilon) {
            layoutAcrossPages(band, ctx, h);
        } else {
            layout(band, ctx, y_, h);
            y_ += h;
        }
        if (!inPageFrame_)
            pageHasContent_ = true;
        afterLayout(band);
        if (band->afterPrint)
            band->afterPrint(*band, true);
        return true;
    }

    void layout(const Band* band, const LayoutContext& ctx, double top, double height)
    {
        Page& page = doc_.pages.last();
        const QPointF origin(margins_.left(), top);
        const double width = r_.bandWidthMm();
        const Frame& f = band->frame_;
        auto frameLine = [&](QPointF a, QPointF b) {
            PageItem item;
            item.kind = PageItem::Kind::Line;
            item.band = band->name();
            item.pen = f.pen;
            item.rect = QRectF(a, b);
            page.items.append(item);
        };
        if (f.top)
            frameLine(origin, origin + QPointF(width, 0));
        if (f.bottom)
            frameLine(origin + QPointF(0, height), origin + QPointF(width, height));
        if (f.left)
            frameLine(origin, origin + QPointF(0, height));
        if (f.right)
            frameLine(origin + QPointF(width, 0), origin + QPointF(width, height));

        for (const auto& c : band->controls_) {
            if (!c->isEnabled())
                continue;
            const qsizetype before = page.items.size();
            c->produce(ctx, origin, height, page.items);
            if (auto* sys = dynamic_cast<const SystemData*>(c.get())) {
                if ((sys->kind() == SystemData::Kind::PageCount || sys->kind() == SystemData::Kind::PageNumberOfCount)
                    && page.items.size() > before)
                    deferred_.append({int(doc_.pages.size()) - 1, before, sys, ctx, origin, height});
            }
        }
    }

    // A band taller than a whole page (a memo that grew with a long text): what fits is laid out
    // down to the page footer and the lines of text below it continue at the top of the next
    // pages, so that no line is lost under the footer or off the paper.
    void layoutAcrossPages(const Band* band, const LayoutContext& ctx, double height)
    {
        const qsizetype first = doc_.pages.last().items.size();
        layout(band, ctx, y_, std::min(height, limit_ - y_));
        QList<PageItem> carried = cutAtFoot(doc_.pages.last(), first, limit_);
        y_ = limit_;
        while (!carried.isEmpty()) {
            finishPage();
            startPage();
            for (PageItem& item : carried)
                item.rect.translate(0, y_);
            Page& page = doc_.pages.last();
            const qsizetype start = page.items.size();
            double bottom = y_;
            for (const PageItem& item : carried) {
                page.items.append(item);
                bottom = std::max(bottom, item.rect.bottom());
            }
            carried = cutAtFoot(page, start, limit_);
            y_ = std::min(bottom, limit_);
            pageHasContent_ = true;
        }
    }

    // Cuts the text items of page.items[first...] at the foot `limit`: each keeps the lines that
    // fit (at least one when it starts at the top of the content, so that a page always makes
    // progress) and the rest is returned, with tops relative to the foot.
    QList<PageItem> cutAtFoot(Page& page, qsizetype first, double limit)
    {
        QList<PageItem> rest;
        for (qsizetype i = first; i < page.items.size(); ++i) {
            PageItem& item = page.items[i];
            if (item.kind != PageItem::Kind::Text || item.lines.isEmpty())
                continue;
            const double lineHeight = TextMeasure::lineHeight(item.font);
            if (item.rect.top() + item.lines.size() * lineHeight <= limit + kEpsilon)
                continue;
            qsizetype fit = std::max<qsizetype>(0, qsizetype(std::floor((limit - item.rect.top()) / lineHeight + kEpsilon)));
            if (fit == 0 && item.rect.top() <= y_ + kEpsilon)
                fit = 1;
            fit = std::min(fit, item.lines.size());
            if (fit == item.lines.size())
                continue;
            PageItem more = item;
            more.lines = item.lines.mid(fit);
            more.rect = QRectF(item.rect.left(), std::max(0.0, item.rect.top() - limit), item.rect.width(),
                               more.lines.size() * lineHeight);
            rest.append(more);
            item.lines = item.lines.mid(0, fit);
            item.rect.setHeight(fit * lineHeight);
            if (fit == 0) {
                item.background = QColor();
                item.frame = Frame();
            }
        }
        return rest;
    }

    void afterLayout(const Band* band)
    {
        for (const auto& c : band->controls_) {
            if (auto* agg = dynamic_cast<AggregateText*>(c.get()); agg && agg->resetAfterPrint())
                agg->reset();
        }
    }

    void printSubDetailsOf(const Band* master)
    {
        for (const auto& b : r_.bands()) {
            if (b->type() == BandType::SubDetail && b->master() == master)
                printSubDetail(b.get());
        }
    }

    void printSubDetail(Band* sub)
    {
        if (!sub->isEnabled())
            return;
        ReportDataSource* src = sub->dataSource();
        if (!src) {
            printBand(sub->subDetailHeader());
            printBand(sub);
            printSubDetailsOf(sub);
            printBand(sub->subDetailFooter());
            return;
        }
        src->open();
        src->first();
        if (src->eof()) {
            if (sub->printIfEmpty()) {
                printBand(sub->subDetailHeader());
                printBand(sub->subDetailFooter());
            }
            return;
        }
        printBand(sub->subDetailHeader());
        while (!src->eof()) {
            if (printBand(sub))
                accumulate(src);
            printSubDetailsOf(sub);
            src->next();
        }
        printBand(sub->subDetailFooter());
    }

    void collectAggregates()
    {
        aggregates_.clear();
        for (const auto& b : r_.bands()) {
            for (const auto& c : b->controls_) {
                if (auto* agg = dynamic_cast<AggregateText*>(c.get())) {
                    agg->reset();
                    aggregates_.append({agg, agg->dataSource() ? agg->dataSource() : b->contextSource()});
                }
            }
        }
    }

    void accumulate(ReportDataSource* source)
    {
        for (const auto& [agg, src] : aggregates_) {
            if (src == source)
                agg->accumulate(*source);
        }
    }

    void resolvePageCounts()
    {
        const int total = doc_.pageCount();
        for (const Deferred& d : deferred_) {
            PageItem& item = doc_.pages[d.page].items[d.item];
            item = d.control->makeItem(d.control->textFor(d.ctx, total), d.origin, d.bandHeight);
        }
    }

    Report& r_;
    Document doc_;
    QDateTime now_;
    QSizeF pageSize_;
    QMarginsF margins_;
    int pageNumber_ = 0;
    double y_ = 0;
    double limit_ = 0;
    bool pageHasContent_ = false;   // a band other than the page's head was printed on it
    bool inPageFrame_ = false;
    QList<Deferred> deferred_;
    QList<std::pair<AggregateText*, ReportDataSource*>> aggregates_;
};

const Document& Report::prepare()
{
    document_ = ReportEngine(*this).run();
    return document_;
}

} // namespace quira::report
