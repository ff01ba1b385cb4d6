/*
 * Carries the rules behind a payable title: dividing its cost shares, numbering and dating its
 * instalments, and keeping its attachments. Calculations on names, numbers and values are plain
 * functions, while the ones that touch the database go through one query helper bound to the
 * module's connection, so that their writes can run inside EmTransacao. An attachment is read
 * whole into memory, its stored name is reduced to a bare file name, and the bytes then go to a
 * new private folder for viewing or to a folder the user chose. Viewing folders are remembered in
 * a shared list until RemoveAnexosAbertos empties it. The batch jobs at the end reuse the same
 * functions and turn exceptions into a printed message and an exit code.
 */
#include "module/payables/SatelitesTituloPagar.h"

#include "module/forms/RecordScreenSupport.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/foundation/Shell.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quira::pagar {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Amounts are added and compared as whole cents, so 10.30 counts as 1030 and sums gather no binary
// fraction error.
std::int64_t centavos(double v) { return scaledInteger(v, 2, RoundingMode::HalfAwayFromZero); }

db::Query* consulta(db::Query& q, const QString& sql)
{
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(sql);
    return &q;
}

// The folders the openings of this session wrote, removed at LibExit.
QStringList& pastasAbertas()
{
    // Built on first use and shared by GravaAnexoTemporario, which adds to it, and
    // RemoveAnexosAbertos, which empties it.
    static QStringList pastas;
    return pastas;
}

// Writes `conteudo` into a new file `caminho` readable and writable by its owner only; a file
// already there is an error, never replaced (also not through a link).
void gravaArquivoNovo(const QString& caminho, const QByteArray& conteudo)
{
    const QByteArray local = QFile::encodeName(caminho);
    // O_EXCL makes the existence test and the creation a single step, so no other process can slip
    // a file in between them.
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // errno is copied at once, because building the message makes calls that may overwrite it.
        const int erro = errno;
        if (erro == EEXIST)
            throw Exception(u("O arquivo \"%1\" já existe e não será substituído.").arg(caminho));
        throw Exception(u("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
    }
    qint64 escrito = 0;
    // write may accept fewer bytes than asked, so the loop goes on from the count already written.
    // Empty content skips the loop and leaves an empty file.
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.constData() + escrito, size_t(conteudo.size() - escrito));
        // A signal interrupted the call before it wrote anything, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The partial file is removed, otherwise it would pass for a complete attachment and
            // make a second attempt fail as already existing.
            const int erro = errno;
            ::close(fd);
            ::unlink(local.constData());
            throw Exception(u("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
        }
        escrito += n;
    }
    // Some file systems report a failed write only on closing, so the file counts as written only
    // once close succeeds.
    if (::close(fd) != 0) {
        const int erro = errno;
        ::unlink(local.constData());
        throw Exception(u("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
    }
}

} // namespace

// Runs `trabalho` as one transaction on the module's database. Statements inside it belong to the
// transaction because consulta binds them to the same DataBaseName.
void EmTransacao(const std::function<void()>& trabalho)
{
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(u("Banco de dados não conectado."));
    forms::RunInTransaction(*base, trabalho, [] {});
}

// ---------------------------------------------------------------------------------------------
// Cost shares

QString FormataRateio(double valor) { return formatFloat(QStringLiteral("##,###,###,##0.00"), valor); }

// Returns an empty text when the shares match the title, otherwise the message to show. The
// comparison is between the formatted texts, so a difference that two decimals don't show, such as
// 100.001 against 100.00, counts as equal.
QString MensagemRateio(double soma, double valor)
{
    const QString s = FormataRateio(soma);
    const QString v = FormataRateio(valor);
    if (s == v)
        return {};
    return u("O total do rateio custo ( ") + s + u(" ) não confere com o ") + QStringLiteral("\r\n") + u("valor do título ( ") + v
           + QStringLiteral(" ) !");
}

// Fits the shares of one title to the total of another. Shares of 33.33, 33.33 and 33.34 with a
// total of 100.01 become 3333, 3333 and 3334 cents, and the missing cent goes to the last, giving
// 33.35.
std::vector<double> ValoresRateioParcela(const std::vector<double>& origem, double total)
{
    if (origem.empty())
        return {};
    std::int64_t soma = 0;
    std::vector<std::int64_t> partes;
    for (double v : origem) {
        partes.push_back(centavos(v));
        soma += partes.back();
    }
    const std::int64_t alvo = centavos(total);
    partes.back() += alvo - soma;
    // The last share can't absorb the whole difference when the total is much smaller: for 50.00
    // the example would leave it at 3334 - 5000 = -1666 cents. The total is then divided anew,
    // with the original shares as weights.
    if (partes.back() < 0) {
        std::vector<double> pesos;
        for (double v : origem)
            pesos.push_back(double(centavos(v)));
        partes = apportionCents(alvo, pesos, double(soma));
    }
    std::vector<double> valores;
    for (std::int64_t c : partes)
        valores.push_back(double(c) / 100.0);
    return valores;
}

// Copies the cost shares of title `origem` to title `novo`, fitted to `total`. A source without
// shares leaves the new title without any.
void CopiaRateioParcela(double origem, double novo, double total)
{
    db::Query ja;
    consulta(ja, QStringLiteral("SELECT /*PRG#6123*/ COUNT(*) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO"));
    ja.ParamByName(QStringLiteral("NOVO")).SetAsFloat(novo);
    ja.Open();
    // A title that already has shares keeps them, so calling this again for the same title adds no
    // duplicates.
    if (ja.Fields(0)->AsFloat() > 0)
        return;
    db::Query fonte;
    // The order matters beyond looks: ValoresRateioParcela puts the rounding difference on the
    // last row read.
    consulta(fonte, QStringLiteral("SELECT /*PRG#6123*/ CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR "
                                   "FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :ORIGEM ORDER BY ID_CUSTO_TITULO_PAGAR"));
    fonte.ParamByName(QStringLiteral("ORIGEM")).SetAsFloat(origem);
    fonte.Open();
    struct Parte {
        // These columns are carried over as read, while VALOR is replaced by the fitted amount at
        // the same index in `copia`.
        QVariant objeto, empenho, origem, historico;
        double valor;
    };
    std::vector<Parte> partes;
    std::vector<double> valores;
    for (fonte.First(); !fonte.Eof(); fonte.Next()) {
        partes.push_back({fonte.Fields(0)->Value(), fonte.Fields(1)->Value(), fonte.Fields(2)->Value(), fonte.Fields(3)->Value(),
                          fonte.Fields(4)->AsFloat()});
        valores.push_back(partes.back().valor);
    }
    if (partes.empty())
        return;
    const std::vector<double> copia = ValoresRateioParcela(valores, total);
    // All rows go in together. A partial set would be taken for a finished copy by the count
    // above, and a later call would not complete it.
    EmTransacao([&] {
        for (size_t i = 0; i < partes.size(); ++i) {
            db::Query ins;
            consulta(ins, QStringLiteral("INSERT /*PRG#6123*/ INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                                         "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) "
                                         "VALUES (QUIRA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :NOVO, :OBJETO, :EMPENHO, :ORIGEM, :HISTORICO, :VALOR)"));
            ins.ParamByName(QStringLiteral("NOVO")).SetAsFloat(novo);
            ins.ParamByName(QStringLiteral("OBJETO")).SetDataType(db::FieldType::Float);
            ins.ParamByName(QStringLiteral("OBJETO")).SetValue(partes[i].objeto);
            ins.ParamByName(QStringLiteral("EMPENHO")).SetDataType(db::FieldType::Float);
            ins.ParamByName(QStringLiteral("EMPENHO")).SetValue(partes[i].empenho);
            ins.ParamByName(QStringLiteral("ORIGEM")).SetDataType(db::FieldType::String);
            ins.ParamByName(QStringLiteral("ORIGEM")).SetValue(partes[i].origem);
            ins.ParamByName(QStringLiteral("HISTORICO")).SetDataType(db::FieldType::Float);
            ins.ParamByName(QStringLiteral("HISTORICO")).SetValue(partes[i].historico);
            ins.ParamByName(QStringLiteral("VALOR")).SetAsFloat(copia[i]);
            ins.ExecSQL();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Instalments

PartesNumeroTitulo SeparaNumeroTitulo(const QString& numero)
{
    // Both separators are made equal in a copy of the same length, so positions found in `f` also
    // hold in `numero`. For "1234-2/5", a is 5 and b is 7, which gives prefix "1234", instalment
    // "2" and suffix "5".
    QString f = numero;
    f.replace(u'/', u'-');
    const int a = int(f.indexOf(u'-')) + 1;               // 1-based, 0 when absent
    const int b = a > 0 ? int(f.indexOf(u'-', a)) + 1 : 0;
    PartesNumeroTitulo p;
    p.prefixo = a > 0 ? numero.left(a - 1) : QString();
    if (b > 0) {
        p.sufixo = numero.mid(b, 100);
        p.parcela = f.mid(a, b - a - 1).trimmed();
    } else {
        // With one separator the rest is the instalment; with none, a is 0 and the whole number
        // lands here with an empty prefix.
        p.parcela = f.mid(a, 100).trimmed();
    }
    // A number that ends in its separator, such as "1234-", counts as instalment 1.
    if (p.parcela.isEmpty())
        p.parcela = QStringLiteral("1");
    return p;
}

// Builds the number of the instalment `ordem` places after the one in `partes`: "1234-2/5" with
// ordem 1 gives "1234-3/5". The separators are written as a dash and then a slash, whichever the
// source number used.
QString NumeroParcela(const PartesNumeroTitulo& partes, int ordem)
{
    bool inteiro = false;
    const qint64 atual = partes.parcela.toLongLong(&inteiro);
    // An instalment that isn't a whole number can't be counted on from, so `ordem` itself is used:
    // "A" with ordem 1 gives 1.
    const qint64 n = inteiro ? atual + ordem : ordem;
    QString numero = partes.prefixo + u'-' + QString::number(n);
    if (!partes.sufixo.isEmpty())
        numero += u'/' + partes.sufixo;
    return numero;
}

// Each due date is reckoned from `inicio`, not from the previous instalment, so instalments can be
// computed in any order.
QDate VencimentoParcela(Prazo prazo, const QDate& inicio, int ordem, int dias)
{
    switch (prazo) {
    case Prazo::DataFixa:
        return inicio;
    case Prazo::ProjecaoDias:
        // With 30 days, ordem 2 falls 60 days after the start and ordem 0 on the start itself.
        return inicio.addDays(qint64(ordem) * dias);
    case Prazo::DiaFixo: {
        db::Query q;
        // Oracle's ADD_MONTHS sets the month-end rule: 31 January plus one month gives the last
        // day of February, and 30 April plus one gives 31 May, where QDate::addMonths would give
        // 30 May. The date travels as text in one fixed format both ways, independent of the
        // session's date settings.
        consulta(q, QStringLiteral("SELECT /*PRG#6123*/ TO_CHAR(ADD_MONTHS(TO_DATE(:INICIO, 'DD/MM/YYYY'), :MESES), 'DD/MM/YYYY') FROM DUAL"));
        q.ParamByName(QStringLiteral("INICIO")).SetAsString(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        q.ParamByName(QStringLiteral("MESES")).SetAsInteger(ordem);
        q.Open();
        return QDate::fromString(q.Fields(0)->AsString(), QStringLiteral("dd/MM/yyyy"));
    }
    }
    return inicio;
}

// ---------------------------------------------------------------------------------------------
// Occurrences

QString ComplementoOcorrencia(bool temComplemento, const QString& tipo, const QString& digitado)
{
    // A lone dot stands in for the complement when the occurrence takes none or its type is "V";
    // what the user typed is then dropped.
    if (!temComplemento || tipo == QLatin1String("V"))
        return QStringLiteral(".");
    return digitado;
}

// ---------------------------------------------------------------------------------------------
// Attachments

QString NomeSeguroAnexo(const QString& nome)
{
    QString base = nome;
    // Both separators are cut on any platform, as a stored name may carry a Windows path:
    // "C:\docs\nota.pdf" becomes "nota.pdf".
    const int barra = int(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\')));
    if (barra >= 0)
        base = base.mid(barra + 1);
    // Control and format characters go because they are invisible or reorder the text, such as a
    // line break or a right-to-left override, and would make the name read differently from what
    // it is.
    QString limpo;
    for (QChar c : std::as_const(base))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            limpo += c;
    while (limpo.contains(QStringLiteral("..")))
        limpo.replace(QStringLiteral(".."), QString());
    limpo = limpo.trimmed();
    // Nothing usable is left, or only the name of the current folder, so a fixed name takes its
    // place.
    if (limpo.isEmpty() || limpo == QLatin1String("."))
        return QStringLiteral("anexo");
    // A file name holds at most 255 bytes: a longer one (a name of accented letters reaches it
    // long before 255 characters) loses characters before its extension.
    constexpr qsizetype maximo = 255;
    if (QFile::encodeName(limpo).size() > maximo) {
        const qsizetype ponto = limpo.lastIndexOf(u'.');
        // Only an ending of up to 16 characters, dot included, counts as an extension worth
        // keeping. A dot in first place doesn't start one.
        const QString extensao = ponto > 0 && limpo.size() - ponto <= 16 ? limpo.mid(ponto) : QString();
        QString nomeBase = limpo.left(limpo.size() - extensao.size());
        // The size is measured again in encoded bytes after each cut, and a surrogate pair is
        // removed whole so that no half character remains.
        while (!nomeBase.isEmpty() && QFile::encodeName(nomeBase + extensao).size() > maximo)
            nomeBase.chop(nomeBase.size() >= 2 && nomeBase.back().isLowSurrogate() ? 2 : 1);
        limpo = (nomeBase.isEmpty() ? QStringLiteral("anexo") : nomeBase) + extensao;
    }
    return limpo;
}

// Judges by the ending of the name, ignoring case and outer spaces, so "Nota.pdf.EXE" counts as a
// program.
bool AnexoEhPrograma(const QString& nome)
{
    static const char* const extensoes[] = {".desktop", ".sh", ".run", ".appimage", ".exe", ".com", ".bat",
                                            ".cmd",     ".msi", ".jar", ".py",      ".ps1", ".vbs"};
    const QString n = nome.trimmed().toLower();
    for (const char* e : extensoes)
        if (n.endsWith(QLatin1String(e)))
            return true;
    return false;
}

// Each opening gets its own new folder, so the same attachment can be opened twice without meeting
// the refusal to replace a file.
QString GravaAnexoTemporario(const QString& nome, const QByteArray& conteudo)
{
    QTemporaryDir pasta(PastaTemporaria() + QStringLiteral("anexo-XXXXXX"));
    if (!pasta.isValid())
        throw Exception(u("Não foi possível criar a pasta temporária do anexo: %1").arg(pasta.errorString()));
    // The folder must outlive this object, since a viewer may still be reading the file after the
    // function returns.
    pasta.setAutoRemove(false);
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Listed before the file is written, so the folder is still cleared away if the write throws.
    pastasAbertas() << pasta.path();
    const QString caminho = pasta.path() + u'/' + NomeSeguroAnexo(nome);
    gravaArquivoNovo(caminho, conteudo);
    return caminho;
}

// Returns the full path written. The folder must already exist, and a file of the same name in it
// stops the extraction.
QString ExtraiAnexo(const QString& nome, const QByteArray& conteudo, const QString& pasta)
{
    const QFileInfo destino(pasta);
    if (!destino.isDir())
        throw Exception(u("A pasta \"%1\" não existe.").arg(pasta));
    const QString caminho = QDir(destino.absoluteFilePath()).filePath(NomeSeguroAnexo(nome));
    gravaArquivoNovo(caminho, conteudo);
    return caminho;
}

bool AbreAnexo(const QString& nome, const QByteArray& conteudo)
{
    // Cleaning comes before the program test because it can change the ending, and the test has to
    // judge the name the file will really get.
    const QString seguro = NomeSeguroAnexo(nome);
    if (AnexoEhPrograma(seguro)) {
        ui::MessageDlg(u("Atenção! Por segurança, o anexo \"") + seguro + u("\" não será aberto, pois é um programa ou script."), ui::mtWarning,
                       ui::mbOKOnly);
        return false;
    }
    return AbreArquivo(GravaAnexoTemporario(seguro, conteudo));
}

// Both queries return the name and then the content, so the code below serves either origin.
// `encontrado` tells a missing row from an attachment with no content.
AnexoGravado LeAnexo(OrigemAnexo origem, double id)
{
    db::Query q;
    consulta(q, origem == OrigemAnexo::NotaEntrada
                    ? QStringLiteral("SELECT /*PRG #4044*/ NOME_ARQUIVO, ARQUIVO FROM QUIRA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID")
                    : QStringLiteral("SELECT /*PRG #4044*/ NOME_ARQUIVO, ARQUIVO FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
    q.Open();
    AnexoGravado a;
    if (q.IsEmpty())
        return a;
    a.encontrado = true;
    a.nome = q.Fields(0)->AsString();
    a.conteudo = q.Fields(1)->AsBytes();
    return a;
}

QByteArray LeArquivoAnexo(const QString& caminho)
{
    QFile arquivo(caminho);
    // Turns away folders as well as missing paths, before any attempt to open them.
    if (!QFileInfo(caminho).isFile())
        throw Exception(u("O arquivo \"%1\" não existe.").arg(caminho));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(u("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    QByteArray conteudo = arquivo.readAll();
    // readAll returns whatever it got before a read error, so without this test a truncated file
    // could be stored as complete.
    if (arquivo.error() != QFileDevice::NoError)
        throw Exception(u("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    return conteudo;
}

// Fills the content of a row that must already exist: an unknown id updates nothing and raises no
// error here. It opens no transaction, which leaves the caller free to join it with other
// statements.
void GravaConteudoAnexo(double id, const QByteArray& conteudo)
{
    db::Query q;
    consulta(q, QStringLiteral("UPDATE /*PRG #4044*/ QUIRA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_TITULO_PAGAR_ANEXOS = :ID"));
    q.ParamByName(QStringLiteral("ARQUIVO")).SetAsBlob(conteudo);
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
    q.ExecSQL();
}

void RemoveAnexosAbertos()
{
    for (const QString& pasta : std::as_const(pastasAbertas()))
        QDir(pasta).removeRecursively();
    // With the list emptied, a second call finds nothing to do.
    pastasAbertas().clear();
}

// ---------------------------------------------------------------------------------------------
// Batch jobs

namespace {

// A refusal the user can act on (exit 1), as against a failure (exit 2).
struct Recusa {
    QString mensagem;
};

// Maps the outcome to the exit code: 0 when the job ends normally, 1 for a Recusa, 2 for other
// exceptions derived from std::exception. Recusa doesn't derive from it, so it needs its own
// handler.
int executaTarefa(QTextStream& out, const std::function<void()>& tarefa)
{
    try {
        tarefa();
        return 0;
    } catch (const Recusa& r) {
        out << r.mensagem << '\n';
        return 1;
    } catch (const std::exception& e) {
        // The module's own exception holds its message as a QString, which is used directly;
        // others give only the bytes of what().
        const auto* conhecido = dynamic_cast<const Exception*>(&e);
        out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
        return 2;
    }
}

} // namespace

int AnexoPagar(const QStringList& argumentos, QTextStream& out)
{
    // The count is tested first so that argumentos[0] is read only when it exists; a key that
    // isn't a whole number also ends in the usage text.
    bool ok = argumentos.size() == 3;
    const qint64 chave = ok ? argumentos[0].trimmed().toLongLong(&ok) : 0;
    if (!ok) {
        out << "uso: anexo-pagar CHAVE ARQUIVO DESCRICAO\n";
        return 2;
    }
    return executaTarefa(out, [&] {
        // Looked up beforehand so that an unknown title is reported as a refusal with exit 1,
        // before the file is read.
        if (ValorConsulta(QStringLiteral("SELECT /*PRG #4044*/ SEQUENCIAL_TITULO_PAGAR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                          {{QStringLiteral("T"), double(chave)}})
                .isNull())
            throw Recusa{u("Título a pagar %1 não encontrado.").arg(chave)};
        // Only the bare name is stored, without the folders of the path. A path ending in a slash
        // has no name and is refused.
        const QString nome = QFileInfo(argumentos[1]).fileName();
        if (nome.trimmed().isEmpty())
            throw Recusa{u("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.")};
        const QString descricao = argumentos[2].trimmed();
        if (descricao.isEmpty())
            throw Recusa{u("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.")};
        if (descricao.size() > 250)
            throw Recusa{u("A descrição do arquivo tem %1 caracteres; o máximo é 250.").arg(descricao.size())};
        QByteArray conteudo;
        // The file is read before a sequence number is drawn or a row inserted, so an unreadable
        // one leaves no trace in the database. Its error becomes a refusal, as the user can
        // correct the path.
        try {
            conteudo = LeArquivoAnexo(argumentos[1]);
        } catch (const Exception& e) {
            throw Recusa{e.message()};
        }
        const double id = ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_PAGAR_ANEXOS"));
        // The row is inserted without content and filled by the update that follows; sharing a
        // transaction keeps a failed update from leaving an attachment with a name but no file.
        EmTransacao([&] {
            db::Query q;
            consulta(q, QStringLiteral("INSERT /*PRG #4044*/ INTO QUIRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, "
                                       "DESCRICAO, NOME_ARQUIVO) VALUES (:ID, :T, :DESCRICAO, :NOME)"));
            q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
            q.ParamByName(QStringLiteral("T")).SetAsFloat(double(chave));
            q.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
            q.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
            q.ExecSQL();
            GravaConteudoAnexo(id, conteudo);
        });
        out << u("Anexo %1 gravado no título %2 (%3, %4 bytes).").arg(qint64(id)).arg(chave).arg(nome).arg(conteudo.size()) << '\n';
    });
}

// Writes an attachment of a title, not of an entry note, into the given folder and prints the
// resulting path.
int AnexoPagarExtrai(const QStringList& argumentos, QTextStream& out)
{
    bool ok = argumentos.size() == 2;
    const qint64 id = ok ? argumentos[0].trimmed().toLongLong(&ok) : 0;
    if (!ok) {
        out << "uso: anexo-pagar-extrai ID PASTA\n";
        return 2;
    }
    return executaTarefa(out, [&] {
        const AnexoGravado a = LeAnexo(OrigemAnexo::Titulo, double(id));
        if (!a.encontrado)
            throw Recusa{u("Anexo %1 não encontrado.").arg(id)};
        // Covers only the writing, so a missing folder or an existing file ends with exit 1, while
        // a database error in LeAnexo above still ends with 2.
        try {
            out << ExtraiAnexo(a.nome, a.conteudo, argumentos[1]) << '\n';
        } catch (const Exception& e) {
            throw Recusa{e.message()};
        }
    });
}

} // namespace quira::pagar
