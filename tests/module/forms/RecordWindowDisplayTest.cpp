// The OK record window, the error dialog and a lookup in real modal message loops on a private
// X display: a refused record shown once and kept for correction, a lookup that closes over the
// half-typed record, and a later unrelated error. The user's part runs from queued timer events in
// whichever loop is running, acting on the modal form in front.

#include "AccountWindow.h"
#include "FormsTestDatabase.h"
#include "tests/platform/ui/DisplayTestSupport.h"

#include "module/foundation/U_Erro.h"

#include <functional>

namespace quira::test {
namespace {

const bool onDisplay = RequestDisplay();

// Acts, one queued event at a time, on the modal form in front.
class User {
public:
    explicit User(std::function<void(ui::TForm&)> act) : act_(std::move(act))
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            if (queued_)
                return;
            queued_ = true;
            // A separate event, so that the modal loop this action opens still sees the ticks.
            QTimer::singleShot(0, &tick_, [this] {
                queued_ = false;
                ui::TForm* front = ui::Application().ActiveForm();
                if (front && front->Modal() && front->isVisible())
                    act_(*front);
            });
        });
        tick_.start(5);
    }

private:
    std::function<void(ui::TForm&)> act_;
    QTimer tick_;
    bool queued_ = false;
};

class RecordWindowOnADisplay : public ui::test::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        db.createAccounts();
        db.prepareAccountQuery(Q_Direta, Upd_Direta, false);
        ui::Application().CreateForm(F_Erro);
        ui::Application().CreateForm(F_PesquisaGlobal2);
        ui::Application().OnException = [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); };
    }
    void TearDown() override
    {
        ui::Application().OnException = nullptr;
        DisplayTest::TearDown();
        F_Erro = nullptr;
        F_PesquisaGlobal2 = nullptr;
    }
    QVariant field(const char* name) { return Q_Direta.FieldByName(QString::fromLatin1(name))->Value(); }
    void set(const char* name, const QVariant& value) { Q_Direta.FieldByName(QString::fromLatin1(name))->SetValue(value); }

    FormsTestDatabase db;
    ui::TScopedDialogs dialogs;
    db::Query Q_Direta;
    db::UpdateSql Upd_Direta;
};

TEST_F(RecordWindowOnADisplay, RefusedRecordIsShownOnceAndALookupLeavesTheHalfTypedRecordOpen)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    auto* janela = ui::TForm::Create<TF_Conta_Janela>(&ui::Application());
    QStringList mensagens;
    QList<QVariantList> devolvidos;   // the record as the window shows it each time it comes back
    int passo = 0;
    User user([&](ui::TForm& front) {
        if (&front == F_Erro) {
            mensagens << F_Erro->sMensagemTecnica;
            // Were the refusal to come back with the window, it would never end by itself.
            if (mensagens.size() > 3)
                set("ID", 9);
            F_Erro->SpeedButton1->click();
        } else if (&front == F_PesquisaGlobal2) {
            F_PesquisaGlobal2->B_OK->click();   // the first row, account 1 "Caixa"
        } else if (&front == janela) {
            if (passo > 0)
                devolvidos << QVariantList{int(Q_Direta.State()), field("ID"), field("NOME"), field("VALOR"),
                                           db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA"))};
            switch (passo++) {
            case 0:
                set("ID", 1);
                set("NOME", QStringLiteral("Duplicada"));
                janela->B_OK->click();   // refused
                break;
            case 1:
                set("ID", 2);   // the correction, and a value half typed
                set("VALOR", 5);
                janela->B_Pesquisa->click();
                break;
            case 2:
                janela->B_OK->click();
                break;
            default:
                janela->B_Cancela->click();
                break;
            }
        }
    });
    janela->NovoRegistro(&Q_Direta);
    const int inserindo = int(db::dsInsert);
    ASSERT_EQ(devolvidos.size(), 3);
    EXPECT_EQ(devolvidos[0], (QVariantList{inserindo, 1, QStringLiteral("Duplicada"), QVariant(), qint64(1)}));
    EXPECT_EQ(devolvidos[1], (QVariantList{inserindo, 2, QStringLiteral("Caixa"), 5, qint64(1)}));
    EXPECT_EQ(devolvidos[2].value(0), inserindo);   // the next record, after the save
    EXPECT_EQ(devolvidos[2].value(4), qint64(2));
    EXPECT_EQ(mensagens, QStringList{FormsTestDatabase::duplicateAccountError()});
    EXPECT_EQ(janela->escolhido.toString(), QStringLiteral("Caixa"));
    EXPECT_EQ(db.text(QStringLiteral("SELECT NOME FROM QUIRA_FIN.TESTE_CONTA WHERE ID = 2")), QStringLiteral("Caixa"));
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA")), 2);
    EXPECT_FALSE(F_Erro->Modal());
    EXPECT_FALSE(F_PesquisaGlobal2->Modal());
    EXPECT_FALSE(janela->isVisible());

    // A later error of another screen shows its own text.
    auto* outra = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Outra"));
    auto* botao = new ui::TButton(outra, QStringLiteral("B_Falha"), QStringLiteral("Falha"));
    botao->OnClick = [](QObject*) { throw Exception(QStringLiteral("Conta bloqueada para lançamentos.")); };
    outra->Show();
    botao->click();
    EXPECT_EQ(mensagens.value(1), QStringLiteral("Conta bloqueada para lançamentos."));
}

} // namespace
} // namespace quira::test
