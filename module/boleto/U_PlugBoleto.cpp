/*
 * Registers receivable titles as boletos through an HTTP/JSON service, then fetches the printed
 * PDFs, stores them in the database and writes them to a file. EmiteBoletosPlugBoleto runs the
 * whole path: it checks the settings, opens three queries, draws missing our numbers, and then
 * includes, consults and prints, in that order. Inclusion saves the service's integration id on
 * the title, and the two later steps read it back from a reopened query, so they depend on it.
 * Dataset rows become JSON through mapping lists, with one value writer serving both request
 * kinds. The timeout override and the pause hook are process-wide state.
 */
#include "module/boleto/U_PlugBoleto.h"

#include "module/boleto/ConsultaImpressaoBoleto.h"
#include "module/boleto/FMXUtils.h"
#include "module/boleto/RegistroBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/InstallationSettings.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <QUrl>
#include <limits>

namespace quira::boleto {

// --- settings ---------------------------------------------------------------------------------

namespace {

// While set, this wins over SERVICO_BOLETO_TIMEOUT, which is then not even parsed.
std::optional<std::chrono::milliseconds> g_tempoLimite;
// Stands in for the real sleep between asking for a print and fetching it; an empty function means
// the thread really sleeps.
TPausaPlugBoleto g_pausa;

// An empty setting counts as a missing one, so callers never receive an empty text. The exception
// names the setting, which tells the installer what to fill in.
QString obrigatoria(const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    const std::optional<QString> v = installationSetting(n);
    if (!v || v->isEmpty())
        throw EConfiguracaoPlugBoleto(
            QStringLiteral("O serviço de registro de boletos não está configurado nesta instalação (falta %1).").arg(n));
    return *v;
}

// Trailing slashes go because the paths appended later begin with one: "base//" becomes "base",
// and then "base/api/v1/boletos". An address that is neither HTTPS nor loopback is refused here,
// before a client with the credential headers is used on it.
QString enderecoSeguro(const QString& endereco)
{
    QString e = endereco;
    while (e.endsWith(u'/'))
        e.chop(1);
    // The message shows the address without its query, so nothing carried there reaches a dialog
    // or a log.
    if (!net::isSecureOrLoopback(QUrl(e)))
        throw EConfiguracaoPlugBoleto(QStringLiteral("O endereço do serviço de registro de boletos deve usar HTTPS: %1")
                                       .arg(net::addressWithoutQuery(QUrl(e))));
    return e;
}

void pausa(int ms)
{
    if (g_pausa)
        g_pausa(ms);
    else
        QThread::msleep(ms);
}

} // namespace

// Looks the settings up again on each call and throws EConfiguracaoPlugBoleto at the first
// required one that is missing. With neither an override nor a timeout setting, tempoLimite keeps
// the default of the structure.
ConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto()
{
    ConfiguracaoPlugBoleto c;
    c.url = enderecoSeguro(obrigatoria("SERVICO_BOLETO_URL"));
    c.urlImpressao = enderecoSeguro(obrigatoria("SERVICO_BOLETO_URL_IMPRESSAO"));
    c.cnpjSh = obrigatoria("SERVICO_BOLETO_CNPJ_SH").toUtf8();
    c.tokenSh = obrigatoria("SERVICO_BOLETO_TOKEN_SH").toUtf8();
    const std::optional<QString> cedente = installationSetting(QStringLiteral("SERVICO_BOLETO_CNPJ_CEDENTE"));
    // An installation that issues for itself may leave the cedente out: the cnpj-sh value then
    // serves for both headers.
    c.cnpjCedente = cedente && !cedente->isEmpty() ? cedente->toUtf8() : c.cnpjSh;
    if (g_tempoLimite) {
        c.tempoLimite = *g_tempoLimite;
    } else if (const std::optional<QString> t = installationSetting(QStringLiteral("SERVICO_BOLETO_TIMEOUT")); t && !t->isEmpty()) {
        bool ok = false;
        const int segundos = t->toInt(&ok);
        // Whole seconds only: "30" gives 30 seconds, while "0", "-5", "2.5" and "abc" all throw
        // instead of falling back to the default.
        if (!ok || segundos <= 0)
            throw EConfiguracaoPlugBoleto(
                QStringLiteral("SERVICO_BOLETO_TIMEOUT deve ser um número inteiro de segundos maior que zero: %1").arg(*t));
        c.tempoLimite = std::chrono::seconds(segundos);
    }
    return c;
}

// Passing nullopt hands control back to the installation setting. Clients that already exist keep
// the limit they were created with.
void SetTempoLimitePlugBoleto(std::optional<std::chrono::milliseconds> tempo)
{
    g_tempoLimite = tempo;
}

// Returns the hook that was in place so that the caller can put it back afterwards.
TPausaPlugBoleto SetPausaPlugBoleto(TPausaPlugBoleto p)
{
    TPausaPlugBoleto anterior = std::move(g_pausa);
    g_pausa = std::move(p);
    return anterior;
}

// The configuration is read before the client is built, so an incomplete installation throws here
// and no request goes out. The headers and the timeout stay on the client for all requests made
// with it.
std::unique_ptr<net::HttpClient> CriaHttpPlugBoleto()
{
    const ConfiguracaoPlugBoleto c = LeConfiguracaoPlugBoleto();
    auto http = std::make_unique<net::HttpClient>();
    http->setHeader("Content-Type", "application/json");
    http->setHeader("cnpj-sh", c.cnpjSh);
    http->setHeader("token-sh", c.tokenSh);
    http->setHeader("cnpj-cedente", c.cnpjCedente);
    http->setTimeout(c.tempoLimite);
    return http;
}

// Like the other address functions, this loads the whole configuration, so it throws when any
// required setting is missing, not just the address it uses.
QString UrlBoletos()
{
    return LeConfiguracaoPlugBoleto().url + QStringLiteral("/api/v1/boletos");
}
QString UrlBoletosLote()
{
    return LeConfiguracaoPlugBoleto().url + QStringLiteral("/api/v1/boletos/lote");
}
QString UrlImpressaoLote()
{
    return LeConfiguracaoPlugBoleto().url + QStringLiteral("/api/v1/boletos/impressao/lote");
}
// Uses the separate print address and ends in a slash, because the caller appends the encoded
// protocol as the last path segment.
QString UrlImpressaoLoteProtocolo()
{
    return LeConfiguracaoPlugBoleto().urlImpressao + QStringLiteral("/api/v1/boletos/impressao/lote/");
}

namespace {

// A query value travels percent-encoded: an id never changes what the request asks for.
QString valorConsulta(const QString& valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

// The value must already be percent-encoded. That lets a caller join several encoded ids with
// plain commas, which stay separators, and strict mode keeps QUrl from repairing a malformed
// address into a different request.
QUrl urlConsulta(const QString& base, const QString& nome, const QString& valorCodificado)
{
    return QUrl(base + u'?' + nome + u'=' + valorCodificado, QUrl::StrictMode);
}

// The label used for parse errors carries the address without its query, so the ids asked for stay
// out of the message.
QJsonDocument leResposta(const net::HttpResponse& r, const QUrl& url)
{
    return net::parseJson(r.body, QStringLiteral("A resposta de %1").arg(net::addressWithoutQuery(url)));
}

// Looks at the content, not at the status or headers: a JSON or HTML answer lacks this signature
// and is turned down before it is stored or written to disk.
bool ehPdf(const QByteArray& corpo)
{
    return corpo.startsWith("%PDF-");
}

} // namespace

// --- column-to-JSON mapping ---------------------------------------------------------------------

namespace {

// The two requests take the same column type in different forms. Titulos sends floating values as
// text, Impressao sends them as JSON numbers, leaves money out and separates the milliseconds
// differently.
enum class Escritor { Titulos, Impressao };

bool campoFlutuante(const db::Field& f)
{
    return f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Currency
        || f.DataType() == db::FieldType::BCD;
}

bool campoInteiro(const db::Field& f)
{
    return f.DataType() == db::FieldType::SmallInt || f.DataType() == db::FieldType::Integer
        || f.DataType() == db::FieldType::Word || f.DataType() == db::FieldType::LargeInt;
}

// A number of a column as its text says it (Brazilian display form), 0 when blank.
double numeroDoTexto(const db::Field& f)
{
    // The blank case is handled apart so that strToFloat is never given an empty text.
    const QString t = f.AsString().trimmed();
    return t.isEmpty() ? 0.0 : strToFloat(t);
}

// A column absent from the dataset is not an error: its key is still written with an empty text,
// 0, false or null, according to the mapped type. The exception is money in a print request, which
// writes no key.
void escreveValor(QJsonObject& o, const TDeDadosParaJSON& e, const db::Dataset& dados, Escritor escritor)
{
    // An entry without a column name takes the same road as an absent column and yields the
    // default of its type.
    const db::Field* f = e.NomeColunaDataSet().isEmpty() ? nullptr : dados.FindField(e.NomeColunaDataSet());
    const QString chave = e.NomeColunaAPI();
    switch (e.TipoDoCampoJSON()) {
    case tpString: {
        QString texto = f ? f->AsString() : QString();
        // Only the capital letter is replaced, and only on inclusion; other accented letters pass
        // unchanged.
        if (escritor == Escritor::Titulos)
            texto.replace(u'Á', u'A');
        o.insert(chave, texto);
        break;
    }
    case tpNumeric:
        if (!f)
            o.insert(chave, 0);
        else if (campoFlutuante(*f))
            o.insert(chave, escritor == Escritor::Titulos ? QJsonValue(f->AsString()) : QJsonValue(f->AsFloat()));
        else if (campoInteiro(*f))
            o.insert(chave, qint64(f->AsFloat()));
        break;
    // The value passes through a double, so integers are exact up to 2^53.
    case tpInteger:
        o.insert(chave, f ? qint64(f->AsFloat()) : 0);
        break;
    case tpBoolean:
        o.insert(chave, f ? f->AsBoolean() : false);
        break;
    // A blank date keeps its key with a JSON null. The test is on the text because AsDateTime
    // alone would not tell a blank from a real date.
    case tpDate:
        if (!f || f->AsString().trimmed().isEmpty())
            o.insert(chave, QJsonValue::Null);
        else
            o.insert(chave, formatDateTime(QStringLiteral("dd-mm-yyyy"), f->AsDateTime()));
        break;
    // The quoted T is literal and nn stands for minutes, since mm is the month. Inclusion puts a
    // dot before the milliseconds and printing puts a colon.
    case tpDateTime:
        if (!f || f->AsString().trimmed().isEmpty())
            o.insert(chave, QJsonValue::Null);
        else
            o.insert(chave, formatDateTime(escritor == Escritor::Titulos ? QStringLiteral("dd-mm-yyyy\"T\"hh:nn:ss.zzz")
                                                                         : QStringLiteral("dd-mm-yyyy\"T\"hh:nn:ss:zzz"),
                                           f->AsDateTime()));
        break;
    case tpMoney:
        if (escritor == Escritor::Impressao)
            break;
        // Money travels as text with grouped thousands and two decimals, not as a JSON number.
        // Here too, a column that is not floating adds no key.
        if (!f)
            o.insert(chave, 0);
        else if (campoFlutuante(*f))
            o.insert(chave, formatFloat(QStringLiteral("#,##0.00"), numeroDoTexto(*f)));
        break;
    }
}

// The row's observation text with its placeholders replaced, in their order.
QString observacaoDoTitulo(const db::Dataset& titulos, const QString& modelo)
{
    // Each step works on the result of the one before, so a text inserted early is scanned again
    // by the later steps. The first three look the title up in the database; the last three use
    // columns of the current row.
    const double titulo = titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    // A missing column counts as 0, which removes the abatement and protest phrases and prints a
    // zero fine.
    const auto numero = [&titulos](const char* coluna) {
        const db::Field* f = titulos.FindField(QString::fromLatin1(coluna));
        return f ? f->AsFloat() : 0.0;
    };
    QString t = NumeroNotaTitulo(modelo, titulo);
    t = NumeroPedidoTitulo(t, titulo);
    t = CodigosClienteRepresentante(t, titulo);
    t = TextoAbatimentoBoleto(t, numero("DESCONTO_ABATIMENTO"));
    t = TextoMultaBoleto(t, numero("VALOR_MULTA"));
    t = TextoProtestoBoleto(t, int(numero("DIAS_PROTESTO")));
    return t;
}

} // namespace

// Builds one object per row and leaves the cursor at the end, so a caller that walks the rows
// again must call First() before. A null dataset gives an empty array.
QJsonArray MontaJsonTitulosArray(db::Dataset* titulos, const TListaMapeamento& lista, db::Dataset& observacao)
{
    QJsonArray array;
    if (!titulos)
        return array;
    for (titulos->First(); !titulos->Eof(); titulos->Next()) {
        QJsonObject o;
        for (const TItemMapeamento& item : lista)
            escreveValor(o, *item.entrada, *titulos, Escritor::Titulos);
        // The bank and account of the observation depend on the current title, and the query takes
        // its parameters when it opens. Without reopening, each title would carry the observation
        // of the first.
        observacao.Close();
        observacao.Open();
        const QString modelo = observacao.FieldByName(QStringLiteral("OBSERVACAO_BOLETO"))->AsString();
        const QStringList mensagens = MensagensObservacao(observacaoDoTitulo(*titulos, modelo));
        // Empty messages are skipped but keep their number: with only the first and third filled,
        // the keys are TituloMensagem01 and TituloMensagem03.
        for (int k = 0; k < mensagens.size(); ++k)
            if (!mensagens[k].isEmpty())
                o.insert(QStringLiteral("TituloMensagem%1").arg(k + 1, 2, 10, QLatin1Char('0')), mensagens[k]);
        array.append(o);
    }
    return array;
}

// A null dataset gives an empty string here, not the text of an empty array.
QString MontaJsonTitulos(db::Dataset* titulos, const TListaMapeamento& lista, db::Dataset& observacao)
{
    if (!titulos)
        return {};
    return QString::fromUtf8(net::toJson(MontaJsonTitulosArray(titulos, lista, observacao)));
}

// The mapped columns come from the row the dataset stands on, and no row is moved; the ids may
// belong to several titles.
QJsonObject MontaJsonImpressaoObjeto(db::Dataset& dados, const TListaMapeamento& lista, const QStringList& ids)
{
    QJsonObject o;
    for (const TItemMapeamento& item : lista)
        escreveValor(o, *item.entrada, dados, Escritor::Impressao);
    // An id the service gave as a number goes back as one (64-bit integers travel exactly); any
    // other id is a JSON string, so that the request stays valid JSON and asks for that very
    // boleto. An id with leading zeros is no number: as one it would name another boleto.
    static const QRegularExpression inteiro(QStringLiteral("^-?(0|[1-9][0-9]{0,17})$"));
    // The whole part is held to 15 digits, which a double represents exactly. "12.75" goes as a
    // number, while "01.5" and ".5" do not match and go as text.
    static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9][0-9]{0,14})\\.[0-9]+$"));
    QJsonArray boletos;
    for (const QString& bruto : ids) {
        const QString id = TFMXUtils::RemoveAspas(bruto).trimmed();
        // At most 18 digits match, so toLongLong cannot overflow. "123" becomes a number, while
        // "0123" and a 19-digit id fall through to the string branch.
        if (inteiro.match(id).hasMatch())
            boletos.append(QJsonValue(id.toLongLong()));
        else if (decimal.match(id).hasMatch())
            boletos.append(QJsonValue(id.toDouble()));
        else
            boletos.append(id);
    }
    o.insert(QStringLiteral("Boletos"), boletos);
    return o;
}

QString MontaJsonImpressao(db::Dataset& dados, const TListaMapeamento& lista, const QStringList& ids)
{
    return QString::fromUtf8(net::toJson(MontaJsonImpressaoObjeto(dados, lista, ids)));
}

namespace {

// The first row's first column of a lookup on the title, as text; nothing when the lookup fails.
std::optional<QString> consultaTitulo(const QString& sql, double titulo)
{
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({sql});
        q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(titulo);
        q.Open();
        // No row gives an empty text, which is not the same as nullopt: the caller then erases the
        // placeholder, whereas after a failed lookup it leaves the placeholder in place.
        return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

namespace {

// The placeholder replaced by a column of the first invoice or order related to the title (empty
// when none); the text unchanged when the lookup fails.
QString trocaRelacionado(const QString& texto, const QString& marcador, const QString& colunaEJuncao, double titulo)
{
    // colunaEJuncao becomes part of the SQL, so it must be a constant of the code, never data; the
    // title goes as a parameter. The ordering makes the chosen row stable when a title has several
    // relations.
    const auto valor = consultaTitulo(QStringLiteral("SELECT ") + colunaEJuncao
                                          + QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"
                                                           " ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB"),
                                      titulo);
    return valor ? QString(texto).replace(marcador, *valor) : texto;
}

} // namespace

// The inner join drops relations without an invoice, so the first relation that has one supplies
// the number. A title with three invoices shows just that first one.
QString NumeroNotaTitulo(const QString& texto, double sequencialTitulo)
{
    return trocaRelacionado(texto, QStringLiteral("<numero nota>"),
                            QStringLiteral("N.NOTA_SAIDA FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                                           " JOIN QUIRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"),
                            sequencialTitulo);
}

// Follows the rule of NumeroNotaTitulo with orders: a relation without an order is passed over,
// and only the first order is shown.
QString NumeroPedidoTitulo(const QString& texto, double sequencialTitulo)
{
    return trocaRelacionado(texto, QStringLiteral("<numero pedido>"),
                            QStringLiteral("P.NUMERO_PEDIDO FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                                           " JOIN QUIRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO"),
                            sequencialTitulo);
}

// One query feeds both placeholders, so they succeed or fail together: a failed lookup leaves both
// in the text, and a title that is not found blanks both. The agent placeholder is filled from the
// representative column.
QString CodigosClienteRepresentante(const QString& texto, double sequencialTitulo)
{
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM QUIRA_FIN.TITULO_RECEBER"
                                       " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
        q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(sequencialTitulo);
        q.Open();
        const QString cliente = q.IsEmpty() ? QString() : q.Fields(0)->AsString();
        const QString agente = q.IsEmpty() ? QString() : q.Fields(1)->AsString();
        return QString(texto)
            .replace(QStringLiteral("<codigo cliente>"), cliente)
            .replace(QStringLiteral("<codigo agente>"), agente);
    } catch (const std::exception&) {
        return texto;
    }
}

// Zero or a negative value removes the placeholder with no trace. The phrase begins with a blank,
// so a template can put the placeholder right after a word.
QString TextoAbatimentoBoleto(const QString& texto, double valor)
{
    const QString v = valor > 0 ? QStringLiteral(" Conceder Abatimento de R$") + formatFloat(QStringLiteral(",0.00"), valor)
            + QStringLiteral(" sobre o Valor do Título")
                                : QString();
    return QString(texto).replace(QStringLiteral("<valor abatimento>"), v);
}

// Unlike the abatement and the protest, this writes a figure even for zero. The placeholder is
// spelled with an underscore, and templates must match it exactly.
QString TextoMultaBoleto(const QString& texto, double valor)
{
    return QString(texto).replace(QStringLiteral("<valor_multa>"), formatFloat(QStringLiteral("####0.00"), valor));
}

// With 5 the text reads "Sujeito a Protesto após 5 dias do Vencimento"; with 0 or less the
// placeholder just disappears.
QString TextoProtestoBoleto(const QString& texto, int dias)
{
    const QString v = dias > 0 ? QStringLiteral("Sujeito a Protesto após %1 dias do Vencimento").arg(dias) : QString();
    return QString(texto).replace(QStringLiteral("<dias protesto>"), v);
}

// Works on a copy. A count that runs past the end removes up to the end.
QString ApagaTrechoTexto(const QString& texto, int inicio, int quantidade)
{
    return QString(texto).remove(inicio, quantidade);
}

// Cuts the observation at its full stops. A blank observation gives an empty list; any other gives
// exactly eight entries, padded with empty ones. "Pagar no banco. Multa de 2%." gives two messages
// and six empty entries.
QStringList MensagensObservacao(const QString& observacao)
{
    QStringList mensagens;
    if (observacao.trimmed().isEmpty())
        return mensagens;
    QString texto = observacao;
    // Only a full stop ends a message, so line breaks go first and do not count towards its
    // length.
    texto.remove(u'\r');
    texto.remove(u'\n');
    for (int k = 0; k < 8; ++k) {
        const qsizetype ponto = texto.indexOf(u'.');
        // The loop goes on after the last full stop to bring the list to eight entries. A message
        // needs its closing full stop to be taken.
        if (ponto < 0) {
            mensagens << QString();
            continue;
        }
        // Trimming comes before the cut, so leading blanks use up none of the 70 characters, while
        // the full stop counts as one. The whole sentence is then removed from the text, so a long
        // one does not spill into the next message.
        mensagens << TFMXUtils::RemoveAcento(texto.left(ponto + 1).trimmed().left(70));
        texto = ApagaTrechoTexto(texto, 0, int(ponto + 1));
    }
    return mensagens;
}

// --- answers of the service ------------------------------------------------------------------------

namespace {

// A missing or differently typed "_dados" gives an empty object, so the lookups that follow yield
// empty values instead of failing.
QJsonObject dadosDe(const QJsonObject& resposta)
{
    return resposta.value(QStringLiteral("_dados")).toObject();
}

QJsonObject objetoDaResposta(const QByteArray& resposta)
{
    return net::parseJson(resposta, QStringLiteral("A resposta do serviço de registro de boletos")).object();
}

// The service may send an id as text or as a number, and both come out as text. Null, boolean,
// array and object values give an empty text, which callers treat as no id.
QString textoJson(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        // An integer id keeps every digit: through a double one of 16 digits or more changes.
        constexpr qint64 nenhum = std::numeric_limits<qint64>::min();
        // toInteger returns the marker when the number is not a whole 64-bit value. The 17 digits
        // used after that are enough to give back the same double.
        if (const qint64 inteiro = v.toInteger(nenhum); inteiro != nenhum)
            return QString::number(inteiro);
        return QString::number(v.toDouble(), 'g', 17);
    }
    return {};
}

} // namespace

// Only "_sucesso" decides: a missing or empty list counts as an error, even when "_falha" is
// absent too.
QString ResultadoInclusao(const QJsonObject& resposta)
{
    return dadosDe(resposta).value(QStringLiteral("_sucesso")).toArray().isEmpty() ? QStringLiteral("ERRO")
                                                                                  : QStringLiteral("SUCESSO");
}

// Reads the first entry alone, which is enough because inclusion sends one title per request. An
// empty result means the title cannot be linked to its boleto.
QString IdIntegracaoResposta(const QJsonObject& resposta)
{
    const QJsonValue primeiro = dadosDe(resposta).value(QStringLiteral("_sucesso")).toArray().at(0);
    if (!primeiro.isObject())
        return {};
    return textoJson(primeiro.toObject().value(QStringLiteral("idintegracao")));
}

// Takes the first failure only, along _dados, _falha, _erro and erros. A missing level ends in an
// empty object and so in an empty text. Braces are removed for reading, but quotation marks and
// key names stay.
QString ErrosResposta(const QByteArray& resposta)
{
    const QJsonObject falha =
        dadosDe(objetoDaResposta(resposta)).value(QStringLiteral("_falha")).toArray().at(0).toObject();
    const QJsonObject erros = falha.value(QStringLiteral("_erro")).toObject().value(QStringLiteral("erros")).toObject();
    QString texto = QString::fromUtf8(net::toJson(erros));
    texto.remove(u'{');
    texto.remove(u'}');
    return texto;
}

// Accepts a numeric or a text protocol. Empty means none was given, and both callers throw on that
// before they wait.
QString ProtocoloImpressao(const QByteArray& resposta)
{
    return textoJson(dadosDe(objetoDaResposta(resposta)).value(QStringLiteral("protocolo")));
}

// --- database ------------------------------------------------------------------------------------

void GravaIntegracaoPlugBoleto(const QString& idIntegracao, double sequencialTitulo, const TipoRemessa& tipo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // Id and remittance type are saved by one statement, so a title never has one of them new and
    // the other old. A database error is not caught here and ends the inclusion loop.
    q.SQL().Assign({QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO,"
                                   " TIPO_REMESSA = :TIPO_REMESSA WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL")});
    q.ParamByName(QStringLiteral("ID_INTEGRACAO")).SetAsString(idIntegracao);
    q.ParamByName(QStringLiteral("TIPO_REMESSA")).SetAsString(tipo.valor);
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(sequencialTitulo);
    q.ExecSQL();
}

// An account that is not found gives a TipoRemessa made from an empty text, not an error.
TipoRemessa TipoRemessaConta(double sequencialContaCorrente)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT TIPO_REMESSA FROM QUIRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA")});
    q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(sequencialContaCorrente);
    q.Open();
    return TipoRemessa(q.IsEmpty() ? QString() : q.Fields(0)->AsString());
}

void GravaTituloReceberBoleto(const TDadosBoleto& dados, const ModuloPlugBoleto& modulo, const QString& justificativa)
{
    // The PDF is bound from memory: no copy of it is left on disk.
    QString origem;
    QString justificativaGravada;
    // The module decides the origin code and whether the justification is kept. For any other
    // module name both are saved empty, even when a justification was passed.
    if (modulo.nome == u"FINANCEIRO") {
        origem = QStringLiteral("M");
        justificativaGravada = justificativa;
    } else if (modulo.nome == u"GESTAO_VENDAS") {
        origem = QStringLiteral("A");
        justificativaGravada = justificativa;
    }
    // A failure to store is shown to the user and goes no further, so the caller carries on with
    // the next title and the printing still takes place.
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        // The key comes from a sequence, and the user and creation time from the database session,
        // so the clock of the workstation plays no part.
        q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"),
                        QStringLiteral("  NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)"),
                        QStringLiteral("VALUES (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO,"),
                        QStringLiteral("  :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)")});
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(dados.sequencialTitulo);
        q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(NomeArquivoPdfSeguro(dados.nomeArquivo));
        q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).SetAsBlob(dados.arquivoBoleto);
        q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(origem);
        q.ParamByName(QStringLiteral("VALOR_BOLETO")).SetAsFloat(dados.valorBoleto);
        q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(justificativaGravada);
        q.ExecSQL();
    } catch (const Exception& e) {
        ui::ShowMessage(e.message());
    }
}

// A null log is allowed and does nothing, so callers need no test of their own before writing.
void EscreveLogBoleto(ui::TRichEdit* log, const QString& texto, quint32 corRgb)
{
    if (!log)
        return;
    const ui::TColor cor{corRgb};
    // A separate cursor at the end of the document leaves the user's own cursor and selection
    // untouched.
    QTextCursor c(log->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(cor.ToQColor());
    // Black is the plain colour of the log; any other is also set in bold so that results stand
    // out.
    formato.setFontWeight(corRgb == ui::clBlack.Value() ? QFont::Normal : QFont::Bold);
    for (const QString& linha : texto.split(u'\n')) {
        // The new block comes before the text, and only when something is already there, so the
        // log begins without a blank line.
        if (!log->document()->isEmpty())
            c.insertBlock();
        c.insertText(linha, formato);
    }
    if (log->CanFocus())
        log->SetFocus();
}

// --- operations ------------------------------------------------------------------------------------

namespace {

QString textoDe(const db::Dataset& d, const char* coluna)
{
    return d.FieldByName(QString::fromLatin1(coluna))->AsString();
}

} // namespace

// Sends one request per title, so that a refusal touches only its own title. With a log, the
// outcomes are gathered and written at the end; without one, each failure is shown in a dialog and
// successes are silent.
void IncluiBoletosPlugBoleto(db::Dataset& titulos, db::Dataset& observacao, ui::TRichEdit* log)
{
    const QJsonArray elementos = MontaJsonTitulosArray(&titulos, *MapeamentoTitulo, observacao);
    // Building the array left the cursor at the end. Rewinding pairs element 0 with the first row,
    // and the Next() closing each pass keeps the pairs together.
    titulos.First();
    const QUrl url(UrlBoletosLote());
    QStringList falhas, sucessos;
    // Failures are written first in red and successes after them in green, so the log does not
    // follow the order of the titles.
    const auto escreveLog = [&] {
        if (!falhas.isEmpty())
            EscreveLogBoleto(log, falhas.join(u'\n'), ui::clRed.Value());
        if (!sucessos.isEmpty())
            EscreveLogBoleto(log, sucessos.join(u'\n'), ui::clGreen.Value());
    };
    try {
        for (const QJsonValue& elemento : elementos) {
            const QString nossoNumero = textoDe(titulos, "NUMERO_TITULO_BANCO");
            auto http = CriaHttpPlugBoleto();
            try {
                // The batch address takes an array, hence the array of one element.
                const net::HttpResponse r = http->post(url, net::toJson(QJsonArray{elemento}));
                if (r.status == 200) {
                    const QJsonObject resposta = leResposta(r, url).object();
                    // A 200 says only that the request was handled; a refused title is recognised
                    // by the body.
                    if (ResultadoInclusao(resposta) == u"ERRO") {
                        const QString erro = QStringLiteral("Ocorreu um erro:") + ErrosResposta(r.body);
                        if (log)
                            falhas << erro;
                        else
                            ui::MessageDlg(erro, ui::mtWarning, ui::mbOKOnly);
                    } else if (const QString id = IdIntegracaoResposta(resposta); id.isEmpty()) {
                        // A success without the id would leave the title unregistered here while
                        // the log says it was included.
                        const QString erro = QStringLiteral("Boleto com título nosso número %1 não foi incluído. O serviço não "
                                                            "devolveu o id de integração do boleto.")
                                                 .arg(nossoNumero);
                        if (log)
                            falhas << erro;
                        else
                            ui::MessageDlg(erro, ui::mtWarning, ui::mbOKOnly);
                    } else {
                        // Noted before the database write on purpose: the boleto already exists at
                        // the service, so if the write throws, the log still reports it.
                        sucessos << QStringLiteral("Boleto com título nosso número %1 foi incluído.").arg(nossoNumero);
                        GravaIntegracaoPlugBoleto(
                            id, titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(),
                            TipoRemessaConta(titulos.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->AsFloat()));
                    }
                } else if (log) {
                    falhas << QStringLiteral("Boleto com título nosso número %1 não foi incluído. O serviço respondeu com o status %2.")
                                  .arg(nossoNumero)
                                  .arg(r.status);
                } else {
                    ui::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, o serviço respondeu com o status %2.").arg(nossoNumero).arg(r.status),
                                   ui::mtWarning, ui::mbOKOnly);
                }
            } catch (const net::EHttpProtocolError& e) {
                // These statuses are handled inside the loop, so the remaining titles are still
                // sent. Any other kind of exception leaves the loop and ends the run.
                if (e.status() == 400) {
                    if (log)
                        falhas << QStringLiteral("Boleto com o título nosso número %1 não foi incluído. ").arg(nossoNumero)
                               << QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente "
                                                 "Convenio Número. Campos Obrigatórios. ");
                    else
                        ui::ShowMessage(QString::fromUtf8(e.body()));
                    // Unlike the answers to other statuses, this dialog appears even when there is
                    // a log.
                    ui::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, Verifique os campos Cedente Conta Número, ").arg(nossoNumero)
                                       + QStringLiteral("Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."),
                                   ui::mtWarning, ui::mbOKOnly);
                } else if (e.status() == 403) {
                    // The two texts are separate entries of the list and come out as two lines of
                    // the log.
                    if (log)
                        falhas << QStringLiteral("Boleto com título nosso número %1 não foi incluído. ").arg(nossoNumero)
                               << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
                    else
                        ui::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, Número do Banco, Conta e/ou Dígito Verificador "
                                                      "Inválidos. ")
                                           .arg(nossoNumero),
                                       ui::mtWarning, ui::mbOKOnly);
                } else if (log) {
                    falhas << QStringLiteral("Boleto com título nosso número %1 não foi incluído. O serviço respondeu com o status %2.")
                                  .arg(nossoNumero)
                                  .arg(e.status());
                } else {
                    ui::MessageDlg(QStringLiteral(" Boleto %1 não Gerado, o serviço respondeu com o status %2.").arg(nossoNumero).arg(e.status()),
                                   ui::mtWarning, ui::mbOKOnly);
                }
            }
            // Reached after success and refusal alike; skipping it for one outcome would attach
            // later answers to the wrong title.
            titulos.Next();
        }
    } catch (...) {
        // What was registered before the failure stays registered: the log says so too.
        escreveLog();
        throw;
    }
    escreveLog();
}

// Handles one title at a time: confirms that the service knows it, asks for its print, waits,
// fetches the PDF and stores it. A throw ends the loop, and the titles after it are not handled.
void ConsultaBoletosPlugBoleto(db::Dataset& titulos, const ModuloPlugBoleto& modulo, const QString& justificativa)
{
    // A single row is taken where the cursor stands, so a caller with one title must pass the
    // dataset freshly opened or still on that row.
    if (titulos.RecordCount() > 1)
        titulos.First();
    for (; !titulos.Eof(); titulos.Next()) {
        const db::Field* campoId = titulos.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        // A title that was never registered has no id, and is passed over without a message.
        if (campoId->IsNull() || campoId->AsString().isEmpty())
            continue;
        const QString id = campoId->AsString();

        auto http = CriaHttpPlugBoleto();
        const QUrl consulta = urlConsulta(UrlBoletos(), QStringLiteral("IdIntegracao"), valorConsulta(id));
        const QJsonValue dados = leResposta(http->get(consulta), consulta).object().value(QStringLiteral("_dados"));
        // Only an empty list means that the service does not know the id; such a title is skipped
        // and no print is asked for.
        if (dados.isArray() && dados.toArray().isEmpty())
            continue;

        const QUrl impressao(UrlImpressaoLote());
        const QByteArray pedido = net::toJson(MontaJsonImpressaoObjeto(titulos, *MapeamentoImpressao, {id}));
        const net::HttpResponse resposta = http->post(impressao, pedido);
        // The search covers the raw body, whatever the field. The print answer is not used for the
        // reason, so the title is consulted again to obtain it.
        if (resposta.body.contains("FALHA")) {
            const QUrl situacao = urlConsulta(UrlBoletos(), QStringLiteral("idIntegracao"), valorConsulta(id));
            const QJsonValue primeiro =
                leResposta(http->get(situacao), situacao).object().value(QStringLiteral("_dados")).toArray().at(0);
            const QString motivo = textoJson(primeiro.toObject().value(QStringLiteral("motivo")));
            ui::MessageDlg(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."),
                           ui::mtWarning, ui::mbOKOnly);
            ui::MessageDlg(motivo, ui::mtError, ui::mbOKOnly);
            // Both dialogs have been shown by now, so the abort only has to stop the work. Nothing
            // here catches it, so EmiteBoletosPlugBoleto does not reach the printing.
            throw EAbort();
        }
        const QString protocolo = ProtocoloImpressao(resposta.body);
        // Without a protocol the address of the PDF cannot be formed, so this is tested before the
        // wait.
        if (protocolo.isEmpty())
            throw Exception(QStringLiteral("O serviço de registro de boletos não devolveu o protocolo de impressão do boleto %1.").arg(id));
        // Gives the service five seconds to prepare the PDF. There is one fetch and no retry: if
        // the file is not ready by then, the signature test below throws.
        pausa(5000);

        // Encoding keeps a slash or question mark inside the protocol from becoming part of the
        // address structure.
        const QUrl arquivo(UrlImpressaoLoteProtocolo() + valorConsulta(protocolo), QUrl::StrictMode);
        const QByteArray pdf = http->get(arquivo).body;
        if (!ehPdf(pdf))
            throw Exception(QStringLiteral("O serviço de registro de boletos não devolveu um PDF para o boleto %1.").arg(id));

        TDadosBoleto boleto;
        boleto.sequencialTitulo = titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        boleto.valorBoleto = titulos.FieldByName(QStringLiteral("VALOR"))->AsFloat();
        boleto.arquivoBoleto = pdf;
        // Both values go into one arg() call, which replaces them in a single pass, so a percent
        // sign in the id is not taken for a placeholder.
        boleto.nomeArquivo = QStringLiteral("pb_%1_%2.pdf").arg(formatDateTime(QStringLiteral("dd-mm-yyyy"), Clock::today()), id);
        GravaTituloReceberBoleto(boleto, modulo, justificativa);
    }
}

// The name does not vary, so each run replaces the PDF of the one before in the same folder.
// PastaTemporaria() gets no slash added and must already end in a separator.
QString ArquivoImpressaoPlugBoleto(const QString& pasta)
{
    const QString nome = QStringLiteral("MARVOLTEPlugBoleto.pdf");
    if (pasta.isEmpty())
        return PastaTemporaria() + nome;
    return pasta.endsWith(u'/') ? pasta + nome : pasta + u'/' + nome;
}

// Asks for all the titles of the dataset in one request and receives one PDF, unlike
// ConsultaBoletosPlugBoleto, which goes title by title. Nothing is stored in the database here.
void ImprimeBoletosPlugBoleto(db::Dataset& titulos, const AcaoPlugBoleto& acao, ui::TRichEdit* log, const QString& pasta)
{
    const QString arquivo = ArquivoImpressaoPlugBoleto(pasta);
    // Reopening brings in the integration ids saved since the dataset was last read.
    titulos.Close();
    titulos.Open();
    QStringList ids;
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        const db::Field* f = titulos.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        if (!f->IsNull() && !f->AsString().isEmpty())
            ids << valorConsulta(f->AsString());
    }

    auto http = CriaHttpPlugBoleto();
    // The ids were encoded one by one, so the commas joining them remain the only separators.
    const QUrl consulta = urlConsulta(UrlBoletos(), QStringLiteral("IdIntegracao"), ids.join(u','));
    const QJsonArray dados = leResposta(http->get(consulta), consulta).object().value(QStringLiteral("_dados")).toArray();
    if (dados.isEmpty())
        EscreveLogBoleto(log, QStringLiteral("Não foi possível solicitar os Boletos"), ui::clRed.Value());
    QStringList idsServico;
    // The print request names the ids the service returned, not those of the dataset, so an id it
    // does not know is left out.
    for (const QJsonValue& d : dados)
        idsServico << textoJson(d.toObject().value(QStringLiteral("idintegracao")));

    const QByteArray pedido = net::toJson(MontaJsonImpressaoObjeto(titulos, *MapeamentoImpressao, idsServico));
    const net::HttpResponse resposta = http->post(QUrl(UrlImpressaoLote()), pedido);
    const QString protocolo = ProtocoloImpressao(resposta.body);
    if (protocolo.isEmpty())
        throw Exception(QStringLiteral("O serviço de registro de boletos não devolveu o protocolo da impressão dos boletos."));
    pausa(6000);
    const QByteArray pdf = http->get(QUrl(UrlImpressaoLoteProtocolo() + valorConsulta(protocolo), QUrl::StrictMode)).body;
    if (!ehPdf(pdf))
        throw Exception(QStringLiteral("O serviço de registro de boletos não devolveu o PDF da impressão dos boletos."));

    // Removal is tried only after a valid PDF has arrived, so a failed request leaves the earlier
    // file in place. A file that cannot be removed stops the run here.
    if (QFile::exists(arquivo) && !QFile::remove(arquivo))
        throw Exception(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(arquivo));
    QFile f(arquivo);
    // The byte count and the flush are both tested, so a full disk is reported instead of a
    // truncated PDF being opened.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.flush())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // Closed before it is handed over, because another program will read it by name.
    f.close();
    // Any other action name just leaves the file in the folder.
    if (acao.nome == u"Print")
        ImprimeArquivo(arquivo);
    else if (acao.nome == u"Open")
        AbreArquivo(arquivo);
}

// --- the print dialog's queries and road ---------------------------------------------------------------

QStringList TextoParametrosPlugBoleto()
{
    // The boleto data query of the laser run, for one title, with the two columns the service
    // needs besides: the payer's country and the title's integration id.
    QStringList texto = TextoImpressaoBoletoLaser();
    const QString cabeca = QStringLiteral("SELECT /*PRG# 9070*/ T.*,");
    // The insertions below go by position, right after this first line. If the laser query begins
    // differently, throwing here avoids sending the database a statement with columns in the wrong
    // place. value(0) also copes with an empty list.
    if (texto.value(0) != cabeca)
        throw Exception(QStringLiteral("O texto da consulta de boletos mudou: %1").arg(texto.value(0)));
    texto[0] = cabeca;
    // Both added columns end in a comma because the laser query's own columns follow them.
    texto.insert(1, QStringLiteral("       'Brasil' SacadoEnderecoPais,"));
    texto.insert(2, QStringLiteral("       (SELECT TI.ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER TI"
                                   " WHERE TI.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) ID_INTEGRACAO_PLUGBOLETO,"));
    // Added as the last line, so the laser text must end without an outer WHERE or ORDER BY.
    texto << QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER");
    return texto;
}

// The account's own observation is used when its flag is 1, otherwise the bank's. The left join
// keeps the bank row when no account matches; the flag is then null and the ELSE branch applies.
QStringList TextoObsBanco()
{
    return {QStringLiteral("SELECT /*PRG# 9070*/ CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO"),
            QStringLiteral("            ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO"),
            QStringLiteral("  FROM QUIRA_FIN.BANCO B"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral(" WHERE B.CODIGO_BANCO = :BANCO")};
}

// Reads only what the consultation and the printing need, so it can be reopened cheaply to pick up
// an id that was just saved.
QStringList TextoSolicitaPlugBoleto()
{
    return {QStringLiteral("SELECT /*PRG# 9070*/ SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO"),
            QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER"),
            QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER")};
}

// The opening hooks capture this object, so it must stay at the same address while the queries are
// in use.
TConsultasPlugBoleto::TConsultasPlugBoleto()
{
    Q_ParametrosPlugBoleto.setObjectName(QStringLiteral("Q_ParametrosPlugBoleto"));
    Q_Obs_Banco.setObjectName(QStringLiteral("Q_Obs_Banco"));
    Q_SolicitaPlugBoleto.setObjectName(QStringLiteral("Q_SolicitaPlugBoleto"));
    for (db::Query* q : {&Q_ParametrosPlugBoleto, &Q_Obs_Banco, &Q_SolicitaPlugBoleto})
        q->SetDatabaseName(DataBaseName);
    // The text is kept apart from the query so that reabreParametros can assign it again before
    // each opening.
    FSQLPlugBoleto = TextoParametrosPlugBoleto();
    Q_ParametrosPlugBoleto.SQL().Assign(FSQLPlugBoleto);
    Q_Obs_Banco.SQL().Assign(TextoObsBanco());
    Q_SolicitaPlugBoleto.SQL().Assign(TextoSolicitaPlugBoleto());

    // Parameters are filled at each opening, so a change in Parametros takes effect at the next
    // one and not on rows already read.
    Q_ParametrosPlugBoleto.BeforeOpen = [this](db::Dataset&) {
        Q_ParametrosPlugBoleto.ParamByName(QStringLiteral("TITULO_RECEBER")).SetAsFloat(Parametros.titulo);
        Q_ParametrosPlugBoleto.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(Parametros.opcaoValor);
        Q_ParametrosPlugBoleto.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(Parametros.dataBase);
    };
    // Takes its bank and account from the current row of Q_ParametrosPlugBoleto, which must
    // therefore be opened first.
    Q_Obs_Banco.BeforeOpen = [this](db::Dataset&) {
        const bool linha = Q_ParametrosPlugBoleto.Active() && !Q_ParametrosPlugBoleto.IsEmpty();
        db::Param& banco = Q_Obs_Banco.ParamByName(QStringLiteral("BANCO"));
        db::Param& conta = Q_Obs_Banco.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"));
        if (linha) {
            banco.SetValue(Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
            conta.SetValue(Q_ParametrosPlugBoleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
        } else {
            // Cleared parameters are null, and a comparison with null matches no bank, so the
            // query opens empty instead of keeping the values of an earlier title.
            banco.Clear();
            conta.Clear();
        }
    };
    Q_SolicitaPlugBoleto.BeforeOpen = [this](db::Dataset&) {
        Q_SolicitaPlugBoleto.ParamByName(QStringLiteral("TITULO_RECEBER")).SetAsFloat(Parametros.titulo);
    };
}

namespace {

void reabre(db::Query& q)
{
    q.Close();
    q.Open();
}

// Closes before assigning the text, then reads again, so any change made to the SQL in the
// meantime is dropped.
void reabreParametros(TConsultasPlugBoleto& c)
{
    c.Q_ParametrosPlugBoleto.Close();
    c.Q_ParametrosPlugBoleto.SQL().Assign(c.FSQLPlugBoleto);
    c.Q_ParametrosPlugBoleto.Open();
}

} // namespace

void EmiteBoletosPlugBoleto(TConsultasPlugBoleto& c, const ModuloPlugBoleto& modulo, const QString& justificativa,
                            const AcaoPlugBoleto& acao, const QString& pasta, ui::TRichEdit* log)
{
    // A missing setting stops the road before an our number is drawn.
    LeConfiguracaoPlugBoleto();
    // The order matters: the observation query reads the row of the parameters query when it
    // opens.
    reabre(c.Q_ParametrosPlugBoleto);
    reabre(c.Q_Obs_Banco);
    reabre(c.Q_SolicitaPlugBoleto);
    reabreParametros(c);

    db::Query& p = c.Q_ParametrosPlugBoleto;
    // Judges the current row. A lone "." counts as no number, just like null and blanks.
    const auto semNossoNumero = [&p] {
        const db::Field* f = p.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"));
        return f->IsNull() || f->AsString().trimmed().isEmpty() || f->AsString().trimmed() == u".";
    };
    // The first row decides, and then a number is drawn for every row of the query.
    if (!p.IsEmpty() && semNossoNumero()) {
        for (p.First(); !p.Eof(); p.Next()) {
            const double titulo = p.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
            // The result is tested at once, so a title without a number stops the run before
            // anything is sent to the service.
            const QString numero = ObtemNossoNumero(titulo);
            if (numero.trimmed().isEmpty() || numero.trimmed() == u".")
                throw Exception(QStringLiteral("O nosso número do título %1 não foi gerado: o boleto não foi enviado ao serviço "
                                               "de registro de boletos.")
                                    .arg(textoDe(p, "NUMERO_TITULO")));
        }
        // The request is built from this dataset, which still holds the blank number until it is
        // read again.
        reabreParametros(c);
    }

    IncluiBoletosPlugBoleto(p, c.Q_Obs_Banco, log);
    // Inclusion has just saved the integration id; without reopening, the consultation would see
    // the old row and skip the title.
    reabre(c.Q_SolicitaPlugBoleto);
    ConsultaBoletosPlugBoleto(c.Q_SolicitaPlugBoleto, modulo, justificativa);
    ImprimeBoletosPlugBoleto(c.Q_SolicitaPlugBoleto, acao, log, pasta);
}

} // namespace quira::boleto
