#pragma once
// The outside boleto component ("CobreBemX.ContaCorrente"), a COM automation server that exists
// only on Windows workstations: an account object with its documents and print patterns, members
// under the names the component publishes. The component's own work (layout, printer, check
// digits) is outside this system.
//
// No COM server exists on this platform: creating the object answers nothing, and the caller
// reports that the account is configured for a component this system lacks. Tests install a
// recording stand-in through SetFabricaCobreBemX.

#include "platform/base/Errors.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace quira::com {

inline const QString ProgIdCobreBemX = QStringLiteral("CobreBemX.ContaCorrente");

// The account is configured for the component, which this system cannot create.
class ECobreBemXIndisponivel : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EOleSysError"); }
};

struct TCobreBemXSMTP {
    QString Servidor;
    int Porta = 0;
    QString Usuario, Senha;
};

struct TCobreBemXPadroesEmail {
    QString Assunto;
    struct {
        QString Endereco, Nome;
    } EmailFrom;
    int FormaEnvio = 0;
};

struct TCobreBemXPadroesBoleto {
    struct {
        QString LayoutBoleto, HTMLReciboPersonalizado, CaminhoImagensCodigoBarras, ArquivoLogotipo;
        int MargemSuperior = 0;
    } PadroesBoletoImpresso;
    struct {
        TCobreBemXSMTP SMTP;
        QString URLImagensCodigoBarras, URLLogotipo;
        TCobreBemXPadroesEmail PadroesEmail;
    } PadroesBoletoEmail;
};

struct TCobreBemXEnderecoEmail {
    QString Nome, Endereco;
};

// One document (boleto) of the account. Values and dates go as the component takes them: amounts
// as numbers, dates as "dd/mm/yyyy" texts.
struct TCobreBemXDocumento {
    QString NumeroDocumento, NomeSacado, CPFSacado, CNPJSacado, EnderecoSacado, BairroSacado, CidadeSacado,
        EstadoSacado, CepSacado;
    QString DataDocumento, DataVencimento, DataProcessamento;
    double ValorDocumento = 0, ValorJurosDiaAtraso = 0, PercentualJurosDiaAtraso = 0, valorMultaAtraso = 0,
           PercentualMultaAtraso = 0, ValorDesconto = 0, ValorOutrosAcrescimos = 0;
    struct {
        QString Demonstrativo, InstrucoesCaixa;
    } PadroesBoleto;
    QList<TCobreBemXEnderecoEmail> EnderecosEmailSacado;
    struct {
        int Imprime = 0, EnviaEmail = 0, GravaRemessa = 0;
    } ControleProcessamentoDocumento;
    QString NossoNumero;
    bool CalculaDacNossoNumero = false;
};

class TCobreBemXDocumentos {
public:
    void Clear() { itens_.clear(); }
    TCobreBemXDocumento& Add()
    {
        itens_.append(TCobreBemXDocumento());
        return itens_.last();
    }
    int Count() const { return int(itens_.size()); }
    const TCobreBemXDocumento& operator[](int i) const { return itens_.at(i); }

private:
    QList<TCobreBemXDocumento> itens_;
};

// The component's account object.
class TCobreBemXContaCorrente {
public:
    virtual ~TCobreBemXContaCorrente() = default;

    QString CodigoAgencia, NumeroContaCorrente, CodigoCedente;
    QString InicioNossoNumero, FimNossoNumero, ProximoNossoNumero;
    TCobreBemXDocumentos DocumentosCobranca;
    TCobreBemXPadroesBoleto PadroesBoleto;

    // The length of the our number the component lays out (read only).
    virtual int MascaraNossoNumero() const = 0;
    // Prints the account's documents on the component's printer output, without preview.
    virtual void ImprimeBoletosSemPreview() = 0;
};

// Creates the automation object of a ProgID; nothing when it is not registered.
using TFabricaCobreBemX = std::function<std::unique_ptr<TCobreBemXContaCorrente>(const QString& progId)>;
std::unique_ptr<TCobreBemXContaCorrente> CriaCobreBemX(const QString& progId);
// Installs a factory (empty: this build's, which creates nothing) and returns the one replaced.
TFabricaCobreBemX SetFabricaCobreBemX(TFabricaCobreBemX fabrica);

} // namespace quira::com
