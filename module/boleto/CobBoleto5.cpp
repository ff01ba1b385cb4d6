#include "module/boleto/CobBoleto5.h"

#include "module/boleto/CobBoletoDesenho.h"
#include "module/boleto/CobLogos.h"
#include "platform/report/ReportErrors.h"

#include <array>

namespace quira::boleto {

using report::HAlign;
using report::LineStyle;

// ---------------------------------------------------------------------------------------------
// The page

TBoleto::TBoleto() : TBoleto(Layout::Geral) {}

// The page is complete when the constructor returns, so its controls can be looked up at once.
TBoleto::TBoleto(Layout layout) : layout_(layout)
{
    // The drawing object lives for this statement alone. Nothing that outlasts it, such as a band
    // handler, may keep a pointer to it.
    DesenhoBoleto(*this, layout).monta();
}

TBoleto::~TBoleto() = default;

// Rebuilds the name index by walking the controls of every band. It holds plain pointers to
// controls owned elsewhere and does not follow later changes: a control added, renamed or removed
// afterwards needs another call.
void TBoleto::indexa()
{
    // Clearing first makes a repeated call drop stale entries.
    indice_.clear();
    for (const auto& banda : bands())
        for (int i = 0; i < banda->controlCount(); ++i) {
            report::Control* c = banda->controlAt(i);
            // Unnamed controls cannot be looked up. If two controls shared a name, the later one
            // would replace the earlier in the index, so names have to be unique across the whole
            // page and not just within a band.
            if (!c->name().isEmpty())
                indice_.insert(c->name(), c);
        }
}

// Finds a control by its exact name, upper and lower case included. A missing name throws and does
// not yield null, so callers may use the result unchecked; they must know which names their layout
// has.
report::Control* TBoleto::C(const QString& nome) const
{
    // For an absent key value() gives a null pointer, which is what the next test relies on.
    report::Control* c = indice_.value(nome);
    if (!c)
        throw report::EReportError(QStringLiteral("The boleto page has no component %1").arg(nome));
    return c;
}

namespace {
// Narrows a control to the kind the caller expects and throws when it is another kind. It reads
// the control's name for the message, so it must get a non-null pointer; C guarantees that by
// throwing first.
template <class T>
T* como(report::Control* c)
{
    T* t = dynamic_cast<T*>(c);
    if (!t)
        throw report::EReportError(QStringLiteral("The boleto component %1 is of another kind").arg(c->name()));
    return t;
}
} // namespace

// The three typed lookups differ just in the kind they demand: asking L for a memo, for example,
// throws although the name exists.
report::Label* TBoleto::L(const QString& nome) const { return como<report::Label>(C(nome)); }
report::Memo* TBoleto::M(const QString& nome) const { return como<report::Memo>(C(nome)); }
report::ImageControl* TBoleto::I(const QString& nome) const { return como<report::ImageControl>(C(nome)); }

// Gives the band that carries a part. The band pointers are set in monta, so this is of use only
// after monta has created the bands, which is why all four are made before any drawing starts.
report::Band* TBoleto::Banda(Parte parte) const
{
    switch (parte) {
    case Entrega: return QRBandComprovanteEntrega;
    case Recibo: return QRSubDetail1;
    case Registro: return QRFichaRegistro;
    case Compensacao: return bandDetalhe;
    }
    // Reached only with a value outside the four parts.
    return nullptr;
}

// Puts the barcode image back in stretch mode just before the compensation slip prints, so the
// bars take up the control's box whatever mode was set meanwhile. A band without that image is
// left alone, and printBand is not touched, so this handler does not suppress the band.
void TBoleto::bandDetalheBeforePrint(report::Band& band, bool& printBand)
{
    (void)printBand;
    // The picture is drawn from what the control holds when the band is laid out; nothing is
    // cached before, so the fill's picture is the one printed.
    if (auto* barras = band.find<report::ImageControl>(QStringLiteral("imgCodigoBarras3")))
        barras->setMode(report::ImageMode::Stretch);
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers

report::Label* DesenhoBoleto::rotulo(report::Band* b, const QString& nome, const QString& texto, double x, double y,
                                     double w, double h, double pt, bool negrito, HAlign alinhamento)
{
    // Positions and sizes are in the band's own coordinates, in the pixel units that monta sets on
    // the page.
    report::Label* l = b->addLabel(nome, texto, x, y, w, h);
    l->setFont(report::FontSpec::arial(pt, negrito));
    l->setAlignment(alinhamento);
    // Fixed boxes on white that break their text on spaces, as the slip's labels always were.
    l->setTransparent(false);
    // The opaque white box covers whatever was drawn beneath it. That matters wherever boxes
    // overlap, and it is the reason monta raises the rules at the end.
    l->setColor(Qt::white);
    l->setWordWrap(true);
    return l;
}

report::Memo* DesenhoBoleto::memo(report::Band* b, const QString& nome, double x, double y, double w, double h,
                                  double pt, HAlign alinhamento)
{
    // Same look as rotulo, but for a control that takes several lines of text; there is no bold
    // choice here.
    report::Memo* m = b->addMemo(nome, x, y, w, h);
    m->setFont(report::FontSpec::arial(pt));
    m->setAlignment(alinhamento);
    m->setTransparent(false);
    m->setColor(Qt::white);
    m->setWordWrap(true);
    return m;
}

// Draws a rule from x1 to x2 at height y. The ends are absolute and the shape wants a width, so 1
// to 717 becomes x 1 with width 716.
void DesenhoBoleto::horizontal(report::Band* b, double y, double x1, double x2, LineStyle estilo)
{
    // The counter is shared with vertical and runs through all bands, so the generated names stay
    // unique in the page's index.
    report::Shape* s = b->addShape(QStringLiteral("QRShapeH%1").arg(++contador_), report::Shape::Kind::HorizontalLine, x1,
                                   y, x2 - x1, 0);
    s->pen().style = estilo;
}

// Counterpart of horizontal: y1 and y2 are absolute ends, turned into a height, and the width is
// zero.
void DesenhoBoleto::vertical(report::Band* b, double x, double y1, double y2)
{
    b->addShape(QStringLiteral("QRShapeV%1").arg(++contador_), report::Shape::Kind::VerticalLine, x, y1, 0, y2 - y1);
}

// The picture is scaled to the box unless the caller changes the mode afterwards, as logoUnico and
// logos do for some marks.
report::ImageControl* DesenhoBoleto::imagem(report::Band* b, const QString& nome, double x, double y, double w, double h)
{
    report::ImageControl* i = b->addImage(nome, x, y, w, h);
    i->setMode(report::ImageMode::Stretch);
    return i;
}

// ---------------------------------------------------------------------------------------------
// The banks' marks

namespace {

// One bank's control names, one for each part. The array is indexed with the Parte value, so its
// order must match that of the enumerators. A null name means the bank has no mark on that part.
struct NomesLogo {
    const char* codigo;
    const char* nomes[4];   // delivery receipt, payer's receipt, registration slip, compensation slip
};

// The names are lookup keys, so their uneven spelling counts: imgNomebancoFibra2 has a small b,
// and the last name of 399 ends in 03 because imgNomeBanco3 is the mark of the 104 layout. A bank
// needs a row here and its code in OrdemLogos to get a mark on the general page.
constexpr NomesLogo TabelaLogos[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
    {"707", {nullptr, "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"224", {nullptr, "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
};

// The drawing order of each part's marks; "" is the place of the part's bank-name label.
const std::array<QStringList, 4>& OrdemLogos()
{
    // One list per part, split once and kept. Codes before the bar are drawn before the bank-name
    // label and so lie under its white box; codes after it lie over the label. Bank 399, for
    // instance, comes before the label on the delivery receipt and after it on the other three
    // parts.
    static const std::array<QStringList, 4> ordem{
        QStringLiteral("604 643 756 748 399 | 356 341 033 246 212 653 329 457 094").split(u' '),
        QStringLiteral("604 224 643 707 756 748 | 399 356 341 033 246 212 653 329 457 094").split(u' '),
        QStringLiteral("604 643 756 748 | 399 356 341 033 246 212 653 329 707 224 457 094").split(u' '),
        QStringLiteral("212 604 224 643 707 756 748 | 399 356 341 033 246 653 329 457 094").split(u' '),
    };
    return ordem;
}

// Gives the control name of a bank's mark on a part, or null when the bank is not in the table or
// has no mark there. Banks 021 and 104 are not in the table; logos names their marks itself.
const char* nomeLogo(const QString& codigo, TBoleto::Parte parte)
{
    for (const NomesLogo& n : TabelaLogos)
        if (codigo == QLatin1String(n.codigo))
            return n.nomes[parte];
    return nullptr;
}

// The bank-name label of each part, its box and font.
struct RotuloNome {
    const char* nome;
    double x, y, w, h, pt;
};
// Indexed by part, like the names of the marks. The 104 layout takes the name and font size from
// here, but uses a box of its own on the payer's receipt and the compensation slip.
constexpr RotuloNome RotulosNome[4] = {
    {"txtNomeBancoEntrega", 3, 15, 137, 16, 9},
    {"txtNomeBanco", 5, 8, 128, 25, 10},
    {"txtNomeBanco2", 0, 1, 136, 30, 10},
    {"txtNomeBanco3", -1, 6, 136, 30, 10},
};

} // namespace

// Places one bank's mark on a part and records it under the bank's code.
void DesenhoBoleto::logoUnico(TBoleto::Parte parte, const QString& codigo, const QString& nome, double x, double y,
                              double w, double h)
{
    report::ImageControl* i = imagem(pagina.Banda(parte), nome, x, y, w, h);
    if (codigo == u"399") {
        // Bank 399 has a fixed picture size and its control adapts to the picture, so the box
        // passed in gives little more than the position.
        i->setPicture(LogoBanco(codigo, TamanhoLogo399));
        i->setAutoSize(true);
    } else {
        // The picture is requested at the size of the box, with fractions cut off.
        i->setPicture(LogoBanco(codigo, QSize(int(w), int(h))));
    }
    // Besides the name index, the page keeps each part's marks as pairs of bank code and control,
    // in drawing order, so they can be reached by bank. The last loop of logos reads this list.
    pagina.logos_[parte].emplace_back(codigo, i);
}

// Draws the bank marks and the bank-name label of one part. The box passed in serves the general
// and SemRegistro layouts; 021 and 104 have their own boxes for each part and ignore it.
void DesenhoBoleto::logos(TBoleto::Parte parte, double x, double y, double w, double h)
{
    report::Band* b = pagina.Banda(parte);
    const RotuloNome& r = RotulosNome[parte];
    auto rotuloNome = [&] {
        rotulo(b, QLatin1String(r.nome), QStringLiteral("NOME DO BANCO"), r.x, r.y, r.w, r.h, r.pt, true, HAlign::Center);
    };
    switch (layout) {
    case TBoleto::Layout::Banco021: {
        // Each row is x, y, width and height for one part, in the order of the Parte values.
        static constexpr double caixas[4][4] = {{2, 3, 136, 32}, {2, 2, 131, 32}, {1, 0, 132, 28}, {4, 5, 128, 26}};
        static const char* nomes[4] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2",
                                       "imgNomeBancoBanestes3"};
        const auto& c = caixas[parte];
        // This branch returns without drawing the name label, so on this layout a lookup of
        // txtNomeBanco or its variants throws.
        logoUnico(parte, QStringLiteral("021"), QLatin1String(nomes[parte]), c[0], c[1], c[2], c[3]);
        return;
    }
    case TBoleto::Layout::Banco104: {
        static constexpr double caixas[4][4] = {{3, 3, 136, 32}, {1, 2, 134, 32}, {1, -1, 132, 32}, {1, 2, 132, 32}};
        static const char* nomes[4] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
        const auto& c = caixas[parte];
        // The mark lies over the name label, which the fill empties when the mark shows.
        if (parte == TBoleto::Recibo || parte == TBoleto::Compensacao)
            rotulo(b, QLatin1String(r.nome), QStringLiteral("NOME DO BANCO"), 0, 10, 136, 19, r.pt, true, HAlign::Center);
        else
            rotuloNome();
        // Drawn after the label so that the mark ends up on top of it.
        logoUnico(parte, QStringLiteral("104"), QLatin1String(nomes[parte]), c[0], c[1], c[2], c[3]);
        return;
    }
    case TBoleto::Layout::SemRegistro:
    case TBoleto::Layout::Geral:
        break;
    }
    // The SemRegistro page carries marks for two banks, 399 and 356.
    const bool soDois = layout == TBoleto::Layout::SemRegistro;
    // The marks of all the listed banks are stacked in the same box, one control for each bank, so
    // showing several at once would print them over each other.
    for (const QString& codigo : OrdemLogos()[parte]) {
        // Tested before the two-bank filter; otherwise SemRegistro would skip the bar as an
        // unknown code and lose its name label.
        if (codigo == u"|") {
            rotuloNome();
            continue;
        }
        if (soDois && codigo != u"399" && codigo != u"356")
            continue;
        // A code listed for a part without a name in the table is passed over, so no nameless
        // control is created.
        if (const char* nome = nomeLogo(codigo, parte))
            logoUnico(parte, codigo, QLatin1String(nome), x, y, w, h);
    }
    // The Itaú marks, and the payer's receipt's Sicredi mark, are drawn at their own size.
    for (auto& [codigo, imagem] : pagina.logos_[parte])
        if (codigo == u"341" || (codigo == u"748" && parte == TBoleto::Recibo))
            imagem->setMode(report::ImageMode::Normal);
}

// ---------------------------------------------------------------------------------------------
// The page and its bands

void DesenhoBoleto::monta()
{
    pagina.setUnits(report::Units::Pixels);
    pagina.setPaperSize(report::PaperSize::A4);
    pagina.setOrientation(report::Orientation::Portrait);
    pagina.setMarginsMm(10, 5, 10, 0);
    pagina.setFont(report::FontSpec::arial(10));
    pagina.setPrintIfEmpty(true);

    const bool caixa = layout == TBoleto::Layout::Banco104;
    const bool semRegistro = layout == TBoleto::Layout::SemRegistro;
    // All four bands are created first, because entrega, ficha and logos reach them through the
    // page's pointers.
    pagina.QRBandComprovanteEntrega = pagina.addBand(report::BandType::Title, QStringLiteral("QRBandComprovanteEntrega"));
    pagina.QRBandComprovanteEntrega->setHeight(187);
    // Both sub-details belong to the report itself: they print once, whether the delivery receipt
    // prints or not.
    pagina.QRSubDetail1 = pagina.addSubDetail(QStringLiteral("QRSubDetail1"));
    // Each height leaves room for the dotted cut line that ficha draws near the foot of the
    // receipt: at 380 in 390 for the 104 layout, 383 in 388 for SemRegistro, and 343 in 367
    // otherwise. Moving that line means checking the height here.
    pagina.QRSubDetail1->setHeight(caixa ? 390 : semRegistro ? 388 : 367);
    pagina.QRFichaRegistro = pagina.addSubDetail(QStringLiteral("QRFichaRegistro"));
    pagina.QRFichaRegistro->setHeight(339);
    pagina.bandDetalhe = pagina.addBand(report::BandType::Summary, QStringLiteral("bandDetalhe"));
    pagina.bandDetalhe->setHeight(caixa ? 380 : 378);
    if (layout != TBoleto::Layout::SemRegistro) {
        // The handler captures the page's address and not this drawing object, which is gone by
        // the time the band prints.
        TBoleto* p = &pagina;
        pagina.bandDetalhe->beforePrint = [p](report::Band& b, bool& imprime) { p->bandDetalheBeforePrint(b, imprime); };
    }

    // Within a band, drawing order decides what covers what, so the sequence of calls inside these
    // functions matters.
    entrega();
    ficha(TBoleto::Recibo);
    ficha(TBoleto::Registro);
    ficha(TBoleto::Compensacao);
    // The rules lie over the white boxes of the labels, so that no box cuts a line.
    for (const auto& banda : pagina.bands()) {
        // The shapes are collected before any is raised, so that changing the stacking order
        // cannot disturb the walk by position.
        std::vector<report::Control*> regras;
        for (int i = 0; i < banda->controlCount(); ++i)
            if (dynamic_cast<report::Shape*>(banda->controlAt(i)))
                regras.push_back(banda->controlAt(i));
        for (report::Control* regra : regras)
            regra->bringToFront();
    }
    // Has to come last: the index knows only the controls that exist when it is built.
    pagina.indexa();
}

// Draws the delivery receipt. Its coordinates are used as written, without the row shifting that
// ficha does, and the SemRegistro layout changes just the wording of some captions.
void DesenhoBoleto::entrega()
{
    report::Band* b = pagina.QRBandComprovanteEntrega;
    const bool antigo = layout == TBoleto::Layout::SemRegistro;
    horizontal(b, 0, 0, 716);
    horizontal(b, 37, 0, 716);
    horizontal(b, 61, 0, 441);
    horizontal(b, 84, 0, 441);
    horizontal(b, 109, 0, 716);
    horizontal(b, 134, 0, 716);
    horizontal(b, 160, 1, 717);
    vertical(b, 0, 0, 160);
    vertical(b, 716, 0, 160);
    vertical(b, 300, 37, 110);
    vertical(b, 440, 38, 135);
    vertical(b, 85, 85, 110);
    vertical(b, 203, 85, 110);
    // These three dividers and the one at 440 split the signature row into the five boxes
    // captioned further down.
    for (double x : {143.0, 232.0, 529.0})
        vertical(b, x, 110, 135);
    vertical(b, 617, 134, 160);
    horizontal(b, 173, 0, 718, LineStyle::Dot);

    logos(TBoleto::Entrega, 3, 3, 132, 32);
    report::Label* codigo = rotulo(b, QStringLiteral("txtCodigoBancoEntrega"), QStringLiteral("000-0"), 141, 7, 84, 30, 16,
                                   true, HAlign::Center);
    // Just the side edges are framed; they separate the bank code from the mark on its left and
    // the title on its right.
    codigo->frame().left = codigo->frame().right = true;
    rotulo(b, QStringLiteral("lblComprovanteEntrega"), QStringLiteral("Comprovante de Entrega"), 226, 15, 481, 19, 11, false,
           HAlign::Right);

    // Draws a 6 pt caption and, unless valor is empty, an empty 7 pt value label named valor. Here
    // caixa is a helper, while in monta and ficha the same word is the flag for the 104 layout.
    auto caixa = [&](const QString& rotuloNome, const QString& texto, double x, double y, double w, const QString& valor,
                     double vx, double vy, double vw, double vh, HAlign a = HAlign::Left) {
        rotulo(b, rotuloNome, texto, x, y, w, 9, 6);
        if (!valor.isEmpty())
            rotulo(b, valor, QString(), vx, vy, vw, vh, 7, false, a);
    };
    caixa(QStringLiteral("lblNomeCedenteEntrega"), antigo ? QStringLiteral("Cedente") : QStringLiteral("Beneficiário"), 3, 38,
          290, QStringLiteral("txtNomeCedenteEntrega"), 3, 49, 294, 13);
    caixa(QStringLiteral("lblAgenciaCodigoCedenteEntrega"),
          antigo ? QStringLiteral("Agência/Código Cedente") : QStringLiteral("Agência/Código Beneficiário"), 303, 38, 135,
          QStringLiteral("txtAgenciaCodigoCedenteEntrega"), 304, 49, 135, 14);
    caixa(QStringLiteral("lblSacadoEntrega"), antigo ? QStringLiteral("Sacado") : QStringLiteral("Pagador"), 3, 62, 290,
          QStringLiteral("txtSacadoNomeEntrega"), 3, 71, 291, 15);
    caixa(QStringLiteral("lblNossoNumeroEntrega"), QStringLiteral("Nosso Número"), 303, 62, 135,
          QStringLiteral("txtNossoNumeroEntrega"), 304, 73, 137, 14);
    caixa(QStringLiteral("lblDataVencimentoEntrega"), QStringLiteral("Vencimento"), 3, 85, 80,
          QStringLiteral("txtDataVencimentoEntrega"), 3, 98, 80, 13);
    caixa(QStringLiteral("lblNumeroDocumentoEntrega"), QStringLiteral("N. do Documento"), 88, 85, 112,
          QStringLiteral("txtNumeroDocumentoEntrega"), 87, 98, 113, 13);
    caixa(QStringLiteral("lblEspecieMoedaEntrega"), QStringLiteral("Espécie Moeda"), 206, 85, 92,
          QStringLiteral("txtEspecieMoedaEntrega"), 206, 98, 63, 14, HAlign::Center);
    caixa(QStringLiteral("lblValorDocumentoEntrega"), QStringLiteral("Valor do Documento"), 303, 85, 135,
          QStringLiteral("txtValorDocumentoEntrega"), 304, 98, 134, 14);
    rotulo(b, QStringLiteral("lblMotivosEntrega"), QStringLiteral("Motivos de não entrega(para uso da empresa entregadora)"),
           443, 40, 271, 9, 6, false, HAlign::Center);
    // The reasons fill a grid of three by three, row by row. Index 5, "Falecido", goes to column 5
    // % 3 = 2 (x 616) and row 5 / 3 = 1 (y 79), under the name lblMotivoEntrega6.
    static const char* motivos[9] = {"(  ) Mudou-se",   "(  ) Ausente",        "(  ) Não existe n. indicado",
                                     "(  ) Recusado",   "(  ) Não Procurado",  "(  ) Falecido",
                                     "(  ) Desconhecido", "(  ) Endereço insuficiente", "(  ) Outros(anotar no verso)"};
    const double colunas[3] = {445, 521, 616};
    const double larguras[3] = {74, 93, 98};
    const double linhas[3] = {64, 79, 93};
    for (int i = 0; i < 9; ++i)
        rotulo(b, QStringLiteral("lblMotivoEntrega%1").arg(i + 1), QString::fromUtf8(motivos[i]), colunas[i % 3],
               linhas[i / 3], larguras[i % 3], 9, 6);
    // Starts and ends keep each caption between the dividers: the second runs from 146 to 230, a
    // width of 84, between the rules at 143 and 232. The texts go through fromUtf8, as the reasons
    // above do, since a Latin-1 reading would garble accented letters.
    static const char* recebi[5] = {"Recebi(emos) o bloqueto", "Data", "Assinatura", "Data", "Entregador"};
    const double inicios[5] = {3, 146, 235, 443, 532};
    const double fins[5] = {141, 230, 438, 527, 714};
    for (int i = 0; i < 5; ++i)
        rotulo(b, QStringLiteral("lblRecebimentoEntrega%1").arg(i + 1), QString::fromUtf8(recebi[i]), inicios[i], 110,
               fins[i] - inicios[i], 9, 6);
    caixa(QStringLiteral("lblLocalPagamentoEntrega"), QStringLiteral("Local de Pagamento"), 3, 135, 610,
          QStringLiteral("txtLocalPagamentoEntrega"), 3, 148, 613, 13);
    caixa(QStringLiteral("lblDataProcessamentoEntrega"), QStringLiteral("Data Processamento"), 620, 135, 94,
          QStringLiteral("txtDataProcessamentoEntrega"), 619, 148, 90, 15);
}

// Draws any of the three slips from one description. Positions are written for the compensation
// slip and moved to the other parts by y(); the flags handle what differs by layout or part.
void DesenhoBoleto::ficha(TBoleto::Parte parte)
{
    using L = TBoleto::Layout;
    report::Band* b = pagina.Banda(parte);
    const bool caixa = layout == L::Banco104;
    const bool antigo = layout == L::SemRegistro;
    const bool banestes = layout == L::Banco021;
    const bool recibo = parte == TBoleto::Recibo;
    const bool registro = parte == TBoleto::Registro;
    const bool compensacao = parte == TBoleto::Compensacao;
    // Names repeat on the three parts with this suffix: txtNossoNumero on the payer's receipt,
    // txtNossoNumero2 on the registration slip and txtNossoNumero3 on the compensation slip. The
    // few names that break the pattern are spelled out where they are drawn.
    const QString s = recibo ? QString() : registro ? QStringLiteral("2") : QStringLiteral("3");
    auto n = [&](const char* base) { return QLatin1String(base) + s; };

    // The rules of the compensation slip, and where this part has each of them.
    static constexpr std::array<double, 11> RC{36, 59, 84, 108, 132, 156, 180, 204, 228, 252, 309};
    // R keeps the same eleven rules in the same order as RC, because y() pairs them by index. A
    // rule added to one table needs its partner in the others.
    std::array<double, 11> R = RC;
    if (recibo)
        R = antigo ? std::array<double, 11>{35, 59, 113, 138, 162, 186, 210, 234, 258, 282, 340}
                   : std::array<double, 11>{35, 58, 83, 108, 132, 156, 180, 204, 228, 252, 309};
    else if (registro)
        R = antigo ? std::array<double, 11>{32, 55, 80, 104, 128, 152, 176, 200, 224, 248, 305}
                   : std::array<double, 11>{30, 55, 80, 104, 128, 153, 176, 200, 224, 248, 304};
    // A position of the compensation slip laid on this part's rules.
    auto y = [&](double yc) {
        // Finds the last rule at or above the position, counting a position one pixel above a rule
        // as already below it, then adds that rule's displacement. For 96 the rule is RC[2] = 84;
        // on the SemRegistro receipt R[2] is 113, so the result is 96 + 29 = 125. On the
        // compensation slip R equals RC and nothing moves.
        int i = 0;
        while (i + 1 < int(RC.size()) && RC[size_t(i) + 1] <= yc + 1)
            ++i;
        return yc + (R[size_t(i)] - RC[size_t(i)]);
    };

    // Header
    const double topoCabecalho = recibo ? 2 : registro ? 0 : 3;
    // The 021 and 104 layouts ignore this box and use their own.
    logos(parte, compensacao ? 2 : 1, topoCabecalho, 132, registro ? 30 : 32);
    const double topoCodigo = recibo ? 5 : registro ? 1 : 6;
    report::Label* codigo = rotulo(b, n("txtCodigoBanco"), QStringLiteral("000-0"), 136, topoCodigo, 84, 30, 18, true,
                                   HAlign::Center);
    codigo->frame().left = codigo->frame().right = true;
    // Sample text that shows the grouping of the typeable line; it stays in the label until
    // another caption is set.
    const QString linhaModelo = QStringLiteral("00000.0000 00000.000000 00000.000000 0 00000000000000");
    if (compensacao) {
        rotulo(b, QStringLiteral("txtLinhaDigitavel3"), linhaModelo, 225, 16, 481, 19, 12, false, HAlign::Center);
    } else if (registro) {
        rotulo(b, QStringLiteral("lblFichaCaixa"), QStringLiteral("Ficha de Registro"), 224, 13, 481, 19, 12, false,
               HAlign::Right);
    } else if (caixa) {
        rotulo(b, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Pagador"), 581, 1, 125, 19, 9, false,
               HAlign::Right);
        // The typeable line's name depends on where it stands: suffix 4 on the 104 receipt, 3 on
        // the compensation slip and none on the general receipt. The SemRegistro receipt and the
        // registration slips have no such label.
        rotulo(b, QStringLiteral("txtLinhaDigitavel4"), linhaModelo, 224, 16, 481, 19, 12, false, HAlign::Center);
    } else if (antigo) {
        // At 12 pt the header is a few pixels wider than its 285 px: the box starts 3 px to the left
        // (its right edge stays at 510), or "REGISTRADA" would break under the box and be lost.
        rotulo(b, QStringLiteral("lblCNR"), QStringLiteral("CNR - COBRANÇA NÃO REGISTRADA"), 222, 14, 288, 19, 12, false,
               HAlign::Right);
        // It overlaps the CNR caption's box: only its own text is drawn.
        rotulo(b, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Sacado"), 406, 14, 296, 19, 12, false,
               HAlign::Right)
            ->setTransparent(true);
    } else {
        rotulo(b, QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Pagador"), 225, 12, 481, 19, 11, false,
               HAlign::Right);
        rotulo(b, QStringLiteral("txtLinhaDigitavel"), linhaModelo, 224, 17, 481, 18, 11, false, HAlign::Right);
        rotulo(b, QStringLiteral("lblReciboPagador"), QStringLiteral("Recibo do Pagador"), 224, 0, 481, 19, 10, false,
               HAlign::Right);
    }

    // The grid
    for (size_t i = 0; i < R.size(); ++i) {
        // Rules 0 to 4, 9 and 10 cross the whole slip. Rules 5 to 8 start at 512 and divide just
        // the amounts column, which leaves the left side open for the instructions.
        if (i <= 3)
            horizontal(b, R[i], 0, 717);
        else if (i == 4 || i >= 9)
            horizontal(b, R[i], 0, 716);
        else
            horizontal(b, R[i], 512, 717);
    }
    // An extra rule without a place in the tables. It splits the tall space between R[1] = 59 and
    // R[2] = 113, below which the beneficiary's address is written.
    if (antigo && recibo)
        horizontal(b, 83, 0, 717);
    vertical(b, 0, R[0] + 1, R[10] + 1);
    vertical(b, 716, R[0] + 1, R[10] + 1);
    // The divider of the amounts column stops at R[9], so the payer's block below has no vertical
    // line through it.
    vertical(b, 512, R[0] + 1, R[9] + 1);
    // The first column of the document row is narrower on the 104 layout; fimData further down
    // repeats these two values and must change along with them.
    const double esquerdaLinha3 = caixa ? 110 : 125;
    vertical(b, esquerdaLinha3, R[2] + 1, R[4] + 1);
    vertical(b, 381, R[2] + 1, R[4] + 1);
    vertical(b, 229, R[2] + 1, R[4]);
    vertical(b, 309, R[2] + 1, R[3] + 1);
    // This divider makes the CIP box, which the 104 and SemRegistro layouts do not have.
    if (!caixa && !antigo)
        vertical(b, 96, R[3] + 1, R[4] + 2);
    vertical(b, caixa ? 168 : 180, R[3] + 1, R[4] + 2);
    if (antigo)
        vertical(b, 603, R[0] + 1, R[1]);

    // cap and val take compensation-slip positions and pass them through y(). Direct calls of
    // rotulo in this function take the part's real position, so the two kinds of coordinate must
    // not be mixed.
    auto cap = [&](const QString& nome, const QString& texto, double x, double yc, double w, double h = 9) {
        return rotulo(b, nome, texto, x, y(yc), w, h, 6);
    };
    // Returns the label so that a call can go on to set a starting caption, as the currency boxes
    // do with R$.
    auto val = [&](const QString& nome, double x, double yc, double w, double h, HAlign a = HAlign::Left, double pt = 8,
                   bool negrito = false) { return rotulo(b, nome, QString(), x, y(yc), w, h, pt, negrito, a); };

    // Row 1: local of payment and due date
    cap(n("lblLocalPagamento"),
        caixa ? QStringLiteral("Local de Pagamento")
              : QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"),
        2, 37, 505);
    val(n("txtLocalPagamento"), 8, 47, 502, 15);
    // On SemRegistro the due date shares its box with the instalment, divided at 603; elsewhere it
    // has the whole column and is right-aligned like the amounts.
    if (antigo) {
        cap(n("lblParcela"), QStringLiteral("Parcela"), 516, 37, 85);
        val(n("txtParcela"), 519, 47, 78, 16, HAlign::Center, 9, true);
        cap(n("lblDataVencimento"), QStringLiteral("Vencimento"), 608, 37, 100);
        val(n("txtDataVencimento"), 615, 47, 98, 16, HAlign::Center, 9, true);
    } else {
        cap(n("lblDataVencimento"), QStringLiteral("Vencimento"), 516, 37, 190);
        val(n("txtDataVencimento"), 510, 46, 179, 16, HAlign::Right, 9, true);
    }
    // Row 2: beneficiary
    if (antigo) {
        cap(n("lblNomeCedente"), QStringLiteral("Cedente"), 2, 61, 510, 11);
        val(n("txtNomeCedente"), 6, 72, 502, 15);
    } else {
        cap(n("lblNomeCedente"), QStringLiteral("Beneficiário"), 2, 65, 43, 11);
        val(n("txtNomeCedente"), 48, 63, 457, 15);
        // The address line is a small 5 pt strip under the name. SemRegistro has no control of
        // this name; its receipt uses the two address labels drawn below.
        val(n("txtEnderecoCedente"), 2, 76, 503, 8, HAlign::Left, 5);
    }
    cap(n("lblAgenciaCodigoCedente"),
        antigo ? QStringLiteral("Agência/Código Cedente")
               : recibo ? QStringLiteral("Agência/Código Beneficiario") : QStringLiteral("Agência/Código Beneficiário"),
        516, 61, 190);
    val(n("txtAgenciaCodigoCedente"), 510, 72, 179, 15, HAlign::Right);
    if (antigo && recibo) {
        // Real positions, not shifted ones: these lines lie between the extra rule at 83 and R[2]
        // at 113, a space the compensation slip does not have.
        rotulo(b, QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), QString(), 8, 86, 475, 15, 8);
        rotulo(b, QStringLiteral("txtCedenteCEPEstado"), QString(), 8, 100, 475, 15, 8);
        rotulo(b, QStringLiteral("lblParaUsoBanco"), QStringLiteral("Para Uso do Banco"), 516, 86, 190, 9, 6);
    }
    // Row 3: document
    const double fimData = caixa ? 110 : 125;
    cap(n("lblDataDocumento"), antigo ? QStringLiteral("Data de Emissão") : QStringLiteral("Data do Documento"), 2, 85,
        fimData - 5);
    val(n("txtDataDocumento"), caixa ? 2 : 8, 96, caixa ? 106 : 117, 15, HAlign::Center);
    // The width is worked out so that the caption ends at 229, the next divider, on both column
    // widths: 113 + 116 with 110, and 128 + 101 with 125.
    cap(n("lblNumeroDocumento"), QStringLiteral("Número do Documento"), fimData + 3, 85, 226 - fimData);
    val(n("txtNumeroDocumento"), caixa ? 113 : 128, 96, caixa ? 114 : 103, 15, HAlign::Center);
    cap(n("lblEspecieDocumento"), QStringLiteral("Espécie Doc."), 231, 85, 76);
    val(n("txtEspecieDocumento"), 230, 96, 79, 15, HAlign::Center);
    cap(n("lblAceite"), QStringLiteral("Aceite"), 311, 85, 68);
    val(n("txtAceite"), 310, 96, 71, 15, HAlign::Center);
    cap(n("lblDataProcessamento"), QStringLiteral("Data do Processamento"), 383, 85, 127);
    val(n("txtDataProcessamento"), 381, 96, 128, 15, HAlign::Center);
    cap(n("lblNossoNumero"), QStringLiteral("Nosso Número"), 516, 85, 190);
    val(n("txtNossoNumero"), 510, 96, 179, 15, HAlign::Right);
    // Row 4: bank use, portfolio, currency
    if (caixa) {
        cap(n("lblUsoBanco"), QStringLiteral("Uso do Banco"), 2, 109, 105);
        val(n("txtUsoBanco"), 2, 120, 106, 15, HAlign::Center);
        cap(n("lblCarteira"), QStringLiteral("Carteira"), 113, 109, 53);
        val(n("txtCarteira"), 112, 120, 55, 15, HAlign::Center);
        cap(n("lblEspecieMoeda"), QStringLiteral("Espécie Moeda"), 171, 109, 56);
        val(n("txtEspecieMoeda"), 170, 120, 58, 15, HAlign::Center)->setCaption(QStringLiteral("R$"));
    } else {
        cap(n("lblUsoBanco"), QStringLiteral("Uso do Banco"), 2, 109, antigo ? 120 : 92);
        val(n("txtUsoBanco"), antigo ? 8 : 2, 120, antigo ? 117 : 91, 15, HAlign::Center);
        if (!antigo) {
            // The CIP names do not follow the suffix pattern: lblCIP and txtCIP, lblCip2 and
            // txtCip2, QRLabel3 and txtCIP3. Lookups must use them letter for letter.
            cap(compensacao ? QStringLiteral("QRLabel3") : registro ? QStringLiteral("lblCip2") : QStringLiteral("lblCIP"),
                QStringLiteral("CIP"), 98, 109, 26);
            val(compensacao ? QStringLiteral("txtCIP3") : registro ? QStringLiteral("txtCip2") : QStringLiteral("txtCIP"), 99,
                120, 25, 15, HAlign::Center);
        }
        cap(n("lblCarteira"), QStringLiteral("Carteira"), 127, 109, 52);
        val(n("txtCarteira"), 128, 120, 53, 15, HAlign::Center);
        cap(n("lblEspecieMoeda"), QStringLiteral("Espécie"), 182, 109, 46);
        val(n("txtEspecieMoeda"), 179, 120, 52, 15, HAlign::Center)->setCaption(QStringLiteral("R$"));
    }
    cap(n("lblQuantidadeMoeda"), caixa ? QStringLiteral("Quantidade Moeda ") : QStringLiteral("Quantidade"), 231, 109, 148);
    val(n("txtQuantidadeMoeda"), 230, 120, 153, 15, HAlign::Center);
    cap(n("lblValorMoeda"), caixa ? QStringLiteral("xValor") : QStringLiteral("Valor"), 383, 109, 127);
    val(n("txtValorMoeda"), 381, 120, 128, 15, HAlign::Center);
    cap(n("lblValorDocumento"), QStringLiteral("(=) Valor do Documento"), 516, 109, 190);
    val(n("txtValorDocumento"), 510, 119, 179, 16, HAlign::Right, 9, true);
    // Instructions and the right column
    cap(n("lblInstrucoes"),
        QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"),
        2, 134, 505);
    // On the 021 layout the memo is shorter to make room for the ASBACE line. On the payer's
    // receipt that label runs from 240 to 252, exactly down to the rule R[9] that opens the
    // payer's block.
    const double alturaMemo = banestes ? (compensacao ? 95 : 96) : 105;
    report::Memo* instrucoes =
        memo(b, n("txtInstrucoes"), 8, y(145), caixa ? 500 : 502, alturaMemo, caixa ? 6 : 7,
             caixa || registro ? HAlign::Left : HAlign::Justify);
    // Nine numbered sample lines, which stay until other lines are set.
    QStringList modelo;
    for (int i = 1; i <= 9; ++i)
        modelo << QStringLiteral("Linha %1").arg(i);
    instrucoes->setLines(modelo);
    if (banestes) {
        const double topo = recibo ? 240 : registro ? 236 : 239;
        // Numbered 1, 2 and 3, so unlike most names the one on the payer's receipt has a digit
        // too.
        rotulo(b, QStringLiteral("txtChaveASBACE%1").arg(recibo ? 1 : registro ? 2 : 3), QStringLiteral("CHAVE ASBACE"), 5,
               topo, 504, 12, 6, true);
    }
    cap(n("lblValorDescontoAbatimento"), caixa ? QStringLiteral("(-) Desconto") : QStringLiteral("(-) Desconto/Abatimento"),
        516, 133, 190);
    val(n("txtValorDescontoAbatimento"), 510, 144, 179, 15, HAlign::Right);
    cap(n("lblOutrasDeducoes"),
        caixa ? QStringLiteral("(-) Outras Deduções/Abatimentos") : QStringLiteral("(-) Outras Deduções"), 516, 157, 190);
    // The second amount of each pair is named after the first with a B before the suffix: this is
    // the value for other deductions, and txtValorMoraMultaB the one for other additions.
    val(n("txtValorDescontoAbatimentoB"), 510, 168, 179, 15, HAlign::Right);
    // The caption alone has a different name on the payer's receipt, lblValorMoraMulta; its value
    // label follows the usual pattern.
    cap(recibo ? QStringLiteral("lblValorMoraMulta") : n("lblMoraMulta"),
        caixa ? QStringLiteral("(+) Mora/Multa/Juros") : QStringLiteral("(+) Mora/Multa"), 516, 181, 190);
    val(n("txtValorMoraMulta"), 510, 191, 179, 15, HAlign::Right);
    cap(n("lblOutrosAcrescimos"), QStringLiteral("(+) Outros Acréscimos"), 516, 205, 190);
    val(n("txtValorMoraMultaB"), 510, 216, 179, 15, HAlign::Right);
    cap(n("lblValorCobrado"), QStringLiteral("(=) Valor Cobrado"), 516, 229, 190);
    val(n("txtValorCobrado"), 510, 240, 179, 15, HAlign::Right);
    // Payer
    // The caption reaches the payer's name at 32, so that "Pagador" is not broken by its box.
    cap(n("lblSacado"), antigo ? QStringLiteral("Sacado") : QStringLiteral("Pagador"), 1, 258, 31);
    val(n("txtSacadoNome"), 32, 256, 475, 15)->setCaption(antigo ? QStringLiteral("NOME DO SACADO") : QString());
    val(n("txtSacadoRuaNumeroComplemento"), 32, 270, 475, 15);
    val(n("txtSacadoCEPBairroCidadeEstado"), 32, 284, 475, 16);
    cap(n("lblSacadoCPFCGC"), antigo ? QStringLiteral("CPF/CNPJ do Sacado") : QStringLiteral("CPF/CNPJ do Pagador"), 516,
        253, 190);
    val(n("txtSacadoCPFCGC"), 528, 264, 181, 25);
    cap(n("lblCodigoBaixa"), QStringLiteral("Código de Baixa"), 516, 282, 190);
    val(n("txtCodigoBaixa"), 528, 294, 181, 16);
    // The registration slip has no guarantor line, so txtSacadoAvalistaNome2 and
    // txtSacadoAvalistaCPFCGC2 do not exist and looking them up throws.
    if (!registro) {
        cap(n("lblSacadoAvalista"), QStringLiteral("Sacador / Avalista "), 2, 298, 66, 11);
        val(n("txtSacadoAvalistaNome"), 70, 298, 306, 11, HAlign::Left, 6, true);
        val(n("txtSacadoAvalistaCPFCGC"), 381, 298, 121, 11, HAlign::Left, 6, true);
    }

    // Below the last rule
    if (recibo) {
        // Real positions again, just under the last rule, which is at 340 on the SemRegistro
        // receipt and at 309 on the others. The three cheque lines follow 9 px apart, for example
        // at 310, 319 and 328.
        const double topo = antigo ? 340 : 310;
        rotulo(b, QStringLiteral("lblCheque1"),
               QStringLiteral("Recebimento através do cheque núm.                             do banco"), 8, topo, 400, 9, 6);
        rotulo(b, QStringLiteral("lblCheque2"), QStringLiteral("Esta quitação só terá validade após o pagamento do cheque pelo"),
               8, topo + 9, 400, 9, 6);
        rotulo(b, QStringLiteral("lblCheque3"), antigo ? QStringLiteral("banco sacado.") : QStringLiteral("banco pagador."), 8,
               topo + 18, 400, 9, 6);
        rotulo(b, QStringLiteral("lblAutenticacaoMecanica"), QStringLiteral("Autenticação mecânica"), 516, antigo ? 341 : 311,
               190, 9, 6);
        if (caixa) {
            // Left without text here. It covers 343 to 379, which is why the cut line of this
            // layout sits lower, at 380, in a taller band.
            memo(b, QStringLiteral("QRMemoSAC"), 43, 343, 633, 36, 7, HAlign::Center);
        }
        horizontal(b, caixa ? 380 : antigo ? 383 : 343, 0, 718, LineStyle::Dot);
    } else if (registro) {
        rotulo(b, QStringLiteral("lblAutenticacaoMecanica2"), QStringLiteral("Autenticação mecânica"), 516, 307, 190, 9, 6);
        horizontal(b, 333, 0, 718, LineStyle::Dot);
    } else {
        rotulo(b, QStringLiteral("lblAutenticacaoMecanica3"), QStringLiteral("Autenticação mecânica - Ficha de Compensação"),
               516, 311, 200, 9, 6);
        // Both branches use the same name, since bandDetalheBeforePrint looks the image up by it;
        // only the box differs. The image has no picture yet, and it must end inside the band: 316
        // + 50 = 366 of 380 on the 104 layout, 365 of 378 otherwise.
        if (caixa)
            imagem(b, QStringLiteral("imgCodigoBarras3"), 21, 316, 413, 50);
        else
            imagem(b, QStringLiteral("imgCodigoBarras3"), 0, 316, antigo ? 389 : 415, 49);
    }
}

} // namespace quira::boleto
