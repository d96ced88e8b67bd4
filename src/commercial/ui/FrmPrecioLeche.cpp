/*
 * Edits the milk price of a day and stores it. The price that counts is the number in
 * m_precioActual: the box text is turned into it when the field is left, and the save writes that
 * number with the date in DT. m_editado says the text is newer than the number, so the save reads
 * the text first and stops if it cannot be read. Opening fills the list with the stored prices and
 * starts from the latest one.
 */
#include "commercial/ui/FrmPrecioLeche.h"

#include "commercial/PrecioLeche.h"

#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::commercial::ui {

namespace {

const QString kWindow = QStringLiteral("FrmPrecioLeche");
const QString kCaption = QStringLiteral("Precio Leche");

} // namespace

FrmPrecioLeche::FrmPrecioLeche(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(kCaption);
    buildUi();
    Precio_Leche();
    DT->setDate(today());
    vf::ui::tabOrderFromLayout(this);
    // The price box shows its number formatted once left: the price counts, not its text.
    auto* guard = new vf::ui::UnsavedChangesGuard(this);
    guard->ignore({ txtpre });
    // cargado is a copy taken here, so Precio_Leche has to run before this line. Loaded 120 and
    // left at 125 counts as a change; typed back to 120 and left, it no longer does.
    guard->addCheck([this, cargado = m_precioActual] { return m_editado || m_precioActual != cargado; });
    vf::ui::placeWindow(this);
}

FrmPrecioLeche::~FrmPrecioLeche() = default;

void FrmPrecioLeche::buildUi()
{
    auto* top = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    DT = vf::ui::dateEdit(QStringLiteral("DT"), this);
    txtpre = new QComboBox(this);
    txtpre->setObjectName(QStringLiteral("txtpre"));
    txtpre->setEditable(true);
    txtpre->setInsertPolicy(QComboBox::NoInsert);
    txtpre->setMinimumWidth(200);
    txtpre->lineEdit()->setAlignment(Qt::AlignRight);
    campos->addWidget(new QLabel(QStringLiteral("Dia:"), this), 0, 0);
    campos->addWidget(DT, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Precio:"), this), 1, 0);
    campos->addWidget(txtpre, 1, 1);
    top->addLayout(campos);
    top->addLayout(vf::ui::grabarCancelar(this, cmdgrabar, cmdcancelar));

    // A result of 0 refuses the key and brings up the message; another result goes back to the
    // filter as the key to use.
    vf::ui::installKeyFilter(txtpre->lineEdit(), [](int ch) {
        const int kept = Tecla_Precio_Leche(ch);
        if (!kept)
            vf::ui::showSoloNumeros();
        return kept;
    });
    connect(txtpre, qOverload<int>(&QComboBox::activated), this, &FrmPrecioLeche::txtpre_Click);
    // textEdited fires for the user's typing and not for setEditText, so loading and formatting
    // leave m_editado alone.
    connect(txtpre->lineEdit(), &QLineEdit::textEdited, this, [this] { m_editado = true; });
    connect(txtpre->lineEdit(), &QLineEdit::editingFinished, this, &FrmPrecioLeche::txtpre_LostFocus);
    connect(cmdgrabar, &QPushButton::clicked, this, &FrmPrecioLeche::cmdgrabar_Click);
    connect(cmdcancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmPrecioLeche::Precio_Leche()
{
    txtpre->clear();
    try {
        for (const PrecioLecheDia& p : Listar_Precios_Leche(m_conn))
            txtpre->addItem(Entrada_Precio_Leche(p));
        // Filling an empty combo selects its first entry; this undoes it before the latest price
        // is shown.
        txtpre->setCurrentIndex(-1);
        if (const std::optional<double> ultimo = Ultimo_Precio_Leche(m_conn)) {
            m_precioActual = *ultimo;
            txtpre->setEditText(fmt::CStr(*ultimo));
        } else {
            txtpre->setEditText(QString());
        }
    } catch (const std::exception& e) {
        const errors::ErrorInfo i = errors::infoOf(e);
        critical(i.description, QStringLiteral(" Error ") + kWindow);
    }
}

void FrmPrecioLeche::txtpre_Click(int index)
{
    if (index < 0)
        return;
    // Picking an entry puts its whole text in the box; it is cut down to the price, and the flag
    // is set by hand because setEditText sends no textEdited.
    txtpre->setEditText(Precio_De_Entrada(txtpre->itemText(index)));
    m_editado = true;
}

void FrmPrecioLeche::txtpre_LostFocus()
{
    const QString texto = txtpre->currentText();
    const std::optional<double> precio = Leer_Precio_Leche(texto);
    // On unreadable text the old number stays and m_editado remains true, which is how
    // cmdgrabar_Click knows it must stop.
    if (!precio) {
        warn(QStringLiteral("El precio ingresado no es un numero: ") + texto, kCaption);
        return;
    }
    m_precioActual = *precio;
    m_editado = false;
    txtpre->setEditText(fmt::Format(m_precioActual, kFormatoPrecioLeche));
}

void FrmPrecioLeche::cmdgrabar_Click()
{
    if (m_editado) {
        txtpre_LostFocus();
        if (m_editado)
            return;
    }
    try {
        Guardar_Precio_Leche(m_conn, m_precioActual, DT->date());
    } catch (const std::exception& e) {
        errors::report(e, QStringLiteral("cmdgrabar_Click"), kWindow);
        return;
    }
    inform(QStringLiteral("El Precio se Modificó Correctamente"), kCaption);
    accept();
}

} // namespace vf::commercial::ui
