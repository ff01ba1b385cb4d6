#pragma once
// The user of the screen tests that run in real modal message loops on a private X display. It
// acts on the modal window in front (the innermost modal show still running, as the window system
// blocks the others), one queued event at a time, until its step says it is done. It looks again
// whenever a window is shown, hidden or exposed and after each of its own steps, never on a clock.
//
// A step may open a modal form itself (a key that opens a lookup): the next step runs on it inside
// that show's loop, and the form whose step is still running gets no other until it returns. An
// action a step queues on its form (`naFila`, `clica`) holds the form the same way until it has
// run, so that a handler that processes events before it opens its modal form is not taken for
// the user's turn.
//
// A message box in front is answered through `responde` (its text -> the caption of the button to
// click). Whatever it cannot drive ends the process at once, naming the window, instead of a hang:
// a message box without an answer, a modal window that is no form, and a modal window shown after
// the user is done. When several users live at once, the newest one acts.

#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace quira::test {

class Usuario : public QObject {
public:
    // The step on the form in front; true when the user is done.
    using Passo = std::function<bool(ui::TForm&)>;
    // The button caption that answers a message box; empty when the message is not expected.
    using Resposta = std::function<QString(const QString&)>;

    explicit Usuario(Passo age, Resposta responde = {}) : age_(std::move(age)), responde_(std::move(responde))
    {
        anterior_ = corrente();
        corrente() = this;
        qApp->installEventFilter(this);
        // The last resort when a step waits for something that never happens.
        vigia_.setSingleShot(true);
        QObject::connect(&vigia_, &QTimer::timeout, this, [this] { falha("A modal show did not return", QApplication::activeModalWidget()); });
        vigia_.start(120000);
        agenda();
    }
    ~Usuario() override
    {
        qApp->removeEventFilter(this);
        if (corrente() == this)
            corrente() = anterior_;
    }
    bool feito() const { return feito_; }
    int passos() const { return passos_; }

    // The user acting now (the newest one alive), or null.
    static Usuario* atual()
    {
        return corrente();
    }
    // The form gets no step while an action of the user's on it is queued or running.
    void retem(ui::TForm* form) { emPasso_.append(form); }
    void solta(ui::TForm* form)
    {
        emPasso_.removeOne(form);
        agenda();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const QEvent::Type t = evento->type();
        if (t == QEvent::Show || t == QEvent::Hide) {
            if (auto* janela = qobject_cast<QWidget*>(objeto); janela && janela->isWindow()) {
                if (t == QEvent::Show && feito_ && janela->isModal())
                    aposFim_ = janela;
                agenda();
            }
        } else if (t == QEvent::Expose && qobject_cast<QWindow*>(objeto)) {
            agenda();
        }
        return false;
    }

private:
    static Usuario*& corrente()
    {
        static Usuario* u = nullptr;
        return u;
    }

    void agenda()
    {
        if (agendado_)
            return;
        agendado_ = true;
        QTimer::singleShot(0, this, [this] {
            agendado_ = false;
            olha();
        });
    }

    void olha()
    {
        if (corrente() != this)
            return;
        QWidget* frente = QApplication::activeModalWidget();
        if (!frente || !frente->isVisible())
            return;
        if (auto* caixa = qobject_cast<QMessageBox*>(frente)) {
            responde(*caixa);
            return;
        }
        if (feito_) {
            if (frente == aposFim_)
                falha("A modal window was shown after the user was done", frente);
            return;
        }
        auto* form = dynamic_cast<ui::TForm*>(frente);
        if (!form)
            falha("A modal window that is no form is in front", frente);
        // Its step or a queued action is still running (and processing events), or the action has
        // not run yet: it is looked at again afterwards.
        if (emPasso_.contains(form))
            return;
        emPasso_.append(form);
        const bool fim = age_(*form);
        emPasso_.removeLast();
        ++passos_;
        if (fim) {
            feito_ = true;
            vigia_.stop();
        } else if (!feito_) {
            agenda();
        }
    }

    void responde(QMessageBox& caixa)
    {
        if (respondida_ == &caixa)
            return;   // its click is on its way
        const QString botao = responde_ ? responde_(caixa.text()) : QString();
        if (botao.isEmpty())
            falha("An unexpected message box is in front", &caixa);
        for (QAbstractButton* b : caixa.buttons()) {
            if (b->text() == botao) {
                respondida_ = &caixa;
                QTimer::singleShot(0, b, [b] { b->click(); });
                return;
            }
        }
        falha(qPrintable(QStringLiteral("The message box has no button \"%1\"").arg(botao)), &caixa);
    }

    [[noreturn]] void falha(const char* motivo, QWidget* janela) const
    {
        QString nome = QStringLiteral("nothing");
        if (janela) {
            const auto* form = dynamic_cast<const ui::TForm*>(janela);
            nome = form ? form->ClassName() : QString::fromLatin1(janela->metaObject()->className());
            nome += QStringLiteral(" \"%1\"").arg(janela->windowTitle());
            if (const auto* caixa = qobject_cast<const QMessageBox*>(janela))
                nome += QStringLiteral(": ") + caixa->text();
        }
        std::fprintf(stderr, "%s: %s (after %d steps)\n", motivo, qPrintable(nome), passos_);
        std::fflush(stderr);
        std::_Exit(3);
    }

    Passo age_;
    Resposta responde_;
    Usuario* anterior_ = nullptr;
    QTimer vigia_;
    QPointer<QWidget> aposFim_;
    QPointer<QMessageBox> respondida_;
    QList<ui::TForm*> emPasso_;
    bool agendado_ = false;
    bool feito_ = false;
    int passos_ = 0;
};

// An action of the user's on a form, queued: a modal show it opens runs in its own loop, and the
// form gets no step until the action has returned.
inline void naFila(ui::TForm& form, std::function<void()> acao)
{
    QPointer<Usuario> usuario = Usuario::atual();
    if (usuario)
        usuario->retem(&form);
    QPointer<ui::TForm> alvo = &form;
    QObject* contexto = usuario ? static_cast<QObject*>(usuario.data()) : qApp;
    QTimer::singleShot(0, contexto, [f = &form, alvo, usuario, acao = std::move(acao)] {
        if (alvo)
            acao();
        if (usuario)
            usuario->solta(f);
    });
}

// The user's click on a button of a form, queued as `naFila` queues it.
inline void clica(ui::TForm& form, const char* nome)
{
    auto* c = form.FindComponentAs<ui::TControl>(QLatin1String(nome));
    auto* b = c ? qobject_cast<QAbstractButton*>(c->Widget()) : nullptr;
    if (!b) {
        std::fprintf(stderr, "No button %s on %s\n", nome, qPrintable(form.ClassName()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    QPointer<QAbstractButton> botao = b;
    naFila(form, [botao] {
        if (botao)
            botao->click();
    });
}

} // namespace quira::test
