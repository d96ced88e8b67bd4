/*
 * Loads the lists a cattle line is chosen from, keeps its kilo figures in step, and turns a filled
 * block into a line of the note. Ingresar runs its checks from top to bottom and stops at the
 * first refusal, going to the database just once, through existeCorral, after the typed fields
 * have passed. It stores nothing: the line it returns carries the numbers to save beside the texts
 * to show. No state is kept between calls, so a list may be older than the check made later.
 */
#include "cattle/IngresoCompra.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

namespace vf::cattle {

namespace {

Outcome rechazo(const char* texto)
{
    return Outcome::refused(QString::fromUtf8(texto), MsgIcon::Exclamation, QString::fromUtf8(kTituloIngreso));
}

bool vacio(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

std::vector<CorralEntrada> Cargar_Corrales(db::Connection& c)
{
    std::vector<CorralEntrada> out;
    // Pen ids are text, so val() sorts "2" before "10", which a text sort would reverse; the id
    // itself breaks ties such as "7" and "7A".
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion from rodeos order by val(id), id")).rows())
        out.push_back({ r[0].toString(), r[1].toString() });
    return out;
}

std::vector<CorralEntrada> Lista_Corrales(db::Connection& c)
{
    std::vector<CorralEntrada> out = Cargar_Corrales(c);
    // The emptiness test is evaluated before the insert, so the heading reflects the pens read.
    // The heading's empty id is what existeCorral turns down without a query.
    out.insert(out.begin(),
        { QString(), out.empty() ? QStringLiteral("No Existen Corrales") : QStringLiteral("Corrales Cargados") });
    return out;
}

bool existeCorral(db::Connection& c, const QString& id)
{
    return !id.isEmpty() && !c.query(QStringLiteral("select id from rodeos where id = ?"), { id }).isEmpty();
}

std::vector<CategoriaEntrada> Cargar_Categorias(db::Connection& c)
{
    std::vector<CategoriaEntrada> out;
    const auto rows
        = c.query(
               QStringLiteral("select id_cat, categoria, engorde from categorias_hacienda order by categoria, id_cat"))
              .rows();
    for (const db::Row& r : rows)
        out.push_back({ r[0].toInt(), r[1].toString(), r[2].toDouble() });
    return out;
}

ComboList Cargar_Hoteleros(db::Connection& c)
{
    ComboList out;
    for (const db::Row& r :
        c.query(QStringLiteral("select Nro_prov, Razon from proveedores where Hotelero = true order by Nro_prov"))
            .rows())
        out.entries.push_back({ r[1].toString(), r[0].toInt() });
    if (out.entries.empty())
        out.entries.push_back({ QStringLiteral("Propio"), 0 });
    return out;
}

std::optional<double> Calcular(CampoKilos cambiado, double cabezas, double kgCab, double kgTot)
{
    const auto pos = [](double v) { return v > 0 ? v : 0.0; };
    cabezas = pos(cabezas);
    kgCab = pos(kgCab);
    kgTot = pos(kgTot);
    // With 3 heads, a total of 500 gives 167 per head; that 167 per head, if then changed by hand,
    // would give 501. Only the figure that follows is returned, never the one just typed.
    if (cambiado == CampoKilos::KgTot) {
        if (cabezas == 0)
            return std::nullopt;
        return fmt::roundHalfAway(kgTot / cabezas, 0);
    }
    return fmt::roundHalfAway(kgCab * cabezas, 0);
}

Result<LineaIngreso> Ingresar(db::Connection& c, const CamposLinea& f, const PlausibleLimits& limites)
{
    if (vacio(f.engorde))
        return rechazo("Especifique el engorde por dia");
    if (vacio(f.tropa))
        return rechazo("Especifique el Numero de Tropa");
    // The owner's text wins over the id: "Propio" gives 0 even if the block still holds another
    // owner's id.
    const qint64 idHot = f.hotelero == QStringLiteral("Propio") ? 0 : f.idHot;
    if (vacio(f.sexo))
        return rechazo("Especifique el sexo de los animales");
    if (f.idCat == 0)
        return rechazo("Especifique la Categoria de los animales");
    if (vacio(f.corral))
        return rechazo("Especifique el corral al cual ingresan los animales");
    if (vacio(f.raza))
        return rechazo("Especifique la raza de los animales");
    // Written as a negated comparison so that a NaN is refused as well as zero and negatives.
    if (!(f.cabezas > 0))
        return rechazo("Especifique la cantidad de cabezas a ingresar");
    if (!(f.kgCab > 0))
        return rechazo("Especifique los Kg por Cabezas a ingresar");
    if (!(f.kgTot > 0))
        return rechazo("Especifique los Kg totales a ingresar");
    if (Outcome o = comprobarKgCab(QStringLiteral("Kg/ Cabezas"), f.kgCab, limites, QString::fromUtf8(kTituloIngreso));
        !o)
        return o;
    // The pen's text check above lets the list heading through, since it is not empty; its empty
    // id is stopped here.
    if (!existeCorral(c, f.idCorral))
        return rechazo("El Corral seleccionado no existe o fue eliminado por otro usuario, cambie el corral o agregue "
                       "uno nuevo");
    // Catches a gain whose text is filled in but reads as 0, which the first check accepts.
    if (f.engordeValor == 0)
        return rechazo("el engorde x dia(estimativo) no puede ser cero");

    LineaIngreso out;
    LineaRemito& l = out.linea;
    l.sexo = f.sexo;
    l.idCat = f.idCat;
    l.idCor = f.idCorral;
    l.raza = f.raza;
    l.cabezas = qRound64(f.cabezas);
    l.kgCab = f.kgCab;
    // The total is kept as given, not recomputed, so it may differ from heads times kilos per
    // head.
    l.kgTot = f.kgTot;
    l.nTropa = f.tropa;
    l.estado = f.estado;
    l.hotelero = f.hotelero;
    l.idHot = idHot;
    l.engordeD = f.engordeValor;
    out.corral = f.corral;
    out.categoria = f.categoria;
    out.cabezas = f.cabezasTexto;
    out.kgCab = f.kgCabTexto;
    out.kgTot = f.kgTotTexto;
    out.engorde = f.engorde;
    return out;
}

} // namespace vf::cattle
