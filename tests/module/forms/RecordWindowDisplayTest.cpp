// The OK record window, the error dialog and a lookup in real modal message loops on a private
// X display: a refused record whose error comes back each time the window does, a lookup that
// closes over it, and a later unrelated error. The user's part runs from queued timer events in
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

TEST_F(RecordWindowOnADisplay, ErrorsWhileTheWindowComesBackAreShownAndEveryShowReturns)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    auto* janela = ui::TForm::Create<TF_Conta_Janela>(&ui::Application());
    QStringList mensagens;
    int passo = 0;
    User user([&](ui::TForm& front) {
        if (&front == F_Erro) {
            mensagens << F_Erro->sMensagemTecnica;
            // The refusals repeat until the record changes: the user's corrections stand in.
            if (mensagens.size() == 2)
                set("ID", 2);
            if (mensagens.size() == 3) {
                set("ID", 3);
                set("NOME", QStringLiteral("Nova"));
            }
            F_Erro->SpeedButton1->click();
        } else if (&front == F_PesquisaGlobal2) {
            F_PesquisaGlobal2->B_OK->click();   // the first row, account 1 "Caixa"
        } else if (&front == janela) {
            switch (passo++) {
            case 0:
                set("ID", 1);
                set("NOME", QStringLiteral("Duplicada"));
                janela->B_OK->click();
                break;
            case 1:
                set("VALOR", 5);   // no key yet: refused when the window comes back
                janela->B_Pesquisa->click();
                break;
            default:
                janela->B_Cancela->click();
                break;
            }
        }
    });
    janela->NovoRegistro(&Q_Direta);
    ASSERT_EQ(mensagens.size(), 3);
    const QString jaCadastrado = QStringLiteral("UNIQUE constraint failed: QUIRA_FIN.TESTE_CONTA.ID");
    EXPECT_EQ(mensagens[0], jaCadastrado);
    EXPECT_EQ(mensagens[1], jaCadastrado);
    EXPECT_TRUE(mensagens[2].contains(QStringLiteral("NOT NULL"))) << mensagens[2].toStdString();
    EXPECT_EQ(janela->escolhido.toString(), QStringLiteral("Caixa"));
    EXPECT_EQ(db.count(QStringLiteral("QUIRA_FIN.TESTE_CONTA WHERE ID IN (2, 3)")), 2);
    EXPECT_FALSE(F_Erro->Modal());
    EXPECT_FALSE(F_PesquisaGlobal2->Modal());
    EXPECT_FALSE(janela->isVisible());

    // A later error of another screen shows its own text.
    auto* outra = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Outra"));
    auto* botao = new ui::TButton(outra, QStringLiteral("B_Falha"), QStringLiteral("Falha"));
    botao->OnClick = [](QObject*) { throw Exception(QStringLiteral("Conta bloqueada para lançamentos.")); };
    outra->Show();
    botao->click();
    EXPECT_EQ(mensagens.value(3), QStringLiteral("Conta bloqueada para lançamentos."));
}

} // namespace
} // namespace quira::test
