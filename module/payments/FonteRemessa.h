#pragma once
// What a remittance writer reads of a payment batch: the batch row, the account's parameters,
// the lotes and the items, as the host's remittance screen yields them through its queries
// (`Q_Pagamento`, `Q_Parametro`, `Q_Lote`, `Q_Arquivo`, `Q_Remessa`). Writers read columns by
// their names; the values follow the database fields' conversions (numbers as text with the
// decimal comma, null as an empty text or 0).
//
// FonteRemessaMemoria holds a batch in memory (fixtures, benchmarks); the host's queries are
// adapted by the job frame.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace quira::payments {

// One row with named columns (case-insensitive).
class LinhaRemessa {
public:
    virtual ~LinhaRemessa() = default;

    // The value (a null QVariant when null). A column the row does not have is a fault
    // ("Field 'X' not found").
    virtual QVariant valor(const QString& coluna) const = 0;

    // As a database field converts its value.
    virtual QString texto(const QString& coluna) const;     // numbers "1234,5", dates "dd/mm/yyyy", null ""
    virtual double numero(const QString& coluna) const;     // null 0; text read with the decimal comma
    virtual int inteiro(const QString& coluna) const;       // numbers rounded; text read as an integer
    virtual QDate data(const QString& coluna) const;        // null: an empty date
    bool nulo(const QString& coluna) const { return valor(coluna).isNull(); }
    QString textoAparado(const QString& coluna) const { return texto(coluna).trimmed(); }
};

// A lote: the items of one service type and one payment modality.
struct LoteRemessa {
    int numero = 0;                // NUMERO_LOTE, 1..n
    QString finalidade;            // FINALIDADE_DOC
    QString modalidade;            // MODALIDADE_PAGAMENTO
    int quantidadeLotes = 0;       // QTDE_LOTES
};

class FonteRemessa {
public:
    virtual ~FonteRemessa() = default;

    virtual const LinhaRemessa& pagamento() = 0;          // the batch (current row of Q_Pagamento)
    virtual const LinhaRemessa* parametro() = 0;          // the account's parameters; null when none

    // Every item of the batch, or the items of one lote; then walked with item()/proximoItem().
    // The computed columns QTD_PAGAMENTOS and VALOR_TOTAL count and sum the opened items.
    virtual void abreItens() = 0;
    virtual void abreItensLote(const LoteRemessa& lote) = 0;
    virtual bool fimItens() = 0;
    virtual void proximoItem() = 0;
    virtual const LinhaRemessa& item() = 0;

    // The lotes of the batch, by FINALIDADE_DOC and MODALIDADE_PAGAMENTO.
    virtual std::vector<LoteRemessa> lotes() = 0;
    // The next file number of the payment date (REMESSA of Q_Remessa).
    virtual int proximoNumeroArquivo(const QDate& dataPagamento) = 0;
    // Reads the account's parameters again (once the job holds the account's row).
    virtual void releParametro() {}
};

// ---------------------------------------------------------------------------------------------

class LinhaMemoria : public LinhaRemessa {
public:
    LinhaMemoria() = default;
    // Columns the row knows; a value not given is null. Reading any other column is a fault.
    explicit LinhaMemoria(const QStringList& colunas);

    QVariant valor(const QString& coluna) const override;
    void define(const QString& coluna, const QVariant& valor);   // adds the column when new
    bool tem(const QString& coluna) const;

private:
    QHash<QString, QVariant> valores_;   // upper-case names
};

// A batch in memory. Items get the columns of the host's item query (colunasItem()); the lotes
// are the distinct pairs of FINALIDADE_DOC and MODALIDADE_PAGAMENTO of the items whose
// FINALIDADE_DOC is filled, ordered by both; items are walked by TIPO, then
// SEQUENCIAL_ITEM_PAGAMENTO, as the host's queries order them. VALOR_MORA, QTD_PAGAMENTOS and
// VALOR_TOTAL are computed as the item query computes them.
class FonteRemessaMemoria : public FonteRemessa {
public:
    FonteRemessaMemoria();

    // The columns of the item query (Q_Arquivo) and of the batch and parameter rows.
    static const QStringList& colunasItem();
    static const QStringList& colunasPagamento();
    static const QStringList& colunasParametro();

    LinhaMemoria& definePagamento() { return pagamento_; }
    LinhaMemoria& defineParametro();                 // creates the row on first use
    void semParametro() { parametro_.reset(); }
    LinhaMemoria& adicionaItem();                    // a new item with every column null
    void defineNumeroArquivo(int numero) { numeroArquivo_ = numero; }

    const LinhaRemessa& pagamento() override { return pagamento_; }
    const LinhaRemessa* parametro() override { return parametro_.get(); }
    void abreItens() override;
    void abreItensLote(const LoteRemessa& lote) override;
    bool fimItens() override { return atual_ >= abertos_.size(); }
    void proximoItem() override { ++atual_; }
    const LinhaRemessa& item() override;
    std::vector<LoteRemessa> lotes() override;
    int proximoNumeroArquivo(const QDate&) override { return numeroArquivo_; }

private:
    void abre(const QString* finalidade, const QString* modalidade);

    LinhaMemoria pagamento_;
    std::unique_ptr<LinhaMemoria> parametro_;
    std::vector<std::unique_ptr<LinhaMemoria>> itens_;
    std::vector<LinhaMemoria*> abertos_;
    size_t atual_ = 0;
    int numeroArquivo_ = 0;
};

} // namespace quira::payments
