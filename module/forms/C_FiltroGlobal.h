#pragma once
// The filter dialog of the list screens: the user composes a selection criterion (with the
// operator buttons, which insert field names and typed values in the right form, or by typing)
// and an ordering, and OK returns the list's initial SQL wrapped with them:
//
//     SELECT * FROM ( <initial SQL>) X where (<criterion>) AND (<extra>)/* Clausula ORDER BY */ order by ...
//
// Before it returns, the statement is tried on the database with " and 1 = 0" (no rows come
// back), with the list query's parameters copied by name, type and value; a statement that fails
// keeps the dialog open with "Erro no filtro!". The typed criterion must fit the grammar of
// FilterGrammar.h; the extra condition that code passes through the list screen is the code's own.
//
// One dialog per use: the list screen creates it, fills its state from the last filter, runs
// Filtro, reads the results and frees it.

#include "module/forms/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace quira {

// A parameter of the list query as the dialog hands it back: value, name and type.
struct TParametroFiltro {
    QVariant Valor;
    QString Nome;
    db::FieldType Tipo = db::FieldType::Unknown;
};

// Gives the query's parameters of those names their types and values (a null value clears the
// parameter); a name the query does not have is passed over.
void AtribuiParametrosFiltro(db::Query& query, const std::vector<TParametroFiltro>& parametros);

class TF_FiltroGlobal : public TFilter {
public:
    explicit TF_FiltroGlobal(QObject* owner, const QString& name = QStringLiteral("F_FiltroGlobal"),
                             const QString& className = QStringLiteral("TF_FiltroGlobal"));

    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* TabSheet1 = nullptr;
    ui::TTabSheet* TabSheet2 = nullptr;
    ui::TLabel* Label1 = nullptr;            // "Campos disponíveis"
    ui::TListBox* ListFieldWhere = nullptr;
    ui::TLabel* Label2 = nullptr;            // "Critério"
    ui::TMemo* MemoWhere = nullptr;
    ui::TGroupBox* GroupBox1 = nullptr;      // "Operadores"
    ui::TSpeedButton* SpeedButton1 = nullptr;    // &Limpar
    ui::TSpeedButton* SpeedButton2 = nullptr;    // &Restaurar
    ui::TSpeedButton* SpeedButton3 = nullptr;    // =
    ui::TSpeedButton* SpeedButton4 = nullptr;    // (
    ui::TSpeedButton* SpeedButton5 = nullptr;    // )
    ui::TSpeedButton* SpeedButton6 = nullptr;    // <>
    ui::TSpeedButton* SpeedButton7 = nullptr;    // Iniciado por
    ui::TSpeedButton* SpeedButton8 = nullptr;    // OU
    ui::TSpeedButton* SpeedButton9 = nullptr;    // E
    ui::TSpeedButton* SpeedButton10 = nullptr;   // Finalizado por
    ui::TSpeedButton* SpeedButton11 = nullptr;   // Contendo
    ui::TSpeedButton* SpeedButton12 = nullptr;   // Período
    ui::TSpeedButton* SpeedButton13 = nullptr;   // <=
    ui::TSpeedButton* SpeedButton14 = nullptr;   // <
    ui::TSpeedButton* SpeedButton15 = nullptr;   // >=
    ui::TSpeedButton* SpeedButton16 = nullptr;   // >
    ui::TLabel* Label3 = nullptr;            // "Campos disponíveis"
    ui::TListBox* ListFieldOrder = nullptr;
    ui::TLabel* Label4 = nullptr;            // "Classificar por"
    ui::TListBox* ListFieldOrderSelect = nullptr;
    ui::TButton* B_adiciona = nullptr;
    ui::TButton* B_Remove = nullptr;
    ui::TCheckBox* ckDesc = nullptr;
    db::Query* Query1 = nullptr;             // only tries the statement

    db::Query* MTable = nullptr;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString StrWhere;
    QString ResultCommand;
    int ParametersCount = 0;
    std::vector<TParametroFiltro> ParametersValues;

    // The caller first sets SQL_MAINTABLE, the text of MemoWhere, CONDICAO_EXTRA and the comma
    // text of ListFieldOrderSelect. Returns the new SQL text, or the query's unchanged text when
    // the user cancels. Oculto: no dialog, as if OK were pressed at once (a failing statement
    // then leaves Filtro with EAbort, after the message).
    QString Filtro(db::Query* MainTable, bool Oculto);

    // The text an operator button appends: field, operator and the typed value formatted for
    // the field's type; empty when nothing is to be appended.
    QString Expressao(const QString& titulo, const QString& operador);
    // 1 "Iniciado por", 2 "Contendo", 3 "Finalizado por".
    QString ExpressaoLike(int opcao);
    // The value as an SQL literal for the selected field: text quoted, date as TO_DATE, number
    // with a decimal point. A value that does not fit shows why and gives up with EAbort.
    QString FormataValorFiltro(const QString& valor);
    // Comma text of the ordering list to an ORDER BY list: "NOME desc" items become "NOME" desc.
    static QString MontaOrdenacao(const QString& commaText);

    // --- handlers ---
    void B_OKClick(QObject* sender) override;
    void B_CancelaClick(QObject* sender) override;
    virtual void B_adicionaClick(QObject* sender);
    virtual void B_RemoveClick(QObject* sender);
    virtual void ListFieldOrderDblClick(QObject* sender);
    virtual void ListFieldOrderSelectDblClick(QObject* sender);
    virtual void ListFieldWhereDblClick(QObject* sender);
    virtual void SpeedButton1Click(QObject* sender);
    virtual void SpeedButton2Click(QObject* sender);
    virtual void SpeedButton3Click(QObject* sender);
    virtual void SpeedButton4Click(QObject* sender);
    virtual void SpeedButton5Click(QObject* sender);
    virtual void SpeedButton6Click(QObject* sender);
    virtual void SpeedButton7Click(QObject* sender);
    virtual void SpeedButton8Click(QObject* sender);
    virtual void SpeedButton9Click(QObject* sender);
    virtual void SpeedButton10Click(QObject* sender);
    virtual void SpeedButton11Click(QObject* sender);
    virtual void SpeedButton12Click(QObject* sender);
    virtual void SpeedButton13Click(QObject* sender);
    virtual void SpeedButton14Click(QObject* sender);
    virtual void SpeedButton15Click(QObject* sender);
    virtual void SpeedButton16Click(QObject* sender);

private:
    QString selectedField() const;
    void append(const QString& text);
    [[noreturn]] void filterError(const QString& reason);
    void checkOrdering(const QStringList& items);
};

} // namespace quira
