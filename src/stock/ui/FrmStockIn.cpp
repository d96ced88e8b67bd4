/*
 * Lets the user enter or modify a voucher of one of three incoming kinds, picked with option
 * buttons over the form that VentanaComprobante builds. The checked button is the only record of
 * the kind: tipo() reads it, and the base class asks tipo() when it shows, checks or saves the
 * number. Switching a button on runs Opt_Click(), which refreshes the caption and mask and
 * proposes a number unless m_cargando says a voucher is being loaded.
 */
#include "stock/ui/FrmStockIn.h"

#include "stock/NumerosStock.h"

#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace vf::stock::ui {

FrmStockIn::FrmStockIn(db::Connection& c, QWidget* parent)
    : VentanaComprobante(c, QStringLiteral("FrmStockIn"), QStringLiteral("Descripcion de operacion de Ingreso"), parent)
{
    setWindowTitle(QStringLiteral("Ingreso de Stock"));
    auto* opciones = new QGroupBox(this);
    opciones->setObjectName(QStringLiteral("FrTipo"));
    auto* h = new QHBoxLayout(opciones);
    auto* grupo = new QButtonGroup(this);
    // The tuples hold the addresses of the member pointers, so the loop can fill them.
    for (auto [b, name, caption] : { std::tuple { &OptCompra, "OptCompra", "Compra" },
             std::tuple { &OptProd, "OptProd", "Produccion" }, std::tuple { &OptRec, "OptRec", "Recuento" } }) {
        *b = new QRadioButton(QString::fromLatin1(caption), opciones);
        (*b)->setObjectName(QString::fromLatin1(name));
        grupo->addButton(*b);
        h->addWidget(*b);
        QRadioButton* boton = *b;
        // toggled comes from the button going off as well as from the one going on; the test
        // leaves one run per change.
        connect(boton, &QRadioButton::toggled, this, [this, boton](bool on) {
            if (on)
                Opt_Click(boton);
        });
    }
    h->addStretch(1);
    construir(opciones);
    cargarVacio();
    // Left to the end because it fires Opt_Click(), which needs all three buttons in place for
    // tipo().
    OptCompra->setChecked(true);
}

FrmStockIn::~FrmStockIn() = default;

void FrmStockIn::elegirOpcion(const QString& opcion)
{
    for (QRadioButton* b : { OptCompra, OptProd, OptRec })
        if (b->objectName() == opcion) {
            // Switching an option on runs its handler, even when it was on already.
            if (b->isChecked())
                Opt_Click(b);
            else
                b->setChecked(true);
        }
}

// Purchase is the fallback when neither of the other two is on.
TipoComprobante FrmStockIn::tipo() const
{
    if (OptProd->isChecked())
        return TipoComprobante::Produccion;
    if (OptRec->isChecked())
        return TipoComprobante::Recuento;
    return TipoComprobante::Compra;
}

void FrmStockIn::Opt_Click(QRadioButton*)
{
    mostrarNumero(!m_cargando);
}

// Shows the kind of a loaded voucher without proposing a number over its own. A button already on
// emits no toggled, so the refresh is then called directly. Kinds other than production and
// purchase go to OptRec.
void FrmStockIn::mostrarTipo(TipoComprobante t)
{
    m_cargando = true;
    QRadioButton* b = t == TipoComprobante::Produccion ? OptProd : (t == TipoComprobante::Compra ? OptCompra : OptRec);
    if (b->isChecked())
        mostrarNumero(false);
    else
        b->setChecked(true);
    m_cargando = false;
}

// Asks before a new voucher is saved. A repeated number is explained first and its own question
// replaces the usual one; if the check itself fails, the error is reported and the usual question
// follows.
bool FrmStockIn::confirmarAlta(const Comprobante& v)
{
    try {
        if (const auto e = Comprobar_Numeros_Stock(m_conn, v.numero, v.tipo)) {
            msgBox(e->texto, MsgIcon::Exclamation, MsgButtons::Ok, e->titulo);
            return askYesNo(QStringLiteral("recuerde que si continua duplicar este numero, ¿Desea guardar los datos de "
                                           "todo modos?"),
                QStringLiteral("Grabar"), MsgIcon::Exclamation);
        }
    } catch (const std::exception& e) {
        errors::reportModule(e, QStringLiteral("Comprobar_Numeros_Stock"), QStringLiteral("Module1"));
    }
    return askYesNo(QStringLiteral("¿Desea guardar los datos?"), QStringLiteral("Grabar"));
}

} // namespace vf::stock::ui
