#pragma once
// Internal to the report library: what a control sees while it is laid out.

#include "platform/report/Report.h"

namespace quira::report {

struct LayoutContext {
    const Report* report = nullptr;
    const Band* band = nullptr;
    ReportDataSource* source = nullptr;   // the band's data
    int pageNumber = 1;
    QDateTime printTime;
};

} // namespace quira::report
