#pragma once
// The job "boletos TITULO...": one batch-mode generation run over the receivable titles (keys), as
// the receivable-title screens run it, without a display. Messages are printed, modal forms are
// closed with their text printed, and a file the run hands to the desktop ("xdg-open", "lp") is
// copied into the installation's BOLETO FOLDER (else "boletos" of the working folder).

#include <QList>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace quira {

namespace ui {
class TDialogs;
class TForm;
} // namespace ui

// Exit code: 0 generated, 1 the run stopped with a message, 2 a bad argument or an error.
int TarefaBoletos(const QStringList& argumentos, QTextStream& out);

// A folder of the boleto jobs (BOLETO FOLDER) made ready before a job touches any title: absolute
// (a relative one from the working folder), created, writable. A Windows path or a folder that
// cannot be written raises an Exception naming the setting.
QString PreparaPastaBoletos(const QString& pasta);

// The folder of the boleto jobs: BOLETO FOLDER, else "boletos" of the working folder, made ready.
QString PastaBoletosTarefa();

// The title keys of a boleto job, in the order given: none, or one that is not a positive whole
// number, prints `uso` and gives nothing.
std::optional<QList<qlonglong>> TitulosDaTarefa(const QStringList& argumentos, QTextStream& out, const QString& uso);

// What a boleto job puts in place of the user for as long as it lives: the folder made ready (an
// Exception naming the setting when it cannot be), `dialogos` answering the messages, the modal
// forms handed to `modal`, and in place of starting a program on a file (the last argument) the
// file copied into the folder, with who would have been started and the copy printed. A run never
// replaces its own earlier copy: a later file of the same name is kept as NAME_2, NAME_3...
// Everything is put back as it was when it goes.
class AmbienteTarefaBoletos {
public:
    AmbienteTarefaBoletos(QTextStream& out, ui::TDialogs& dialogos, std::function<void(ui::TForm&)> modal);
    ~AmbienteTarefaBoletos();
    AmbienteTarefaBoletos(const AmbienteTarefaBoletos&) = delete;
    AmbienteTarefaBoletos& operator=(const AmbienteTarefaBoletos&) = delete;

    const QString& Pasta() const { return pasta_; }

private:
    bool copia(const QString& programa, const QStringList& argumentos);

    QTextStream& out_;
    QString pasta_;
    QStringList copiados_;
    ui::TDialogs* dialogosAnteriores_ = nullptr;
    std::function<bool(const QString&, const QStringList&)> iniciaAnterior_;
    std::function<void(ui::TForm&)> modalAnterior_;
};

} // namespace quira
