#pragma once
// The bank classes and the registry that finds them by the name "TCobBanco" + three-digit code.
// The 28 classes of CobBancos.h are registered the first time the registry is used; bank classes
// hold no state, so one instance of each serves every call.

#include <QString>
#include <QStringList>

#include <memory>

namespace quira::boleto {

class TCobTitulo;
class TCobranca;

class TCobBancoBase {
public:
    // The operations a caller may look for on a bank class.
    enum class Operacao {
        GetNomeBanco,
        CalcularDigitoNossoNumero,
        GetCampoLivreCodigoBarra,
        FormatarBoleto,
        GerarRemessa,
        LerRetorno
    };

    explicit TCobBancoBase(QString codigo) : codigo_(std::move(codigo)) {}
    virtual ~TCobBancoBase() = default;

    const QString& Codigo() const { return codigo_; }
    // Every bank class of the engine has all six operations.
    virtual bool Publica(Operacao) const { return true; }

    virtual QString GetNomeBanco() const = 0;
    virtual QString CalcularDigitoNossoNumero(const TCobTitulo& titulo) const = 0;
    // The 25 characters of barcode positions 20 to 44.
    virtual QString GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const = 0;
    // Replaces, in the texts the slip prepared, those the bank prints its own way.
    virtual void FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                QString& carteira, QString& especieDocumento, QString& usoBanco) const = 0;
    // Collection files: most banks refuse them, some answer false (nothing written).
    virtual bool GerarRemessa(TCobranca& cobranca, QStringList& remessa) const;
    virtual bool LerRetorno(TCobranca& cobranca, const QStringList& retorno) const;

protected:
    enum class Arquivos { Recusados, Vazios };
    virtual Arquivos PoliticaArquivos() const { return Arquivos::Recusados; }
    // The bank code the refusal texts name.
    virtual QString CodigoMensagemArquivos() const { return codigo_; }
    virtual QString MensagemRetornoIndisponivel() const;

private:
    QString codigo_;
};

namespace CobRegistro {

// The class registered under "TCobBanco" + Formatar(codigo, 3), or null.
const TCobBancoBase* Localizar(const QString& codigo);
// The class registered under that very name, or null.
const TCobBancoBase* LocalizarPorNome(const QString& nomeClasse);
// Adds a class, kept for the life of the process; a name already registered keeps its first class.
void Registrar(const QString& nomeClasse, std::unique_ptr<const TCobBancoBase> classe);
// The names of the registered classes, sorted.
QStringList NomesRegistrados();

} // namespace CobRegistro

} // namespace quira::boleto
