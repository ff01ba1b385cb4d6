#pragma once
// The host's invoice screen "Nota Fiscal Faturada": the company's outgoing invoices with a mark
// column and the two duplicate editions of the module. "Duplicata Gruvandale" lists the marked
// invoices as key list 0 of QUIRA.CLAUSULA_IN, "Duplicata Pelquinza" their open titles as key
// list 2, and each calls its export with the screen, whose members below the module reads and
// writes. The same jobs run without a display as the batch command "duplicata".

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "platform/report/Extenso.h"
#include "platform/ui/Forms.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quira {
namespace db {
class DataSource;
class Query;
} // namespace db
namespace textprint {
class RDprint;
} // namespace textprint
namespace ui {
class TButton;
namespace grid {
class TDBGrid;
} // namespace grid
} // namespace ui

// A text file for a printer port: Windows-1252 lines, each ended by CR LF. A line holding a
// character the code page cannot hold is refused, naming the line; nothing of it is written.
class ArquivoTexto {
public:
    // Creates the file or empties an existing one.
    void Rewrite(const QString& caminho);
    void WriteLn(const QString& linha);
    void Close();
    bool Aberto() const { return arquivo_.isOpen(); }
    QString Caminho() const { return arquivo_.fileName(); }

private:
    QFile arquivo_;
    int linhas_ = 0;
};

// The bytes of a text in Windows-1252, or nothing when a character has no byte there.
std::optional<QByteArray> EmWindows1252(const QString& texto);

// The statement of the duplicates of the Gruvandale edition up to its WHERE clause (invoices
// aliased nf); the export adds the invoices of key list 0 and the order.
QString SqlDuplicataGruvandale();

class TF_Nota_Faturada : public ui::TForm {
public:
    explicit TF_Nota_Faturada(QObject* owner, const QString& baseDados = QStringLiteral("ERP_Base"));
    ~TF_Nota_Faturada() override;

    db::Query* Q_Nota_Fiscal = nullptr;         // the company's invoices, with SEQUENCIAL_ROMANEIO
    db::DataSource* DS_Nota_Fiscal = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::Query* Q_Impressao_Duplicata = nullptr; // the duplicates to print
    report::Extenso Extenso1;
    db::Query* Q_VerificaMarchant = nullptr;    // :SEQUENCIAL_ROMANEIO -> QUANTIDADE
    db::Query* Q_Duplicata_Marchant = nullptr;  // the invoice's total as one duplicate
    textprint::RDprint* RDPrintDup = nullptr;   // 36 lines of 80 columns, 6 lpi, 10 cpi
    db::Query* Q_Titulo_Observacao = nullptr;   // its statement is the export's
    ui::TButton* B_Gruvandale = nullptr;        // "Duplicata Gruvandale"
    ui::TButton* B_Pelquinza = nullptr;         // "Duplicata Pelquinza"
    ui::TButton* B_Sair = nullptr;

    QString TextoSQLDuplicata;
    QString ExtensoDuplicata;
    QString ExtensoDuplicataLinha1;
    QString ExtensoDuplicataLinha2;
    QString ExtensoDuplicataLinha3;
    ArquivoTexto ArquivoDuplicata;
    QString CondicoesEspeciais;
    bool CondicoesEspeciaisInformadas = false;

    // How the screen finds the library's entry points by name (set by the host).
    EntradaBiblioteca Entrada;

    // Re-reads the invoices (the marks are cleared).
    void AbreNotas();
    // Marks or unmarks the invoice of that key; makes it the current one.
    bool Marca(qint64 sequencialNotaSaida, bool marcado = true);
    QList<qint64> Marcadas() const;
    // Lists the invoices as key list 0 and their open titles as key list 2.
    void ListaNotas(const QList<qint64>& notas);
    // Lists the titles as key list 2.
    void ListaTitulos(const QList<qint64>& titulos);

    void B_GruvandaleClick(QObject* sender);
    void B_PelquinzaClick(QObject* sender);

private:
    bool chama(const char* exportacao);
    QString baseDados_;
};

// The host's printer object of the duplicate: as for the slips, 36 lines of 80 columns at 6 lines
// per inch and 10 characters per inch.
void ConfiguraImpressoraDuplicata(textprint::RDprint& impressora);

// "duplicata gruvandale NOTA..." prints the file's path, its lines (control bytes as <ESC>) and
// the printer's destination; "duplicata pelquinza TITULO... [--condicoes TEXTO]" answers the box
// with TEXTO (cancelled without it), confirms the setup and prints the pages as text. Exit code 0
// printed; 2 for a wrong command line, an export the library lacks or an error, whose cause is
// printed.
int ImprimeDuplicataSemTela(const QStringList& argumentos, const EntradaBiblioteca& entrada, QTextStream& out,
                            const QString& baseDados = QStringLiteral("ERP_Base"));

} // namespace quira
