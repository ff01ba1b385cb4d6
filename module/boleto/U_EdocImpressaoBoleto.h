#pragma once
// The boleto generation form. It is never shown: callers create it, set its public fields, call
// its routines and release it. It keeps the stored boletos of the titles (RegistroBoleto.h) and
// draws their our numbers on the server.

#include "module/boleto/Cobranca.h"
#include "module/boleto/ConsultaImpressaoBoleto.h"
#include "module/boleto/RegistroBoleto.h"
#include "module/forms/C_Filter.h"
#include "platform/com/CobreBemX.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace quira {

namespace ui {
class TButton;
}

// The operations of GerenciarGeracaoBoleto.
enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// A run's refusal of its titles ("fail with a message" in batch mode): the text is the message
// the user would have seen.
class ERecusaBoleto : public Exception {
public:
    using Exception::Exception;
};

class TF_eDocImpressaoBoleto : public TFilter {
public:
    explicit TF_eDocImpressaoBoleto(QObject* owner);
    ~TF_eDocImpressaoBoleto() override;

    // Batch mode (the receivable-title screens): failures are raised instead of shown.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool Imprimir = true;       // print the merged PDF; false opens it
    bool Faturamento = false;   // true skips the final print
    double Empresa = 0;
    double ID_SERASA_PEFIN_ITEM = 0;   // a credit-bureau item's boleto is stored on the item
    bool VDivergenciaHomologacao = false;
    QString V_DadosAgenciaBoleto, V_PostoAgencia, V_ObservacaoBoleto;

    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void SetEnviaBoletoApenasSeNaoExistir(int valor) { FEnviaBoletoApenasSeNaoExistir = valor; }

    // The companion queries on "Data_Base".
    db::Query* Q_Impressao_Boleto_Laser = nullptr;
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_ParametrosFinanceiro = nullptr;
    db::Query* Q_DadosCedente = nullptr;
    db::Query* Q_AgenciaBoleto = nullptr;
    db::Query* Q_Observacao_Banco = nullptr;

    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);

    bool GravaBoletoGerado(const QString& caminhoPdf, const QString& Origem, const QStringList& instrucoes,
                           const QString& localPagamento, const std::array<QString, 8>& linhasInstrucao,
                           const QString& linhaDigitavel, const QString& Justificativa, Currency valor,
                           double sequencialTitulo);
    QString carregarBoleto(double SequencialTitulo);
    bool ExisteBoletoTitulo(double sequencialTitulo);
    // The our number of the data query's current title, drawn and committed on the server.
    QString ObtemNossoNumero();

    // The two texts of the data query, kept when the form is created; a run sets one of them.
    QString sql_boleto_laser, sql_boleto_avulso;

    // Our-number range of the title's account (FaixaNossoNumero.cpp): warns when it is ending or
    // used up; true only when it is used up. Never raises.
    bool VerificaFaixaNossoNumero(const QVariant& CodigoBanco, const QVariant& SeqNumeroConta);
    void MostraMensagemNossoNumero(const QString& Mensagem, const QVariant& SeqNumeroConta);

    // The payer's e-mail with the boleto attached (NotificacaoBoleto.cpp).
    db::Query* qryDadosEmail = nullptr;
    db::Query* qryEntidade = nullptr;
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    QString EmailsEntidade(const QVariant& idEntidade);

    // Opening and printing of stored boletos (BoletosGerados.cpp). Never raise.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const QStringList& Boletos);

    // The generation run (GeracaoBoleto.cpp). Origem "A": the titles of the outgoing invoices of key
    // list 9, else the titles of key list 10. Each title's our number and boleto row are committed
    // as the title is processed; a failure keeps what was stored before it and prints nothing.
    bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, const QDateTime& DataBase,
                     const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);

    // The engine title of the current title: a fresh one per title, kept after the run.
    std::unique_ptr<boleto::TCobTitulo> CobBoleto;
    QString NumeroBoletoTitulo;
    int Codigo_Banco = 0;
    QVariant Banco_Correspondente;

    // The outside boleto component (ImpressaoCobreBemX.cpp): the current title printed through it.
    std::unique_ptr<com::TCobreBemXContaCorrente> CobreBemX;
    QString CaminhoExe;
    void ImprimeBoletoCobreBemX();
    void ConfiguraContaCobreBemX();
    void PreencheDocumentoCobreBemX();
    QString HtmlBoletoBanco(const QVariant& banco);

    // Laser printing of the invoices of key list 9 through the engine's own preview or print
    // (ImpressaoLaser.cpp); nothing is stored or sent.
    ui::TButton* B_ImpressaoLaser = nullptr;
    ui::TButton* b_Sair = nullptr;
    void B_ImpressaoLaserClick(QObject* sender);
    void b_SairClick(QObject* sender);

    // Read once when the form is created.
    QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;

private:
    friend struct GeracaoBoletoInterna;
    int FEnviaBoletoApenasSeNaoExistir = 0;
    bool FLogEmailEscrito = false;   // the missing-address lines went to the host's log already
};

// The first alternative when the two values compare equal, else the second.
QVariant IIFVariant(const QVariant& a, const QVariant& b, const QVariant& sim, const QVariant& nao);

extern TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto;

} // namespace quira
