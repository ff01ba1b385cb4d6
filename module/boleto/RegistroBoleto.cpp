/*
 * Keeps finished boleto PDFs in the database, brings the newest one back as a file, and draws the
 * bank's number for a title. Storing goes from the PDF on disk to a blob and needs that file to
 * exist first; loading goes from the newest row through a cleaned file name to the temporary
 * folder. GravaBoletoGerado leaves the commit to its caller, for which ExecutaConfirmando can
 * serve. ObtemNossoNumero commits by itself, including work the caller had pending, so it must not
 * be called in the middle of changes that may still have to be undone.
 */
#include "module/boleto/RegistroBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quira::boleto {

namespace {

// Loads the whole file into memory. A file that cannot be opened raises an error with its path and
// the system's reason.
QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return arquivo.readAll();
}

// Parameters count from 1 and the array from 0: linhas[0] goes to LINHA_INSTRUCAO_1 and linhas[7]
// to LINHA_INSTRUCAO_8. The statement must name all eight.
void ligaLinhas(db::Query& q, const std::array<QString, 8>& linhas)
{
    for (int i = 0; i < 8; ++i)
        q.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1)).SetAsString(linhas[i]);
}

// The column list of the INSERT; its order must match the instruction parameters in the VALUES
// part.
const QString kListaLinhas = QStringLiteral(
    "LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, "
    "LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8");

} // namespace

bool GravaBoletoGerado(const BoletoGerado& b, double idSerasaPefinItem)
{
    // Read before any statement runs, so an unreadable PDF leaves the database untouched.
    const QByteArray pdf = leArquivo(b.caminhoPdf);
    const QString nome = QFileInfo(b.caminhoPdf).fileName();
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // This branch overwrites the item's earlier boleto and returns; neither a title row nor the
    // title's typeable line is written.
    if (idSerasaPefinItem != 0) {
        q.SQL().Assign({QStringLiteral("UPDATE QUIRA_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = :BOLETO_IMPRESSO,"),
                        QStringLiteral(" NOME_ARQUIVO = :NOME_ARQUIVO, LINHA_DIGITAVEL = :LINHA_DIGITAVEL,"),
                        QStringLiteral(" LINHA_INSTRUCAO_1 = :LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2 = :LINHA_INSTRUCAO_2,"),
                        QStringLiteral(" LINHA_INSTRUCAO_3 = :LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4 = :LINHA_INSTRUCAO_4,"),
                        QStringLiteral(" LINHA_INSTRUCAO_5 = :LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6 = :LINHA_INSTRUCAO_6,"),
                        QStringLiteral(" LINHA_INSTRUCAO_7 = :LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8 = :LINHA_INSTRUCAO_8,"),
                        QStringLiteral(" LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO"),
                        QStringLiteral(" WHERE ID_SERASA_PEFIN_ITEM = :ID_SERASA_PEFIN_ITEM")});
        q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).SetAsBlob(pdf);
        q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(nome);
        q.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).SetAsString(b.linhaDigitavel);
        ligaLinhas(q, b.linhasInstrucao);
        // Cut to 70 characters: a text of 75 loses its last five.
        q.ParamByName(QStringLiteral("LOCAL_PAGAMENTO")).SetAsString(b.localPagamento.left(70));
        q.ParamByName(QStringLiteral("ID_SERASA_PEFIN_ITEM")).SetAsFloat(idSerasaPefinItem);
        q.ExecSQL();
        return true;
    }

    QString mensagem;
    // Each line gets its break, the last one too: "A" and "B" become "A\r\nB\r\n". An empty list
    // gives an empty text.
    for (const QString& linha : b.mensagemCompleta)
        mensagem += linha + QStringLiteral("\r\n");
    // User and creation date come from the database server, so a wrong workstation clock cannot
    // change which row CarregarBoleto finds to be the newest.
    q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"),
                    QStringLiteral(" SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO,"),
                    QStringLiteral(" DATA_CRIACAO, ORIGEM, VALOR_BOLETO, ") + kListaLinhas
                        + QStringLiteral(", MENSAGEM_COMPLETA, JUSTIFICATIVA)"),
                    QStringLiteral(" VALUES (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER,"),
                    QStringLiteral(" :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO,"),
                    QStringLiteral(" :LINHA_INSTRUCAO_1, :LINHA_INSTRUCAO_2, :LINHA_INSTRUCAO_3, :LINHA_INSTRUCAO_4,"),
                    QStringLiteral(" :LINHA_INSTRUCAO_5, :LINHA_INSTRUCAO_6, :LINHA_INSTRUCAO_7, :LINHA_INSTRUCAO_8,"),
                    QStringLiteral(" :MENSAGEM_COMPLETA, :JUSTIFICATIVA)")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(b.sequencialTitulo);
    q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(nome);
    q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).SetAsBlob(pdf);
    q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(b.origem);
    q.ParamByName(QStringLiteral("VALOR_BOLETO")).SetAsCurrency(b.valorBoleto);
    ligaLinhas(q, b.linhasInstrucao);
    q.ParamByName(QStringLiteral("MENSAGEM_COMPLETA")).SetAsMemo(mensagem);
    q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(b.justificativa);
    q.ExecSQL();

    // The second half of the same change. Both statements belong in one transaction of the caller;
    // otherwise a failure here could leave a stored boleto beside the title's old typeable line.
    db::Query t;
    t.SetDatabaseName(DataBaseName);
    t.SQL().Assign({QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL"),
                    QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    t.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).SetAsString(b.linhaDigitavel);
    t.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(b.sequencialTitulo);
    t.ExecSQL();
    // Failures arrive as exceptions, so true is the one value returned.
    return true;
}

QString NomeArquivoBoleto(double sequencialTitulo)
{
    QString digitos;
    // Keeps the digits alone, dropping slashes, blank and colons: the time 14:07:09 contributes
    // "140709". Two names for one title differ as long as they are made in different seconds.
    for (QChar c : formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Clock::now()))
        if (c.isDigit())
            digitos += c;
    // The fixed format with no decimals matters: by default a key such as 12345678 would be
    // written in exponent form.
    return QStringLiteral("Tit") + QString::number(sequencialTitulo, 'f', 0) + digitos + QStringLiteral(".pdf");
}

QString NomeArquivoPdfSeguro(const QString& nome)
{
    QString r = nome;
    // Works on a copy, so the caller's name is unchanged. "a/b\c.PDF" becomes "a_b_c.PDF", its
    // ending being accepted in capitals; ".." becomes "...pdf", which is no longer a folder
    // reference.
    for (QChar& c : r)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    if (!r.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        r += QStringLiteral(".pdf");
    return r;
}

QString CarregarBoleto(double sequencialTitulo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // SYSDATE counts whole seconds, so two boletos of the same second are told apart by the higher
    // key. Just the first row is read.
    q.SQL().Assign({QStringLiteral("SELECT BOLETO_IMPRESSO, NOME_ARQUIVO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"),
                    QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                    QStringLiteral(" ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(sequencialTitulo);
    q.Open();
    if (q.IsEmpty())
        return QString();
    // Past the query nothing is reported: an empty path already means "no stored boleto".
    try {
        QString nome = q.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString().trimmed();
        // A row stored without a name gets a generated one, so the file still has a usable name.
        if (nome.isEmpty())
            nome = NomeArquivoBoleto(sequencialTitulo);
        const QString caminho = PastaTemporaria() + NomeArquivoPdfSeguro(nome);
        // A row without its file is no stored boleto: an empty file would be opened, printed or
        // sent to the payer as if it were one.
        const QByteArray pdf = q.FieldByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBytes();
        if (pdf.isEmpty())
            return QString();
        // QSaveFile writes beside the target and puts the file in place on commit. A failed write
        // thus leaves no half PDF, and an earlier file of that name survives.
        QSaveFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly))
            return QString();
        if (arquivo.write(pdf) != pdf.size() || !arquivo.commit())
            return QString();
        return caminho;
    } catch (...) {
        // Covers errors from the fields and the file; an error of the query itself was raised
        // before this block and reaches the caller.
        return QString();
    }
}

// Looks just for a row, not at its file: for a row with an empty blob this is true while
// CarregarBoleto returns "".
bool ExisteBoletoTitulo(double sequencialTitulo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT 1 FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"),
                    QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(sequencialTitulo);
    q.Open();
    return !q.IsEmpty();
}


void ExecutaConfirmando(const std::function<void()>& passo)
{
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(QStringLiteral("Conexão %1 não encontrada.").arg(DataBaseName));
    // A transaction already open is joined, not nested, so the commit or rollback below also
    // decides the fate of the caller's earlier changes.
    if (!base->InTransaction())
        base->StartTransaction();
    try {
        passo();
        // Tested again because the step may have ended the transaction itself.
        if (base->InTransaction())
            base->Commit();
    } catch (...) {
        // The rollback comes before the error is passed on, so the caller's handler finds no
        // transaction left open.
        if (base->InTransaction())
            base->Rollback();
        throw;
    }
}

QString ObtemNossoNumero(double sequencialTitulo)
{
    // The number is committed at once, with whatever an opener left open: a drawn number must
    // never be handed out twice.
    ExecutaConfirmando([sequencialTitulo] {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({QStringLiteral("BEGIN"),
                        QStringLiteral("  quira_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);"),
                        QStringLiteral("END;")});
        q.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsFloat(sequencialTitulo);
        q.ExecSQL();
    });
    // The procedure returns nothing, so the number is read back from the title after the commit.
    const QVariant numero = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.TITULO_RECEBER")), "NUMERO_TITULO_BANCO",
                                       SqlColumn(QStringLiteral("sequencial_titulo_receber")), {}, sequencialTitulo);
    return numero.isNull() ? QString() : numero.toString();
}

} // namespace quira::boleto
