/*
 * Copies the trips of a grid report into plain structures, so that later steps can work without
 * the grid. Lista_Viajes numbers the displayed rows, copies each trip with its child rows and
 * marks the ones named as failed. The child rows stay one flat list with title rows among them,
 * which Recorrer_Secciones splits into sections on reading. Figures such as kilos stay as shown
 * text until Numero_Mostrado converts them.
 */
#include "prescriptions/ListaViajes.h"

#include "trips/ViajesGuardados.h"

#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"

#include <QHash>
#include <QSet>

namespace vf::prescriptions {

namespace {

using trips::celda_hijo::Id;
using trips::celda_hijo::Kilos;
using trips::celda_hijo::Nombre;
using trips::celda_hijo::Porcentaje;
using trips::celda_hijo::Secuencia;
namespace cv = trips::celda_viaje;

ViajeLista viajeDe(const grid::Record& r)
{
    ViajeLista v;
    v.id = r.value(cv::IdViaje).toLongLong();
    v.fecha = r.value(cv::Fecha).toDate();
    v.hora = r.text(cv::HoraInicio);
    v.turno = r.text(cv::Turno);
    v.escenario = r.text(cv::Escenario);
    v.receta = r.text(cv::Receta);
    v.kilos = r.text(cv::KgViaje);
    v.idEscenario = r.value(cv::IdEscenario).toLongLong();
    v.idReceta = r.value(cv::IdDieta).toLongLong();
    v.orden = r.value(cv::Orden).toLongLong();
    v.msReceta = r.text(cv::MsReceta);
    for (const auto& h : r.children()) {
        FilaHijo f;
        f.id = h->text(Id);
        f.nombre = h->text(Nombre);
        f.porcentaje = h->text(Porcentaje);
        f.kilos = h->text(Kilos);
        f.secuencia = h->value(Secuencia).toLongLong();
        v.hijos.push_back(std::move(f));
    }
    return v;
}

// Group rows and trip rows, in display order, through collapsed groups too.
void filas(const grid::Row* row, int& n, QHash<const grid::Record*, int>& pos)
{
    // A group row uses up a number, but only records are stored: a first group with two trips
    // takes 0, and its trips get 1 and 2.
    const int aqui = n++;
    if (row->isGroupRow()) {
        for (const grid::Row* c : row->childRows())
            filas(c, n, pos);
    } else if (row->record()) {
        pos.insert(row->record(), aqui);
    }
}

// The match is exact and case-sensitive, and `sec` is written only when it succeeds.
bool esTitulo(const QString& s, Seccion& sec)
{
    static const std::pair<const char*, Seccion> titulos[] = { { "ALIMENTOS", Seccion::Alimentos },
        { "SOBRANTES", Seccion::Sobrantes }, { "Corrales", Seccion::Corrales }, { "OPERARIOS", Seccion::Operarios } };
    for (const auto& [t, s2] : titulos)
        if (s == QLatin1String(t)) {
            sec = s2;
            return true;
        }
    return false;
}

} // namespace

int ListaViajes::fallidos() const
{
    int n = 0;
    for (const ViajeLista& v : viajes)
        n += v.fallido ? 1 : 0;
    return n;
}

// The pointers lead into `viajes`, so they hold only while this list exists and its vector is not
// changed.
std::vector<const ViajeLista*> ListaViajes::validos() const
{
    std::vector<const ViajeLista*> out;
    for (const ViajeLista& v : viajes)
        if (!v.fallido)
            out.push_back(&v);
    return out;
}

ListaViajes Lista_Viajes(const grid::GridModel& report, const QList<qint64>& sinKilos, bool completa)
{
    ListaViajes out;
    out.completa = completa;
    QHash<const grid::Record*, int> pos;
    int n = 0;
    for (const grid::Row* r : report.topRows())
        filas(r, n, pos);
    const QSet<qint64> fallidos(sinKilos.begin(), sinKilos.end());
    for (const auto& r : report.records()) {
        if (trips::filaDe(*r) != trips::FilaReport::Viaje)
            continue;
        ViajeLista v = viajeDe(*r);
        // A trip that was not reached from the top rows gets -1 but stays in the list.
        v.fila = pos.value(r.get(), -1);
        v.fallido = fallidos.contains(v.id);
        out.viajes.push_back(std::move(v));
    }
    return out;
}

// A section ends only at the title expected next, in the order ALIMENTOS, SOBRANTES, Corrales,
// OPERARIOS, and the last one runs to the end. A feed named "Corrales" is therefore still passed
// on as a feed. The rows ALIMENTOS, Maiz, SOBRANTES, Corrales, 12 give Maiz as a feed, no
// leftovers and 12 as a pen.
void Recorrer_Secciones(const ViajeLista& v, const std::function<void(Seccion, const FilaHijo&)>& fila)
{
    Seccion actual = Seccion::Ninguna;
    for (const FilaHijo& h : v.hijos) {
        const QString& n = h.nombre;
        if ((actual == Seccion::Alimentos && n != QLatin1String("SOBRANTES"))
            || (actual == Seccion::Sobrantes && n != QLatin1String("Corrales"))
            || (actual == Seccion::Corrales && n != QLatin1String("OPERARIOS")) || actual == Seccion::Operarios) {
            fila(actual, h);
            continue;
        }
        Seccion s;
        // Reached before any section is open or on the title that closes one; rows ahead of the
        // first title are skipped.
        if (esTitulo(n, s))
            actual = s;
    }
}

// Text that does not convert counts as 0, so a caller that must tell an empty cell from a zero has
// to test the text first.
double Numero_Mostrado(const QString& texto)
{
    bool ok = false;
    const double v = fmt::CDbl(texto.trimmed(), &ok);
    return ok ? v : 0;
}

} // namespace vf::prescriptions
