#pragma once
// The boleto engine's model: a title with its beneficiary, payer, guarantor, bank account and
// bank, lists and collections of titles, and the barcode of a title. Amounts are Currency; a null
// QDate is a date that is not set. Everything bank-specific lives in the bank classes
// (CobBancos.h), found through the registry (CobRegistro.h).

#include "platform/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <typeinfo>
#include <vector>

namespace quira::boleto {

// Ordinals are the positions, starting at 0; files and settings store them.
enum TTipoInscricao : int { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento : int { adSim, adNao };
enum TImprimeComprovanteEntrega : int { aSim, aNao };
enum TImprimeFichaRegistro : int { tSim, tNao };
enum TEmissaoBoleto : int { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo : int { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento : int { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento : int {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao,
    edFatura, edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
    edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico,
    edWarrant
};

enum TTipoOcorrencia : int {
    // Remittance commands.
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    // Return occurrences.
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca, toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital, toRetornoProtestoOuSustacaoEstornado,
    toRetornoDebitoTarifas, toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias
};

// A short text of at most N characters; a longer value is cut on assignment.
template <int N>
class TextoCurto {
public:
    TextoCurto() = default;
    TextoCurto(const QString& valor) : valor_(valor.left(N)) {}
    TextoCurto& operator=(const QString& valor)
    {
        valor_ = valor.left(N);
        return *this;
    }
    operator const QString&() const { return valor_; }
    const QString& texto() const { return valor_; }
    friend bool operator==(const TextoCurto& a, const QString& b) { return a.valor_ == b; }

private:
    QString valor_;
};
using TEstado = TextoCurto<2>;
using TCEP = TextoCurto<8>;

// The engine's objects are copied only through Assign, which copies exactly the fields that the
// callers rely on; plain copying is therefore switched off.
#define QUIRA_COB_SEM_COPIA(Classe)            \
    Classe(const Classe&) = delete;            \
    Classe& operator=(const Classe&) = delete;

class TCobEndereco {
public:
    TCobEndereco() = default;
    QUIRA_COB_SEM_COPIA(TCobEndereco)
    void Assign(const TCobEndereco& origem);

    QString Rua, Numero, Complemento, Bairro, Cidade, EMail;
    TEstado Estado;
    TCEP CEP;
};

class TCobBanco {
public:
    TCobBanco() = default;
    QUIRA_COB_SEM_COPIA(TCobBanco)
    void Assign(const TCobBanco& origem);

    const QString& Codigo() const { return codigo_; }
    // Normalised to three digits ("1" -> "001", "1234" -> "234"); "000" leaves the code empty.
    void SetCodigo(const QString& valor);
    // The bank code's check digit; empty for an empty code.
    QString Digito() const;
    // The name given by the bank class; fails when the bank has no class.
    QString Nome() const;

private:
    QString codigo_;
};

class TCobContaBancaria {
public:
    TCobContaBancaria() = default;
    QUIRA_COB_SEM_COPIA(TCobContaBancaria)
    void Assign(const TCobContaBancaria& origem);

    TCobBanco Banco;
    QString CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta, DigitoConta;
    QString BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente,
        NumeroContaCorrespondente, DigitoContaCorrespondente;
    QString CIP, NomeCliente, TipoConta, UsoBanco, TipoContrato, NumeroContrato, DigitoContrato,
        BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;     // 1: the our number is printed with its check digit
    int NossoNumeroRegraPadrao = 0;   // 1: bank 237's standard our-number layout
};

// A payer, a beneficiary or a guarantor.
class TCobPessoa {
public:
    TCobPessoa() = default;
    virtual ~TCobPessoa() = default;
    QUIRA_COB_SEM_COPIA(TCobPessoa)
    void Assign(const TCobPessoa& origem);

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC, Nome, RazaoSocial;
    TCobEndereco Endereco;
    TCobContaBancaria ContaBancaria;
    QString EnderecoCedente;   // the beneficiary's address as one printed line
};

class TCobCedente : public TCobPessoa {
public:
    TCobCedente() = default;
    void Assign(const TCobCedente& origem);

    QString CodigoConvenio, IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente, DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;   // "1": the payer's receipt also shows the typeable line
    bool Cedente7posicoes = false;        // bank 104: the beneficiary code has seven digits
};

// One barcode: the 44 digits, the typeable line and the interleaved 2 of 5 picture.
class TCobCodBar {
public:
    QString Codigo;

    // Five fields of 47 digits with points and blanks (54 characters for a 44-digit code).
    QString LinhaDigitavel() const;
    // The element sequence (1 wide, 0 narrow) with start and stop, or "Erro" for a non-digit.
    QString GetPadraoBarras() const;
    // 50 pixels high, 1 pixel per narrow and 3 per wide element, bars black and spaces white.
    QImage Imagem() const;
};

// One title and its boleto.
class TCobTitulo {
public:
    TCobTitulo() = default;
    virtual ~TCobTitulo() = default;
    QUIRA_COB_SEM_COPIA(TCobTitulo)
    void Assign(const TCobTitulo& origem);

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal, MotivoRejeicaoComando;
    TCobCedente Cedente;
    TCobPessoa Sacado;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    QString SeuNumero, NossoNumero, NumeroDocumento, Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    QDate DataProcessamento, DataDocumento, DataVencimento, DataOcorrencia, DataCredito, DataAbatimento,
        DataDesconto, DataMoraJuros, DataProtesto, DataBaixa;
    Currency ValorDocumento, DescontoAbatimento, ValorCobrado, ValorDespesaCobranca, ValorAbatimento,
        ValorDesconto, ValorMoraJuros, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos;
    QStringList Instrucoes;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;   // 0: collection without registration
    QString Parcela, DataJuliana, ChaveASBACE;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TCobPessoa SacadoAvalista;
    int GeraObsevacaoPadraoVariaveis = 0;   // 1: the slip adds the standard instruction lines

    void SetInstrucoes(const QStringList& linhas) { Instrucoes = linhas; }

    // The our-number check digit by the rule of the title's bank.
    QString CalcularDigitoNossoNumero() const;
    QString DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }

    // A new barcode for the title (bank, currency 9, general check digit, due-date factor, value
    // in cents and the bank's free field). Sets ChaveASBACE for bank 021 and clears it for the
    // others. Refuses a value outside ten digits of cents, a due date before 08/10/1997 and a
    // free field of other than 25 characters; on failure the title is unchanged.
    std::unique_ptr<TCobCodBar> CodigoBarra();

    // The three texts read as decimal numbers (Brazilian comma), added, written back shortest.
    QString ModuloHsbc(const QString& valor1, const QString& valor2, const QString& valor3) const;
};

// A list that owns its titles.
class TCobTituloList {
public:
    TCobTituloList() = default;
    QUIRA_COB_SEM_COPIA(TCobTituloList)

    int Count() const { return int(itens_.size()); }
    // Adds a copy made with Assign; the caller keeps its own title.
    int Add(const TCobTitulo& titulo);
    // The list takes the given title itself.
    void Insert(int indice, std::unique_ptr<TCobTitulo> titulo);
    // Puts the given title in place of the item at `indice`, releasing the item replaced.
    void SetItem(int indice, std::unique_ptr<TCobTitulo> titulo);
    TCobTitulo& GetItem(int indice) const;
    TCobTitulo& operator[](int indice) const { return GetItem(indice); }
    // The position of that very object, -1 when absent.
    int IndexOf(const TCobTitulo* titulo) const;
    // Removes and releases the object; its former position or -1.
    int Remove(const TCobTitulo* titulo);
    void Clear() { itens_.clear(); }

    // The first position from `inicio` on whose item is a T (exact) or a T or derived from it.
    template <class T>
    int FindInstanceOf(bool exata, int inicio = 0) const
    {
        for (int i = std::max(inicio, 0); i < Count(); ++i) {
            const TCobTitulo* item = itens_[size_t(i)].get();
            if (exata ? typeid(*item) == typeid(T) : dynamic_cast<const T*>(item) != nullptr)
                return i;
        }
        return -1;
    }

private:
    void verificaIndice(int indice, int limite) const;
    std::vector<std::unique_ptr<TCobTitulo>> itens_;
};

// A collection of titles with the data of one collection file.
class TCobranca {
public:
    TCobranca() = default;
    QUIRA_COB_SEM_COPIA(TCobranca)

    QString NomeArquivo;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TCobTituloList& Titulos() { return titulos_; }
    const TCobTituloList& Titulos() const { return titulos_; }

    // Writes the remittance file NomeArquivo through the bank class of the first title (Windows-1252,
    // CR LF); true when the bank wrote it. A bank that writes nothing answers false and leaves no file.
    bool GerarRemessa();
    // Reads the return file NomeArquivo into Titulos through the bank class the file names; false for
    // a file of two lines or fewer and when the bank read nothing.
    bool LerRetorno();
    // The plain-text report of the collection and its titles, one entry per line.
    QStringList GerarRelatorio() const;
    QStringList Relatorio() const { return GerarRelatorio(); }

private:
    TCobTituloList titulos_;
};

#undef QUIRA_COB_SEM_COPIA

} // namespace quira::boleto
