/*
 * Lets the user compose e-mail notifications and queues them in the database, where another
 * process sends them. The caller hands the entities to gerenciarNotificacoes, which fills the
 * sender list and the recipient grid. Sending turns the ticked rows into a list that is validated,
 * has its addresses registered and is then queued, in that order. Recipients and attachments stay
 * in memory until then, and attached files are read only while queueing, so they must still exist
 * at that moment. The free routines work on the list alone and do not touch the form.
 */
#include "module/foundation/U_Notify.h"

#include "module/forms/FormLook.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/CxGrid.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace quira {

TF_Notify* F_Notify = nullptr;

namespace {

// The platform's exceptions keep their text as a QString. For others the bytes of what() are read
// as UTF-8.
QString errorText(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const Exception*>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

// A key as the lists write it: whole numbers without decimals ("15", not "15,0").
QString keyText(const QVariant& key)
{
    if (key.isNull())
        return {};
    bool isNumber = false;
    const double value = key.toDouble(&isNumber);
    const int type = key.typeId();
    // A key held as text is excluded, so "007" keeps its zeros. Below 1e15 a double holds whole
    // numbers exactly and the cast to qint64 cannot overflow. A key of 15.5 fails the floor test
    // and is written by toString.
    if (isNumber && type != QMetaType::QString && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return key.toString();
}

// Compares by value when both keys read as numbers, so the text "15" equals 15.0, and as trimmed
// text otherwise. A null key matches nothing, not even another null.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false;
    bool okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString().trimmed() == b.toString().trimmed();
}

// An attachment for every recipient has no entity, or entity 0.
bool forEveryone(const QVariant& idEntidade)
{
    if (idEntidade.isNull() || idEntidade.toString().trimmed().isEmpty())
        return true;
    bool ok = false;
    const double v = idEntidade.toDouble(&ok);
    // The text "0" counts like the number 0. A text that is no number belongs to one recipient
    // only.
    return ok && v == 0;
}

// Gives the address kind of a process, or an empty text when the process has none. The callers
// handle the empty case differently: registration falls back to "PE", the grid fills in no address
// and the address lookup leaves out no kind.
QString tipoEmailDoProcesso(double processo)
{
    if (processo == 1)
        return QStringLiteral("FI");
    if (processo == 2)
        return QStringLiteral("CP");
    return {};
}

// Throws instead of returning null, so callers can use the reference without a test.
db::Database& dataBase()
{
    db::Database* db = db::Database::find(DataBaseName);
    if (!db)
        throw Exception(QStringLiteral("A conexão %1 não existe.").arg(DataBaseName));
    return *db;
}

// The query comes back with its text set but not opened. The unique_ptr frees it on every way out,
// which matters to callers that leave by continue or by an exception.
std::unique_ptr<db::Query> newQuery(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(DataBaseName);
    q->SQL().SetText(sql);
    return q;
}

// Since ";" is refused here, a field with several addresses must be split before ValidaEmail sees
// it. The "+" sign is refused as well.
const QString RefusedInEmail = QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>\u02DC\u02C6´ªº+¹²³");

} // namespace

// Returns the first tag whose variable matches, ignoring case. The pointer leads into ListaTags
// itself, so writing through it changes the entity, and it must not be kept once the list changes.
TTag* TEntidade::tag(const QString& variavel)
{
    for (TTag& t : ListaTags)
        if (t.variavel.toString().compare(variavel, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routines of the queue

bool ValidaEmail(const QString& email)
{
    // The order of the tests matters: this one also guarantees that front() and back() below have
    // a character to return.
    if (email.size() < 8)
        return false;
    if (email.count(u'@') != 1)
        return false;
    // The dot may stand on either side of the "@".
    if (!email.contains(u'.'))
        return false;
    const QChar first = email.front();
    const QChar last = email.back();
    if (first == u'.' || first == u'@' || last == u'.' || last == u'@')
        return false;
    const qsizetype at = email.indexOf(u'@');
    // Both neighbours exist because the "@" is known by now to be neither the first nor the last
    // character.
    if (email.at(at + 1) == u'.' || email.at(at - 1) == u'.')
        return false;
    for (QChar c : email)
        if (c.isNull() || RefusedInEmail.contains(c))
            return false;
    return true;
}

// Applies the tags one after the other to the same text, so a value put in by an earlier tag is
// searched by the later ones. The order of the list can therefore change the result.
QString SubstituiVariavelMensagem(const QList<TTag>& ListaTags, const QString& mensagemOriginal)
{
    QString text = mensagemOriginal;
    for (const TTag& tag : ListaTags) {
        const QString variavel = tag.variavel.toString();
        // An empty variable would match at every position and scatter its value through the text.
        if (variavel.isEmpty())
            continue;
        // A null value becomes an empty text, so its variable simply disappears from the message.
        text.replace(variavel, tag.valor.toString(), Qt::CaseInsensitive);
    }
    return text;
}

// Tests the largest unit first, and the limits are strict: 1024 is still "1024 bytes" and 1048576
// is still "1024 Kb". 1536 bytes give 1536 / 1024 = 1.5 Kb, with at most two decimals.
QString FormataTamanhoBytes(qint64 n)
{
    const QString pattern = QStringLiteral("#.##");
    if (n > 1073741824)
        return formatFloat(pattern, double(n) / 1073741824.0) + QStringLiteral(" Gb");
    if (n > 1048576)
        return formatFloat(pattern, double(n) / 1048576.0) + QStringLiteral(" Mb");
    if (n <= 1024)
        return formatFloat(pattern, double(n)) + QStringLiteral(" bytes");
    return formatFloat(pattern, double(n) / 1024.0) + QStringLiteral(" Kb");
}

// -1 stands for an empty path or a missing file, which keeps it apart from 0, the size of an empty
// file.
qint64 TamanhoArquivoBytes(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (arquivo.isEmpty() || !info.exists())
        return -1;
    return info.size();
}

// The -1 of a missing file is not handled here, so the path must exist. btnAnexarArquivoClick
// checks that before calling.
QString getTamanhoArquivoFormatado(const QString& caminho)
{
    return FormataTamanhoBytes(TamanhoArquivoBytes(caminho));
}

// Stops at the first notification with a problem, shows one message that names its entity and
// returns false. Nothing is written here, so a refused list leaves the database as it was. An
// empty list passes.
bool validarListaDeEmail(const TListaNotificacoes& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        if (!n)
            continue;
        // The entity as the warning names it, for instance key 15 and name "Loja" give "15 -
        // Loja!".
        const QString entidade = keyText(n->chave) + QStringLiteral(" - ") + n->nome.toString() + QStringLiteral("!");
        QString message;
        const QString destinatario = n->destinatario.toString().trimmed();
        // The fields are tested in a fixed order and one problem is reported at a time: message,
        // sender, subject and then recipient.
        if (n->mensagem.toString().trimmed().isEmpty()) {
            message = QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ");
        } else if (n->remetente.toString().trimmed().isEmpty()) {
            message = QStringLiteral("É Necessário Informar o Remetente para a Entidade: ");
        } else if (n->assunto.toString().trimmed().isEmpty()) {
            message = QStringLiteral("É Necessário Informar o Assunto para a Entidade: ");
        } else if (destinatario.isEmpty()) {
            message = QStringLiteral("É Necessário informar o Email para a Entidade: ");
        } else {
            // Each address between the ";", as typed, and the rest after the last one.
            const QStringList pieces = destinatario.split(u';');
            // The pieces are not trimmed and empty ones are not skipped. A trailing ";" leaves an
            // empty last piece, which fails the minimum length and refuses the notification.
            for (const QString& piece : pieces)
                if (!ValidaEmail(piece))
                    message = QStringLiteral("Email Inválido para a Entidade: ");
        }
        if (!message.isEmpty()) {
            ui::MessageDlg(message + entidade, ui::mtWarning, ui::mbOKOnly);
            return false;
        }
    }
    return true;
}

// Stores addresses that the entity does not have yet under the kind of the process, so they can be
// offered next time. Each address is handled by itself, so one that fails does not hold back the
// others.
void RegistraEmailsEntidade(const TListaNotificacoes& pListaNotificacoes)
{
    for (const auto& n : pListaNotificacoes) {
        if (!n)
            continue;
        QString text = n->destinatario.toString().trimmed() + u';';
        // Line breaks are removed, not turned into separators, so an address split over two lines
        // is joined again. The single CR and LF that follow cover texts without the full pair.
        text.remove(QStringLiteral("\r\n"));
        text.remove(u'\r');
        text.remove(u'\n');
        // A null process converts to 0, which has no kind, and so ends as "PE".
        QString tipo = tipoEmailDoProcesso(n->idProcesso.toDouble());
        if (tipo.isEmpty())
            tipo = QStringLiteral("PE");
        for (const QString& raw : text.split(u';')) {
            const QString email = raw.trimmed();
            if (email.isEmpty())
                continue;
            try {
                auto exists = newQuery(QStringLiteral(
                    "SELECT COUNT(*) QTDE FROM QUIRA_VEN.ENTIDADE_EMAIL "
                    "WHERE ID_ENTIDADE = :ID_ENTIDADE AND TIPO_MAIL = :TIPO_MAIL AND LOWER(EMAIL) = :EMAIL"));
                exists->ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(n->chave.toDouble());
                exists->ParamByName(QStringLiteral("TIPO_MAIL")).SetAsString(tipo);
                // Both sides are compared in lower case and the insert stores lower case, so an
                // address typed with other capitals is not added twice.
                exists->ParamByName(QStringLiteral("EMAIL")).SetAsString(email.toLower());
                exists->Open();
                // Leaves the try block for the next address, and the query is freed on the way.
                if (exists->Fields(0)->AsInteger() > 0)
                    continue;
                auto insert = newQuery(QStringLiteral(
                    "INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                    "VALUES (QUIRA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)"));
                insert->ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(n->chave.toDouble());
                insert->ParamByName(QStringLiteral("TIPO_MAIL")).SetAsString(tipo);
                insert->ParamByName(QStringLiteral("EMAIL")).SetAsString(email.toLower());
                insert->ExecSQL();
                db::Database& db = dataBase();
                // Committed address by address, so those already stored remain when a later one
                // fails. Whatever else is pending in the open transaction is committed too.
                if (db.InTransaction())
                    db.Commit();
            } catch (const std::exception&) {
                // An address that cannot be registered does not keep the notification from going.
            }
        }
    }
}

// Queues the notifications one at a time: it picks the attachments, fills the tags, draws an id,
// writes the notification and its files, and commits. A failure is shown and the loop goes on, so
// the result is false when anything was left out even though the rest is queued.
bool notificar(const TListaNotificacoes& pListaNotificacoes)
{
    bool allWritten = true;
    for (const auto& n : pListaNotificacoes) {
        if (!n)
            continue;
        // Without an entity the key is null, which sameKey matches with nothing, so only the
        // attachments meant for everyone are taken.
        const QVariant entityKey = n->Entidade ? n->Entidade->idEntidade : QVariant();
        QList<std::shared_ptr<TAnexo>> anexos;
        QStringList nomes;
        for (const auto& a : n->ListaAnexos) {
            if (a && (forEveryone(a->idEntidade) || sameKey(a->idEntidade, entityKey))) {
                anexos.append(a);
                nomes.append(a->nomeArquivo.toString());
            }
        }
        QList<TTag> tags;
        if (n->Entidade) {
            // Writes into the shared entity before its tags are copied below, so the copy already
            // has the names: two files give "a.pdf; b.pdf". With no attachment the value is empty
            // and the variable vanishes from the text.
            if (TTag* lista = n->Entidade->tag(QStringLiteral("<LISTA_ANEXO>")))
                lista->valor = nomes.join(QStringLiteral("; "));
            tags = n->Entidade->ListaTags;
        }

        // Running out of ids stops the queueing here; what was queued stays.
        const double id = ProximoSequencial(QStringLiteral("QUIRA.SQ_NOTIFICACAO"));
        db::Database& db = dataBase();
        // When the caller already has a transaction open, none is started and a failed insert is
        // not rolled back here, so the caller's earlier work is not thrown away.
        const bool ownTransaction = !db.InTransaction();
        if (ownTransaction)
            db.StartTransaction();
        try {
            auto insert = newQuery(QStringLiteral(
                "INSERT INTO quira.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, "
                "tipo, remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa) "
                "VALUES (:id_notificacao, :id_processo_notificacao, SYSDATE, TRIM(USER), 'E', :remetente, "
                ":destinatario, :assunto, :mensagem, 0, :tabela, :chave, :codigo_empresa)"));
            // The id was drawn beforehand because the attachment rows below need the same value to
            // refer to this row.
            insert->ParamByName(QStringLiteral("id_notificacao")).SetAsFloat(id);
            // A parameter without a value tells the database nothing about its type, so the type
            // is declared and the value stays null. Converting the null would store 0 instead. The
            // company code is handled the same way.
            if (n->idProcesso.isNull())
                insert->ParamByName(QStringLiteral("id_processo_notificacao")).SetDataType(db::FieldType::Float);
            else
                insert->ParamByName(QStringLiteral("id_processo_notificacao")).SetAsFloat(n->idProcesso.toDouble());
            insert->ParamByName(QStringLiteral("remetente")).SetAsString(n->remetente.toString());
            insert->ParamByName(QStringLiteral("destinatario")).SetAsString(n->destinatario.toString());
            // The tags are replaced in the subject and in the message. Sender and recipient are
            // stored as they came.
            insert->ParamByName(QStringLiteral("assunto")).SetAsString(SubstituiVariavelMensagem(tags, n->assunto.toString()));
            insert->ParamByName(QStringLiteral("mensagem")).SetAsMemo(SubstituiVariavelMensagem(tags, n->mensagem.toString()));
            insert->ParamByName(QStringLiteral("tabela")).SetAsString(n->tabela.toString());
            insert->ParamByName(QStringLiteral("chave")).SetAsString(keyText(n->chave));
            if (n->codigoEmpresa.isNull())
                insert->ParamByName(QStringLiteral("codigo_empresa")).SetDataType(db::FieldType::Float);
            else
                insert->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(n->codigoEmpresa.toDouble());
            insert->ExecSQL();
        } catch (const std::exception& e) {
            // The notification is given up together with its attachments: the continue below skips
            // the file loop and the commit.
            if (ownTransaction)
                db.Rollback();
            allWritten = false;
            ui::MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + errorText(e), ui::mtError, ui::mbOKOnly);
            continue;
        }
        // Each file has its own handler, so one that cannot be read is reported and left out while
        // the notification and its other files are still queued.
        for (const auto& a : anexos) {
            try {
                const QString path = a->caminhoArquivo.toString();
                QFile file(path);
                // Thrown to reach the handler below, so a file that cannot be opened and a failed
                // insert are reported alike.
                if (!file.open(QIODevice::ReadOnly))
                    throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
                // The whole file is held in memory until the insert is done. The QFile closes
                // itself at the end of the block.
                const QByteArray bytes = file.readAll();
                auto insert = newQuery(QStringLiteral(
                    "INSERT INTO quira.notificacao_anexo (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO) "
                    "VALUES (QUIRA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"));
                insert->ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsFloat(id);
                insert->ParamByName(QStringLiteral("ANEXO")).SetAsBlob(bytes);
                insert->ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(a->nomeArquivo.toString());
                insert->ExecSQL();
            } catch (const std::exception& e) {
                allWritten = false;
                ui::MessageDlg(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ") + errorText(e), ui::mtError,
                               ui::mbOKOnly);
            }
        }
        // The sending process sees the notification together with its attachments.
        db.Commit();
    }
    return allWritten;
}

// ---------------------------------------------------------------------------------------------
// The composer

TF_Notify::TF_Notify(QObject* owner, const QString& name, const QString& className)
    : TF_Single_Form5(owner, name, forms::FormClass(className, QStringLiteral("TF_Single_Form5")))
{
    SetCaption(QStringLiteral("Notificação"));
    resize(720, 640);
    btnEnviar = forms::AddToolBarButton(ToolBar1, QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"),
                                        QStringLiteral("Enviar Notificação"), forms::GlyphPosition::Top);

    pnlRemetente = new ui::TPanel(this, QStringLiteral("pnlRemetente"));
    pnlRemetente->SetAlign(ui::alTop);
    pnlRemetente->SetHeight(34);
    pnlRemetente->SetBevelOuter(ui::bvNone);
    lblRemetente = new ui::TLabel(pnlRemetente, QStringLiteral("lblRemetente"), QStringLiteral("Remetente"));
    lblRemetente->SetBounds(8, 10, 70, 16);
    qryRemetente = new db::Query(this);
    qryRemetente->setObjectName(QStringLiteral("qryRemetente"));
    qryRemetente->SetDatabaseName(DataBaseName);
    // The first part gives the default sender of the process, the second the addresses of the
    // employee with the current user name. The order column keeps the default in front, and
    // gerenciarNotificacoes relies on that when it preselects the first row.
    qryRemetente->SQL().SetText(QStringLiteral(
        "SELECT 1 ORDEM, PN.REMETENTE_DEFAULT REMETENTE_DEFAULT\n"
        "  FROM QUIRA.PROCESSO_NOTIFICACAO PN\n"
        " WHERE PN.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO\n"
        "UNION ALL\n"
        "SELECT 2 ORDEM, EE.EMAIL REMETENTE_DEFAULT\n"
        "  FROM QUIRA_VEN.ENTIDADE_EMAIL EE\n"
        " WHERE EE.ID_ENTIDADE IN (SELECT F.ID_ENTIDADE FROM QUIRA_RH.FUNCIONARIO F WHERE TRIM(F.USERNAME) = :USUARIO)\n"
        " ORDER BY 1"));
    dsRemetente = new db::DataSource(this);
    dsRemetente->SetDataSet(qryRemetente);
    cmbRemetente = new ui::TDBLookupComboBox(pnlRemetente, QStringLiteral("cmbRemetente"));
    cmbRemetente->SetBounds(84, 6, 400, 22);
    cmbRemetente->SetListSource(dsRemetente);
    // Key and shown field are the same column, so the key value of the combo box is the address
    // itself and needs no further lookup.
    cmbRemetente->SetKeyField(QStringLiteral("REMETENTE_DEFAULT"));
    cmbRemetente->SetListField(QStringLiteral("REMETENTE_DEFAULT"));

    pnlDados = new ui::TPanel(this, QStringLiteral("pnlDados"));
    pnlDados->SetAlign(ui::alClient);
    pnlDados->SetBevelOuter(ui::bvNone);
    lblAssunto = new ui::TLabel(pnlDados, QStringLiteral("lblAssunto"), QStringLiteral("Assunto"));
    lblAssunto->SetBounds(8, 4, 60, 16);
    edtAssunto = new ui::TEdit(pnlDados, QStringLiteral("edtAssunto"));
    edtAssunto->SetBounds(8, 20, 640, 22);
    btnLocalizarAssunto = new ui::TSpeedButton(pnlDados, QStringLiteral("btnLocalizarAssunto"), QStringLiteral("..."));
    btnLocalizarAssunto->SetHint(QStringLiteral("Selecionar o Assunto"));
    btnLocalizarAssunto->SetBounds(652, 19, 26, 24);
    lblMensagem = new ui::TLabel(pnlDados, QStringLiteral("lblMensagem"), QStringLiteral("Mensagem"));
    lblMensagem->SetBounds(8, 46, 60, 16);
    meMensagens = new ui::TMemo(pnlDados, QStringLiteral("meMensagens"));
    meMensagens->SetBounds(8, 62, 670, 248);

    gbDestinatarios = new ui::TGroupBox(pnlDados, QStringLiteral("gbDestinatarios"), QStringLiteral("Destinatários"));
    gbDestinatarios->SetBounds(8, 316, 670, 160);
    // The grid edits rows in memory, so ticks and changed addresses do not reach the database
    // before the user sends.
    qryDestinatario = new db::MemoryDataset(this);
    qryDestinatario->setObjectName(QStringLiteral("qryDestinatario"));
    qryDestinatario->AddField(QStringLiteral("SELECIONADO"), db::FieldType::Integer);
    qryDestinatario->AddField(QStringLiteral("ID_ENTIDADE"), db::FieldType::Float);
    qryDestinatario->AddField(QStringLiteral("CODIGO_CLIENTE"), db::FieldType::Integer);
    qryDestinatario->AddField(QStringLiteral("RAZAO_SOCIAL"), db::FieldType::String, 60);
    // Wide because one row holds all addresses of an entity, joined by ";".
    qryDestinatario->AddField(QStringLiteral("EMAIL"), db::FieldType::String, 4000);
    dsDestinatario = new db::DataSource(this);
    dsDestinatario->SetDataSet(qryDestinatario);
    grdDestinatario = new ui::grid::TcxGrid(gbDestinatarios, QStringLiteral("grdDestinatario"));
    grdDestinatario->SetBounds(8, 18, 540, 134);
    grdDestinatarioDBTableView = grdDestinatario->CreateView<ui::grid::TcxGridDBTableView>(
        QStringLiteral("grdDestinatarioDBTableView"));
    grdDestinatarioDBTableView->DataController().SetDataSource(dsDestinatario);
    // Rows come from the entity list alone. A row typed in by hand would have no entity to go with
    // it.
    grdDestinatarioDBTableView->OptionsData().SetInserting(false);
    grdDestinatarioDBTableView->OptionsData().SetAppending(false);
    grdDestinatarioDBTableView->OptionsData().SetDeleting(false);
    grdDestinatarioDBTableView->OptionsView().SetGroupByBox(false);
    colSelecionado = grdDestinatarioDBTableView->CreateColumn(QStringLiteral("colSelecionado"));
    colSelecionado->SetFieldName(QStringLiteral("SELECIONADO"));
    colSelecionado->SetCaption(QStringLiteral(" "));
    // The ticked and unticked values are those of the integer field, and the selection code tests
    // that field for 1.
    colSelecionado->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);
    colSelecionado->SetWidth(24);
    // Only the tick column is not sorted by; the other columns are.
    colSelecionado->SetSorting(false);
    colCodigo = grdDestinatarioDBTableView->CreateColumn(QStringLiteral("colCodigo"));
    colCodigo->SetFieldName(QStringLiteral("CODIGO_CLIENTE"));
    colCodigo->SetCaption(QStringLiteral("Código"));
    colCodigo->SetReadOnly(true);
    colCodigo->SetWidth(60);
    colRazaoSocial = grdDestinatarioDBTableView->CreateColumn(QStringLiteral("colRazaoSocial"));
    colRazaoSocial->SetFieldName(QStringLiteral("RAZAO_SOCIAL"));
    colRazaoSocial->SetCaption(QStringLiteral("Razão Social"));
    // Code and name are fixed, while the address column stays editable so the user can correct or
    // add recipients.
    colRazaoSocial->SetReadOnly(true);
    colRazaoSocial->SetWidth(200);
    colEmail = grdDestinatarioDBTableView->CreateColumn(QStringLiteral("colEmail"));
    colEmail->SetFieldName(QStringLiteral("EMAIL"));
    colEmail->SetCaption(QStringLiteral("e-mail"));
    colEmail->SetMemo();
    colEmail->SetWidth(240);
    btnEmailDestinatario = new ui::TButton(gbDestinatarios, QStringLiteral("btnEmailDestinatario"), QStringLiteral("E-mail"));
    btnEmailDestinatario->SetBounds(556, 18, 106, 25);
    b_SelecionarTodos = new ui::TButton(gbDestinatarios, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->SetBounds(556, 48, 106, 25);
    b_DesmarcarTodos = new ui::TButton(gbDestinatarios, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->SetBounds(556, 78, 106, 25);
    b_InverterSelecao = new ui::TButton(gbDestinatarios, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->SetBounds(556, 108, 106, 25);

    pnlAnexo = new ui::TPanel(pnlDados, QStringLiteral("pnlAnexo"));
    pnlAnexo->SetBounds(8, 480, 670, 126);
    pnlAnexo->SetBevelOuter(ui::bvNone);
    lblAnexo = new ui::TLabel(pnlAnexo, QStringLiteral("lblAnexo"), QStringLiteral("Anexo"));
    lblAnexo->SetBounds(0, 2, 60, 16);
    btnAnexarArquivo = new ui::TButton(pnlAnexo, QStringLiteral("btnAnexarArquivo"), QStringLiteral("Anexar Arquivo"));
    btnAnexarArquivo->SetBounds(548, 20, 114, 25);
    btnRemoverAnexo = new ui::TButton(pnlAnexo, QStringLiteral("btnRemoverAnexo"), QStringLiteral("Remover Anexo"));
    btnRemoverAnexo->SetBounds(548, 50, 114, 25);
    lvAnexos = new ui::TListView(pnlAnexo, QStringLiteral("lvAnexos"));
    lvAnexos->SetBounds(0, 20, 540, 100);
    lvAnexos->SetViewStyle(ui::vsReport);
    lvAnexos->AddColumn(QStringLiteral("Arquivo"), 380);
    lvAnexos->AddColumn(QStringLiteral("Tamanho"), 120);

    btnEnviar->OnClick = [this](QObject* s) { btnEnviarClick(s); };
    btnLocalizarAssunto->OnClick = [this](QObject* s) { btnLocalizarAssuntoClick(s); };
    btnEmailDestinatario->OnClick = [this](QObject* s) { btnEmailDestinatarioClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    btnAnexarArquivo->OnClick = [this](QObject* s) { btnAnexarArquivoClick(s); };
    btnRemoverAnexo->OnClick = [this](QObject* s) { btnRemoverAnexoClick(s); };
    lvAnexos->OnDblClick = [this](QObject* s) { lvAnexosDblClick(s); };
}

TF_Notify::~TF_Notify()
{
    // Clears the global only when it points to this form, so destroying another instance leaves it
    // alone.
    if (F_Notify == this)
        F_Notify = nullptr;
}

void TF_Notify::FormCreate(QObject* sender)
{
    TF_Single_Form5::FormCreate(sender);
    // A lookup dialog that already exists is used as it is. Only one made here is remembered in
    // createdLookup_, and FormDestroy uses that to decide whether the global is its own to clear.
    if (!F_PesquisaGlobal2) {
        F_PesquisaGlobal2 = ui::TForm::Create<TF_PesquisaGlobal2>(this);
        createdLookup_ = F_PesquisaGlobal2;
    }
    qryDestinatario->CreateDataSet();
}

void TF_Notify::FormShow(QObject* sender)
{
    TF_Single_Form5::FormShow(sender);
    // Rebuilt from listaAnexos, so files attached by code before the form was shown appear too and
    // a second showing does not list them twice.
    lvAnexos->Clear();
    for (const auto& a : listaAnexos)
        lvAnexos->AddItem(a->nomeArquivo.toString(), {a->tamanhoArquivo.toString()});
}

void TF_Notify::FormDestroy(QObject* sender)
{
    TF_Single_Form5::FormDestroy(sender);
    // The lookup dialog made here goes with this form; nobody may reach it afterwards.
    if (createdLookup_ && F_PesquisaGlobal2 == createdLookup_)
        F_PesquisaGlobal2 = nullptr;
    createdLookup_ = nullptr;
    listaAnexos.clear();
}

QString TF_Notify::tipoEmailProcesso() const
{
    return tipoEmailDoProcesso(idProcesso);
}

// Prepares the form for one process and must run before the user sends, as the values kept here go
// into every notification. It may be called again: the recipients of the previous call are
// dropped, but the attachments are not touched.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela, const TListaEntidades& ListaEntidade,
                                      double vCodigoEmpresa, bool vExibiListaAnexos)
{
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->SetVisible(vExibiListaAnexos);
    // Hiding the attachments gives the message 130 pixels more. The group box then starts at 62 +
    // 378 + 6 = 446 instead of 62 + 248 + 6 = 316, and its 160 pixels end at 606, where the
    // attachment panel would have ended.
    meMensagens->SetHeight(vExibiListaAnexos ? 248 : 378);
    gbDestinatarios->SetTop(meMensagens->Top() + meMensagens->Height() + 6);

    qryDestinatario->Close();
    // Creating the dataset anew is what empties the grid.
    qryDestinatario->CreateDataSet();

    qryRemetente->Close();
    qryRemetente->ParamByName(QStringLiteral("ID_PROCESSO")).SetAsFloat(idProcesso);
    qryRemetente->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed());
    qryRemetente->Open();
    cmbRemetente->SetListSource(dsRemetente);   // the list follows the reopened query
    qryRemetente->First();
    // With no known sender the key is null, and alimentarListaNotificacoes then takes the text
    // typed in the box.
    cmbRemetente->SetKeyValue(qryRemetente->IsEmpty() ? QVariant()
                                                      : qryRemetente->FieldByName(QStringLiteral("REMETENTE_DEFAULT"))->Value());

    // Runs after idProcesso is set, because the kind of address to fill in depends on it.
    alimentarGridDestinatario(ListaEntidade);
    // Kept so that sending can find the entity of a row again, and with it the tags.
    ListaEntidades = ListaEntidade;
}

// Adds one ticked row per entity and joins its addresses of the process kind in the order of their
// ids. With kind "FI" and addresses x (FI), y (PE) and z (FI), the row shows "x;z". The left join
// returns a row even for an entity without addresses, so it still appears, with an empty field.
void TF_Notify::alimentarGridDestinatario(const TListaEntidades& ListaEntidade)
{
    const QString kind = tipoEmailProcesso();
    auto query = newQuery(QStringLiteral(
        "SELECT E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL, NVL(EE.TIPO_MAIL, 'PE') TIPO_MAIL\n"
        "  FROM QUIRA_VEN.ENTIDADE E\n"
        "  LEFT JOIN QUIRA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE\n"
        " WHERE E.ID_ENTIDADE = :ID_ENTIDADE\n"
        " ORDER BY EE.ID_ENTIDADE_EMAIL"));
    for (const auto& entidade : ListaEntidade) {
        if (!entidade)
            continue;
        // One query serves all entities, so it is closed before its parameter changes and opened
        // again for the next key.
        query->Close();
        query->ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade->idEntidade.toDouble());
        query->Open();
        bool first = true;
        while (!query->Eof()) {
            const QString email = query->FieldByName(QStringLiteral("EMAIL"))->AsString();
            // A process without a kind makes this false for every address, and the user picks them
            // with the "E-mail" button.
            const bool ofKind = !kind.isEmpty() && query->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString() == kind
                && !email.isEmpty();
            // The first record creates the row whether or not its address fits. Append makes that
            // row current, so the later records of the same entity edit it.
            if (first) {
                qryDestinatario->Append();
                qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
                qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
                    ->SetValue(query->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value());
                qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))
                    ->SetAsString(query->FieldByName(QStringLiteral("NOME"))->AsString());
                qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))->SetValue(entidade->idEntidade);
                qryDestinatario->FieldByName(QStringLiteral("EMAIL"))->SetAsString(ofKind ? email : QString());
                qryDestinatario->Post();
                first = false;
            } else if (ofKind) {
                db::Field* field = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
                const QString current = field->AsString();
                qryDestinatario->Edit();
                field->SetAsString(current.trimmed().isEmpty() ? email : current + u';' + email);
                qryDestinatario->Post();
            }
            query->Next();
        }
    }
    qryDestinatario->First();
}

// Takes a copy, so the caller's object keeps its own entity. Names must be unique, since removing
// and opening a file find it by name: two files of the same name from different folders cannot
// both be attached. The comparison is case-sensitive.
bool TF_Notify::adicionarAnexo(const TAnexo& anexo, const QVariant& idEntidade)
{
    auto copy = std::make_shared<TAnexo>(anexo);
    copy->idEntidade = idEntidade;
    const QString name = anexo.nomeArquivo.toString();
    for (const auto& a : listaAnexos) {
        if (a->nomeArquivo.toString() == name) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + name
                               + QStringLiteral("\" já foi anexado. Por favor verifique."),
                           ui::mtWarning, ui::mbOKOnly);
            return false;
        }
    }
    listaAnexos.append(copy);
    return true;
}

void TF_Notify::removerAnexo(const QString& arquivo)
{
    for (qsizetype i = 0; i < listaAnexos.size(); ++i) {
        if (listaAnexos[i]->nomeArquivo.toString() == arquivo) {
            listaAnexos.removeAt(i);
            // Names are unique, so the search can end here. Going on after the removal would skip
            // an element, as the rest has moved up.
            return;
        }
    }
}

// Runs the given rule over every row: it gets the current value and returns the new one, and only
// rows that differ are written. The three selection buttons differ in that rule alone.
void TF_Notify::setSelecionado(const std::function<int(int)>& novo)
{
    // Settles a row still being edited before the cursor moves away from it.
    qryDestinatario->CheckBrowseMode();
    const db::Bookmark where = qryDestinatario->GetBookmark();
    // Keeps the grid from following the cursor through all the rows. The bookmark puts the user
    // back on the same row before the controls are switched on again.
    qryDestinatario->DisableControls();
    qryDestinatario->First();
    while (!qryDestinatario->Eof()) {
        db::Field* field = qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"));
        const int current = field->AsInteger();
        const int next = novo(current);
        if (next != current) {
            qryDestinatario->Edit();
            field->SetAsInteger(next);
            qryDestinatario->Post();
        }
        qryDestinatario->Next();
    }
    if (where.isValid() && qryDestinatario->BookmarkValid(where))
        qryDestinatario->GotoBookmark(where);
    qryDestinatario->EnableControls();
}

void TF_Notify::b_SelecionarTodosClick(QObject*)
{
    setSelecionado([](int v) { return v == 1 ? v : 1; });
}

void TF_Notify::b_DesmarcarTodosClick(QObject*)
{
    setSelecionado([](int v) { return v == 1 ? 0 : v; });
}

void TF_Notify::b_InverterSelecaoClick(QObject*)
{
    // Any value other than 0 counts as ticked and becomes 0.
    setSelecionado([](int v) { return v == 0 ? 1 : 0; });
}

// Reads the rows by number, so the cursor of the grid does not move. A row still being edited must
// be posted first, as btnEnviarClick does, or its new tick might be missed.
bool TF_Notify::ExisteDestinatarioSelecionado()
{
    for (int row = 0; row < qryDestinatario->RecordCount(); ++row)
        if (qryDestinatario->RecordValue(row, qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->Index()).toInt() == 1)
            return true;
    return false;
}

// Makes one notification per ticked row and appends it to listaNotificacoes, which the caller must
// have emptied. Subject, message and sender are the same for all, while recipient, key and entity
// come from the row.
void TF_Notify::alimentarListaNotificacoes()
{
    qryDestinatario->First();
    while (!qryDestinatario->Eof()) {
        if (qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->AsInteger() == 1) {
            auto n = std::make_shared<TNotificacoes>();
            n->assunto = edtAssunto->Text();
            n->mensagem = meMensagens->Text();
            // A sender typed by hand is not in the list and has no key, so the text of the box is
            // used.
            n->remetente = cmbRemetente->KeyValue().isNull() ? QVariant(cmbRemetente->Text()) : cmbRemetente->KeyValue();
            n->destinatario = qryDestinatario->FieldByName(QStringLiteral("EMAIL"))->AsString();
            n->tabela = vTabela;
            const QVariant key = qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
            n->chave = key;
            n->nome = qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
            n->idProcesso = idProcesso;
            n->codigoEmpresa = codigoEmpresa;
            // Every notification gets the full list. notificar later picks the files meant for its
            // entity.
            n->ListaAnexos = listaAnexos;
            // When no entity has the key, Entidade stays empty and the text goes out without its
            // variables replaced.
            for (const auto& entidade : ListaEntidades)
                if (entidade && sameKey(entidade->idEntidade, key))
                    n->Entidade = entidade;
            notificacoes = n;
            listaNotificacoes.append(n);
        }
        qryDestinatario->Next();
    }
    qryDestinatario->First();
}

void TF_Notify::btnEnviarClick(QObject* sender)
{
    (void)sender;
    if (ui::MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Posts the row being edited, so that a tick or address changed just before the click counts.
    qryDestinatario->CheckBrowseMode();
    if (!ExisteDestinatarioSelecionado()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."),
                       ui::mtWarning, ui::mbOKOnly);
        return;
    }
    try {
        // Emptied before use and on every way out, so a second attempt does not queue the first
        // one's notifications again.
        listaNotificacoes.clear();
        alimentarListaNotificacoes();
        // Validation comes first because the two steps after it write to the database.
        if (validarListaDeEmail(listaNotificacoes)) {
            RegistraEmailsEntidade(listaNotificacoes);
            // Success is told only when every notification and attachment was queued; the
            // failures have been shown one by one.
            if (quira::notificar(listaNotificacoes))
                ui::MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), ui::mtWarning, ui::mbOKOnly);
        }
        listaNotificacoes.clear();
        B_Sair->Click();
    } catch (const EAbort&) {
        listaNotificacoes.clear();
        // An abort is passed on without a message. It needs its own handler, placed before the
        // general one, which would show it as an error.
        throw;
    } catch (const std::exception& e) {
        listaNotificacoes.clear();
        ui::MessageDlg(QStringLiteral("Erro: ") + errorText(e), ui::mtWarning, ui::mbOKOnly);
    }
}

void TF_Notify::btnLocalizarAssuntoClick(QObject* sender)
{
    (void)sender;
    // The lookup dialog takes finished statement text, so the process number is written into it.
    // The cast to a whole number keeps decimals and exponents out of the statement.
    const QString sql = QStringLiteral(
        "SELECT ID_AUTO_TEXTO \"Código\", ASSUNTO \"Assunto\", MENSAGEM \"Mensagem\" FROM QUIRA.AUTO_TEXTO "
        "WHERE ID_PROCESSO_NOTIFICACAO = %1").arg(qint64(idProcesso));
    // A null answer means nothing was chosen, and the fields keep what was typed.
    const QVariant id = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (id.isNull())
        return;
    auto query = newQuery(QStringLiteral(
        "SELECT ASSUNTO, MENSAGEM FROM QUIRA.AUTO_TEXTO "
        "WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO AND ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"));
    query->ParamByName(QStringLiteral("ID_AUTO_TEXTO")).SetAsFloat(id.toDouble());
    query->ParamByName(QStringLiteral("ID_PROCESSO")).SetAsFloat(idProcesso);
    query->Open();
    // The subject is replaced, whereas the message is added after the text already typed.
    edtAssunto->SetText(query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("ASSUNTO"))->AsString());
    meMensagens->AddLine(query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("MENSAGEM"))->AsString());
}

void TF_Notify::btnEmailDestinatarioClick(QObject* sender)
{
    (void)sender;
    qryDestinatario->CheckBrowseMode();
    if (qryDestinatario->IsEmpty())
        return;
    // The row goes into edit mode before the dialog opens, which is why leaving without a choice
    // must cancel the edit.
    qryDestinatario->Edit();
    // Addresses of the process kind are left out because alimentarGridDestinatario has already put
    // them in the row. Without a kind, the comparison uses a word that is none of the kinds named
    // in the statement.
    QString excluded = tipoEmailProcesso();
    if (excluded.isEmpty())
        excluded = QStringLiteral("TODOS");
    const qint64 codigo = qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsLargeInt();
    const QString sql = QStringLiteral(
        "SELECT EE.EMAIL \"Email\", DECODE(EE.TIPO_MAIL, 'FI', 'Financeiro', 'FA', 'Faturamento', 'CO', 'Comercial', "
        "'EX', 'Exportação', 'PE', 'Pessoal', 'CP', 'Compras', 'Transferencia de Arquivos') \"Tipo de Email\" "
        "FROM QUIRA_VEN.ENTIDADE_EMAIL EE JOIN QUIRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = EE.ID_ENTIDADE "
        "WHERE EE.TIPO_MAIL <> '%1' AND E.CODIGO_ENTIDADE = %2").arg(excluded).arg(codigo);
    const QVariant email = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (email.isNull()) {
        qryDestinatario->Cancel();
        return;
    }
    db::Field* field = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
    const QString current = field->AsString();
    // Adds to the addresses already there: "x" and a chosen "y" give "x;y". An empty field takes
    // the new address without a leading ";", which validation would refuse.
    field->SetAsString(current.trimmed().isEmpty() ? email.toString() : current + u';' + email.toString());
    qryDestinatario->Post();
}

void TF_Notify::btnAnexarArquivoClick(QObject* sender)
{
    (void)sender;
    ui::TFileDialogOptions options;
    options.filter = QStringLiteral("*.*|*.*");
    const std::optional<QString> chosen = ui::Dialogs().OpenFile(options);
    // Covers both a cancelled dialog and a typed name that does not exist, so the size below is
    // that of a real file.
    if (!chosen || !QFileInfo::exists(*chosen))
        return;
    TAnexo anexo;
    anexo.nomeArquivo = QFileInfo(*chosen).fileName();
    anexo.caminhoArquivo = *chosen;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(*chosen);
    // Entity 0 attaches the file to the notifications of all recipients. The visible list gets its
    // line only when the file was accepted, which keeps both lists in step.
    if (adicionarAnexo(anexo, 0))
        lvAnexos->AddItem(anexo.nomeArquivo.toString(), {anexo.tamanhoArquivo.toString()});
}

void TF_Notify::btnRemoverAnexoClick(QObject* sender)
{
    (void)sender;
    const int index = lvAnexos->ItemIndex();
    if (index < 0)
        return;
    // Read before the line is deleted, since the name is the only link to the entry in
    // listaAnexos.
    const QString name = lvAnexos->ItemCaption(index);
    lvAnexos->DeleteItem(index);
    removerAnexo(name);
}

void TF_Notify::lvAnexosDblClick(QObject* sender)
{
    (void)sender;
    const int index = lvAnexos->ItemIndex();
    if (index < 0)
        return;
    const QString name = lvAnexos->ItemCaption(index);
    // Looks the file up by name to get its full path, because the visible list holds only name and
    // size. The file opened is the one on disk now, which is also the one sending will read.
    for (const auto& a : listaAnexos)
        if (a->nomeArquivo.toString() == name) {
            AbreArquivo(a->caminhoArquivo.toString().trimmed());
            return;
        }
}

} // namespace quira
