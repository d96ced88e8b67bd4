#pragma once

// What the tests of the exit windows do as the user does: choose a pen, edit and tick grid
// rows, take them, remove pending lines.
#include "cattle/ui/BloqueStockCorral.h"

#include "core/grid/GridModel.h"
#include "core/ui/grid/GridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vf::test {

class VentanaEgreso {
public:
    explicit VentanaEgreso(QWidget& w)
        : w(w)
    { }
    template <class T> T* get(const char* name)
    {
        T* x = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    void elegir(const char* combo, const QString& texto)
    {
        QComboBox* b = get<QComboBox>(combo);
        const int i = b->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        b->setCurrentIndex(i);
        emit b->activated(i);
    }
    void corral(const QString& nombre) { elegir("CmbCorral", nombre); }
    grid::GridModel& grilla() { return get<grid::GridView>("Report")->model(); }
    // The grid row of a batch number; null when it is not shown.
    grid::Row* fila(const QString& tropa)
    {
        for (int i = 0; i < grilla().rowCount(); ++i)
            if (grilla().row(i)->record()->text(cattle::ui::BloqueStockCorral::ColTropa) == tropa)
                return grilla().row(i);
        return nullptr;
    }
    QString celda(const QString& tropa, int item)
    {
        grid::Row* r = fila(tropa);
        return r ? r->record()->text(item) : QStringLiteral("<no row>");
    }
    bool editar(const QString& tropa, int item, const QString& texto)
    {
        grid::Row* r = fila(tropa);
        EXPECT_NE(r, nullptr) << tropa.toStdString();
        return r && grilla().editValue(r, item, texto);
    }
    void marcar(const QString& tropa)
    {
        grid::Row* r = fila(tropa);
        ASSERT_NE(r, nullptr) << tropa.toStdString();
        // What a click on the box needs.
        EXPECT_TRUE(grilla().isEditable(r, cattle::ui::BloqueStockCorral::Col10));
        grilla().toggleCheck(r, cattle::ui::BloqueStockCorral::Col10);
    }
    // Ticks the batch with `cabezas` heads (all shown when 0) and takes it.
    void tomar(const QString& tropa, int cabezas = 0)
    {
        if (cabezas > 0) {
            EXPECT_TRUE(editar(tropa, cattle::ui::BloqueStockCorral::ColCabezas, QString::number(cabezas)));
        }
        marcar(tropa);
        click("CmdAdd");
    }
    QTreeWidget* lista() { return get<QTreeWidget>("List"); }
    void quitar(int linea)
    {
        lista()->setCurrentItem(lista()->topLevelItem(linea));
        click("CmdEliminar");
    }
    void click(const char* name) { get<QPushButton>(name)->click(); }

    QWidget& w;
};

} // namespace vf::test
