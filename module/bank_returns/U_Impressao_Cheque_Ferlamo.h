#pragma once
// The check-printing screen "Impressão dos Cheques" (TF_Impressao_Cheque_Ferlamo, instance
// F_Impressao_Cheque_Ferlamo): the pending checks of the company's bank accounts (bank movements of
// kind 'CHE' with the document "-") in the session's work list WORK_CHEQUE, one account shown at a
// time; the user adds, changes and drops checks, numbers them from a range and prints their fronts
// (Imprime_Cheque) and backs (Impressao_Verso) on the bank's check forms with the screen's own
// dot-matrix printer object RDprint1, their copies to the forms printer (ImprimeCopias), the list of
// the checks issued (RelacaoChequesEmitidos) and the receipts of the selected checks.
//
// A check's printed number and the number in its bank movement record one payment: the checks of a
// print are read once, printed, and only once the job has reached the printer are their numbers
// and payees written to the movements, all in one transaction. A failure before that writes
// nothing and leaves the list as it was.

#include "module/bank_returns/ChequeLeiaute.h"
#include "module/forms/C_Global_Form.h"
#include "module/forms/NumEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <QDateTime>
#include <QList>

namespace quira {

namespace textprint {
class RDprint;
} // namespace textprint

class TF_Impressao_Cheque_Modifica_Ferlamo;

// One check of a print, as the work list holds it.
struct ChequeImpressao {
    QString documento;
    QString nominal;
    QDateTime data;
    double valor = 0;
    qint64 sequencialMovimento = 0;
};

namespace MensagensCheque {
inline const QString BancoInexistente = QStringLiteral("Banco Inexistente !");
inline const QString AgenciaInexistente = QStringLiteral("Agência Inexistente !");
inline const QString ContaInexistente = QStringLiteral("Conta Inexistente !");
inline const QString ExcluirRegistro = QStringLiteral("Deseja excluir o registro ?");
inline const QString NumeroZero = QStringLiteral("Número inicial e/ou final não pode ser ZERO !");
inline const QString InicialMaior = QStringLiteral("Número inicial não pode ser maior que o final !");
inline const QString ImprimirCheques = QStringLiteral("Deseja imprimir o(s) cheque(s) ?");
inline const QString ImprimirVersos = QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?");
inline const QString ImprimirCopias = QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?");
inline const QString ImprimirRelacao = QStringLiteral("Deseja imprimir a relação de cheques emitidos ?");
inline const QString PeriodoEmBranco = QStringLiteral("Período inicial e/ou final não pode ficar em branco !");
inline const QString PeriodoInvertido = QStringLiteral("Período inicial não pode ser maior que o final !");
inline const QString RegistroExiste = QStringLiteral("Este registro já existe !");
// Another workstation numbered the check after this list was filled (payee, its document).
inline const QString NumeradoEmOutraEstacao =
    QStringLiteral("O cheque de %1 já foi numerado em outra estação (documento %2): nada foi impresso. Refaça a lista de cheques.");
// The checks printed here for movements another workstation numbered meanwhile (their numbers).
inline const QString ChequesNaoGravados =
    QStringLiteral("Cheque(s) %1 impresso(s) para movimento(s) já numerado(s) em outra estação: número(s) não gravado(s), inutilize-o(s).");
} // namespace MensagensCheque

class TF_Impressao_Cheque_Ferlamo : public TF_Single_Form {
public:
    explicit TF_Impressao_Cheque_Ferlamo(QObject* owner);
    ~TF_Impressao_Cheque_Ferlamo() override;

    // Account.
    TNumEdit* edtBanco = nullptr;              // "Banco"
    ui::TSpeedButton* b_banco = nullptr;       // hint "Pesquisa Número das Contas"
    ui::TEdit* edtNomeBanco = nullptr;
    ui::TEdit* edtAgencia = nullptr;           // "Agência"
    ui::TSpeedButton* b_agencia = nullptr;
    ui::TEdit* edtNomeAgencia = nullptr;
    TNumEdit* edtConta = nullptr;              // "Conta"
    ui::TSpeedButton* b_conta = nullptr;
    ui::TEdit* edtNomeConta = nullptr;
    ui::TButton* B_Consulta = nullptr;         // "Executa a consulta"
    ui::TGroupBox* GroupBox1 = nullptr;        // "Numeração de Cheques"
    TNumEdit* edtInicial = nullptr;            // "Inicial"
    TNumEdit* edtFinal = nullptr;              // "Final"
    // Work list.
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TButton* B_Adiciona = nullptr;         // "&Adiciona"
    ui::TButton* B_Modifica = nullptr;         // "&Modifica"
    ui::TButton* B_Exclui = nullptr;           // "&Exclui"
    TNumEdit* edtValorTotal = nullptr;         // "Valor Total"
    // Tool bar.
    ui::TSpeedButton* B_Cheque = nullptr;      // "&Cheque"
    ui::TSpeedButton* B_Verso = nullptr;       // "&Verso"
    ui::TSpeedButton* B_Copia = nullptr;       // "Cóp&ia "
    ui::TSpeedButton* B_Relacao = nullptr;     // "&Relação"
    ui::TSpeedButton* B_Recibo = nullptr;      // "Reci&bo"
    ui::TSpeedButton* B_SelecionaTodos = nullptr;   // "Selecio&nar Todos"

    db::Query* Q_Banco = nullptr;
    db::Query* Q_Agencia = nullptr;            // the bank's branches
    db::Query* Q_Conta = nullptr;              // the branch's accounts of the current company
    db::Query* Q_WorkCheque = nullptr;         // the work list, ordered by DOCUMENTO
    db::DataSource* DS_WorkCheque = nullptr;
    db::Query* Q_Total = nullptr;

    // The screen's own dot-matrix printer object: ESC/P to the forms printer, the text preview.
    textprint::RDprint* RDprint1 = nullptr;

    int seq_conta = 0;                          // the account shown, 0 when none
    QString clausula_in_movimento;             // the movements of the checks just numbered

    TF_Impressao_Cheque_Modifica_Ferlamo* Modifica = nullptr;

    void FormCreate(QObject* sender) override;
    void FormDestroy(QObject* sender) override;

    void edtBancoExit(QObject* sender);
    void edtAgenciaExit(QObject* sender);
    void edtContaExit(QObject* sender);
    void b_bancoClick(QObject* sender);
    void b_agenciaClick(QObject* sender);
    void b_contaClick(QObject* sender);
    void B_ConsultaClick(QObject* sender);
    void B_AdicionaClick(QObject* sender);
    void B_ModificaClick(QObject* sender);
    void B_ExcluiClick(QObject* sender);
    void B_SelecionaTodosClick(QObject* sender);
    void B_ChequeClick(QObject* sender);
    void B_VersoClick(QObject* sender);
    void B_CopiaClick(QObject* sender);
    void B_RelacaoClick(QObject* sender);
    void B_ReciboClick(QObject* sender);

    // The front of the checks to print (all those listed, at most "Final" - "Inicial" + 1), and
    // the numbers and payees in their movements once the job has reached the printer.
    void Imprime_Cheque();
    void Imprime_Cheque(const QList<ChequeImpressao>& cheques);
    // The back of every listed check that pays payable titles.
    void Impressao_Verso();

    // The copies of the listed checks: the first copy's number asked for, "Cheque.txt" written in
    // the private temporary folder and sent to the forms printer; nothing when the dialog is
    // cancelled. A check that pays nothing gets no copy and no number.
    void ImprimeCopias();
    // The list of the issued checks of these movements (keys joined by ","), previewed.
    void RelacaoChequesEmitidos(const QString& movimentos);

    // The listed checks of the account in print order, at most "Final" - "Inicial" + 1.
    QList<ChequeImpressao> ChequesAImprimir() const;
    // The movement keys of the grid's selected rows, joined by ",".
    QString MovimentosSelecionados() const;

    // Refreshes of the list (filter and buttons) and of the total.
    void AtualizaLista();
    void AtualizaTotal();
    // Reopens the work list, keeping the account's filter.
    void ReabreLista();

private:
    void montaTela();
    void habilitaAcoes(bool habilita);
    // The bank's row (its check layout); "Banco Inexistente !" and a silent abort without one.
    void leBanco(db::Query& banco) const;
    void configuraPagina(const db::Query& banco, bool lpp);
    void numeraLista(const QList<ChequeImpressao>& cheques);
};

extern TF_Impressao_Cheque_Ferlamo* F_Impressao_Cheque_Ferlamo;
// The next check number while the checks are printed and numbered.
extern double NumeroChequeAtual;
// The branch found for the typed branch code, 0 when none.
extern int SequencialAgenciaSelecionada;

} // namespace quira
