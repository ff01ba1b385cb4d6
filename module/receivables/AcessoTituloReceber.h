#pragma once
// Which fields of a receivable title the record screen leaves open, by the row's state, its
// origin and the user's right ALTERAR_TITULO. One table, read by the screen and by its tests: a
// row per control (an edit and its lookup button), a column per case.
//
// Open: the edit writable and white, its button enabled. Closed: the edit read-only and grey
// (button face), its button disabled. Unchanged: the control keeps whatever an earlier showing or
// rule left. A control the table does not name is never touched.

#include <QList>
#include <QString>
#include <QVariant>

namespace quira::ui {
class TControl;
class TComponentOwner;
} // namespace quira::ui

namespace quira::receivables {

enum class ColunaAcesso { Novo, Travado, Previsao, SemDireito, ComDireito };

enum class EstadoAcesso {
    Aberto,
    Fechado,
    Inalterado,
    Configuracao,        // open unless UTILIZA_REPLICACAO_DADOS is 1, then closed
    EditAbertoSoBotao,   // the edit writable and white, the button unchanged (the bank when locked)
    Desabilitado,        // the edit disabled and grey, the button disabled (the currency when locked)
};

struct LinhaAcesso {
    QString campo;        // the row's field the controls are bound to
    QStringList edits;    // the edits (the dates are three)
    QString botao;        // the lookup button; empty for none
    EstadoAcesso estados[5];
};

// The table, in the screen's order.
const QList<LinhaAcesso>& TabelaAcesso();

// The column that applies: a row being inserted takes "new"; else origin F and M "locked", P
// "forecast", any other "right" when ALTERAR_TITULO is "1" and "no right" otherwise.
ColunaAcesso ColunaDoTitulo(bool inserindo, const QString& origem, const QVariant& alterarTitulo);

// What the notes of the locked column need to know of the title and its company.
struct NotasAcesso {
    bool replicacaoDados = false;       // UTILIZA_REPLICACAO_DADOS is 1
    bool semEspeciePadrao = false;      // the company's CODIGO_ESPECIE_COBRANCA is 0 or null
    bool faturadoExterno = false;       // origin F with DATA_INTEGRACAO and NUMERO_RECNO_DATAFLEX filled
};

// The state of a row in a column once the notes are applied.
EstadoAcesso EstadoDaLinha(const LinhaAcesso& linha, ColunaAcesso coluna, const NotasAcesso& notas);

// Sets the controls of every row by the column, finding them by name among the owner's components.
void AplicaAcesso(ui::TComponentOwner& tela, ColunaAcesso coluna, const NotasAcesso& notas);

// The three states of a control as the rules speak of them.
void Abre(ui::TControl* edit, ui::TControl* botao);
void Fecha(ui::TControl* edit, ui::TControl* botao);
bool SomenteLeitura(ui::TControl* edit);
void DefineSomenteLeitura(ui::TControl* edit, bool somenteLeitura);

} // namespace quira::receivables
