#include "erp/BoletoDemo.h"

#include "erp/BoletoDemoTitle.h"
#include "erp/ModuleEntries.h"
#include "module/boleto/CobSaida.h"
#include "platform/base/Errors.h"
#include "platform/ui/Forms.h"


namespace quira::erp {

namespace {

// A batch command opens no window: the preview is reported instead of waiting for nobody.
class PrintedPreview {
public:
    explicit PrintedPreview(QTextStream& out)
        : previous_(boleto::SetSaidaBoleto({[&out](boleto::TBoleto& page) {
                                                out << "preview: " << page.prepare().pageCount()
                                                    << " page(s), not shown (batch commands open no window)" << Qt::endl;
                                            },
                                            {},
                                            {}}))
    {
    }
    ~PrintedPreview() { boleto::SetSaidaBoleto(previous_); }
    PrintedPreview(const PrintedPreview&) = delete;
    PrintedPreview& operator=(const PrintedPreview&) = delete;

private:
    boleto::SaidaBoleto previous_;
};

} // namespace

int runBoletoDemo(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    if (arguments.isEmpty() || arguments.size() > 2
        || (arguments.size() == 2 && arguments.at(1) != u"I" && arguments.at(1) != u"V")) {
        out << "boleto needs a title description file and, optionally, I (print) or V (preview)" << Qt::endl;
        return 2;
    }
    try {
        boleto::TCobTitulo title;
        readDemoTitle(session.fileBesideDatabase(arguments.at(0)), title);
        const PrintedPreview preview(out);
        QStringList instructions;
        const QString path = boleto::GerarPDF(title, arguments.value(1), QStringLiteral("A"), instructions);
        out << path << Qt::endl;
        return 0;
    } catch (const Exception& error) {
        out << "boleto: " << error.message() << Qt::endl;
        return 2;
    }
}

void openBoletoDemo(HostSession&, const ModuleEntry&, QWidget* parent)
{
    try {
        boleto::TCobTitulo title;
        readDemoTitle(QStringLiteral(":/quira/database/demo/boleto/341.txt"), title);
        boleto::Visualizar(title);
    } catch (...) {
        ui::Application().HandleException(parent);
    }
}

} // namespace quira::erp
