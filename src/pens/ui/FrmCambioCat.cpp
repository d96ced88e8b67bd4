/*
 * Shows batch lines in a tree grouped by pen and lets the user choose a new category for each
 * line. Cargar reads the categories and the lines, and stores in every line item its index into
 * m_rows; Report_ValueChanged uses that index to copy a choice into the row, and grabar saves
 * m_rows rather than the cells. m_filling marks the changes made by the code itself, because
 * itemChanged fires for those too. After a successful save the tree is built again from the
 * database.
 */
#include "pens/ui/FrmCambioCat.h"

#include "pens/RodeoData.h"

#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/ChoiceListDelegate.h"
#include "core/ui/DialogButton.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/UnsavedChangesGuard.h"

#include <algorithm>

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vf::pens::ui {

using vf::ui::grabarCancelar;

namespace {

const QString kWindow = QStringLiteral("FrmCambioCat");
constexpr int kRowRole = Qt::UserRole + 1; // index into the rows, -1 on a group

} // namespace

// Only "Nueva Categoria " is edited, through a drop-down of the category names.
class CategoryDelegate : public vf::ui::ChoiceListDelegate {
public:
    using vf::ui::ChoiceListDelegate::ChoiceListDelegate;

protected:
    bool editable(const QModelIndex& index) const override
    {
        // The column test is needed as well as the role test. The role is stored on ColNueva
        // alone, so in another column it is empty, toInt() gives 0 and the second test would pass.
        // Pen captions hold -1 and are refused by it.
        return index.column() == FrmCambioCat::ColNueva && index.data(kRowRole).toInt() >= 0;
    }
};

FrmCambioCat::FrmCambioCat(db::Connection& c, QWidget* parent)
    : QDialog(parent)
    , m_conn(c)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Recategorizacion por Tropa"));
    auto* lay = new QVBoxLayout(this);
    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("Report"));
    m_grid->setColumnCount(ColCount);
    m_grid->setHeaderLabels({ QStringLiteral("ID_hac"), QStringLiteral("ID_det"), QStringLiteral("Tropa"),
        QStringLiteral("Sexo"), QStringLiteral("Raza"), QStringLiteral("Cabezas"), QStringLiteral("Hotelero"),
        QStringLiteral("Categoria Actual"), QStringLiteral("Nueva Categoria "), QStringLiteral("id cat ant"),
        QStringLiteral("id cat new"), QStringLiteral("Historial"), QStringLiteral("Corral") });
    m_grid->headerItem()->setTextAlignment(ColCabezas, Qt::AlignRight | Qt::AlignVCenter);
    // Hidden columns still hold data that the code reads back: ColIdDet finds a line in itemOf and
    // names the record in Historial, and ColCorral orders the groups.
    for (int col : { int(ColIdHac), int(ColIdDet), int(ColIdAnt), int(ColIdNew), int(ColCorral) })
        m_grid->setColumnHidden(col, true);
    // The shown columns share the grid's width, so "Nueva Categoria " and "Historial" stay in view.
    for (int col = ColTropa; col <= ColHistorial; ++col)
        m_grid->header()->setSectionResizeMode(col, QHeaderView::Stretch);
    m_grid->header()->setStretchLastSection(false);
    m_grid->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_delegate = new CategoryDelegate(m_grid);
    m_grid->setItemDelegate(m_delegate);
    lay->addWidget(m_grid);
    connect(m_grid, &QTreeWidget::itemChanged, this, &FrmCambioCat::Report_ValueChanged);
    connect(m_grid, &QTreeWidget::itemClicked, this, &FrmCambioCat::Historial);

    QPushButton* grabarBtn = nullptr;
    QPushButton* cancelar = nullptr;
    lay->addLayout(grabarCancelar(this, grabarBtn, cancelar));
    connect(grabarBtn, &QPushButton::clicked, this, &FrmCambioCat::grabar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
    // The signals are already connected at this point, so the first load relies on m_filling just
    // as later ones do.
    Cargar();
    vf::ui::tabOrderFromLayout(this);
    new vf::ui::UnsavedChangesGuard(this);
    vf::ui::placeWindow(this);
}

QTreeWidgetItem* FrmCambioCat::itemOf(qint64 idDet) const
{
    // Searches the lines below each pen caption, comparing the key as text because that is how the
    // cell stores it. The result is null when no line has the key.
    for (int g = 0; g < m_grid->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_grid->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(ColIdDet) == QString::number(idDet))
                return group->child(i);
    }
    return nullptr;
}

void FrmCambioCat::Cargar()
{
    // From here on each way out must set the flag back to false, or later choices in the grid
    // would be ignored.
    m_filling = true;
    m_grid->clear();
    m_rows.clear();
    try {
        ComboList categorias = Cargar_Categorias(m_conn);
        categorias.emptyText = QStringLiteral("No Existen categorias");
        m_delegate->setChoices(categorias);
        m_rows = cargarCambioCategoria(m_conn);
    } catch (const std::exception& e) {
        m_filling = false;
        errors::report(e, QStringLiteral("Cargar_DATOS"), kWindow);
        return;
    }
    QHash<QString, QTreeWidgetItem*> groups;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const CambioCatRow& r = m_rows[size_t(i)];
        // operator[] adds a null pointer for a pen not met before, and the reference lets the new
        // caption be stored in that same slot. The reference is taken afresh in each round, since
        // a later insertion may move the hash's contents.
        QTreeWidgetItem*& group = groups[r.corral];
        if (!group) {
            group = new QTreeWidgetItem(m_grid);
            group->setText(ColTropa, r.corral);
            group->setText(ColCorral, r.corral);
            group->setData(ColNueva, kRowRole, -1);
            QFont f = group->font(ColTropa);
            f.setBold(true);
            group->setFont(ColTropa, f);
            group->setFirstColumnSpanned(false);
            group->setExpanded(true);
        }
        auto* it = new QTreeWidgetItem(group);
        it->setText(ColIdHac, r.idHac);
        it->setText(ColIdDet, QString::number(r.idDet));
        it->setText(ColTropa, r.tropa);
        it->setText(ColSexo, r.sexo);
        it->setText(ColRaza, r.raza);
        it->setText(ColCabezas, fmt::Format(QVariant(r.cabezas), QStringLiteral("#,##0")));
        it->setTextAlignment(ColCabezas, Qt::AlignRight | Qt::AlignVCenter);
        it->setText(ColHotelero, r.hotelero);
        it->setText(ColActual, r.categoriaActual);
        // "Seleccione" and the id 0 show that nothing has been chosen for the line yet.
        it->setText(ColNueva, QStringLiteral("Seleccione"));
        it->setText(ColIdAnt, QString::number(r.idCatAnt));
        it->setText(ColIdNew, QStringLiteral("0"));
        it->setText(ColHistorial, QStringLiteral("Historial"));
        it->setText(ColCorral, r.corral);
        // The index stays valid through the sorting below, because only the captions change places
        // while m_rows and the lines under each caption keep their order.
        it->setData(ColNueva, kRowRole, i);
        // Qt sets this flag for the whole item, not for one cell; CategoryDelegate::editable
        // narrows it to the new category.
        it->setFlags(it->flags() | Qt::ItemIsEditable);
    }
    // One group per pen, in pen order.
    QList<QTreeWidgetItem*> ordered;
    // takeTopLevelItem passes ownership of each caption, with its lines, to this list until
    // addTopLevelItems gives it back. Index 0 is right in every round, as the rest move up.
    while (m_grid->topLevelItemCount() > 0)
        ordered << m_grid->takeTopLevelItem(0);
    // Pen names are compared as text, character by character, so "10" comes before "2".
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return a->text(ColCorral) < b->text(ColCorral); });
    m_grid->addTopLevelItems(ordered);
    // Taking the captions out of the tree loses their expanded state, so it is set again here.
    m_grid->expandAll();
    m_filling = false;
    vf::ui::markClean(this);
}

void FrmCambioCat::Report_ValueChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || !item || column != ColNueva)
        return;
    const int i = item->data(ColNueva, kRowRole).toInt();
    // Captions carry -1 and stop here, before the value is used as an index.
    if (i < 0 || size_t(i) >= m_rows.size())
        return;
    try {
        // The entry picked carries its category; a name alone is looked up.
        bool elegida = false;
        // elegida becomes true only if the role holds a number. Otherwise the cell's text is
        // looked up, and when that finds no key the row keeps the category it had.
        const qint64 id = item->data(ColNueva, vf::ui::ChoiceListDelegate::kChoiceKeyRole).toLongLong(&elegida);
        const std::optional<qint64> key
            = elegida ? std::optional<qint64>(id) : Buscar_Categoria(m_conn, item->text(ColNueva));
        if (key) {
            m_rows[size_t(i)].idCatNew = *key;
            // Writing the id cell raises itemChanged again; the flag makes that nested call return
            // at once.
            m_filling = true;
            item->setText(ColIdNew, QString::number(*key));
            m_filling = false;
        }
    } catch (const std::exception& e) {
        m_filling = false;
        errors::report(e, QStringLiteral("Buscar_Categoria"), kWindow);
    }
}

void FrmCambioCat::Historial(QTreeWidgetItem* item, int column)
{
    if (!item || column != ColHistorial || item->data(ColNueva, kRowRole).toInt() < 0)
        return;
    // The history window of the batch line, in its re-categorisation mode.
    ScreenRequest req;
    req.owner = this;
    req.key = QStringLiteral("cambcat");
    req.connection = &m_conn;
    req.option = QStringLiteral("cambio_categoria");
    req.recordId = item->text(ColIdDet).toLongLong();
    screens().open(QStringLiteral("FrmHistorialModif"), req);
}

void FrmCambioCat::grabar()
{
    if (!askYesNo(
            QStringLiteral("Desea Actualizar las categorias por tropa modificadas?"), QStringLiteral("actualizar")))
        return;
    try {
        grabarCambioCategoria(m_conn, m_rows, today(), session().usuario.nombre);
    } catch (const std::exception& e) {
        errors::reportNumero(e, errors::titleCaptionError(windowTitle()));
        return;
    }
    // Reached only after a successful save. The reload returns the lines to "Seleccione" and marks
    // the window clean, whereas a failure returns above and leaves the choices in place.
    Cargar();
}

} // namespace vf::pens::ui
