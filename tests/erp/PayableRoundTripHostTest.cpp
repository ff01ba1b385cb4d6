// A payable and its Itaú instruction entered on the payables screens as a user enters them in the
// host, then approved and sent to the bank: the list's "&Novo", the record screen's "&Grava",
// "Altera", the tab "Modalidade Pagamento", "Ad&iciona", the modality screen's "&Grava"; the
// host's approval on account 1 and the remittance job without a display. The file must carry what
// was typed and the supplier's registered account, and equal the frozen one byte for byte. Then
// the host's approval dialog on its own.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/PaymentBatches.h"
#include "erp/SendToBank.h"
#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/erp/ModalUser.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Reads the file as raw bytes, with no text-mode translation, so line ends and accented characters
// reach the comparisons just as they are on disk. A failed open is recorded without stopping the
// test, and the caller then gets an empty array.
QByteArray lee(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

QString u(const char* t) { return QString::fromUtf8(t); }

// Runs one statement on the session's own connection and leaves the transaction open. Callers
// commit when the change has to be seen outside it.
void execute(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.ExecSQL();
}

// A click as the user's: an error ends in the application's handler.
void click(ui::TForm& form, const char* name)
{
    auto* b = form.FindComponentAs<ui::TSpeedButton>(QLatin1String(name));
    // A fatal assertion in a helper leaves only the helper, so the caller carries on after a
    // missing or disabled button. What the click should have caused is therefore checked
    // separately by the test.
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->Enabled()) << name;
    try {
        b->Click();
    } catch (...) {
        ui::Application().HandleException(b->Widget());
    }
}

// Typing into the edit bound to `field` and leaving it.
void type(ui::TForm& form, db::Query& q, const char* field, const QVariant& value)
{
    const QString name = QString::fromLatin1(field);
    // The value enters through the dataset field and not through keystrokes, so leaving the edit
    // has to be played separately. Setting the field first lets the exit handler find the new
    // value.
    q.FieldByName(name)->SetValue(value);
    // Takes either kind of edit. A null from a failed cast, an edit bound to another field and an
    // edit without an exit handler are all passed over. Field names compare without regard to
    // case.
    const auto sai = [&](auto* e) {
        if (e && e->DataField().compare(name, Qt::CaseInsensitive) == 0 && e->OnExit) {
            try {
                e->OnExit(e);
            } catch (...) {
                ui::Application().HandleException(e);
            }
        }
    };
    // The search goes through all levels below the form, so edits inside tabs and panels are found
    // too. If several edits share the field, the exit handler of each one runs.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        sai(dynamic_cast<ui::TDBEdit*>(w));
        sai(dynamic_cast<ui::TDBDateEdit*>(w));
    }
}

TEST(HostPayableRoundTrip, TitleAndInstructionFromTheScreensReachTheItauFile)
{
    const QDateTime agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));
    // The application clock and, below, the server clock stand at the same instant. Dates and
    // times taken from either are then the same in every run, which the byte comparison at the end
    // depends on.
    Clock::setFixed(agora);
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // Declared before the session, so it is destroyed after it and the session never outlives the
    // database it works on.
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    const QString pasta = work + QStringLiteral("/remessa-privada");
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Points account 1 at a fresh, empty folder, so the later listing can demand exactly one file.
    // The stored value ends in a slash, while `pasta` itself does not. The commit that follows
    // makes the folder visible to other connections as well.
    execute(session, QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '%1/' "
                                    "WHERE SEQUENCIAL_CONTA_CORRENTE = 1").arg(pasta));
    session.database().Commit();

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), u("Título a Pagar"));
    ASSERT_TRUE(entry && entry->isEnabled());

    ui::TScopedDialogs dialogs;
    QStringList seen;
    db::Query* titles = nullptr;
    db::Query* instructions = nullptr;
    double chave = 0;
    QString pessoa;
    QStringList erros;
    // Called for each modal window, including one opened by a click made in here. The calls
    // therefore nest: the click on "B_Novo" returns only after the record screen has been filled
    // in and closed by an inner call. The variables captured by reference carry datasets and
    // results between those levels. A fatal assertion in here leaves only the current call.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        seen << form.ClassName();
        if (form.ClassName() == QLatin1String("TF_Titulo_Pagar")) {
            titles = form.findChild<db::Query*>(QStringLiteral("Q_TituloPagar"));
            ASSERT_TRUE(titles);
            click(form, "B_Novo");
            // By now the inner call has saved the title, so the dataset holds its generated key. A
            // key above zero shows that the save took place. Locating it again puts the list on
            // this title before "B_Altera" opens the current row.
            chave = titles->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
            ASSERT_GT(chave, 0);
            ASSERT_TRUE(titles->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
            click(form, "B_Altera");
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Pagar_Detalhe") && titles->State() == db::dsInsert) {
            type(form, *titles, "CODIGO_EMPRESA", 1);
            type(form, *titles, "CODIGO_ESPECIE", QStringLiteral("DUP"));
            type(form, *titles, "NUMERO_TITULO", QStringLiteral("NF 7001"));
            type(form, *titles, "CODIGO_FORNECEDOR", 101);
            type(form, *titles, "DATA_VENCIMENTO_ORIGINAL", makeDateTime(QDate(2025, 3, 20)));
            type(form, *titles, "VALOR", 1500.0);
            click(form, "B_Grava");
            // Works whether or not saving has closed the screen. If it is still open, for instance
            // because the save was refused, it is closed here so that its modal loop ends.
            if (form.Visible())
                form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Pagar_Detalhe")) {
            auto* pages = form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
            auto* aba = form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet4"));
            ASSERT_TRUE(pages && aba);
            EXPECT_EQ(aba->Caption(), QStringLiteral("Modalidade Pagamento"));
            pages->SelectPageByUser(aba);
            // Must be set before "SpeedButton1" is clicked, because that click opens the modality
            // screen and the nested call for it types into this dataset.
            instructions = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Modalidade"));
            ASSERT_TRUE(instructions);
            click(form, "SpeedButton1");
            click(form, "B_Grava");
            if (form.Visible())
                form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Pagar_Detalhe_Modalidade")) {
            type(form, *instructions, "CODIGO_BANCO_MODALIDADE", 341);
            auto* forma = form.FindComponentAs<ui::TDBComboBox>(QStringLiteral("dbFormaLancamentoItau"));
            ASSERT_TRUE(forma && forma->OnChange);
            // The entry is found by its text, so the test does not depend on the order of the
            // list. A missing text gives -1, which the next assertion stops. The change handler is
            // then called by hand to complete the pick.
            forma->SetItemIndex(int(forma->Items().indexOf(u("CRÉDITO EM CONTA CORRENTE NO ITAÚ"))));
            ASSERT_GE(forma->ItemIndex(), 0);
            forma->OnChange(forma);
            auto* itau = form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabItau"));
            ASSERT_TRUE(itau);
            ui::TDBRadioGroup* tipo = nullptr;
            // The group is looked up by the field it is bound to and only within this tab, so a
            // group on another tab bound to the same field cannot be taken by mistake.
            for (QWidget* w : itau->findChildren<QWidget*>())
                if (auto* r = dynamic_cast<ui::TDBRadioGroup*>(w); r && r->DataField().compare(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0)
                    tipo = r;
            ASSERT_TRUE(tipo);
            const int juridica = int(tipo->Items().indexOf(u("Jurídica")));
            ASSERT_GE(juridica, 0) << tipo->Items().join(u'|').toStdString();
            // Collects the value before and after the click in one string. The dataset gives "F"
            // as left by the pick above, the group gives "J" after the click, and the test expects
            // "FJ". A "J" that was there from the start would give "JJ" and fail.
            pessoa = instructions->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))->AsString();
            tipo->Button(juridica)->click();
            pessoa += tipo->Value();
            click(form, "B_Grava");
            if (form.Visible())
                form.Close();
        } else {
            // Any window not foreseen above ends here. Its texts are kept for the failure message
            // and it is closed, since an open modal window would keep the test waiting.
            erros << test::textosDaJanela(form);
            form.Close();
        }
    });
    // Returns only when the list has closed, so the whole dialogue with the screens happens inside
    // this call.
    entry->trigger();
    // The driver holds references to locals of this test, so it is removed as soon as the screens
    // are done.
    ui::Application().SetModalDriver({});
    EXPECT_EQ(seen, (QStringList{"TF_Titulo_Pagar", "TF_Titulo_Pagar_Detalhe", "TF_Titulo_Pagar_Detalhe", "TF_Titulo_Pagar_Detalhe_Modalidade"}))
        << seen.join(u' ').toStdString() << log.toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(pessoa, QStringLiteral("FJ"));   // the pick sets "F"; the CNPJ needs "J"

    // The instruction row as stored: the supplier's registered account, the typed value.
    db::Query q;
    q.SetDatabase(&session.database());
    // The instruction's key was generated, so the row is found through what was typed: the title
    // number and the supplier. Exactly one row shows that saving twice, in the modality screen and
    // then in the record screen, did not store it twice.
    q.SQL().Add(QStringLiteral("SELECT M.ID_TITULO_PAGAR_MODALIDADE, M.CODIGO_BANCO_FORNECEDOR, M.CODIGO_AGENCIA_FORNECEDOR, M.DIGITO_AGENCIA_FORNECEDOR, "
                               "M.CONTA_CORRENTE_FORNECEDOR, M.DIGITO_CONTA_FORNECEDOR, M.RAZAO_SOCIAL_FAVORECIDO, M.CNPJ_CPF_FAVORECIDO, M.VALOR, "
                               "M.MODALIDADE_PAGAMENTO, M.FINALIDADE_DOC, M.TIPO_PESSOA_FAVORECIDO FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M "
                               "JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR "
                               "WHERE T.NUMERO_TITULO = 'NF 7001' AND T.CODIGO_FORNECEDOR = 101"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // Reads from the row the query currently stands on, so it is usable only while the query is
    // open. That is why the key is copied into `id` before the close.
    const auto f = [&](const char* n) { return q.FieldByName(QString::fromLatin1(n)); };
    EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR")->AsInteger(), 341);
    EXPECT_EQ(f("CODIGO_AGENCIA_FORNECEDOR")->AsInteger(), 4321);
    EXPECT_EQ(f("DIGITO_AGENCIA_FORNECEDOR")->AsString(), QStringLiteral("0"));
    EXPECT_EQ(f("CONTA_CORRENTE_FORNECEDOR")->AsString(), QStringLiteral("54321"));
    EXPECT_EQ(f("DIGITO_CONTA_FORNECEDOR")->AsString(), QStringLiteral("9"));
    EXPECT_EQ(f("RAZAO_SOCIAL_FAVORECIDO")->AsString(), u("Aços Paulista Ltda"));
    EXPECT_EQ(f("CNPJ_CPF_FAVORECIDO")->AsString(), QStringLiteral("44.555.666/0001-81"));
    EXPECT_EQ(f("VALOR")->AsFloat(), 1500.0);
    EXPECT_EQ(f("MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("01"));
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), QStringLiteral("20"));
    EXPECT_EQ(f("TIPO_PESSOA_FAVORECIDO")->AsString(), QStringLiteral("J"));
    const double id = f("ID_TITULO_PAGAR_MODALIDADE")->AsFloat();
    q.Close();

    // Approved on account 1 for the day, then sent without a display.
    const erp::ApprovedBatch lote = erp::approvePayments(session, 1, QDate(2025, 3, 10), {id});
    ASSERT_EQ(lote.itens, 1);
    QString saida;
    QTextStream job(&saida);
    // The job gets its entry points through this lookup. It answers only for names that
    // `isPaymentFileExport` accepts and returns null for all others, so the job cannot reach the
    // rest of the module through it. The job's output is kept to explain a non-zero result.
    const int codigo = EnviaPagamentoSemTela(
        lote.sequencial, [&session](const char* name) { return erp::isPaymentFileExport(QString::fromLatin1(name)) ? session.entry(name) : nullptr; },
        job, session.database().DatabaseName());
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("PG100300.REM")}) << saida.toStdString();
    // The query object is used again, and adding text appends to what is there, so the earlier
    // statement is removed first.
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :lote"));
    q.ParamByName(QStringLiteral("lote")).SetAsFloat(lote.sequencial);
    q.Open();
    // The state moves from "A", which the second test reads from a batch that was only approved,
    // to "E" once the job has sent it.
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("E"));

    const QByteArray arquivo = lee(pasta + QStringLiteral("/PG100300.REM"));
    // Latin-1 maps each byte to one character, so positions in these strings are also byte
    // positions in the file.
    const QStringList linhas = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
    // Guards the indexes below. A file ending in a line break also yields an empty last piece,
    // which counts here.
    ASSERT_GE(linhas.size(), 4);
    const QString header = linhas[1], a = linhas[2];
    // Positions count from zero, so `mid(9, 2)` takes the tenth and eleventh characters of the
    // record.
    EXPECT_EQ(header.mid(9, 2), QStringLiteral("20"));
    EXPECT_EQ(header.mid(11, 2), QStringLiteral("01"));
    EXPECT_EQ(a.mid(13, 1), QStringLiteral("A"));
    EXPECT_EQ(a.mid(20, 3), QStringLiteral("341"));
    // Twenty characters: the agency 4321 padded to five digits, a blank, the account 54321 padded
    // to twelve, a blank, and the account digit 9.
    EXPECT_EQ(a.mid(23, 20), QStringLiteral("04321 000000054321 9"));
    EXPECT_EQ(a.mid(43, 30), QStringLiteral("AcOS PAULISTA LTDA").leftJustified(30));
    EXPECT_EQ(a.mid(93, 8), QStringLiteral("10032025"));
    // The amount is in cents without a separator: 1500.00 becomes 150000, filled with zeros on the
    // left to fifteen digits.
    EXPECT_EQ(a.mid(119, 15), QStringLiteral("000000000150000"));
    // The stored "44.555.666/0001-81" with its punctuation removed, which leaves fourteen digits.
    EXPECT_EQ(a.mid(203, 14), QStringLiteral("44555666000181"));
    // Comes after the field checks, so a wrong field is reported by its position first. This
    // comparison then covers every byte they do not look at.
    EXPECT_EQ(arquivo, lee(test::dataFile(QStringLiteral("payables/itau_round_trip.REM"))));
    // The fixed clock is shared by the whole process, so it is released for the tests that follow.
    Clock::reset();
}

// The host's "Aprovar pagamento..." from the main window: the account's open Itaú instructions
// listed, a checked one whose title another workstation settled meanwhile refused with its reason
// and nothing written, then a checked one approved into one batch for the chosen date and no
// longer listed.
TEST(HostApprovePayments, TheDialogApprovesTheCheckedInstructionOrRefusesItWritingNothing)
{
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
    // One number serves as title key, title number and instruction key, because `arg` replaces
    // every `%1` in the text. For "9921" this gives title 9921, numbered "NF 9921", with
    // instruction 9921, which is also the text sought in the list's first column.
    for (const char* t : {"9921", "9922"}) {
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                        "SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, USUARIO_CRIACAO) "
                                        "VALUES (%1, 1, 101, 'NF %1', 11, 1, TO_DATE('01/03/2025', 'DD/MM/YYYY'), TO_DATE('20/03/2025', 'DD/MM/YYYY'), "
                                        "1500, 'D', 'QUIRA')").arg(QLatin1String(t)));
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                                        "CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, VALOR) VALUES (%1, %1, 341, '01', 1500)").arg(QLatin1String(t)));
    }
    session.database().Commit();
    // Returns the first column of the first row as text. Each call uses a new query, so a repeated
    // count reads the database again.
    const auto numero = [&](const QString& sql) {
        db::Query q;
        q.SetDatabase(&session.database());
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0)->AsString();
    };
    const QString lotes = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO");
    // Batches are compared with this starting count, so the test does not depend on how many the
    // database already holds.
    const QString antes = numero(lotes);

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Pagamentos Eletrônicos"), QStringLiteral("Aprovar pagamento..."));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    // This window is still there after the trigger returns, so it is not modal like the payables
    // list. The test works on it directly and needs the modal driver only for the refusal.
    auto* tela = window.findChild<erp::ApprovePaymentsWindow*>();
    ASSERT_TRUE(tela);
    // The accounts are keyed by a floating-point number. An account that is not listed gives index
    // -1, which the assertion below catches.
    tela->accounts()->setCurrentIndex(tela->accounts()->findData(1.0));
    ASSERT_GE(tela->accounts()->currentIndex(), 0);
    tela->paymentDate()->setDate(QDate(2025, 3, 10));
    // Looks the row up again on every use. Rows leave the list after an approval or a refusal, so
    // an item pointer kept across a click could point to a deleted row.
    const auto linha = [&](const char* id) -> QTreeWidgetItem* {
        const QList<QTreeWidgetItem*> achadas = tela->instructions()->findItems(QLatin1String(id), Qt::MatchExactly, 0);
        return achadas.isEmpty() ? nullptr : achadas.first();
    };
    ASSERT_TRUE(linha("9921") && linha("9922"));
    // The amount 1500 as shown to the user, with a point for thousands and a comma for decimals.
    EXPECT_EQ(linha("9921")->text(3), QStringLiteral("1.500,00"));
    auto* aprovar = tela->findChild<QPushButton*>(QStringLiteral("B_Aprovar"));
    ASSERT_TRUE(aprovar);

    QStringList erros;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        erros << test::textosDaJanela(form);
        form.Close();
    });
    // The order matters. The row is checked while its title is still open, and the title is
    // settled afterwards, so the list on screen is out of date when the button is clicked. The
    // refusal must then come from a check made during the approval.
    linha("9922")->setCheckState(0, Qt::Checked);
    execute(session, QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('10/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 9922"));
    session.database().Commit();
    aprovar->click();
    // The refusal arrived as a modal window. The success message of the next half is expected
    // through `dialogs` instead, so the driver is taken away first.
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(erros.join(u'|').contains(u("Instrução 9922: título NF 9922 já liquidado."))) << erros.join(u'|').toStdString();
    EXPECT_EQ(numero(lotes), antes);
    // The list is refreshed after a refusal too, and the settled title no longer qualifies.
    EXPECT_FALSE(linha("9922"));

    ui::TScopedDialogs dialogs;
    // Set up before the click that brings the message. Only part of the text is compared, because
    // the batch number is generated.
    dialogs->ExpectMessageContaining(u(" aprovado (número "));
    ASSERT_TRUE(linha("9921"));
    linha("9921")->setCheckState(0, Qt::Checked);
    aprovar->click();
    EXPECT_FALSE(linha("9921"));
    // Finds the batch through its item for instruction 9921 and joins four facts into one text.
    // State "A", type "E", the chosen date and one item give "AE/10/03/2025/1".
    EXPECT_EQ(numero(QStringLiteral("SELECT P.SITUACAO || TIPO || '/' || TO_CHAR(P.DATA_PAGAMENTO, 'DD/MM/YYYY') || '/' || "
                                    "(SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I WHERE I.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO) "
                                    "FROM QUIRA_FIN.PAGAMENTO_ELETRONICO P WHERE P.SEQUENCIAL_PAGAMENTO = (SELECT SEQUENCIAL_PAGAMENTO FROM "
                                    "QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE ID_TITULO_PAGAR_MODALIDADE = 9921)")),
              QStringLiteral("AE/10/03/2025/1"));
    // Together with the unchanged count after the refusal, this shows that the two clicks produced
    // a single batch.
    EXPECT_EQ(numero(lotes).toInt(), antes.toInt() + 1);
    tela->close();
    Clock::reset();
}

} // namespace
