#pragma once
// The bank classes of the boleto engine, one per bank code, each defined in its own Cob<code>.cpp.
// Callers reach them through CobRegistro; they are declared here for the registry and for tests.

#include "module/boleto/CobRegistro.h"

namespace quira::boleto {

#define QUIRA_COB_OPERACOES                                                                          \
    QString GetNomeBanco() const override;                                                          \
    QString CalcularDigitoNossoNumero(const TCobTitulo& titulo) const override;                      \
    QString GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const override;                       \
    void FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero, \
                        QString& carteira, QString& especieDocumento, QString& usoBanco) const override;

#define QUIRA_COB_CLASSE(codigo)                                   \
    class TCobBanco##codigo : public TCobBancoBase {               \
    public:                                                        \
        TCobBanco##codigo() : TCobBancoBase(QStringLiteral(#codigo)) {} \
        QUIRA_COB_OPERACOES                                        \
    protected:                                                     \
        TCobBanco##codigo(QString outro) : TCobBancoBase(std::move(outro)) {}

// Banks that refuse collection files.
QUIRA_COB_CLASSE(001) };
QUIRA_COB_CLASSE(004) };
QUIRA_COB_CLASSE(021) };
QUIRA_COB_CLASSE(033) };
QUIRA_COB_CLASSE(212) };
QUIRA_COB_CLASSE(356) };
QUIRA_COB_CLASSE(399) };
QUIRA_COB_CLASSE(409) };
QUIRA_COB_CLASSE(422) };
QUIRA_COB_CLASSE(453) };
QUIRA_COB_CLASSE(479) };
QUIRA_COB_CLASSE(745) };

// Banks with collection files: CNAB 400 of 341 and 653 (CobArquivo400.cpp), CNAB 240 and 400 of 104
// (CobArquivo104.cpp).
#define QUIRA_COB_COM_ARQUIVOS                                                     \
public:                                                                            \
    bool GerarRemessa(TCobranca& cobranca, QStringList& remessa) const override;    \
    bool LerRetorno(TCobranca& cobranca, const QStringList& retorno) const override;
QUIRA_COB_CLASSE(341) QUIRA_COB_COM_ARQUIVOS };
QUIRA_COB_CLASSE(653) QUIRA_COB_COM_ARQUIVOS };
QUIRA_COB_CLASSE(104) QUIRA_COB_COM_ARQUIVOS
private:
    // The remittance chosen by the collection's layout, the return by the first line's length.
    bool GerarRemessaCNAB240(TCobranca& cobranca, QStringList& remessa) const;
    bool GerarRemessaCNAB400(TCobranca& cobranca, QStringList& remessa) const;
    bool LerRetornoCNAB240(TCobranca& cobranca, const QStringList& retorno) const;
    bool LerRetornoCNAB400(TCobranca& cobranca, const QStringList& retorno) const;
};
#undef QUIRA_COB_COM_ARQUIVOS

// The same rules as 212 under another name.
class TCobBanco246 : public TCobBanco212 {
public:
    TCobBanco246() : TCobBanco212(QStringLiteral("246")) {}
    QString GetNomeBanco() const override;
};

// The free field and digit of 212, its own slip texts.
class TCobBanco643 : public TCobBanco212 {
public:
    TCobBanco643() : TCobBanco212(QStringLiteral("643")) {}
    QString GetNomeBanco() const override;
    void FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especieDocumento, QString& usoBanco) const override;
};

// The refusals of 275 name bank 356.
QUIRA_COB_CLASSE(275)
    QString CodigoMensagemArquivos() const override { return QStringLiteral("356"); }
};

// The return refusal of these two speaks of the remittance file.
QUIRA_COB_CLASSE(347)
    QString MensagemRetornoIndisponivel() const override;
};
QUIRA_COB_CLASSE(604)
    QString MensagemRetornoIndisponivel() const override;
};

// Banks whose file operations write and read nothing.
#define QUIRA_COB_SEM_ARQUIVOS Arquivos PoliticaArquivos() const override { return Arquivos::Vazios; }
QUIRA_COB_CLASSE(094) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(224) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(237) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(329) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(707) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(748) QUIRA_COB_SEM_ARQUIVOS };
QUIRA_COB_CLASSE(756) QUIRA_COB_SEM_ARQUIVOS
public:
    // The 21 digits agency(4) + code with digit(10) + our number(7), weighted 3, 1, 9, 7 from the left.
    static QString CalculaDigitoSicoob(const QString& agencia, const QString& codigoComDigito,
                                       const QString& nossoNumero);
};

// The digit and free field of 329 with its own slip texts.
class TCobBanco457 : public TCobBanco329 {
public:
    TCobBanco457() : TCobBanco329(QStringLiteral("457")) {}
    QString GetNomeBanco() const override;
    void FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especieDocumento, QString& usoBanco) const override;
};

#undef QUIRA_COB_SEM_ARQUIVOS
#undef QUIRA_COB_CLASSE
#undef QUIRA_COB_OPERACOES

} // namespace quira::boleto
