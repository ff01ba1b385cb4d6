#pragma once
// The report of the divergences the last configuration-seal check of the session found: per
// changed setting its caption, the sealed value and the current one, under the company, bank,
// agency, account and collection species they belong to. The form itself is never shown.

#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Forms.h"

namespace quira {

class TF_Rel_DivergenciaHomologacao : public ui::TForm {
public:
    explicit TF_Rel_DivergenciaHomologacao(QObject* owner);
    ~TF_Rel_DivergenciaHomologacao() override;

    db::Query* Q_DivergenciaHomologacaoBoleto = nullptr;
    report::DatasetSource ppBDEP_DivergenciaHomologacao;
    report::Report ppR_DivergenciaHomologacao;
    report::Label* ppLblTitulo = nullptr;
    report::Label* ppLblUsuario = nullptr;
    report::Label* ppLblEmissao = nullptr;
    report::ImageControl* ppImgLogotipo = nullptr;

    // Previews the report modally; the query is closed afterwards, also after an error.
    void Pr_ImprimeDivergenciaHomologacao();
    void ppR_DivergenciaHomologacaoBeforePrint(report::Report& report);

private:
    void montaRelatorio();
    bool logotipoCarregado_ = false;
};

extern TF_Rel_DivergenciaHomologacao* F_Rel_DivergenciaHomologacao;

} // namespace quira
