// The payer's e-mail with the boleto attached: one notification queued through the notification
// composer for the process that sends the queue. Nothing is sent from here.

#include "module/boleto/NotificacaoBoleto.h"

#include "module/boleto/LogEdoc.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Notify.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QFileInfo>

namespace quira {

namespace {

// The outgoing invoice of the title T: its own, else the first one related to it.
QString NotaSaidaDoTitulo()
{
    // The own key wins; otherwise MIN takes the lowest related key, so relations to 812 and 805
    // give 805. With neither, the result is null and no join matches it. The text refers to the
    // alias T, so a statement that embeds it must select TITULO_RECEBER under that alias.
    return QStringLiteral("NVL(T.SEQUENCIAL_NOTA_SAIDA, (SELECT MIN(R.SEQUENCIAL_NOTA_SAIDA)"
                          " FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                          " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER))");
}

// Returned by reference so that SetEDoc assigns through it and F_eDoc reads the same pointer. The
// holder does not own the screen and never deletes it.
TEdocLog*& eDoc()
{
    // Local to the function, so it is initialised on first use and does not depend on the order in
    // which other static objects are built.
    static TEdocLog* form = nullptr;
    return form;
}

// The join is an inner one: an unknown title, a company without a parameter row and a null flag
// all give no row, which counts as "does not send".
bool empresaEnviaEmailBoleto(double titulo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT 1 FROM QUIRA_FIN.TITULO_RECEBER T"),
                    QStringLiteral("  JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
                    QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                    QStringLiteral("   AND P.ENVIAR_EMAIL_BOLETO = 1")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(titulo);
    q.Open();
    return !q.IsEmpty();
}

// Number and series of the title's authorised electronic invoice ("" each when there is none).
std::pair<QString, QString> notaFiscalEletronica(double titulo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // All joins are inner, so a title without an invoice, or with one in another situation, yields
    // no row. The pair is used just for the wording of the log lines.
    q.SQL().Assign({QStringLiteral("SELECT NF.NUMERO_DOCUMENTO, NF.SERIE"),
                    QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
                    QStringLiteral("  JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ") + NotaSaidaDoTitulo(),
                    QStringLiteral("  JOIN QUIRA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"),
                    QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                    QStringLiteral("   AND NS.SITUACAO = 'I' AND NF.SITUACAO = 'A'")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(titulo);
    q.Open();
    if (q.IsEmpty())
        return {};
    // One row is read even if the joins give several.
    return {q.Fields(0)->AsString(), q.Fields(1)->AsString()};
}

} // namespace

// The client and the enabled parameter are inner joins: without either there is no row at all.
// Text, process, company and invoice are left joins, so their absence leaves null columns and the
// row survives; a missing sender is therefore noticed later, in GerarNotificacaoEnvioBoleto, and
// not as an empty result.
QStringList ConsultaDadosEmail()
{
    // The column names and aliases are a contract with GerarNotificacaoEnvioBoleto, which reads
    // them by name. Client and company both have CGC and RAZAO_SOCIAL, so the company's need their
    // aliases to be told apart.
    return {
        QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, AT.ASSUNTO, AT.MENSAGEM,"),
        QStringLiteral("       PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO,"),
        QStringLiteral("       C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC CLIENTE_CNPJ,"),
        QStringLiteral("       T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO,"),
        QStringLiteral("       E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO,"),
        QStringLiteral("       E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE,"),
        QStringLiteral("       NS.NOTA_SAIDA"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1"),
        QStringLiteral("  LEFT JOIN QUIRA.AUTO_TEXTO AT ON AT.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO"),
        QStringLiteral("  LEFT JOIN QUIRA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = AT.ID_PROCESSO_NOTIFICACAO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ") + NotaSaidaDoTitulo(),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
    };
}

// Addresses of type 'FI' alone are selected. Sorting by the address key keeps the recipients in
// the same order from one run to the next.
QStringList ConsultaEmailsEntidade()
{
    return {
        QStringLiteral("SELECT EE.EMAIL"),
        QStringLiteral("  FROM QUIRA_VEN.ENTIDADE_EMAIL EE"),
        QStringLiteral("  JOIN QUIRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = EE.ID_ENTIDADE"),
        QStringLiteral(" WHERE EE.ID_ENTIDADE = :id_entidade AND EE.TIPO_MAIL = 'FI'"),
        QStringLiteral(" ORDER BY EE.ID_ENTIDADE_EMAIL"),
    };
}

TEdocLog* F_eDoc()
{
    return eDoc();
}

// Handing back the previous screen lets the caller reinstall it when its own closes.
TEdocLog* SetEDoc(TEdocLog* form)
{
    TEdocLog* anterior = eDoc();
    eDoc() = form;
    return anterior;
}

// The pointer is used without a test, so callers check F_eDoc() first and choose another outlet
// when it is null.
void EscreveLogEdoc(TEdocLog* form, const QString& texto, ui::TColor cor)
{
    form->AdicionaLinha(texto, cor, cor != ui::clBlack);
    // The setting is read again for each line. A null value converts to 0, which differs from
    // 5860, so no box appears; an empty text never opens one either.
    if (LeConfiguracao(SqlColumn(QStringLiteral("CODIGO_PAIS_EMPRESA"))).toInt() == 5860 && !texto.isEmpty()) {
        // Just the box is cut at the NUL: "abc", NUL, "def" shows "abc" there, while the log above
        // was given the whole text.
        const qsizetype nulo = texto.indexOf(QChar(u'\0'));
        ui::MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.")
                           + QStringLiteral("\r") + (nulo < 0 ? texto : texto.left(nulo)),
                       ui::mtWarning, ui::mbOKOnly);
    }
    // Pending events are handled before returning, so handlers of other controls can run inside
    // this call.
    ui::Application().ProcessMessages();
}

// Builds the recipient text of the notification. For "a", " A ", blank and "b" the result is
// "a;b": the first spelling is kept. Without addresses it is empty, which the caller treats as a
// missing recipient.
QString TF_eDocImpressaoBoleto::EmailsEntidade(const QVariant& idEntidade)
{
    // The query object is shared between calls, so it is closed before the new party is bound; a
    // null id converts to 0.
    qryEntidade->Close();
    qryEntidade->ParamByName(QStringLiteral("id_entidade")).SetAsFloat(idEntidade.toDouble());
    qryEntidade->Open();
    // Each address once, without blanks: a blank entry or a repeated address would reach the
    // sending process as a recipient of its own.
    QStringList emails;
    for (qryEntidade->First(); !qryEntidade->Eof(); qryEntidade->Next()) {
        const QString email = qryEntidade->FieldByName(QStringLiteral("EMAIL"))->AsString().trimmed();
        if (!email.isEmpty() && !emails.contains(email, Qt::CaseInsensitive))
            emails << email;
    }
    qryEntidade->Close();
    return emails.join(u';');
}

// The empty path makes the longer overload look for the title's stored boleto.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

// True also covers the case where no e-mail was wanted. False means that sender or recipients are
// missing, or is the composer's own answer.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar)
{
    // Enviar is tested first, so a caller that wants no e-mail costs no database access.
    if (!Enviar || !empresaEnviaEmailBoleto(SequencialTitulo))
        return true;

    db::Query& d = *qryDadosEmail;
    // This query is not closed at the end, so each call closes it before binding its own title.
    d.Close();
    d.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(SequencialTitulo);
    d.Open();
    // Reads from the current row, so it can be used just while the query stays open on the title.
    auto campo = [&d](const char* nome) { return d.FieldByName(QString::fromLatin1(nome))->AsString(); };

    if (d.IsEmpty()) {
        const QString texto = QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");
        // One outlet is chosen: the log if a screen is installed, else an exception when the
        // receivable-title flag is set, which leaves this method at once, else a box. Just the log
        // and the box go on to the return below.
        if (TEdocLog* edoc = F_eDoc())
            EscreveLogEdoc(edoc, texto, ui::clRed);
        else if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Exception(QStringLiteral("ATENÇÃO! ") + texto);
        else
            ui::MessageDlg(QStringLiteral("ATENÇÃO! ") + texto, ui::mtWarning, ui::mbOKOnly);
        return true;
    }

    // Runs on qryEntidade, a second query, so the title's row in d stays current for the reads
    // that follow.
    const QString destinatarios = EmailsEntidade(d.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value());
    const QString remetente = campo("REMETENTE_DEFAULT");

    auto notificacao = std::make_shared<TNotificacoes>();
    // Key and table name together tie the notification to its title.
    notificacao->chave = SequencialTitulo;
    notificacao->tabela = QStringLiteral("QUIRA_FIN.TITULO_RECEBER");
    notificacao->remetente = remetente;
    notificacao->destinatario = destinatarios;
    notificacao->assunto = campo("ASSUNTO");
    notificacao->mensagem = campo("MENSAGEM");
    notificacao->nome = campo("RAZAO_SOCIAL");
    // Company, process and party are passed as variants, so a null column is not turned into 0 or
    // an empty text. The process is null when the company's text is missing or names none.
    notificacao->codigoEmpresa = d.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    notificacao->idProcesso = d.FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))->Value();
    notificacao->Entidade->idEntidade = d.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();

    // The composer belongs to the form for the length of the call.
    std::unique_ptr<TF_Notify, void (*)(TF_Notify*)> composer(new TF_Notify(this), [](TF_Notify* f) { f->Free(); });

    // Tags pair a placeholder with a value of this title's row. A new tag taken from the database
    // needs its column in ConsultaDadosEmail too.
    TEntidade& entidade = *notificacao->Entidade;
    entidade.adicionarTag(QStringLiteral("<EMPRESA_CNPJ>"), campo("EMPRESA_CNPJ"));
    entidade.adicionarTag(QStringLiteral("<EMPRESA_RAZAO_SOCIAL>"), campo("EMPRESA_RAZAO_SOCIAL"));
    entidade.adicionarTag(QStringLiteral("<EMPRESA_ENDERECO>"), campo("EMPRESA_ENDERECO"));
    entidade.adicionarTag(QStringLiteral("<EMPRESA_CEP>"), campo("EMPRESA_CEP"));
    entidade.adicionarTag(QStringLiteral("<EMPRESA_UF>"), campo("EMPRESA_UF"));
    entidade.adicionarTag(QStringLiteral("<EMPRESA_CIDADE>"), campo("EMPRESA_CIDADE"));
    entidade.adicionarTag(QStringLiteral("<CLIENTE_CNPJ>"), campo("CLIENTE_CNPJ"));
    entidade.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), campo("RAZAO_SOCIAL"));
    // The query selects no figures for these placeholders, so they are registered with an empty
    // text.
    for (const char* vazia : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
                              "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
                              "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
        entidade.adicionarTag(QString::fromLatin1(vazia), QString());
    entidade.adicionarTag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"), campo("DATA_VENCIMENTO"));
    // Comes through a left join, so it has no value for a title without an invoice.
    entidade.adicionarTag(QStringLiteral("<TITULO_NUMERO_NOTA>"), campo("NOTA_SAIDA"));

    // A path from the caller wins, which saves reading the stored PDF back from the database.
    const QString caminho = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    // Without a file the notification still goes on, with no attachment.
    if (!caminho.isEmpty()) {
        auto anexo = std::make_shared<TAnexo>();
        // The bare file name also becomes the attachment tag's text, so the folder stays out of
        // it; the full path is kept apart in caminhoArquivo.
        anexo->nomeArquivo = QFileInfo(caminho).fileName();
        anexo->caminhoArquivo = caminho;
        anexo->tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
        notificacao->ListaAnexos.append(anexo);
        entidade.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), anexo->nomeArquivo);
    }

    // Both sides are needed before anything reaches the composer, whose result is handed on
    // unchanged.
    if (!destinatarios.trimmed().isEmpty() && !remetente.trimmed().isEmpty())
        return composer->notificar({notificacao});

    // Nothing queued: the caller must not announce an e-mail that will never be sent.
    if (TEdocLog* edoc = F_eDoc(); edoc && !FLogEmailEscrito) {
        // Looked up just on this failure path, since the number and series serve the messages
        // alone. Without an authorised invoice both are blank and the lines are still written.
        const auto [numero, serie] = notaFiscalEletronica(SequencialTitulo);
        if (remetente.trimmed().isEmpty())
            EscreveLogEdoc(edoc,
                           QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1) para a NFe ")
                               + numero + QStringLiteral(" série ") + serie,
                           ui::clRed);
        // A separate test and no else: when sender and recipients are both missing, two lines are
        // written.
        if (destinatarios.trimmed().isEmpty())
            EscreveLogEdoc(edoc,
                           QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos emails da "
                                          "Entidade) para a NFe ")
                               + numero + QStringLiteral(" série ") + serie,
                           ui::clRed);
        // Set after the first report, so later titles handled by the same form do not repeat it
        // while the flag stays on. Without a screen the block is skipped and the flag keeps its
        // value.
        FLogEmailEscrito = true;
    }
    return false;
}

} // namespace quira
