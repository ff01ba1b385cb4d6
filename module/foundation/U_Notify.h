#pragma once
// The notification composer and queue. Notifications are e-mails queued as rows of
// quira.notificacao (one per notification, enviado = 0) and quira.notificacao_anexo (one per
// attachment, the file's bytes) for a separate process to send; nothing is sent from here.
//
// Callers either prepare TF_Notify (gerenciarNotificacoes, adicionarAnexo) and show it, so that
// the user picks the sender, subject, message, recipients and attachments, or build
// TNotificacoes themselves and call notificar.
//
// Ownership: attachments and entities are shared; a notification refers to the form's
// attachments and to the caller's entity without taking them over.

#include "module/forms/C_Global_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace quira::ui::grid {
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBColumn;
} // namespace quira::ui::grid

namespace quira {

// A text tag of a template ("<EMPRESA_CNPJ>") and its replacement.
class TTag {
public:
    TTag() = default;
    TTag(const QVariant& variavel, const QVariant& valor) : variavel(variavel), valor(valor) {}
    QVariant variavel;
    QVariant valor;
};

// A recipient entity with its tags.
class TEntidade {
public:
    QVariant idEntidade;
    QList<TTag> ListaTags;

    void adicionarTag(const TTag& tag) { ListaTags.append(tag); }
    void adicionarTag(const QVariant& variavel, const QVariant& valor) { ListaTags.append(TTag(variavel, valor)); }
    // The first tag of that text, ignoring case; null when absent.
    TTag* tag(const QString& variavel);
};

class TAnexo {
public:
    QVariant nomeArquivo;      // file name without folder
    QVariant caminhoArquivo;   // full path
    QVariant tamanhoArquivo;   // size text
    QVariant idEntidade;       // 0 or empty: for every recipient; otherwise only for that entity
};

class TNotificacoes {
public:
    QVariant chave;            // key of the originating row
    QVariant tabela;           // originating table
    QVariant remetente;
    QVariant destinatario;     // one or more addresses separated by ";"
    QVariant assunto;
    QVariant mensagem;
    QVariant nome;             // recipient name
    QVariant codigoEmpresa;
    QVariant idProcesso;       // notification process
    QList<std::shared_ptr<TAnexo>> ListaAnexos;
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using TListaEntidades = QList<std::shared_ptr<TEntidade>>;
using TListaNotificacoes = QList<std::shared_ptr<TNotificacoes>>;

// --- routines of the queue (no form needed) ---

// One address: at least 8 characters, exactly one "@", a dot, neither a dot nor "@" at either
// end or next to the "@", and none of the refused characters (accented letters, "*", ";", ":",
// "/", "\", "|", "#", "$", "%", "&", "§", "!", brackets, "<", ">", "˜", "ˆ", "´", "ª", "º",
// "+", "¹", "²", "³", the null character). Spaces and commas pass.
bool ValidaEmail(const QString& email);

// Every occurrence of each tag's text, in any letter case, replaced by its value, in list order.
QString SubstituiVariavelMensagem(const QList<TTag>& ListaTags, const QString& mensagemOriginal);

// File sizes as the attachment list shows them ("1024 bytes", "1 Kb", "1,5 Mb", "2 Gb").
QString FormataTamanhoBytes(qint64 bytes);
qint64 TamanhoArquivoBytes(const QString& arquivo);   // -1 when the file is not found
QString getTamanhoArquivoFormatado(const QString& caminho);

// Checks message, sender, subject and address of each notification, stopping at the first
// failure with a warning; true when all pass.
bool validarListaDeEmail(const TListaNotificacoes& pListaNotificacoes);

// Registers each address of the notifications that the entity does not have yet (kind "FI" for
// process 1, "CP" for 2, "PE" otherwise), in lower case. A failing insert is skipped silently.
void RegistraEmailsEntidade(const TListaNotificacoes& pListaNotificacoes);

// Queues the notifications, each with its attachments (those for every recipient and those
// for its entity) in one commit; the entity's tags are replaced in subject and message, and
// "<LISTA_ANEXO>" becomes the attachment names. A notification or attachment that cannot be
// written is reported (error box) and the next one follows. True when every row was written.
// When no notification id can be drawn the error reaches the caller; notifications queued
// before it stay queued.
bool notificar(const TListaNotificacoes& pListaNotificacoes);

// ---------------------------------------------------------------------------------------------
class TF_Notify : public TF_Single_Form5 {
public:
    explicit TF_Notify(QObject* owner, const QString& name = QStringLiteral("F_Notify"),
                       const QString& className = QStringLiteral("TF_Notify"));
    ~TF_Notify() override;

    ui::TSpeedButton* btnEnviar = nullptr;
    ui::TPanel* pnlRemetente = nullptr;
    ui::TLabel* lblRemetente = nullptr;
    ui::TDBLookupComboBox* cmbRemetente = nullptr;
    ui::TPanel* pnlDados = nullptr;
    ui::TLabel* lblAssunto = nullptr;
    ui::TEdit* edtAssunto = nullptr;
    ui::TSpeedButton* btnLocalizarAssunto = nullptr;
    ui::TLabel* lblMensagem = nullptr;
    ui::TMemo* meMensagens = nullptr;
    ui::TGroupBox* gbDestinatarios = nullptr;
    ui::grid::TcxGrid* grdDestinatario = nullptr;
    ui::grid::TcxGridDBTableView* grdDestinatarioDBTableView = nullptr;
    ui::grid::TcxGridDBColumn* colSelecionado = nullptr;
    ui::grid::TcxGridDBColumn* colCodigo = nullptr;
    ui::grid::TcxGridDBColumn* colRazaoSocial = nullptr;
    ui::grid::TcxGridDBColumn* colEmail = nullptr;
    ui::TButton* btnEmailDestinatario = nullptr;
    ui::TButton* b_SelecionarTodos = nullptr;
    ui::TButton* b_DesmarcarTodos = nullptr;
    ui::TButton* b_InverterSelecao = nullptr;
    ui::TPanel* pnlAnexo = nullptr;
    ui::TLabel* lblAnexo = nullptr;
    ui::TButton* btnAnexarArquivo = nullptr;
    ui::TButton* btnRemoverAnexo = nullptr;
    ui::TListView* lvAnexos = nullptr;
    db::Query* qryRemetente = nullptr;
    db::DataSource* dsRemetente = nullptr;
    db::MemoryDataset* qryDestinatario = nullptr;
    db::DataSource* dsDestinatario = nullptr;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    QList<std::shared_ptr<TAnexo>> listaAnexos;
    TListaEntidades ListaEntidades;
    TListaNotificacoes listaNotificacoes;
    std::shared_ptr<TNotificacoes> notificacoes;

    // Prepares the form for a process, originating table, recipient entities and company; the
    // caller then shows it modally.
    void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela, const TListaEntidades& ListaEntidade,
                               double vCodigoEmpresa, bool vExibiListaAnexos);
    // A copy of the attachment for that entity (0: every recipient); false, with a warning, when
    // a file of the same name is attached already.
    bool adicionarAnexo(const TAnexo& anexo, const QVariant& idEntidade);
    void removerAnexo(const QString& arquivo);
    bool notificar(const TListaNotificacoes& pListaNotificacoes) { return quira::notificar(pListaNotificacoes); }

    void alimentarGridDestinatario(const TListaEntidades& ListaEntidade);
    void alimentarListaNotificacoes();
    bool ExisteDestinatarioSelecionado();

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    virtual void btnEnviarClick(QObject* sender);
    virtual void btnLocalizarAssuntoClick(QObject* sender);
    virtual void btnEmailDestinatarioClick(QObject* sender);
    virtual void b_SelecionarTodosClick(QObject* sender);
    virtual void b_DesmarcarTodosClick(QObject* sender);
    virtual void b_InverterSelecaoClick(QObject* sender);
    virtual void btnAnexarArquivoClick(QObject* sender);
    virtual void btnRemoverAnexoClick(QObject* sender);
    virtual void lvAnexosDblClick(QObject* sender);

private:
    // The process's address kind ("FI", "CP"; empty for other processes).
    QString tipoEmailProcesso() const;
    void setSelecionado(const std::function<int(int)>& novo);
    QObject* createdLookup_ = nullptr;
};

extern TF_Notify* F_Notify;

} // namespace quira
