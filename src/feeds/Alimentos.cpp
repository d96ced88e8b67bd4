/*
 * Loads, saves and deletes feeds together with what depends on them: prices, purchase layers,
 * diets and concentrates. Saving checks the whole list before it opens a transaction, then writes
 * each feed and carries its changes on to diets, price and concentrates, in that order. Saving and
 * deleting each use one transaction for the whole list, but a save is all or nothing, while a
 * delete skips the feeds it must refuse and removes the others.
 */
#include "feeds/Alimentos.h"

#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "recipes/Calcular.h"

#include <optional>

namespace vf::feeds {

int Contar_Alimentos(db::Connection& c)
{
    return int(c.scalar(QStringLiteral("select count(*) from alimentos where alimento = true")).toInt());
}

std::vector<Alimento> Cargar_Alimentos(
    db::Connection& c, const QDate& hoy, const StockAlimento& stock, const Progress& avance)
{
    std::vector<Alimento> v;
    // The columns are read by position, so the loop depends on the table's column order; a column
    // added before the last one read would shift the values.
    const db::Recordset rs
        = c.query(QStringLiteral("select * from alimentos WHERE alimento = true order by descripcion"));
    v.reserve(size_t(rs.rowCount()));
    for (const auto& r : rs.rows()) {
        Alimento a;
        a.id = r[0].toInt();
        a.descripcion = r[1].toString();
        // The stock first: a purchase layer it uses up changes the current price.
        a.stock = stock ? stock(c, a.id) : 0;
        const PrecioVigente p = Buscar_Precio(c, a.id, hoy);
        a.precio = p.precio;
        a.fechaPrecio = p.fecha;
        a.ms = r[2].toDouble();
        // Columns 3 to 16, in the order PB to Mg that the update in Guardar_Alimentos uses.
        for (int i = 0; i < 14; ++i)
            a.nutrientes[size_t(i)] = r[3 + i].toDouble();
        a.consumo = r[18].toString();
        a.rigurosidad = r[26].toDouble();
        for (const auto& l : c.query(QStringLiteral("select fecha, STOCK_COMPRA, restante, precio_uni from "
                                                    "stock_compra where id_alim = ? order by id"),
                                  { a.id })
                                 .rows())
            a.capas.push_back({ l[0].toDate(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble() });
        v.push_back(std::move(a));
        // The answer of `avance` is ignored here; only the save can be cancelled through it.
        avance(int(v.size()), rs.rowCount());
    }
    return v;
}

QString textoSinMateriaSeca(const QString& descripcion)
{
    return QStringLiteral("El alimento ") + descripcion
        + QStringLiteral(" no tiene valor de Materia Seca, este dato es requerido para continuar");
}

Result<AlimentosGuardados> Guardar_Alimentos(
    db::Connection& c, const std::vector<AlimentoEditado>& filas, const QDate& hoy, const Progress& avance)
{
    // Runs over the whole list first, so a refusal happens before anything is written. The feed
    // with key 1 may have 0 dry matter.
    for (const auto& f : filas) {
        if (f.ms == 0 && f.id != 1)
            return Outcome::refused(textoSinMateriaSeca(f.descripcion));
    }
    AlimentosGuardados res;
    db::Transaction t(c);
    for (const auto& f : filas) {
        // Built in the order of the update's placeholders; the insert takes its values from the
        // same list by index, so a change here must be made in both.
        QVariantList cols { f.descripcion, f.ms };
        for (double n : f.nutrientes)
            cols << n;
        cols << 0 << f.consumo << true << f.rigurosidad;
        qint64 id = f.id;
        std::optional<double> msViejo;
        if (id == 0) {
            // A full row in table order: the key left null, cols 0 to 16 in positions 1 to 17, and
            // consumo in 18. The nulls fill columns not edited here, which puts rigurosidad at 26,
            // where Cargar_Alimentos reads it.
            QVariantList fila { QVariant() };
            fila << cols.mid(0, 17) << cols[17];
            fila << QVariant() << QVariant() << QVariant() << true << QVariant() << QVariant() << QVariant()
                 << f.rigurosidad;
            id = c.insertRow(QStringLiteral("alimentos"), fila);
        } else {
            // Reads the old dry matter before the update overwrites it; the diets need both
            // values.
            const db::Recordset viejo = c.query(QStringLiteral("select ms from alimentos where id = ?"), { id });
            if (viejo.isEmpty()) // deleted meanwhile: no price or recalculation for a missing feed
                throw AppError(3021,
                    QStringLiteral("No hay ningún registro activo: el alimento %1 ya no existe").arg(f.descripcion));
            msViejo = viejo.at(0, 0).toDouble();
            cols << id;
            c.execute(QStringLiteral("update alimentos set descripcion = ?, ms = ?, PB = ?, PB_DEG = ?, PB_BY = ?, "
                                     "FDA = ?, FDN = ?, EE = ?, TND = ?, ED = ?, EM = ?, ENI = ?, ENm = ?, Ca = ?, "
                                     "P = ?, Mg = ?, cod_mixer = ?, Consumo = ?, alimento = ?, rigurosidad = ? "
                                     "where id = ?"),
                cols);
        }
        res.ids.push_back(id);
        // Keeps each warning once, even if several feeds of the list raise it.
        auto avisar = [&res](const QStringList& avisos) {
            for (const QString& a : avisos) {
                if (!res.avisos.contains(a))
                    res.avisos << a;
            }
        };
        // A new feed has no old value and is skipped; an unchanged one needs no recalculation.
        if (msViejo && *msViejo != f.ms)
            recipes::Actualizar_Dietas(c, *msViejo, f.ms, id);
        // A new feed gets a price in any case, an existing one only if the price was edited. An
        // invalid date becomes `hoy`.
        if (f.id == 0 || f.precioCambiado)
            Guardar_Precio_Alimento(c, id, f.precio, f.fechaPrecio.isValid() ? f.fechaPrecio : hoy);
        avisar(Modificar_Concentrados(c, id));
        // Cancelling leaves without a commit, so the feeds already written in this call are
        // dropped too, even when the answer comes after the last one.
        if (!avance(int(res.ids.size()), int(filas.size())))
            return Outcome::cancelled();
    }
    t.commit();
    return res;
}

bool Eliminar_Alimentos(db::Connection& c, const std::vector<AlimentoABorrar>& filas, bool capaSeleccionada,
    const std::function<void(const QString&, const AlimentoABorrar&)>& rechazo)
{
    // With a purchase layer selected nothing is deleted; false tells the caller so. True means the
    // list was gone through, even if every feed was refused.
    if (capaSeleccionada)
        return false;
    // Refusals are told after the commit: no message waits on the user inside the transaction.
    std::vector<std::pair<QString, const AlimentoABorrar*>> rechazados;
    db::Transaction t(c);
    for (const auto& f : filas) {
        const QString texto = Puede_Eliminar(c, f.id, QStringLiteral("Alimento"));
        if (!texto.isEmpty()) {
            rechazados.emplace_back(texto, &f);
            continue;
        }
        Eliminar_Alimento(c, f.id);
    }
    t.commit();
    if (rechazo) {
        for (const auto& [texto, f] : rechazados)
            rechazo(texto, *f);
    }
    return true;
}

double Normalizar_Ms(double v)
{
    // Accepts a percentage or a fraction: 88 becomes 0.88 and 0.88 stays. Exactly 1 is taken as a
    // fraction, that is 100 percent, not 1 percent.
    return v > 1 ? v / 100 : v;
}

} // namespace vf::feeds
