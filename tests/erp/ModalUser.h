// The user of the host's window tests: acts, one queued event at a time, on the modal form in
// front until told it is done, and reads one value of the host's database.
#pragma once

#include "erp/HostSession.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace quira::test {

class Usuario {
public:
    explicit Usuario(std::function<bool(ui::TForm&)> age) : age_(std::move(age))
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            if (ocupado_ || feito_)
                return;
            ocupado_ = true;
            QTimer::singleShot(0, &tick_, [this] {
                ui::TForm* frente = ui::Application().ActiveForm();
                if (frente && frente->Modal() && frente->isVisible())
                    feito_ = age_(*frente);
                ocupado_ = false;
            });
        });
        tick_.start(5);
        // A show that stayed modal would never return: fail the process instead of hanging.
        vigia_.setSingleShot(true);
        QObject::connect(&vigia_, &QTimer::timeout, [] {
            std::fprintf(stderr, "A modal show did not return\n");
            std::_Exit(2);
        });
        vigia_.start(30000);
    }

private:
    std::function<bool(ui::TForm&)> age_;
    QTimer tick_;
    QTimer vigia_;
    bool ocupado_ = false;
    bool feito_ = false;
};

inline QString texto(erp::HostSession& sessao, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&sessao.database());
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

} // namespace quira::test
