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
        if (Band* title = r_.band(BandType::Title))
            printSubDetailsOf(title);

        Band* detail = r_.band(BandType::Detail);
        if (ds) {
            for (const auto& b : r_.bands()) {
                if (b->type() == BandType::GroupHeader)
                    groups_ << b.get();
            }
            keepStart_.assign(size_t(groups_.size()), -1);
            int opening = 0;   // the outermost group that starts at the current row
            bool firstRow = true;
            while (!ds->eof()) {
                if (opening >= 0)
                    openGroups(opening, firstRow);
                firstRow = false;
                const bool printed = detail ? printBand(detail) : true;
                if (printed || !detail || !detail->isEnabled())
                    accumulate(ds);
                if (detail)
                    printSubDetailsOf(detail);
                // The footers of the groups that end here print while the row is still the
                // group's last one, so that they and their handlers see their own group.
                opening = endingGroup(ds);
                if (opening >= 0)
                    closeGroups(opening);
                ds->next();
            }
        } else {
            printBand(detail);
            if (detail)
                printSubDetailsOf(detail);
        }
        printSubDetailsOf(nullptr);
        if (Band* summary = r_.band(BandType::Summary)) {
            printBand(summary);
            printSubDetailsOf(summary);
        }
        finishPage();
        resolvePageCounts();
        return doc_;
    }

private:
    // A band laid out but not yet on a page: its items are relative to the band's top. Bands are
    // placed as soon as they are laid out, except inside a group kept together, whose bands wait
    // until the group's end shows whether it fits where it would start.
    struct Placement {
        const Band* band = nullptr;
        double height = 0;
        QList<PageItem> items;
        // Page numbers and counts are written once the page the band lands on is known.
        struct PageValue {
            qsizetype item;
            const SystemData* control;
            LayoutContext ctx;
        };
        QList<PageValue> pageValues;
        bool newPageBefore = false;   // the first band of a group that starts a page
        qsizetype keepUntil = -1;     // the first band of a group kept together: its last band
    };

    struct Deferred {
        int page;
        qsizetype item;
        const SystemData* control;
        LayoutContext ctx;
        QPointF origin;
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

    // ---- groups

    // The outermost group that ends at the current row (the next row differs in its field or in
    // that of a group around it, or there is no next row); -1 when none does.
    int endingGroup(const ReportDataSource* ds) const
    {
        if (groups_.isEmpty())
            return -1;
        if (!ds->hasNextRow())
            return 0;
        for (int i = 0; i < groups_.size(); ++i) {
            const QString& field = groups_[i]->groupField();
            if (ds->nextRowValue(field) != ds->value(field))
                return i;
        }
        return -1;
    }

    void openGroups(int from, bool firstRow)
    {
        // A group that starts a page takes the headers of the groups opening with it along.
        if (!firstRow) {
            for (int i = from; i < groups_.size(); ++i)
                pendingNewPage_ = pendingNewPage_ || groups_[i]->newPagePerGroup();
        }
        for (int i = from; i < groups_.size(); ++i) {
            if (groups_[i]->keepTogether()) {
                keepStart_[size_t(i)] = held_.size();
                ++keeping_;
            }
            printBand(groups_[i]);
            printSubDetailsOf(groups_[i]);
        }
    }

    void closeGroups(int to)
    {
        for (int i = int(groups_.size()) - 1; i >= to; --i) {
            Band* footer = groups_[i]->groupFooter();
            if (footer) {
                printBand(footer);
                printSubDetailsOf(footer);
            }
            const qsizetype start = keepStart_[size_t(i)];
            if (start < 0)
                continue;
            keepStart_[size_t(i)] = -1;
            if (start < held_.size())
                held_[start].keepUntil = std::max(held_[start].keepUntil, held_.size() - 1);
            if (--keeping_ == 0)
                placeHeld();
        }
    }

    void placeHeld()
    {
        QList<Placement> held;
        held.swap(held_);
        for (qsizetype i = 0; i < held.size(); ++i) {
            Placement& p = held[i];
            if (p.newPageBefore && pageHasContent_)
                newPage();
            p.newPageBefore = false;
            if (p.keepUntil >= i) {
                double total = 0;
                for (qsizetype k = i; k <= p.keepUntil; ++k)
                    total += held[k].height;
                // Not split: a group that does not fit under what the page already holds
                // starts a new page (and continues on the next ones when it is longer).
                if (y_ + total > limit_ + kEpsilon && pageHasContent_)
                    newPage();
            }
            place(p);
        }
    }

    // ---- pages

    void startPage()
    {
        Page page;
        page.sizeMm = pageSize_;
        page.landscape = r_.orientation() == Orientation::Landscape;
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
            const Placement p = build(footer);
            put(p, pageSize_.height() - margins_.bottom() - p.height, p.height);
        }
        if (footer->afterPrint)
            footer->afterPrint(*footer, print);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // ---- bands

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
        Placement p = build(band);
        if (inPageFrame_) {
            put(p, y_, p.height);
            y_ += p.height;
        } else {
            p.newPageBefore = pendingNewPage_;
            pendingNewPage_ = false;
            if (keeping_ > 0)
                held_.append(std::move(p));
            else
                place(p);
        }
        if (band->afterPrint)
            band->afterPrint(*band, true);
        return true;
    }

    // Lays the band's controls out at the band's top (the frame is drawn when it is placed).
    Placement build(Band* band)
    {
        Placement p;
        p.band = band;
        const LayoutContext ctx = contextFor(band);
        p.height = bandHeight(band, ctx);
        const QPointF origin(margins_.left(), 0);
        for (const auto& c : band->controls_) {
            if (!c->isEnabled())
                continue;
            const qsizetype before = p.items.size();
            c->produce(ctx, origin, p.height, p.items);
            if (auto* sys = dynamic_cast<const SystemData*>(c.get())) {
                if (sys->kind() == SystemData::Kind::PageNumber || sys->kind() == SystemData::Kind::PageCount
                    || sys->kind() == SystemData::Kind::PageNumberOfCount) {
                    if (p.items.size() > before)
                        p.pageValues.append({before, sys, ctx});
                }
            }
        }
        afterLayout(band);
        return p;
    }

    // Places a band under what the page holds: a band that does not fit goes whole to the next
    // page, and one taller than a whole page is cut across pages.
    void place(const Placement& p)
    {
        if (p.newPageBefore && pageHasContent_)
            newPage();
        if (y_ + p.height > limit_ + kEpsilon && pageHasContent_)
            newPage();
        if (y_ + p.height > limit_ + kEpsilon) {
            placeAcrossPages(p);
        } else {
            put(p, y_, p.height);
            y_ += p.height;
        }
        pageHasContent_ = true;
    }

    // Puts the band on the current page with its top at `top`; the frame is drawn `frameHeight`
    // high.
    void put(const Placement& p, double top, double frameHeight)
    {
        Page& page = doc_.pages.last();
        const QPointF origin(margins_.left(), top);
        const double width = r_.bandWidthMm();
        const Frame& f = p.band->frame_;
        auto frameLine = [&](QPointF a, QPointF b) {
            PageItem item;
            item.kind = PageItem::Kind::Line;
            item.band = p.band->name();
            item.pen = f.pen;
            item.rect = QRectF(a, b);
            page.items.append(item);
        };
        if (f.top)
            frameLine(origin, origin + QPointF(width, 0));
        if (f.bottom)
            frameLine(origin + QPointF(0, frameHeight), origin + QPointF(width, frameHeight));
        if (f.left)
            frameLine(origin, origin + QPointF(0, frameHeight));
        if (f.right)
            frameLine(origin + QPointF(width, 0), origin + QPointF(width, frameHeight));

        const qsizetype base = page.items.size();
        for (PageItem item : p.items) {
            item.rect.translate(0, top);
            page.items.append(item);
        }
        for (const Placement::PageValue& v : p.pageValues) {
            LayoutContext ctx = v.ctx;
            ctx.pageNumber = pageNumber_;
            page.items[base + v.item] = v.control->makeItem(v.control->textFor(ctx, 0), origin, p.height);
            if (v.control->kind() != SystemData::Kind::PageNumber)
                deferred_.append({int(doc_.pages.size()) - 1, base + v.item, v.control, ctx, origin});
        }
    }

    // A band taller than a whole page (a memo that grew with a long text): what fits is laid out
    // down to the page footer and the lines of text below it continue at the top of the next
    // pages, so that no line is lost under the footer or off the paper.
    void placeAcrossPages(const Placement& p)
    {
        const qsizetype first = doc_.pages.last().items.size();
        put(p, y_, std::min(p.height, limit_ - y_));
        QList<PageItem> carried = cutAtFoot(doc_.pages.last(), first, limit_);
        y_ = limit_;
        while (!carried.isEmpty()) {
            newPage();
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
            item = d.control->makeItem(d.control->textFor(d.ctx, total), d.origin, 0);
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
    bool pendingNewPage_ = false;   // the next band placed starts a page
    QList<Band*> groups_;           // group headers, outermost first
    std::vector<qsizetype> keepStart_;   // per group kept together: its first held band
    int keeping_ = 0;               // groups kept together that are open
    QList<Placement> held_;
    QList<Deferred> deferred_;
    QList<std::pair<AggregateText*, ReportDataSource*>> aggregates_;
};

const Document& Report::prepare()
{
    document_ = ReportEngine(*this).run();
    return document_;
}

} // namespace quira::report
