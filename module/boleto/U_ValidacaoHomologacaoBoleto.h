#pragma once
// The seal of an approved boleto configuration. While an account and collection species are
// being homologated with the bank, every check stores the configuration in force as an
// enciphered key; once homologated, every check compares the configuration with that key and
// records one divergence row per changed setting, for the run to decide what to do with them.
//
// The divergence rows are private to the database session (each check deletes only its own), and
// they stay until the next check of the session.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace quira {

class TF_eDocImpressaoBoleto;
namespace db {
class Dataset;
}

struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;   // 0: no homologation row
    QVariant Homologado;
    QString Chave_boleto;
    QString Data_chave_boleto;
    QString Usuario_chave_boleto;
    QString Versao_chave_boleto;
    QString Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

// The settings of the key in their order, with the caption a divergence row records.
inline constexpr int QuantidadeCamposChaveHomologacao = 58;
const QStringList& LegendasChaveHomologacao();

// Runs the check for the current row of the form's boleto data set. Database errors and a
// missing cipher key reach the caller; the state is cleared on every way out.
void ValidaHomologacaoBoleto(TF_eDocImpressaoBoleto* form);
// Whether the session's last check found a divergence.
bool ContaDivergenciasHomologacao();

QString MontaChaveHomologacao(db::Dataset& boleto, db::Dataset& parametrosFinanceiro, db::Dataset& parametrosVendas,
                              const QString& observacao, const QString& postoAgencia, const QString& dadosAgencia);
void CarregaHomologacaoBoleto(THomologacaoBoleto& registro, double conta, double especie);
void LimpaHomologacaoBoleto();
void ApagaDivergenciasHomologacao();
void ComparaChaveHomologacao(const QString& chave);
void GravaHomologacaoBoleto(const QString& chaveCifrada);
void RegistraDivergencias(const QStringList& antigos, const QStringList& novos);
void InsereDivergenciaHomologacao(const QString& campo, const QString& antigo, const QString& novo);

// The unit's state during a check (empty outside one).
const THomologacaoBoleto& HomologacaoBoletoAtual();

} // namespace quira
