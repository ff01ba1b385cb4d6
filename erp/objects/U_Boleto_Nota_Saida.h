#pragma once
// The host's slip screen "Impressão de Boletos em Formulário": the company's open titles of a bank
// collection species with a mark column, the first slip number, the edition (one export of the
// module each) and whether the open amount is printed; "Imprime" lists the marked titles as key
// list 1 of QUIRA.CLAUSULA_IN, opens the slip dataset Q_Boleto and calls the edition's export with
// Q_Boleto and the host's dot-matrix printer object RDprint1. The same job runs without a display
// as the batch command "boletos-nota".

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "platform/ui/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <memory>

namespace quira {
namespace db {
class DataSource;
class Query;
} // namespace db
namespace textprint {
class RDprint;
class TextPrintBackend;
} // namespace textprint
namespace ui {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
namespace grid {
class TDBGrid;
} // namespace grid
} // namespace ui

// One edition of the slip: its batch name, its caption and the export that prints it.
struct EdicaoBoletoNota {
    const char* nome;
    const char* legenda;
    const char* exportacao;
};
const std::array<EdicaoBoletoNota, 5>& EdicoesBoletoNota();

// The statement of the slip dataset: the titles of key list 1 still open and of a collection
// species of kind 'CO', with :NUMERO_PRIMEIRO_BOLETO on every row and :VALOR_ABERTO (1: the open
// amount, else the title's amount).
QStringList SqlBoletoNotaSaida();

// The host's dot-matrix printer object for pre-printed forms, as the host configures it before
// every call: 24 lines of 82 columns at 6 lines per inch and 12 characters per inch, accents
// transliterated, ESC/P to the forms printer (FORMS PRINTER), the text preview. The slip screen and
// the duplicate screen both use it.
void ConfiguraImpressoraFormularios(textprint::RDprint& impressora);

// Lists the titles as key list 1, sets the slip dataset's statement and parameters and opens it.
void PreparaBoletoNotaSaida(db::Query& boleto, const QList<qint64>& titulos, qint64 primeiroNumero, bool valorAberto);

class TF_Boleto_Nota_Saida : public ui::TForm {
public:
    explicit TF_Boleto_Nota_Saida(QObject* owner, const QString& baseDados = QStringLiteral("ERP_Base"));
    ~TF_Boleto_Nota_Saida() override;

    db::Query* Q_Titulos = nullptr;          // the company's open titles of collection species 'CO'
    db::DataSource* DS_Titulos = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TEdit* edtPrimeiroNumero = nullptr;  // "Primeiro número"
    ui::TComboBox* cbEdicao = nullptr;       // the editions; those this build lacks are disabled
    ui::TCheckBox* chkValorAberto = nullptr; // "Valor em aberto"
    ui::TButton* B_Imprime = nullptr;        // "Imprime"
    ui::TButton* B_Sair = nullptr;
    db::Query* Q_Boleto = nullptr;           // the slip dataset handed to the export
    textprint::RDprint* RDprint1 = nullptr;  // the printer object handed to the export

    // How the screen finds the library's entry points by name (set by the host).
    EntradaBiblioteca Entrada;

    // Re-reads the titles (the marks are cleared).
    void AbreTitulos();
    // Enables the editions whose export the library has and picks the first of them.
    void AtualizaEdicoes();
    // Marks or unmarks the title of that key in the grid.
    bool Marca(qint64 sequencial, bool marcado = true);
    QList<qint64> Marcados() const;

    void B_ImprimeClick(QObject* sender);

private:
    QString baseDados_;
};

// Prints the slips of the titles in that edition without a display: the setup is confirmed, every
// page is written to `out` as text with the printer's destination. Exit code 0 printed; 2 for an
// unknown edition, an export the library lacks or an error, whose cause is printed.
int ImprimeBoletosNotaSemTela(const QString& edicao, qint64 primeiroNumero, const QList<qint64>& titulos,
                              const EntradaBiblioteca& entrada, QTextStream& out,
                              const QString& baseDados = QStringLiteral("ERP_Base"));

} // namespace quira
