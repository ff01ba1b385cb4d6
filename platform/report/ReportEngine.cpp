// The layout run of a report: walks the rows, prints the bands in order and breaks pages.

#include "platform/report/ReportEngine.h"

#include "platform/base/Clock.h"
#include "platform/report/ReportErrors.h"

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
        startPage();
        printBand(r_.band(BandType::Title));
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
        printBand(r_.band(BandType::ColumnHeader));
        inPageFrame_ = false;
        contentStart_ = y_;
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
        if (!inPageFrame_ && y_ + h > limit_ + kEpsilon && y_ > contentStart_ + kEpsilon) {
            // A band that does not fit goes whole to the next page; one taller than a page is
            // printed at the top of a page of its own and cut at its foot.
            finishPage();
            startPage();
            ctx = contextFor(band);
            h = bandHeight(band, ctx);
        }
        layout(band, ctx, y_, h);
        y_ += h;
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
    double contentStart_ = 0;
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
