/*
 * Checks the designer's mode state, the limits of the icon picker and the layout of the filter
 * grid, all in memory. The first test drives one DesignerState through a single chain of calls, so
 * each expectation rests on the calls before it: a load opens the way for modificar() and sub(),
 * cancelar() drops the mode but keeps the load, and descargado() ends it. The other tests call
 * free functions: one turns a scroll value into a picture number, the other sets up a grid that
 * already has content.
 */
#include "report_designer/DesignerState.h"
#include "report_designer/SetearGrillaFiltros.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

TEST(DesignerState, ModesFollowTheLoadedDefinition)
{
    DesignerState s;
    // Before any load "Modificar" and "Sub- Reporte" are refused: no sub-report of parent 0.
    EXPECT_TRUE(s.modificar().isRefused());
    EXPECT_TRUE(s.sub().isRefused());
    EXPECT_EQ(s.Modo_Reporte, QString());
    EXPECT_EQ(s.Id_Padre, 0);
    s.nuevo();
    EXPECT_EQ(s.Modo_Reporte, QStringLiteral("agregar"));
    s.cancelar();
    EXPECT_FALSE(s.editorVisible());

    // The second argument decides whether sub() is accepted: true lets 7 become the parent, while
    // the later cargado(8, false) gets a refusal.
    s.cargado(7, true);
    ASSERT_TRUE(s.sub().isOk());
    EXPECT_EQ(s.Id_Padre, 7);
    EXPECT_EQ(s.Modo_Reporte, QStringLiteral("sub"));
    s.cancelar();
    EXPECT_EQ(s.Id_Padre, 0);
    EXPECT_EQ(s.Modo_Reporte, QString());

    // "Subir" on another row moves Id_Reporte only; the editor's definition stays the parent.
    s.subir(3);
    // The two ids now differ, 3 against 7. A parent taken from Id_Reporte would hang the new
    // sub-report under the wrong definition.
    EXPECT_EQ(s.Id_Reporte, 3);
    EXPECT_EQ(s.idCargado(), 7);
    ASSERT_TRUE(s.sub().isOk());
    EXPECT_EQ(s.Id_Padre, 7);
    ASSERT_TRUE(s.modificar().isOk());
    EXPECT_EQ(s.Modo_Reporte, QStringLiteral("modificar"));

    // A sub-report takes no sub-report of its own; a delete leaves nothing loaded.
    s.cargado(8, false);
    EXPECT_TRUE(s.sub().isRefused());
    s.descargado();
    EXPECT_FALSE(s.hayCargado());
    EXPECT_TRUE(s.modificar().isRefused());

    EXPECT_FALSE(s.puedePegar());
    // An id of 0 counts as nothing copied, so pasting stays off.
    s.copiar(0);
    EXPECT_FALSE(s.puedePegar());
    s.copiar(5);
    EXPECT_TRUE(s.puedePegar());
    EXPECT_EQ(s.Reporte_Copiado, 5);
}

TEST(DesignerState, IconPickerKeepsToThePictures)
{
    // Pairs of scroll value and expected picture, out of 81: 0 rises to 1, 82 and 100 drop to 81,
    // and values from 1 to 81 stay.
    const std::vector<std::pair<int, int>> cases
        = { { 0, 1 }, { 1, 1 }, { 40, 40 }, { 81, 81 }, { 82, 81 }, { 100, 81 } };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(Scrol_Change(value, 81), shown) << value;
    EXPECT_EQ(Scrol_Change(0, 0), 0) << "no pictures";
}

TEST(FilterGrid, SevenColumnsTenRowsAndTheirButtons)
{
    grid::GridModel g;
    // Leftover content that the setup has to drop; if it stayed, the counts below would be 8
    // columns and 11 records.
    g.addColumn(9, QStringLiteral("vieja"));
    g.addRecord().set(9, QStringLiteral("x"));
    Setear_Grilla_Filtros(g, kFilasFiltro);

    struct Col {
        const char* caption;
        int width;
        bool shown;
        int button;
    };
    // The place in this list is both the column's position and its item() key. A button of 0 means
    // the cells carry none; other values are the expected icon.
    const std::vector<Col> cols = { { "cod", 0, false, 0 }, { "Nombre", 100, true, 0 }, { "Tipo", 50, true, 0 },
        { "Texto de Reemplazo", 15, true, 2 }, { "SQL de Carga", 15, true, 45 }, { "Elim", 15, true, 76 },
        { "orden", 15, false, 0 } };
    ASSERT_EQ(g.columnCount(), 7);
    ASSERT_EQ(g.recordCount(), 10);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cols[size_t(i)].caption);
        const grid::Column* c = g.columnAt(i);
        EXPECT_EQ(c->item(), i);
        EXPECT_EQ(c->caption(), QString::fromLatin1(cols[size_t(i)].caption));
        EXPECT_EQ(c->width(), cols[size_t(i)].width);
        EXPECT_EQ(c->isShown(), cols[size_t(i)].shown);
        for (int r = 0; r < 10; ++r) {
            const grid::Cell& cell = g.record(r)->cell(i);
            if (cols[size_t(i)].button) {
                ASSERT_EQ(cell.buttons().size(), 1u);
                EXPECT_EQ(cell.buttons()[0].icon, cols[size_t(i)].button);
                EXPECT_EQ(cell.buttons()[0].width, 22);
            } else {
                EXPECT_TRUE(cell.buttons().empty());
            }
            // The order column is numbered from 1: record 0 holds 1 and record 9 holds 10.
            if (i == kFiltroOrden)
                EXPECT_EQ(cell.value().toInt(), r + 1);
            else
                EXPECT_EQ(cell.text(), QString());
        }
    }
    const grid::Column* tipo = g.column(kFiltroTipo);
    ASSERT_EQ(tipo->entries().size(), 3u);
    EXPECT_EQ(tipo->entries()[0].caption, QStringLiteral("Fecha"));
    EXPECT_EQ(tipo->entries()[1].caption, QStringLiteral("Texto"));
    EXPECT_EQ(tipo->entries()[2].caption, QStringLiteral("Numerico"));
    EXPECT_TRUE(g.allowEdit());
    EXPECT_TRUE(g.isEditable(g.row(0), kFiltroNombre));
    EXPECT_FALSE(g.isEditable(g.row(0), kFiltroCod));
}
