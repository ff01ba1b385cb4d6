// The user of the host's window tests (the modal driver of tests/support) and one value of the
// host's database.
#pragma once

#include "erp/HostSession.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"
#include "tests/support/ModalUser.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace quira::test {

inline QString texto(erp::HostSession& sessao, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&sessao.database());
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsString();
}

// What a window the test did not expect says: its labels and texts, for the failure message.
inline QStringList textosDaJanela(ui::TForm& form)
{
    QStringList textos;
    for (QLabel* l : form.findChildren<QLabel*>())
        textos << l->text();
    for (QTextEdit* t : form.findChildren<QTextEdit*>())
        textos << t->toPlainText();
    for (QPlainTextEdit* t : form.findChildren<QPlainTextEdit*>())
        textos << t->toPlainText();
    return textos;
}

} // namespace quira::test
