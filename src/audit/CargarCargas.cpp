/*
 * Fills the grid with one record per load line and sums the kilos for the footer. Cargar_Vista
 * gets the column setup and a body that queries, adds the records and writes the footer; the body
 * returns false when the progress callback asks to stop. Recipe, feed and operator narrow the
 * query, while turn and scenario are tested row by row, because turnoPrescripto works them out
 * from three columns of the result. Cells are written by ColCarga position, so the column list,
 * that enum and the totals have to change together.
 */
#include "audit/CargarCargas.h"

#include "audit/BuscarOperario.h"
#include "audit/BuscarRigurosidad.h"
#include "audit/CargarViajes.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/score/CalcularPuntaje.h"

namespace vf::audit {

void Columnas_Cargas(grid::GridModel& g)
{
    Crear_Columnas(g,
        {
            { "Id Viaje", 60, false, true },
            { "Fecha", 40, false, true },
            { "Hora", 60, false, true },
            { "Receta", 100, false, true },
            { "Alimento", 100, false, true },
            { "Kg Prescriptos", 40, true, true },
            { "Kg Sugeridos", 40, true, true },
            { "Kg Reales", 40, true, true },
            { "Diferencia", 40, true, true },
            { "Diferencia %", 40, true, true },
            { "Operario", 100, false, true },
            { "id_mod", 100, false, true, false },
            { "Estado", 20, false, false },
            { "Puntos", 30, true, false },
            { "rigurosidad", 30, true, false, false },
        },
        CPuntos, CDiferenciaPorc);
}

VistaTotales totalesCargas()
{
    VistaTotales v;
    // The percentage is not among the summed columns, since adding up the percentages of lines
    // gives no meaningful total; base and real name the kilos to compare instead.
    v.sumadas = { CKgPrescriptos, CKgSugeridos, CKgReales };
    v.base = CKgSugeridos;
    v.real = CKgReales;
    v.diferencia = CDiferencia;
    v.porcentaje = CDiferenciaPorc;
    v.claves = { CFecha, CHora, CReceta, CAlimento, COperario };
    v.ultima = COperario;
    v.idPorViaje = true;
    return v;
}

CargaLineas Cargas(db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress)
{
    CargaLineas out;
    out.outcome = Cargar_Vista(g, &Columnas_Cargas, [&] {
        // Each y() call takes a condition with its value, which keeps the parameters in the order
        // of the question marks.
        Condiciones w = periodoYReceta(f);
        if (!f.alimento.isEmpty())
            w.y(" and l.Descripcion = ?", f.alimento);
        if (f.operario != 0)
            w.y(" and l.Operario = ?", f.operario);
        // The row loop reads these columns by number, so a new one belongs at the end. Each max()
        // subselect gives a single value, or null when the prescription has no such trip, and so
        // cannot multiply the load lines as a join could.
        const QString sql = QStringLiteral(
            "select v.id, v.Fecha, l.Hora, v.des_receta, l.Descripcion, l.Kg_Sug, l.Kg_Real, l.Operario, v.id_prg, "
            "v.id_pres, v.Turno, l.Kg_Prescriptos, l.id_mod, l.estado, (select max(p.turno) from Prescripcion_Viajes "
            "p where p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg), (select max(p.escenario) from "
            "Prescripcion_Viajes p where p.id_prescripcion = v.id_pres and p.id_viaje = v.id_prg), l.id_alim "
            "from lectura_viajes v inner join lectura_carga l on v.id = l.id_viaje");
        const db::Recordset rs
            = c.query(sql + w.donde + QStringLiteral(" order by v.Fecha, v.id, l.Hora, l.id_mod"), w.params);
        const Rigurosidades rigor(c);
        const Operarios operarios(c, f.desde, f.hasta);

        const int total = rs.rowCount();
        progress(0, total, QStringLiteral("Cargando ... "));
        for (int i = 0; i < total; ++i) {
            const db::Row& l = rs.row(i);
            const TurnoPrescripto tp = turnoPrescripto(l[10], l[14], l[15]);
            // An empty filter lets every line through; a set one must match exactly.
            const bool salta = (!f.escenario.isEmpty() && tp.escenario != f.escenario)
                || (!f.turno.isEmpty() && tp.turno != f.turno);
            if (!salta) {
                grid::Record& r = g.addRecord();
                r.set(CIdViaje, l[0].toInt());
                r.set(CFecha, l[1].toDate());
                r.set(CHora, l[2].toTime(), l[2].toTime().toString(QStringLiteral("HH:mm:ss")));
                r.set(CReceta, l[3].toString());
                r.set(CAlimento, l[4].toString());
                celdaKilos(r, CKgPrescriptos, l[11]);
                const double sug = l[5].toDouble();
                const double real = l[6].toDouble();
                celdaKilos(r, CKgSugeridos, sug);
                celdaKilos(r, CKgReales, real);
                if (!l[11].isNull())
                    out.totales.prescriptos += l[11].toDouble();
                out.totales.sugeridos += sug;
                out.totales.reales += real;
                celdasDiferencia(r, CDiferencia, CDiferenciaPorc, sug, real, true);
                r.set(COperario, operarios.Buscar_Operario(l[8].toInt(), l[9].toInt(), l[7].toInt()));
                r.set(CIdMod, l[12].toInt());
                const double rig = rigor.de(l[16].toInt());
                // Real kilos go first and suggested second, the reverse of celdasDiferencia.
                const double p = score::Calcular_Puntaje(real, sug, true, rig).puntaje;
                r.set(CPuntos, unDecimal(p), textoPuntaje(p));
                r.set(CRigurosidad, rig);
                r.cell(CIdViaje).setIcon(Banda_Puntaje(p, f.limites));
                const QString estado = l[13].toString();
                r.set(CEstado, estado).addButton(Icono_Estado(estado, false));
                ++out.lineas;
            }
            // Skipped lines advance the progress too, so it still reaches the total. Stopping here
            // leaves before the footer is written.
            if (!progress(i + 1, total))
                return false;
        }
        Pie_Lineas(g, out.totales, CKgPrescriptos, CKgSugeridos, CKgReales, CDiferencia, CDiferenciaPorc);
        return true;
    });
    return out;
}

} // namespace vf::audit
