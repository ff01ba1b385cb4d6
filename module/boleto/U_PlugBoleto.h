#pragma once
// The client of the outside boleto-registration service: titles of accounts with remittance type
// 'PM' or 'PA' are registered with it, the integration id it returns is kept on the title, each
// title's boleto PDF is fetched and stored as a TITULO_RECEBER_BOLETO row, and a print batch of
// several boletos is fetched as one PDF that is opened, printed or saved.
//
// The service's addresses, registry numbers and access token are installation settings
// (SERVICO_BOLETO_*). The token travels only in its request header: it is never logged, shown or
// stored, and no error text carries a header value or an address's query.

#include "module/boleto/U_MapeamentoDadosPlugBoleto.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quira::net {
class HttpClient;
} // namespace quira::net
namespace quira::ui {
class TRichEdit;
} // namespace quira::ui

namespace quira::boleto {

// --- settings ---

// A setting the service needs is missing or unusable; the message names it.
class EConfiguracaoPlugBoleto : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EConfiguracaoPlugBoleto"); }
};

struct ConfiguracaoPlugBoleto {
    QString url;              // SERVICO_BOLETO_URL
    QString urlImpressao;     // SERVICO_BOLETO_URL_IMPRESSAO
    QByteArray cnpjSh;        // SERVICO_BOLETO_CNPJ_SH
    QByteArray tokenSh;       // SERVICO_BOLETO_TOKEN_SH
    QByteArray cnpjCedente;   // SERVICO_BOLETO_CNPJ_CEDENTE, else the software house's number
    std::chrono::milliseconds tempoLimite{60000};   // SERVICO_BOLETO_TIMEOUT (seconds), default 60
};

// The settings, or EConfiguracaoPlugBoleto: "O serviço de registro de boletos não está configurado
// nesta instalação (falta NAME)." for a missing one; "O endereço do serviço de registro de boletos
// deve usar HTTPS: ADDRESS" for an address that is neither https nor the loopback interface.
ConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto();

// For tests: a request time limit in place of SERVICO_BOLETO_TIMEOUT (nothing: the setting again).
void SetTempoLimitePlugBoleto(std::optional<std::chrono::milliseconds> tempo);
// The fixed waits before a PDF is fetched (5000 ms per boleto, 6000 ms per print batch) run
// through this; tests replace it. Returns the one it replaces (empty: the real wait).
using TPausaPlugBoleto = std::function<void(int milissegundos)>;
TPausaPlugBoleto SetPausaPlugBoleto(TPausaPlugBoleto pausa);

// A new client with "Content-Type: application/json" and the headers "cnpj-sh", "token-sh" and
// "cnpj-cedente".
std::unique_ptr<net::HttpClient> CriaHttpPlugBoleto();

QString UrlBoletos();                  // base + "/api/v1/boletos"
QString UrlBoletosLote();              // base + "/api/v1/boletos/lote"
QString UrlImpressaoLote();            // base + "/api/v1/boletos/impressao/lote"
QString UrlImpressaoLoteProtocolo();   // print base + "/api/v1/boletos/impressao/lote/"

// --- arguments that must not be swapped ---

// The module the boleto is stored for: "FINANCEIRO" (origin 'M') or "GESTAO_VENDAS" (origin 'A').
struct ModuloPlugBoleto {
    explicit ModuloPlugBoleto(QString nome) : nome(std::move(nome)) {}
    QString nome;
    static ModuloPlugBoleto Financeiro() { return ModuloPlugBoleto(QStringLiteral("FINANCEIRO")); }
    static ModuloPlugBoleto GestaoVendas() { return ModuloPlugBoleto(QStringLiteral("GESTAO_VENDAS")); }
};

// What happens to a print batch's PDF: "Open" opens it, "Print" prints it, any other action
// (the host's "Salvar") only saves it.
struct AcaoPlugBoleto {
    explicit AcaoPlugBoleto(QString nome) : nome(std::move(nome)) {}
    QString nome;
};

// The remittance type copied from the account onto the title.
struct TipoRemessa {
    explicit TipoRemessa(QString valor) : valor(std::move(valor)) {}
    QString valor;
};

// --- column-to-JSON mapping ---

// One JSON object per row of `titulos` (from the first) with the entries of `lista`, and the
// observation's messages TituloMensagem01..08; `observacao` is reopened for each row. Nothing
// when `titulos` is missing.
QJsonArray MontaJsonTitulosArray(db::Dataset* titulos, const TListaMapeamento& lista, db::Dataset& observacao);
QString MontaJsonTitulos(db::Dataset* titulos, const TListaMapeamento& lista, db::Dataset& observacao);
// The entries of `lista` for the current row of `dados`, and "Boletos": the integration ids, each
// a JSON number when it is one, else a JSON string.
QJsonObject MontaJsonImpressaoObjeto(db::Dataset& dados, const TListaMapeamento& lista, const QStringList& ids);
QString MontaJsonImpressao(db::Dataset& dados, const TListaMapeamento& lista, const QStringList& ids);

// The observation's placeholders, each replaced on every occurrence; a failing lookup leaves the
// text as it was.
QString NumeroNotaTitulo(const QString& texto, double sequencialTitulo);             // "<numero nota>"
QString NumeroPedidoTitulo(const QString& texto, double sequencialTitulo);           // "<numero pedido>"
QString CodigosClienteRepresentante(const QString& texto, double sequencialTitulo);  // "<codigo cliente>", "<codigo agente>"
QString TextoAbatimentoBoleto(const QString& texto, double valor);                   // "<valor abatimento>"
QString TextoMultaBoleto(const QString& texto, double valor);                        // "<valor_multa>"
QString TextoProtestoBoleto(const QString& texto, int dias);                         // "<dias protesto>"
// The text without `quantidade` characters from `inicio` (0-based).
QString ApagaTrechoTexto(const QString& texto, int inicio, int quantidade);
// The eight messages of an observation text: its sentences up to each ".", trimmed, at most 70
// characters, in 7-bit ASCII; empty ones where the text has no more sentences.
QStringList MensagensObservacao(const QString& texto);

// --- answers of the service ---

QString ResultadoInclusao(const QJsonObject& resposta);      // "SUCESSO" or "ERRO"
QString IdIntegracaoResposta(const QJsonObject& resposta);   // "" when there is none
QString ErrosResposta(const QByteArray& resposta);           // the first failure's field/message pairs
QString ProtocoloImpressao(const QByteArray& resposta);

// --- database ---

struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QString origem;          // not filled: the origin follows the module
    QString justificativa;   // not filled: the caller's justification is stored
    QByteArray arquivoBoleto;
};

void GravaIntegracaoPlugBoleto(const QString& idIntegracao, double sequencialTitulo, const TipoRemessa& tipo);
TipoRemessa TipoRemessaConta(double sequencialContaCorrente);
// Inserts the boleto row; a database error is shown in a message box and goes no further.
void GravaTituloReceberBoleto(const TDadosBoleto& dados, const ModuloPlugBoleto& modulo, const QString& justificativa);
// Appends the text as new lines in that colour (bold unless black) and focuses the box.
void EscreveLogBoleto(ui::TRichEdit* log, const QString& texto, quint32 corRgb);

// --- operations ---

void IncluiBoletosPlugBoleto(db::Dataset& titulos, db::Dataset& observacao, ui::TRichEdit* log);
void ConsultaBoletosPlugBoleto(db::Dataset& titulos, const ModuloPlugBoleto& modulo, const QString& justificativa);
// `pasta`: the folder the print file goes to (empty: the private temporary folder).
void ImprimeBoletosPlugBoleto(db::Dataset& titulos, const AcaoPlugBoleto& acao, ui::TRichEdit* log, const QString& pasta);
// The print file of the last ImprimeBoletosPlugBoleto for `pasta`.
QString ArquivoImpressaoPlugBoleto(const QString& pasta);

// --- the print dialog's three queries and its service road ---

struct ParametrosPlugBoleto {
    double titulo = 0;       // :TITULO_RECEBER
    int opcaoValor = 0;      // :OPCAO_VALOR (0 original, 1 open, 2 updated)
    QDateTime dataBase;      // :DATA_BASE
};

QStringList TextoParametrosPlugBoleto();
QStringList TextoObsBanco();
QStringList TextoSolicitaPlugBoleto();

class TConsultasPlugBoleto {
public:
    // On the module's connection "Data_Base". The titles query and the request query bind their
    // parameters from `Parametros` when opened; the observation query binds the bank and account
    // of the titles query's current row.
    TConsultasPlugBoleto();
    ParametrosPlugBoleto Parametros;
    db::Query Q_ParametrosPlugBoleto;
    db::Query Q_Obs_Banco;
    db::Query Q_SolicitaPlugBoleto;
    QStringList FSQLPlugBoleto;   // the titles query's text, to reset it
};

// The service road of a title: the three queries reopened; the our number drawn for every row when
// the title has none (or "."), each in its own committed transaction (a failure reaches the caller
// and nothing is sent); the registration; the boleto fetched and stored for `modulo`; the print
// batch handled by `acao` into `pasta`.
void EmiteBoletosPlugBoleto(TConsultasPlugBoleto& consultas, const ModuloPlugBoleto& modulo, const QString& justificativa,
                            const AcaoPlugBoleto& acao, const QString& pasta, ui::TRichEdit* log = nullptr);

} // namespace quira::boleto
