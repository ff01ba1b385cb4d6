// The demo's payment instructions opened from the host as a user opens them: the main window's
// "Contas a Pagar / Título a Pagar", the title's "Altera", the tab "Modalidade Pagamento", the
// instruction's "&Modifica"; the modality screen must show the instruction's bank tab on the
// sub-tab of its form of posting, and its "&Grava" without a change must store the row as it was.
// The title's remark typed on the Santander tab goes with the instruction: left unsaved, the
// title keeps the remark it had.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/erp/ModalUser.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Captions and messages with accents, such as "Título a Pagar", are UTF-8 in the source and must
// pass through here. QLatin1String would read each byte of an accented letter as a character, so
// it is kept for plain ASCII component names.
QString u(const char* t) { return QString::fromUtf8(t); }

// One case of abreESalva: the title's key, the instruction's key, and the object names of the bank
// page and inner page expected to be active when the instruction opens. Several cases may share a
// title; the last two are compared joined as "aba/subAba".
struct Instrucao {
    int titulo;
    int id;
    const char* aba;
    const char* subAba;
};

// Every column of the instruction's row, as text.
QString linha(erp::HostSession& session, int id)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(QStringLiteral("SELECT * FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %1").arg(id));
    q.Open();
    QStringList l;
    // A missing row gives an empty string, which abreESalva asserts against before it opens the
    // window. A row that exists cannot give one, because each column adds at least its name and
    // "=".
    if (q.Eof())
        return {};
    // NULL is written as "<null>" so that a save turning NULL into an empty text, or the reverse,
    // shows up as a changed column.
    for (int i = 0; i < q.FieldCount(); ++i)
        l << q.Fields(i)->FieldName() + u'=' + (q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
    return l.join(u'\n');
}

// Runs inside the modal driver, where problems are gathered in erros and checked once the windows
// are closed. A button that is missing and one that is disabled are reported alike, and neither is
// clicked.
void clica(ui::TForm& form, const char* nome, QStringList& erros)
{
    auto* b = form.FindComponentAs<ui::TSpeedButton>(QLatin1String(nome));
    if (!b || !b->Enabled()) {
        erros << QStringLiteral("%1: no enabled %2").arg(form.ClassName(), QLatin1String(nome));
        return;
    }
    // An exception from the button's handler goes to the application's handler and not up through
    // the driver, so the driver carries on and can still close the form.
    try {
        b->Click();
    } catch (...) {
        ui::Application().HandleException(b->Widget());
    }
}

// Opens each instruction of `casos` from the host's menu on the demo (or its variant) and saves it
// unchanged.
void abreESalva(const QString& variante, const QList<Instrucao>& casos)
{
    // The same instant fixes the program's clock here and the database's server clock below, so
    // values taken from either one do not depend on the day the test runs.
    const QDateTime agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));
    Clock::setFixed(agora);
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // An empty variant uses demo.db; "bradesco_pagfor" uses bradesco_pagfor.db and is also passed
    // on as the variant. The options must be filled from this database before the session is built
    // from them.
    const test::HostTestDatabase database(work, variante.isEmpty() ? QStringLiteral("demo.db") : variante + QStringLiteral(".db"), variante);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });

    // The rows are read before any window opens, as the reference for the comparison at the end.
    QHash<int, QString> antes;
    for (const Instrucao& c : casos) {
        antes[c.id] = linha(session, c.id);
        ASSERT_FALSE(antes[c.id].isEmpty()) << c.id;
    }

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), u("Título a Pagar"));
    ASSERT_TRUE(entry && entry->isEnabled());

    ui::TScopedDialogs dialogs;
    QStringList erros;
    QHash<int, QString> vistas;   // instruction -> bank tab/sub-tab the screen showed
    // The driver captures these locals by reference, and they outlive each of its calls. An outer
    // call sets tituloAtual or atual before clicking, and the call for the window opened by that
    // click reads it to know which title or instruction it is handling.
    db::Query* titulos = nullptr;
    int tituloAtual = 0;
    int atual = 0;
    // Called for each modal form and told apart by class name. The calls nest: the click on
    // B_Altera in the list opens the title, and SpeedButton2 in the title opens the instruction,
    // each before the outer click returns. Every branch has to leave its form closed so that the
    // outer one can go on.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        if (form.ClassName() == QLatin1String("TF_Titulo_Pagar")) {
            titulos = form.findChild<db::Query*>(QStringLiteral("Q_TituloPagar"));
            if (!titulos) {
                erros << QStringLiteral("no Q_TituloPagar");
                form.Close();
                return;
            }
            QList<int> feitos;
            for (const Instrucao& c : casos) {
                // A title is opened once however many instructions it has. The six demo cases all
                // name title 761, so B_Altera is clicked once and the title's own branch walks
                // through the six.
                if (feitos.contains(c.titulo))
                    continue;
                feitos << c.titulo;
                // Locate puts the list on the title's row, the one B_Altera then opens. The title
                // is already in feitos, so a missing one is reported once and not once per
                // instruction.
                if (!titulos->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.titulo)) {
                    erros << QStringLiteral("title %1 not listed").arg(c.titulo);
                    continue;
                }
                tituloAtual = c.titulo;
                clica(form, "B_Altera", erros);
            }
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Pagar_Detalhe")) {
            auto* paginas = form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
            auto* aba = form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet4"));
            auto* instrucoes = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Modalidade"));
            if (!paginas || !aba || !instrucoes) {
                erros << QStringLiteral("no instructions tab");
                form.Close();
                return;
            }
            paginas->SelectPageByUser(aba);
            for (const Instrucao& c : casos) {
                if (c.titulo != tituloAtual)
                    continue;
                if (!instrucoes->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), c.id)) {
                    erros << QStringLiteral("instruction %1 not listed").arg(c.id);
                    continue;
                }
                // Set before the click, since the modality branch runs during it and files what it
                // saw under this number.
                atual = c.id;
                clica(form, "SpeedButton2", erros);
            }
            // The title is saved after its instructions have been visited. Saving may already
            // close the form, hence the test of Visible before Close.
            clica(form, "B_Grava", erros);
            if (form.Visible())
                form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Pagar_Detalhe_Modalidade")) {
            auto* bancos = form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
            ui::TTabSheet* aba = bancos ? bancos->ActivePage() : nullptr;
            QString vista = aba ? aba->objectName() : QStringLiteral("<none>");
            // Page controls placed directly on the bank page add "/" and their active page, giving
            // for instance "TabHSBC/TabSheet1". Deeper ones are not looked at. A bank page without
            // an inner page control leaves just its own name, which fails the comparison.
            if (aba)
                for (QWidget* w : aba->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (auto* sub = dynamic_cast<ui::TPageControl*>(w))
                        vista += u'/' + (sub->ActivePage() ? sub->ActivePage()->objectName() : QStringLiteral("<none>"));
            vistas[atual] = vista;
            // Counted before the save so that messages raised by it can be told from earlier ones:
            // with 2 texts before and 3 after, mid(2) yields the one new text, reported under this
            // instruction's number.
            const qsizetype mostradas = dialogs->ShownTexts().size();
            clica(form, "B_Grava", erros);
            if (form.Visible())
                form.Close();
            for (const QString& m : dialogs->ShownTexts().mid(mostradas))
                erros << QStringLiteral("%1: %2").arg(atual).arg(m);
        } else {
            // An unexpected window is recorded by its texts and closed, so the test fails with a
            // readable message and does not wait on it.
            erros << test::textosDaJanela(form);
            form.Close();
        }
    });
    // The whole visit happens inside this call, which is why the results can be checked right
    // after it. The driver is then removed, as it refers to locals of this function.
    entry->trigger();
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString() << log.toStdString();
    EXPECT_TRUE(dialogs->ShownTexts().isEmpty()) << dialogs->ShownTexts().join(u'|').toStdString();

    for (const Instrucao& c : casos) {
        SCOPED_TRACE(c.id);
        // An instruction that was never opened has no entry in vistas; value() then gives an empty
        // text, and the comparison fails.
        EXPECT_EQ(vistas.value(c.id).toStdString(), QStringLiteral("%1/%2").arg(QLatin1String(c.aba), QLatin1String(c.subAba)).toStdString());
        // The columns that differ, as they were and as they are.
        const QStringList depois = linha(session, c.id).split(u'\n');
        const QStringList eram = antes[c.id].split(u'\n');
        QStringList mudadas;
        // Columns are compared by position. Running to the longer list is safe because value()
        // returns an empty text past the end, so an extra or missing line also counts as a
        // difference.
        for (qsizetype i = 0; i < std::max(depois.size(), eram.size()); ++i)
            if (depois.value(i) != eram.value(i))
                mudadas << eram.value(i) + QStringLiteral(" -> ") + depois.value(i);
        EXPECT_TRUE(mudadas.isEmpty()) << mudadas.join(u'|').toStdString();
    }
    session.stop();
    Clock::reset();
}

TEST(HostPayableModality, EachDemoInstructionOpensOnItsSubTabAndSavesUnchanged)
{
    abreESalva({}, {
                       {761, 761, "tabBanrisul", "tabBanrisulContaCorrente"},
                       {761, 762, "tabSofisa", "tabSofisaTT"},
                       {761, 763, "TbSSicoob", "TbSContasTributosComCodigoBarrasSicoob"},
                       {761, 764, "TabHSBC", "TabSheet1"},
                       {761, 765, "TabCitibank", "TabCreditoCCCtb"},
                       {761, 766, "TabUnibanco", "TabTributoUnb"},
                   });
}

TEST(HostPayableModality, TheOlderBradescoDocOpensOnItsSubTabAndSavesUnchanged)
{
    abreESalva(QStringLiteral("bradesco_pagfor"), {{651, 651, "TabBradesco", "TabSheet_doc"}});
}

// Title 761 gets a Santander instruction whose tab shows the title's remark ("Observação"); the
// remark is "ANTIGA" before the instruction is opened for change.
const QString InstrucaoSantander = QStringLiteral(
    "INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
    "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, "
    "DIGITO_CONTA_FORNECEDOR, CODIGO_COMPENSACAO, FINALIDADE_DOC, TIPO_CONTA, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, "
    "CNPJ_CPF_FAVORECIDO, VALOR, CODIGO_INDICE) VALUES (767, 761, 33, '03', 'DOC/TED', 237, 1234, '5678', '9', '018', '20', 'CC', "
    "'TELEFONIA GAUCHA LTDA', 'J', '61.761.761/0001-50', 50.00, 1)");

TEST(HostPayableModality, SantanderRemarkIsKeptOnlyWhenTheInstructionIsSaved)
{
    // The expected remark is the one read back from the title's row. In the first case the title
    // is saved after the instruction was abandoned, which shows that the typed text did not stay
    // behind in the title.
    const struct {
        const char* nome;
        bool gravaInstrucao;
        bool gravaTitulo;
        const char* gravada;
    } casos[] = {
        {"instruction cancelled, title saved", false, true, "ANTIGA"},
        {"instruction cancelled, title closed", false, false, "ANTIGA"},
        {"instruction saved, title saved", true, true, "NOVA OBS"},
    };
    // Each case builds its own directory, database and session, so instruction 767 can be inserted
    // again and the remark starts as "ANTIGA" whatever the previous case stored.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const QDateTime agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));
        Clock::setFixed(agora);
        const QString work = test::makeTempDir();
        QString log;
        QTextStream out(&log);
        erp::HostOptions options;
        const test::HostTestDatabase database(work);
        database.applyTo(options);
        options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
        erp::HostSession session(options, out);
        session.start();
        session.database().Handle()->setServerClock([agora] { return agora; });
        auto executa = [&session](const QString& sql) {
            db::Query q;
            q.SetDatabase(&session.database());
            q.SQL().Add(sql);
            q.ExecSQL();
        };
        // Both statements run before the main window exists, so the screens find the new
        // instruction and the old remark when they load.
        executa(InstrucaoSantander);
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET OBSERVACAO_PAGFOR = 'ANTIGA' WHERE SEQUENCIAL_TITULO_PAGAR = 761"));

        erp::MainWindow window(session);
        QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), u("Título a Pagar"));
        ASSERT_TRUE(entry && entry->isEnabled());
        ui::TScopedDialogs dialogs;
        QStringList erros;
        // Unlike the driver of abreESalva, the branches share one Close at the end, which is also
        // how an instruction or title that is not to be saved is left.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            const QString classe = form.ClassName();
            if (classe == QLatin1String("TF_Titulo_Pagar")) {
                if (form.findChild<db::Query*>(QStringLiteral("Q_TituloPagar"))->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 761))
                    clica(form, "B_Altera", erros);
                else
                    erros << QStringLiteral("title not listed");
            } else if (classe == QLatin1String("TF_Titulo_Pagar_Detalhe")) {
                form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"))
                    ->SelectPageByUser(form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet4")));
                if (form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Modalidade"))->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 767))
                    clica(form, "SpeedButton2", erros);
                else
                    erros << QStringLiteral("instruction not listed");
                // Left by closing it: the instruction list's refresh has saved what the title holds.
                if (k.gravaTitulo)
                    clica(form, "B_Grava", erros);
            } else if (classe == QLatin1String("TF_Titulo_Pagar_Detalhe_Modalidade")) {
                // Typed as a user types it: lower case keys into the focused remark, then leaving it.
                auto* observacao = form.FindComponentAs<ui::TDBEdit>(QStringLiteral("dbeObservacaoSantander"));
                observacao->SetFocus();
                // With the old text selected, the first key replaces it; otherwise the typed
                // letters would be added to "ANTIGA".
                dynamic_cast<QLineEdit*>(observacao)->selectAll();
                // The key code is counted from the letter a: 'n' is 13 letters on, giving Key_N.
                // This holds for a to z, so the space has its own case. The keys carry lower case
                // text while the table expects "NOVA OBS", so the test also covers the change to
                // capitals.
                for (const QChar c : u("nova obs"))
                    test::PressKey(observacao, c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c));
                observacao->ExitFocus();
                // When the instruction is not saved, the answer "no" has to be registered before
                // the Close below, which is what raises the question about changed data.
                if (k.gravaInstrucao)
                    clica(form, "B_Grava", erros);
                else
                    dialogs->ExpectMessage(u("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
            } else {
                erros << QStringLiteral("form %1").arg(classe);
            }
            if (form.Visible())
                form.Close();
        });
        entry->trigger();
        ui::Application().SetModalDriver({});
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString() << log.toStdString();
        // Nothing may remain pending: this proves that the question about unsaved changes was
        // really asked in the cancelled cases.
        EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'|').toStdString();

        // The remark is read with a fresh query after the windows have closed, so the check is on
        // what was stored and not on what a screen still holds.
        db::Query q;
        q.SetDatabase(&session.database());
        q.SQL().Add(QStringLiteral("SELECT OBSERVACAO_PAGFOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 761"));
        q.Open();
        EXPECT_EQ(q.Fields(0)->AsString().toStdString(), k.gravada);
        session.stop();
        Clock::reset();
    }
}

} // namespace
