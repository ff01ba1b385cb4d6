// The user of the host's window tests (the modal driver of tests/support) and one value of the
// host's database.
#pragma once

#include "erp/HostSession.h"
#include "platform/db/Query.h"
#include "tests/support/ModalUser.h"

namespace quira::test {

inline QString texto(erp::HostSession& sessao, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&sessao.database());
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

} // namespace quira::test
