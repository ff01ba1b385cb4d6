#include "module/payments/RemessaPagamento.h"

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payments/FonteRemessaTela.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/U_GeraPagamentoEletronicoBrasil.h"
#include "module/payments/U_GeraPagamentoEletronicoCitiBank.h"
#include "module/payments/U_GeraPagamentoEletronicoHSBC.h"
#include "module/payments/U_GeraPagamentoEletronicoItau.h"
#include "module/payments/U_GeraPagamentoEletronicoReal.h"
#include "module/payments/U_GeraPagamentoEletronicoSafra.h"
#include "module/payments/U_GeraPagamentoEletronicoUnibanco.h"
#include "module/payments/U_GeraPagamentoEletronicoSantander.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Windows1252.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quira::payments {

namespace {

QString msgJaEnviado(const QString& sequencialPagamento)
{
    return QStringLiteral("Pagamento ") + sequencialPagamento + QStringLiteral(" já foi enviado ao banco por outra estação.");
}

// A file error of the class library's kind ("I/O error").
class EInOutError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInOutError"); }
};

db::Database& baseDados()
{
    db::Database* d = db::Database::find(DataBaseName);
    if (!d)
        throw Exception(QStringLiteral("Database %1 not found").arg(DataBaseName));
    return *d;
}

std::unique_ptr<db::Query> consulta(const QStringList& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(sql);
    return q;
}

// Records into a file, as the bank reads them: Windows-1252, every record ended by CR LF.
class SaidaArquivo : public SaidaRemessa {
public:
    // `nome`: the file's final name, the one its messages give (never the temporary one).
    SaidaArquivo(QFile& arquivo, const QString& nome) : arquivo_(arquivo), nome_(nome) { buffer_.reserve(1 << 20); }
    void linha(const QString& registro) override
    {
        appendWindows1252(buffer_, registro);
        buffer_ += "\r\n";
        if (buffer_.size() >= (1 << 20))
            descarrega();
    }
    // Written straight to the file's descriptor, the rest again after a partial write, so that a
    // disk that takes part of it and then refuses gives the system's reason (a partial write
    // leaves the class library's error text empty: "Unknown error").
    void descarrega()
    {
        const char* dados = buffer_.constData();
        qint64 resta = buffer_.size();
        while (resta > 0) {
            const ssize_t gravados = ::write(arquivo_.handle(), dados, size_t(resta));
            if (gravados < 0 && errno == EINTR)
                continue;
            if (gravados <= 0) {
                if (gravados == 0)
                    errno = ENOSPC;
                throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(nome_, QString::fromLocal8Bit(std::strerror(errno))));
            }
            dados += gravados;
            resta -= gravados;
        }
        buffer_.clear();
    }

private:
    QFile& arquivo_;
    QString nome_;
    QByteArray buffer_;
};

SincronizacaoDisco& sincronizacao()
{
    static SincronizacaoDisco s;
    return s;
}

void sincronizaArquivo(int descritor, const QString& nome)
{
    const SincronizacaoDisco& s = sincronizacao();
    s.arquivo ? s.arquivo(descritor, nome) : SincronizaArquivo(descritor, nome);
}

void sincronizaPasta(const QString& pasta)
{
    const SincronizacaoDisco& s = sincronizacao();
    s.pasta ? s.pasta(pasta) : SincronizaPasta(pasta);
}

QString erroSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Moves the written file to its name unless a file of that name exists (atomically where the
// file system can); the system's reason when it cannot.
bool moveSemSubstituir(const QString& de, const QString& para)
{
    const QByteArray origem = QFile::encodeName(de);
    const QByteArray destino = QFile::encodeName(para);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw EInOutError(erroSistema());
#endif
    // A file system without the no-replace rename: a new link fails when the name is taken.
    if (::link(origem.constData(), destino.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw EInOutError(erroSistema());
    }
    ::unlink(origem.constData());
    return true;
}

// The existing-file question: warns, lets the user pick another name and aborts when cancelled.
// `caminho` and `nomePuro` take the choice.
void escolheOutroNome(TF_Enviar_Pagamento_Banco_Senha& senha, QString& caminho, QString& nomePuro)
{
    ui::MessageDlg(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"),
                   ui::mtWarning, ui::mbOKOnly);
    senha.OpenDialog1->FileName = caminho;
    if (!senha.OpenDialog1->Execute())
        throw EAbort();
    caminho = senha.OpenDialog1->FileName;
    nomePuro = QFileInfo(caminho).completeBaseName();
}

class Remessa {
public:
    Remessa(LeiauteRemessa& leiaute, TF_Enviar_Pagamento_Banco& tela, TF_Enviar_Pagamento_Banco_Senha& senha)
        : leiaute_(leiaute), tela_(tela), senha_(senha), fonte_(tela), estado_(EstadoRemessaAtual())
    {
    }

    void executa()
    {
        limpaLog();
        fonte_.abreItens();
        TotaisRemessa totais;
        totais.valorPagamento = fonte_.fimItens() ? 0 : fonte_.item().numero(QStringLiteral("VALOR_TOTAL"));
        senha_.ValorPagamento = totais.valorPagamento;
        estado_ = EstadoRemessa();

        checaItens();
        relatorioInconsistencias();

        // From here on one transaction: the account's parameter row is locked by an update that
        // changes nothing, so that two workstations sending batches of one account take turns;
        // the parameters and the day's next number are read under the lock, which is held
        // through naming, writing, the checker and the post-steps, and one commit ends it. A
        // failure rolls it back; the file is not left behind.
        const LinhaRemessa& pagamento = fonte_.pagamento();
        db::Database& base = baseDados();
        const bool propria = !base.InTransaction();
        if (propria)
            base.StartTransaction();
        QString caminho;
        try {
            travaConta(pagamento);
            fonte_.releParametro();
            const LinhaRemessa* parametro = fonte_.parametro();
            const QString pasta = parametro ? parametro->texto(QStringLiteral("DIRETORIO_ARQUIVO_REMESSA")) : QString();
            if (!PastaArquivoBancoExiste(pasta)) {
                ui::MessageDlg(MsgDiretorio, ui::mtError, ui::mbOKOnly);
                throw EAbort();
            }
            const QDate dataPagamento = pagamento.data(QStringLiteral("DATA_PAGAMENTO"));
            const int numero = fonte_.proximoNumeroArquivo(dataPagamento);
            const QDate hoje = Clock::today();
            QString nomePuro = QStringLiteral("PG") + QStringLiteral("%1%2").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(hoje.month(), 2, 10, QLatin1Char('0'))
                               + CompletaZerosEsquerda(senha_, QString::number(numero), 2);
            caminho = JuntaCaminho(pasta, nomePuro + leiaute_.extensao());
            while (QFileInfo::exists(caminho))
                escolheOutroNome(senha_, caminho, nomePuro);

            // The file is written and checked under a hidden name that no transfer program picks up;
            // it goes away with this object unless it is published.
            const QFileInfo destino(caminho);
            QTemporaryFile temporario(destino.absolutePath() + QStringLiteral("/.") + destino.fileName() + QStringLiteral(".XXXXXX"));
            escreve(totais, temporario, caminho);

            estado_.arquivoRemessa = temporario.fileName();
            estado_.nomeArquivo = caminho;
            ValidaArquivoRemessa(senha_, tela_);
            if (estado_.erroRemessa != 0) {
                desfaz(base, propria);
                return;
            }
            publica(pagamento, temporario, caminho, nomePuro, propria);
        } catch (...) {
            desfaz(base, propria);
            throw;
        }
        estado_.arquivoRemessa = caminho;
        estado_.nomeArquivo = caminho;
        ui::MessageDlg(leiaute_.mensagemGerado(caminho), ui::mtInformation, ui::mbOKOnly);
    }

private:
    void limpaLog()
    {
        auto q = consulta({QStringLiteral("DELETE %1 FROM QUIRA_FIN.LOG_REMESSA_PAGFOR").arg(leiaute_.programa())});
        q->ExecSQL();
    }

    // A statement over the batch's rows, opened for the batch (:SEQUENCIAL_PAGAMENTO).
    std::unique_ptr<db::Query> abrePorLote(const QStringList& sql)
    {
        auto q = consulta(sql);
        q->ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
            .SetAsFloat(fonte_.pagamento().numero(QStringLiteral("SEQUENCIAL_PAGAMENTO")));
        q->Open();
        return q;
    }

    // Titles of the batch that are settled already, by key, with their supplier.
    QHash<qint64, double> titulosLiquidados()
    {
        auto q = abrePorLote({
            QStringLiteral("SELECT %1 T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR").arg(leiaute_.programa()),
            QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T"),
            QStringLiteral(" WHERE T.DATA_BAIXA IS NOT NULL"),
            QStringLiteral("   AND T.SEQUENCIAL_TITULO_PAGAR IN (SELECT I.SEQUENCIAL_TITULO_PAGAR"),
            QStringLiteral("                                       FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"),
            QStringLiteral("                                      WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO)"),
        });
        QHash<qint64, double> liquidados;
        for (q->First(); !q->Eof(); q->Next())
            liquidados.insert(q->Fields(0)->AsLargeInt(), q->Fields(1)->AsFloat());
        return liquidados;
    }

    QString tipoPessoaFornecedor(double codigo)
    {
        const qint64 chave = qint64(codigo);
        auto it = tiposPessoa_.constFind(chave);
        if (it != tiposPessoa_.constEnd())
            return it.value();
        if (!consultaTipoPessoa_) {
            consultaTipoPessoa_ = consulta({QStringLiteral("SELECT %1 TIPO_PESSOA FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :codigo")
                                                .arg(leiaute_.programa())});
        }
        db::Query& q = *consultaTipoPessoa_;
        q.Close();
        q.ParamByName(QStringLiteral("codigo")).SetAsFloat(codigo);
        q.Open();
        const QString tipo = q.IsEmpty() ? QString() : q.Fields(0)->AsString();
        tiposPessoa_.insert(chave, tipo);
        return tipo;
    }

    void checaItens()
    {
        const bool validaDocumento = leiaute_.checaCnpjCpf()
                                     && LeConfiguracao(SqlColumn(QStringLiteral("VALIDAR_CNPJ_CPF"))).toInt() == 1;
        const QHash<qint64, double> liquidados = titulosLiquidados();
        const RegistraInconsistencia registra = [this](const QString& mensagem, double titulo, double fornecedor) {
            GravaLogRemessa(senha_, mensagem, titulo, fornecedor);
        };
        const LinhaRemessa& pagamento = fonte_.pagamento();
        leiaute_.preparaChecagem(fonte_.parametro());
        QSet<QString> lidos;
        for (; !fonte_.fimItens(); fonte_.proximoItem()) {
            const LinhaRemessa& item = fonte_.item();
            const double titulo = item.numero(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
            const double fornecedor = item.numero(QStringLiteral("CODIGO_FORNECEDOR"));
            lidos.insert(chaveItem(item.textoAparado(QStringLiteral("TIPO")), item.numero(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO"))));
            if (item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D")) {
                auto liquidado = liquidados.constFind(qint64(titulo));
                if (liquidado != liquidados.constEnd())
                    registra(MsgTituloLiquidado, titulo, liquidado.value());
                if (validaDocumento)
                    checaDocumento(item, titulo, fornecedor, registra);
            }
            leiaute_.checaItem(item, pagamento, registra);
        }
        checaItensAusentes(lidos, registra);
    }

    static QString chaveItem(const QString& tipo, double item) { return tipo + QLatin1Char(':') + QString::number(qint64(item)); }

    // Every item of the batch, titles and transfers, must be among the rows just read: an item
    // the item query leaves out (a title item without its payment instruction) would get no
    // record, no check and no share of the total, while the batch is marked sent.
    void checaItensAusentes(const QSet<QString>& lidos, const RegistraInconsistencia& registra)
    {
        auto q = abrePorLote({
            QStringLiteral("SELECT %1 'D' TIPO, I.SEQUENCIAL_ITEM_PAGAMENTO, I.SEQUENCIAL_TITULO_PAGAR, NVL(T.CODIGO_FORNECEDOR, 0)").arg(leiaute_.programa()),
            QStringLiteral("  FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR"),
            QStringLiteral(" WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT 'T', I.ID_ITEM_PAGAMENTO_TRANSF, 0, NVL(C.CODIGO_EMPRESA, 0)"),
            QStringLiteral("  FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA I"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = I.SEQUENCIAL_CONTA_DESTINO"),
            QStringLiteral(" WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
            QStringLiteral(" ORDER BY 1, 2"),
        });
        for (q->First(); !q->Eof(); q->Next()) {
            const double item = q->Fields(1)->AsFloat();
            if (!lidos.contains(chaveItem(q->Fields(0)->AsString(), item)))
                registra(QStringLiteral("Item ") + floatToStr(item) + QStringLiteral(" sem instrução de pagamento!"),
                         q->Fields(2)->AsFloat(), q->Fields(3)->AsFloat());
        }
    }

    // The supplier's CNPJ or CPF; a document without any digit is refused too.
    void checaDocumento(const LinhaRemessa& item, double titulo, double fornecedor, const RegistraInconsistencia& registra)
    {
        const QString documento = item.texto(QStringLiteral("CGC_FORNECEDOR"));
        bool temDigito = false;
        for (QChar c : documento)
            temDigito = temDigito || (c >= u'0' && c <= u'9');
        if (tipoPessoaFornecedor(fornecedor) != QLatin1String("F")) {
            senha_.CheckCGC1->CGC = documento;
            if (!senha_.CheckCGC1->Valid() || !temDigito)
                registra(QStringLiteral("CNPJ ") + documento + QStringLiteral(" está inválido!"), titulo, fornecedor);
        } else {
            senha_.CheckCPF1->CPF = documento;
            if (!senha_.CheckCPF1->Valid() || !temDigito)
                registra(QStringLiteral("CPF ") + documento + QStringLiteral(" está inválido!"), titulo, fornecedor);
        }
    }

    void relatorioInconsistencias()
    {
        const LinhaRemessa& pagamento = fonte_.pagamento();
        RelatorioLogRemessa relatorio;
        relatorio.empresa = QStringLiteral("Empresa: ") + pagamento.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
        relatorio.dataPagamento = QStringLiteral("Data Pagamento: ") + dateToStr(pagamento.data(QStringLiteral("DATA_PAGAMENTO")));
        relatorio.numeroPagamento = QStringLiteral("Número Pagamento: ")
                                    + floatToStr(pagamento.numero(QStringLiteral("SEQUENCIAL_PAGAMENTO")));
        LeLogRemessa(relatorio);
        if (relatorio.linhas.empty())
            return;
        estado_.erroRemessa = 1;
        try {
            ApresentaRelatorioLogRemessa(relatorio);
        } catch (...) {
            // The report could not be shown: the job stops all the same, with the same message.
        }
        ui::MessageDlg(MsgCancelado, ui::mtInformation, ui::mbOKOnly);
        throw EAbort();
    }

    // Writes every record into the temporary file, its data on disk before anyone reads it back.
    void escreve(TotaisRemessa& totais, QTemporaryFile& temporario, const QString& caminho)
    {
        totais.valorGerado = 0;
        totais.qtdeRegistros = 0;
        totais.qtdeRegistrosControle = 0;
        totais.qtdeTitulosGerados = 0;
        senha_.ValorGerado = 0;
        senha_.QtdeRegistros = 0;
        senha_.QtdeRegistrosControle = 0;

        try {
            if (!temporario.open())
                throw EInOutError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, temporario.errorString()));
            SaidaArquivo saida(temporario, caminho);
            leiaute_.escreve(fonte_, saida, totais);
            saida.descarrega();
            if (!temporario.flush())
                throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(caminho, temporario.errorString()));
            sincronizaArquivo(temporario.handle(), caminho);
            temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
            temporario.close();
        } catch (...) {
            estado_.erroRemessa = 1;
            throw;
        }
        // A layout may keep the total it is compared with itself (or leave both at 0).
        senha_.ValorGerado = totais.valorGerado;
        senha_.ValorPagamento = totais.valorPagamento;
        senha_.QtdeRegistros = totais.qtdeRegistros;
        senha_.QtdeRegistrosControle = totais.qtdeRegistrosControle;
        estado_.qtdeTitulosGerados = totais.qtdeTitulosGerados;
    }

    // The file is published only together with its batch marked sent: the post-steps' updates
    // run first, in the job's transaction; the checked file takes its name (never over a file
    // that appeared meanwhile: the user picks another name first); the folder's entry reaches
    // the disk; the transaction commits. A failed move or commit fails the job (the caller rolls
    // back); a failed commit also removes the published file. A batch another workstation
    // marked sent meanwhile stops the job before anything is published.
    void publica(const LinhaRemessa& pagamento, QTemporaryFile& temporario, QString& caminho, QString& nomePuro, bool propria)
    {
        db::Database& base = baseDados();
        while (QFileInfo::exists(caminho))
            escolheOutroNome(senha_, caminho, nomePuro);
        bool publicado = false;
        try {
            if (!marcaEnviado(pagamento, nomePuro)) {
                estado_.erroRemessa = 1;
                ui::MessageDlg(msgJaEnviado(pagamento.texto(QStringLiteral("SEQUENCIAL_PAGAMENTO"))), ui::mtWarning, ui::mbOKOnly);
                throw EPagamentoJaEnviado();
            }
            if (!moveSemSubstituir(temporario.fileName(), caminho))
                throw EInOutError(QStringLiteral("outro arquivo tomou o nome %1").arg(caminho));
            publicado = true;
            temporario.setAutoRemove(false);
            sincronizaPasta(QFileInfo(caminho).absolutePath());
            if (propria)
                base.Commit();
        } catch (const EAbort&) {
            estado_.erroRemessa = 1;
            throw;
        } catch (const Exception& e) {
            if (publicado)
                QFile::remove(caminho);
            estado_.erroRemessa = 1;
            const QString mensagem = QStringLiteral("O arquivo %1 não foi gerado: %2").arg(caminho, e.message());
            if (auto* erroBanco = dynamic_cast<const db::EDatabaseError*>(&e))
                throw db::EDatabaseError(mensagem, erroBanco->statement(), erroBanco->code(), erroBanco->sqlState());
            throw EInOutError(mensagem);
        } catch (...) {
            if (publicado)
                QFile::remove(caminho);
            estado_.erroRemessa = 1;
            throw;
        }
    }

    // The account's parameter row, locked until the job's transaction ends: an update that
    // changes nothing, the same SQL on every engine.
    void travaConta(const LinhaRemessa& pagamento)
    {
        auto trava = consulta({
            QStringLiteral("UPDATE %1 QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO").arg(leiaute_.programa()),
            QStringLiteral("   SET SEQUENCIAL_CONTA_CORRENTE = SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL"),
        });
        trava->ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(pagamento.numero(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")));
        trava->ExecSQL();
    }

    // Undoes the post-steps of a failed publication (a failed commit leaves the transaction
    // open); the failure that led here is the one reported.
    static void desfaz(db::Database& base, bool propria)
    {
        if (!propria)
            return;
        try {
            base.Rollback();
        } catch (...) {
        }
    }

    // The three post-steps; false, with nothing changed, when the batch is no longer approved
    // (another workstation sent it since this job read it).
    bool marcaEnviado(const LinhaRemessa& pagamento, const QString& nomePuro)
    {
        // The batch is marked first, so that a batch sent meanwhile is known before anything
        // else changes (even inside a caller's own transaction, which this job cannot undo).
        const double sequencial = pagamento.numero(QStringLiteral("SEQUENCIAL_PAGAMENTO"));
        auto situacao = consulta({
            QStringLiteral("UPDATE %1 QUIRA_FIN.PAGAMENTO_ELETRONICO").arg(leiaute_.programa()),
            QStringLiteral("   SET SITUACAO = 'E'"),
            QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"),
            QStringLiteral("   AND SITUACAO = 'A'"),
        });
        situacao->ParamByName(QStringLiteral("sequencial_pagamento")).SetAsFloat(sequencial);
        situacao->ExecSQL();
        if (situacao->RowsAffected() != 1)
            return false;

        auto contador = consulta({
            QStringLiteral("UPDATE %1 QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO").arg(leiaute_.programa()),
            QStringLiteral("   SET SEQUENCIAL_PAGA_ELETRONICO = NVL(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1"),
            QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL"),
        });
        contador->ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(pagamento.numero(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")));
        contador->ExecSQL();

        auto nome = consulta({
            QStringLiteral("UPDATE %1 QUIRA_FIN.PAGAMENTO_ELETRONICO").arg(leiaute_.programa()),
            QStringLiteral("   SET NOME_ARQUIVO = :nome_arquivo_puro"),
            QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"),
        });
        nome->ParamByName(QStringLiteral("nome_arquivo_puro")).SetAsString(nomePuro);
        nome->ParamByName(QStringLiteral("sequencial_pagamento")).SetAsFloat(sequencial);
        nome->ExecSQL();
        return true;
    }

    LeiauteRemessa& leiaute_;
    TF_Enviar_Pagamento_Banco& tela_;
    TF_Enviar_Pagamento_Banco_Senha& senha_;
    FonteRemessaTela fonte_;
    EstadoRemessa& estado_;
    QHash<qint64, QString> tiposPessoa_;
    std::unique_ptr<db::Query> consultaTipoPessoa_;
};

} // namespace

EstadoRemessa& EstadoRemessaAtual()
{
    static EstadoRemessa estado;
    return estado;
}

void GravaLogRemessa(TF_Enviar_Pagamento_Banco_Senha& /*senha*/, const QString& mensagem, double sequencialTitulo,
                     double codigoFornecedor)
{
    // The log belongs to this session and keeps its rows across commits: nothing to commit here
    // (a commit would also commit whatever else the session has pending).
    auto insercao = consulta({
        QStringLiteral("INSERT INTO QUIRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO)"),
        QStringLiteral("VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM)"),
    });
    insercao->ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencialTitulo);
    insercao->ParamByName(QStringLiteral("CODIGO")).SetAsFloat(codigoFornecedor);
    insercao->ParamByName(QStringLiteral("MENSAGEM")).SetAsString(mensagem);
    insercao->ExecSQL();
}

QString CompletaZerosEsquerda(const TF_Enviar_Pagamento_Banco_Senha& /*senha*/, const QString& texto, int largura)
{
    return CompletaZerosEsquerda(texto, largura);
}

QString CompletaEspacosDireita(const TF_Enviar_Pagamento_Banco_Senha& /*senha*/, const QString& texto, int largura)
{
    return CompletaEspacosDireita(texto, largura);
}

void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha& senha, TF_Enviar_Pagamento_Banco& tela)
{
    EstadoRemessa& estado = EstadoRemessaAtual();
    QFile arquivo(estado.arquivoRemessa);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                              .arg(estado.nomeArquivo.isEmpty() ? estado.arquivoRemessa : estado.nomeArquivo, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();
    arquivo.close();

    DadosVerificacao dados;
    dados.codigoBanco = tela.Q_Pagamento->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger();
    dados.leiaute = tela.Q_Pagamento->FieldByName(QStringLiteral("LEIAUTE_PAGFOR"))->AsString();
    dados.totais.valorGerado = senha.ValorGerado;
    dados.totais.valorPagamento = senha.ValorPagamento;
    dados.totais.qtdeRegistros = senha.QtdeRegistros;
    dados.totais.qtdeRegistrosControle = senha.QtdeRegistrosControle;
    dados.totais.qtdeTitulosGerados = estado.qtdeTitulosGerados;

    const ResultadoVerificacao r = VerificaArquivoRemessa(conteudo, dados);
    for (const QString& mensagem : r.mensagens) {
        estado.erroRemessa = 1;
        ui::MessageDlg(mensagem, ui::mtInformation, ui::mbOKOnly);
    }
    if (r.erroConversao) {
        estado.erroRemessa = 1;
        throw EConvertError(*r.erroConversao);
    }
}

QString JuntaCaminho(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || pasta.endsWith(u'/'))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

bool PastaArquivoBancoExiste(const QString& pasta)
{
    return !pasta.trimmed().isEmpty() && QFileInfo(pasta).isDir();
}

void SincronizaArquivo(int descritor, const QString& nome)
{
    if (::fsync(descritor) != 0)
        throw EInOutError(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(nome, erroSistema()));
}

void SincronizaPasta(const QString& pasta)
{
    const int descritor = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descritor < 0)
        throw EInOutError(QStringLiteral("Erro ao gravar na pasta %1: %2").arg(pasta, erroSistema()));
    const bool sincronizou = ::fsync(descritor) == 0;
    const QString erro = sincronizou ? QString() : erroSistema();
    ::close(descritor);
    if (!sincronizou)
        throw EInOutError(QStringLiteral("Erro ao gravar na pasta %1: %2").arg(pasta, erro));
}

SincronizacaoDisco DefineSincronizacao(SincronizacaoDisco nova)
{
    SincronizacaoDisco anterior = sincronizacao();
    sincronizacao() = std::move(nova);
    return anterior;
}

void ExecutaRemessa(LeiauteRemessa& leiaute, TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    if (!tela || !*tela || !senha)
        throw Exception(QStringLiteral("A tela de remessa e a tela de senha são necessárias para gerar o arquivo."));
    Remessa(leiaute, **tela, *senha).executa();
}

void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteItau leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteBrasil leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteSantander leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteReal leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteHSBC leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteSafra leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteUnibanco leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    LeiauteCitiBank leiaute;
    ExecutaRemessa(leiaute, tela, senha);
}

} // namespace quira::payments
