/*
 * Prints bank slips for chosen open titles through an entry point of the module library, from a
 * screen or without a display. Both ways store the chosen keys in a database list, open the slip
 * query over that list, set up an RDprint and pass the addresses of the dataset and printer
 * pointers to the entry point of the chosen edition. The edition table links a name and a caption
 * to the exported function. The list must be filled before the query opens, and the printer set up
 * before the call.
 */
#include "erp/objects/U_Boleto_Nota_Saida.h"

#include "erp/objects/ConsultaTela.h"
#include "erp/objects/DialogosTexto.h"
#include "erp/objects/HostInterface.h"
#include "platform/base/InstallationSettings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/devices/FormsPrinter.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <cmath>

namespace quira {

// The position in this table is also the row in cbEdicao: row 3 is "real" in both. A new edition
// therefore needs only an entry here, provided its export has the SlipPrintExport signature, since
// the callers cast to that type without a check.
const std::array<EdicaoBoletoNota, 5>& EdicoesBoletoNota()
{
    static const std::array<EdicaoBoletoNota, 5> edicoes{{
        {"brasil", "Banco do Brasil", "ex_imprime_boletos_nota_saida_banco_do_brasil"},
        {"bradesco", "Bradesco", "ex_imprime_boletos_nota_saida_bradesco"},
        {"credinosp", "Credinosp", "ex_imprime_boletos_nota_saida_credinosp"},
        {"real", "Banco Real", "ex_imprime_boletos_nota_saida_real"},
        {"morquel", "Morquel", "ex_impressao_boleto_morquel"},
    }};
    return edicoes;
}

// Builds the slip query, one row per title in key list 1 that is unpaid and of collection type
// 'CO'. A title without a customer keeps its row through the left join, while one without a
// collection type or company drops out. It expects two parameters: NUMERO_PRIMEIRO_BOLETO,
// returned unchanged in each row, and VALOR_ABERTO, where 1 selects the open amount and another
// value the title's own.
QStringList SqlBoletoNotaSaida()
{
    // The billing address when its street is filled, else the main one.
    auto endereco = [](const char* coluna) {
        // Each column tests the street, not itself, so the parts of two addresses never mix: a
        // billing street with an empty billing CEP gives an empty CEP. One arg() fills both
        // places, so BAIRRO yields C.BAIRRO_COBRANCA and C.BAIRRO.
        return QStringLiteral("CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL THEN C.%1_COBRANCA ELSE C.%1 END")
            .arg(QLatin1String(coluna));
    };
    // The house number is joined only when present: 'RUA A' with 10 gives 'RUA A, 10', and without
    // a number just 'RUA A'. MORA is the percentage as a fraction, so 3 becomes 0.03 and null
    // becomes 0. With the setting at 'O' the original due date is used, or the current one where
    // no original is stored.
    return {
        QStringLiteral("SELECT /*PRG #3121*/ :NUMERO_PRIMEIRO_BOLETO NUMERO_PRIMEIRO_BOLETO,"),
        QStringLiteral("       T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO,"),
        QStringLiteral("       CASE WHEN (SELECT MAX(CFG.IMPRESSAO_VENCIMENTO_FAT) FROM QUIRA.CONFIG_QUIRA CFG) = 'O'"),
        QStringLiteral("            THEN NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,"),
        QStringLiteral("       T.NUMERO_TITULO,"),
        QStringLiteral("       CASE WHEN :VALOR_ABERTO = 1 THEN QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("            ELSE T.VALOR END VALOR,"),
        QStringLiteral("       T.MORA_DIARIA, NVL(E.PERCENTUAL_MORA_DIARIA, 0) / 100 MORA,"),
        QStringLiteral("       T.DESCONTO VALOR_DESCONTO, T.DATA_DESCONTO,"),
        QStringLiteral("       EMP.CGC CNPJ, C.RAZAO_SOCIAL, C.CGC CNPJ_CLIENTE, C.RAZAO_SOCIAL || ', ' || C.CGC NOME_CGC_CLIENTE,"),
        QStringLiteral("       CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL"),
        QStringLiteral("            THEN C.ENDERECO_COBRANCA || NVL2(C.NUMERO_COBRANCA, ', ' || C.NUMERO_COBRANCA, NULL)"),
        QStringLiteral("            ELSE C.ENDERECO || NVL2(C.NUMERO, ', ' || C.NUMERO, NULL) END ENDERECO,"),
        QStringLiteral("       ") + endereco("BAIRRO") + QStringLiteral(" BAIRRO,"),
        QStringLiteral("       ") + endereco("CEP") + QStringLiteral(" CEP,"),
        QStringLiteral("       ") + endereco("CIDADE") + QStringLiteral(" CIDADE,"),
        QStringLiteral("       ") + endereco("UF") + QStringLiteral(" UF,"),
        QStringLiteral("       TO_CHAR(T.CODIGO_CLIENTE) CODIGO_CLIENTE, TO_CHAR(T.CODIGO_REPRESENTANTE) CODIGO_REPRESENTANTE,"),
        QStringLiteral("       T.CODIGO_CLIENTE || '/' || T.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,"),
        QStringLiteral("       E.VALOR_MINIMO VALOR_MINIMO_BOLETO, E.TAXA_ADICIONAL,"),
        QStringLiteral("       CAST(NULL AS VARCHAR2(100)) OBSERVACAO_ESPECIE"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO FROM QUIRA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"),
        QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND E.TIPO = 'CO'"),
        QStringLiteral(" ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"),
    };
}

void ConfiguraImpressoraFormularios(textprint::RDprint& impressora)
{
    // At six lines per inch, 24 lines make a form four inches high.
    impressora.TamanhoQteLinhas = 24;
    impressora.TamanhoQteColunas = 82;
    impressora.TamanhoQteLPP = textprint::LinesPerInch::Seis;
    impressora.FonteTamanhoPadrao = textprint::Pitch::S12cpp;
    impressora.transliterate = true;
    // A page range belongs to the job it was chosen for.
    impressora.fromPage = 0;
    impressora.toPage = 0;
    // New backends are created on each call, so none is carried over from an earlier job.
    impressora.setPrinterBackend(std::make_shared<textprint::FormsPrinterBackend>());
    impressora.setPreviewBackend(std::make_shared<textprint::PreviewBackend>());
}

// Key list 1 is the one the query text reads, and its previous content is replaced. An empty
// `titulos` therefore opens a query with no rows.
void PreparaBoletoNotaSaida(db::Query& boleto, const QList<qint64>& titulos, qint64 primeiroNumero, bool valorAberto)
{
    ListaClausulaIn(boleto.DatabaseName(), 1, titulos);
    boleto.Close();
    boleto.SQL().Assign(SqlBoletoNotaSaida());
    // Parameters are set after the text is assigned, since they belong to the statement just put
    // in place, and before Open, which uses them.
    boleto.ParamByName(QStringLiteral("NUMERO_PRIMEIRO_BOLETO")).SetAsLargeInt(primeiroNumero);
    boleto.ParamByName(QStringLiteral("VALOR_ABERTO")).SetAsInteger(valorAberto ? 1 : 0);
    boleto.Open();
}

// Builds the controls in code, then fills the edition box and the title list. Entrada is not set
// here, so AtualizaEdicoes has to run again once it is, or the editions stay as they were found at
// construction.
TF_Boleto_Nota_Saida::TF_Boleto_Nota_Saida(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_Boleto_Nota_Saida"), QStringLiteral("TF_Boleto_Nota_Saida")), baseDados_(baseDados)
{
    SetCaption(QStringLiteral("Impressão de Boletos em Formulário"));
    resize(860, 520);

    // MARCA is a constant 0, so each opening starts with no row marked. The unpaid and 'CO'
    // conditions and the sort order repeat those of the slip query, so slips come out in the order
    // of the list.
    Q_Titulos = ConsultaTela(
        this, "Q_Titulos", baseDados,
        {QStringLiteral("SELECT /*PRG #3121*/ 0 MARCA, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, C.RAZAO_SOCIAL,"),
         QStringLiteral("       T.DATA_VENCIMENTO, T.VALOR, T.NUMERO_TITULO_BANCO, E.DESCRICAO ESPECIE"),
         QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
         QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
         QStringLiteral(" WHERE T.CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA"),
         QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
         QStringLiteral("   AND E.TIPO = 'CO'"),
         QStringLiteral(" ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER")});
    // The marks live only on the screen: edits stay in the cache, which is never applied.
    Q_Titulos->SetCachedUpdates(true);
    DS_Titulos = new db::DataSource(this);
    DS_Titulos->setObjectName(QStringLiteral("DS_Titulos"));
    DS_Titulos->SetDataSet(Q_Titulos);
    // Stays closed until printing, when PreparaBoletoNotaSaida fills its key list and parameters.
    Q_Boleto = ConsultaTela(this, "Q_Boleto", baseDados, SqlBoletoNotaSaida());
    // Created without an owner, unlike the controls, so the destructor has to delete it.
    RDprint1 = new textprint::RDprint;

    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Titulos);
    struct Coluna {
        const char* campo;
        const char* titulo;
    };
    for (const Coluna& c : {Coluna{"MARCA", ""}, Coluna{"NUMERO_TITULO", "Título"}, Coluna{"RAZAO_SOCIAL", "Cliente"},
                            Coluna{"DATA_VENCIMENTO", "Vencimento"}, Coluna{"VALOR", "Valor"},
                            Coluna{"NUMERO_TITULO_BANCO", "Número no banco"}, Coluna{"ESPECIE", "Espécie"}}) {
        ui::grid::TColumn* coluna = DBGrid1->Columns().Add();
        coluna->SetFieldName(QString::fromLatin1(c.campo));
        // Captions carry accented letters and are read as UTF-8; the field names are plain ASCII.
        coluna->Title().SetCaption(QString::fromUtf8(c.titulo));
        // The check box stores 1 or 0, the values LinhasMarcadas reads back. The mark is the only
        // column that can be edited.
        if (qstrcmp(c.campo, "MARCA") == 0)
            coluna->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"));
        else
            coluna->SetReadOnly(true);
    }
    layout->addWidget(DBGrid1, 1);

    auto* linha = new QHBoxLayout;
    linha->addWidget(new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Primeiro número")));
    edtPrimeiroNumero = new ui::TEdit(this, QStringLiteral("edtPrimeiroNumero"));
    edtPrimeiroNumero->setMaximumWidth(120);
    linha->addWidget(edtPrimeiroNumero);
    linha->addWidget(new ui::TLabel(this, QStringLiteral("Label2"), QStringLiteral("Edição")));
    cbEdicao = new ui::TComboBox(this, QStringLiteral("cbEdicao"));
    cbEdicao->SetStyle(ui::csDropDownList);
    // Rows are added in table order, which lets ItemIndex serve directly as an index into
    // EdicoesBoletoNota.
    for (const EdicaoBoletoNota& e : EdicoesBoletoNota())
        cbEdicao->AddItem(QString::fromUtf8(e.legenda));
    linha->addWidget(cbEdicao);
    chkValorAberto = new ui::TCheckBox(this, QStringLiteral("chkValorAberto"), QStringLiteral("Valor em aberto"));
    linha->addWidget(chkValorAberto);
    linha->addStretch();
    B_Imprime = new ui::TButton(this, QStringLiteral("B_Imprime"), QStringLiteral("Imprime"));
    linha->addWidget(B_Imprime);
    B_Sair = new ui::TButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    linha->addWidget(B_Sair);
    layout->addLayout(linha);

    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject*) { Close(); };
    AtualizaEdicoes();
    AbreTitulos();
}

TF_Boleto_Nota_Saida::~TF_Boleto_Nota_Saida()
{
    delete RDprint1;
}

// Reading the list again discards the marks held in the cache and drops titles that have been
// settled since.
void TF_Boleto_Nota_Saida::AbreTitulos()
{
    Q_Titulos->Close();
    Q_Titulos->Open();
}

// Enables the editions whose entry point the lookup finds and selects the first of them, replacing
// any earlier choice. If only Bradesco and Banco Real are found, rows 1 and 3 are enabled and row
// 1 is selected; if none is, the index is -1 and printing asks for an edition.
void TF_Boleto_Nota_Saida::AtualizaEdicoes()
{
    auto* modelo = qobject_cast<QStandardItemModel*>(cbEdicao->model());
    int primeira = -1;
    for (int i = 0; i < int(EdicoesBoletoNota().size()); ++i) {
        const bool existe = Entrada && Entrada(EdicoesBoletoNota()[size_t(i)].exportacao) != nullptr;
        // With another kind of model no row can be greyed out, but the selection below still
        // works.
        if (modelo && modelo->item(i))
            modelo->item(i)->setEnabled(existe);
        if (existe && primeira < 0)
            primeira = i;
    }
    cbEdicao->SetItemIndex(primeira);
}

// Returns false when the list has no such title; the search has then run past the last row. On
// success the title becomes the current row.
bool TF_Boleto_Nota_Saida::Marca(qint64 sequencial, bool marcado)
{
    return MarcaLinha(*Q_Titulos, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), sequencial, marcado);
}

// Though const, this walks the cursor of Q_Titulos through all rows; LinhasMarcadas puts it back
// afterwards.
QList<qint64> TF_Boleto_Nota_Saida::Marcados() const
{
    return LinhasMarcadas(*Q_Titulos, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
}

// Checks edition, first number and marks in that order, stopping at the first one that fails, and
// touches the database only when all are in place.
void TF_Boleto_Nota_Saida::B_ImprimeClick(QObject*)
{
    const int i = cbEdicao->ItemIndex();
    auto* modelo = qobject_cast<QStandardItemModel*>(cbEdicao->model());
    // The item's state is tested as well as the index, because a disabled row could still be the
    // current one.
    if (i < 0 || !Entrada || (modelo && modelo->item(i) && !modelo->item(i)->isEnabled())) {
        ui::MessageDlg(QStringLiteral("Escolha a edição do boleto."), ui::mtWarning, ui::mbOKOnly);
        return;
    }
    bool ok = false;
    // The whole text must be a number: " 100 " gives 100, while an empty field, "12a", "0" and
    // "-5" are refused.
    const qint64 primeiro = edtPrimeiroNumero->Text().trimmed().toLongLong(&ok);
    if (!ok || primeiro <= 0) {
        ui::MessageDlg(QStringLiteral("Informe o primeiro número."), ui::mtWarning, ui::mbOKOnly);
        edtPrimeiroNumero->SetFocus();
        return;
    }
    const QList<qint64> titulos = Marcados();
    if (titulos.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Marque os títulos a imprimir."), ui::mtWarning, ui::mbOKOnly);
        return;
    }
    // The lookup comes before the key list is written, so a missing entry point leaves the stored
    // list as it was.
    auto imprime = reinterpret_cast<erp::SlipPrintExport>(Entrada(EdicoesBoletoNota()[size_t(i)].exportacao));
    if (!imprime)
        return;
    PreparaBoletoNotaSaida(*Q_Boleto, titulos, primeiro, chkValorAberto->Checked());
    // The host's object is configured again before every call: nothing one edition set stays.
    ConfiguraImpressoraFormularios(*RDprint1);
    // The entry point takes a Dataset**, and the address of a Query* does not convert to that, so
    // a local base pointer is needed.
    db::Dataset* dataset = Q_Boleto;
    imprime(&dataset, &RDprint1);
    // Clears the marks, so another click does not print the same titles again unless they are
    // marked anew.
    AbreTitulos();
}

// Prints the given titles at their own amount, not the open one, and copies the resulting pages to
// `out`. Returns 2 for an unknown edition, a missing entry point or an exception. `primeiroNumero`
// goes to the query unchecked, so the range test made by the screen is up to the caller here.
int ImprimeBoletosNotaSemTela(const QString& edicao, qint64 primeiroNumero, const QList<qint64>& titulos,
                              const EntradaBiblioteca& entrada, QTextStream& out, const QString& baseDados)
{
    const EdicaoBoletoNota* escolhida = nullptr;
    for (const EdicaoBoletoNota& e : EdicoesBoletoNota())
        if (edicao == QLatin1String(e.nome))
            escolhida = &e;
    if (!escolhida) {
        out << "unknown edition \"" << edicao << "\" (brasil, bradesco, credinosp, real or morquel)" << Qt::endl;
        return 2;
    }
    // An empty lookup is tested first so that it is never called; this line stands outside the try
    // block.
    auto imprime = entrada ? reinterpret_cast<erp::SlipPrintExport>(entrada(escolhida->exportacao)) : nullptr;
    if (!imprime) {
        out << "the library has no " << escolhida->exportacao << Qt::endl;
        return 2;
    }
    // The order of these two matters: locals are destroyed in reverse, so the previous dialogs
    // service is restored before `dialogos` goes away. Both stand outside the try block and cover
    // everything the entry point shows.
    DialogosTexto dialogos(out);
    DialogosInstalados instalados(&dialogos);
    try {
        db::Query boleto;
        boleto.SetDatabaseName(baseDados);
        PreparaBoletoNotaSaida(boleto, titulos, primeiroNumero, false);
        textprint::RDprint impressora;
        ConfiguraImpressoraFormularios(impressora);
        // Nobody can answer the setup here: it is confirmed as it stands.
        impressora.setupDialog = [](textprint::RDprint&) { return true; };
        db::Dataset* dataset = &boleto;
        textprint::RDprint* objeto = &impressora;
        imprime(&dataset, &objeto);
        // The pages are read from the printer object after the call, so it has to outlive the
        // entry point. Pages count from 0 and are shown from 1.
        const textprint::TextDocument& paginas = impressora.document();
        for (int p = 0; p < paginas.pageCount(); ++p) {
            out << "--- page " << (p + 1) << " ---" << Qt::endl;
            for (const QString& l : paginas.pageLines(p))
                out << l << Qt::endl;
        }
        // The count is the number of query rows, not of pages or of keys passed in: three keys of
        // which one is already settled report 2. The destination is left blank when the setting is
        // absent.
        out << boleto.RecordCount() << " slip(s) printed to "
            << installationSetting(devices::FormsPrinterSetting).value_or(QString()) << Qt::endl;
        return 0;
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
    }
    // Reached only after one of the handlers above has printed its message.
    return 2;
}

} // namespace quira
