/*
 * Loads one scenario's bunk readings into rows, shows them in dry matter or as fed, and writes
 * edits back. A row holds stored dry-matter values (kgcab, porc) beside the shown cells (kgCab,
 * correccion, final). Presentar derives the cells from the stored values, Corregir_Fila goes the
 * other way, and Convertir turns cells straight from one unit into the other. The percentage they
 * need arrives with Aplicar_Lectura_Real, so that call comes before work in the as-fed view.
 */
#include "bunks/LecturaComederos.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <cmath>
#include <unordered_map>

namespace vf::bunks {

namespace {

double r2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

std::optional<double> opcional(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

QString oDefecto(const db::Value& v, const char* defecto)
{
    return v.isNull() ? QString::fromLatin1(defecto) : v.toString();
}

// Dry matter to as fed and back, with a percentage above 0.
double aTalCual(double v, double ms)
{
    return v / ms * 100;
}

double aMateriaSeca(double v, double ms)
{
    return v * ms / 100;
}

} // namespace

std::vector<FilaComedero> Cargar_Comederos(db::Connection& c, qint64 escenario)
{
    // try_emplace keeps the first recipe met for a pen, so the order by v.id decides: when trips 7
    // and 9 both discharge in a pen, trip 7's description stays.
    std::unordered_map<QString, QString> recetas;
    for (const db::Row& r : c.query(QStringLiteral("select d.id_corral, v.descripcion from viajes_descarga d, viajes v "
                                                   "where v.id = d.id_via order by v.id, d.id_corral"))
                                .rows())
        recetas.try_emplace(r[0].toString(), r[1].toString());

    std::vector<FilaComedero> filas;
    // The left joins keep a reading whose pen, activity or category is not found; val() sorts pen
    // 2 before pen 10.
    const db::Recordset rs = c.query(
        QStringLiteral("select l.escenario, l.id_cor, l.kgcab, l.porc, r.id, r.descripcion, a.descripcion, k.categoria "
                       "from ((lectura_comederos l left join rodeos r on r.id = l.id_cor) "
                       "left join actividad a on a.id = r.actividad) "
                       "left join categorias_hacienda k on k.id_cat = r.id_cat "
                       "where l.escenario = ? order by val(l.id_cor), l.id_cor"),
        { escenario });
    filas.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        FilaComedero f;
        f.escenario = r[0].toInt();
        f.idCor = r[1].toString();
        f.kgcab = opcional(r[2]);
        f.porc = opcional(r[3]);
        if (r[4].isNull()) {
            f.corral = QStringLiteral("Inexistente");
            f.actividad = QStringLiteral("Sin Actividad");
            f.categoria = QStringLiteral("Sin Categoria");
        } else {
            f.corral = r[5].toString();
            f.actividad = oDefecto(r[6], "Sin Actividad");
            f.categoria = oDefecto(r[7], "Sin Categoria");
        }
        const auto receta = recetas.find(f.idCor);
        f.receta = receta == recetas.end() ? QStringLiteral("Sin Asignar") : receta->second;
        Presentar(f, Unidad::MateriaSeca);
        filas.push_back(std::move(f));
    }
    return filas;
}

void Aplicar_Lectura_Real(std::vector<FilaComedero>& filas, const LecturasReales& r, Unidad u)
{
    for (FilaComedero& f : filas) {
        bool ok = false;
        const qint64 id = fmt::CLng(f.idCor, &ok);
        const auto it = ok ? r.find(id) : r.end();
        const std::vector<DiaReal>* dias = it == r.end() ? nullptr : &it->second;
        // The default DiaReal clears what an earlier window left in the row: hay becomes false and
        // the numbers 0.
        const DiaReal primero = dias && !dias->empty() ? dias->front() : DiaReal {};
        f.hayReal = primero.hay;
        f.real = r2(primero.kg(u));
        f.ms = r2(primero.ms);
        f.dias.clear();
        if (dias)
            for (size_t d = 1; d < dias->size(); ++d)
                f.dias.push_back({ r2((*dias)[d].kg(u)), r2((*dias)[d].ms) });
        Presentar(f, u);
    }
}

void Presentar(FilaComedero& f, Unidad u)
{
    // With ms at 0 the division is skipped and the dry-matter figure is shown even in the as-fed
    // view.
    const bool tc = u == Unidad::TalCual && f.ms > 0;
    f.kgCab = f.kgcab ? std::optional<double>(r2(tc ? aTalCual(*f.kgcab, f.ms) : *f.kgcab)) : std::nullopt;
    f.correccion = f.porc ? std::optional<double>(r2(*f.porc)) : std::nullopt;
    // The final comes from the stored values, not from the rounded cells: 10 kg at 110 % is 11,
    // and as fed with 40 % dry matter 11 / 40 * 100 = 27.5. Unless both values are present it is
    // cleared.
    if (f.kgcab && f.porc) {
        const double final = *f.kgcab * *f.porc / 100;
        f.final = r2(tc ? aTalCual(final, f.ms) : final);
    } else {
        f.final.reset();
    }
}

// Works on the shown cells, so call it once per actual change of unit; a second call toward the
// same unit would convert again. The stored kgcab and porc stay untouched.
void Convertir(FilaComedero& f, Unidad hacia)
{
    const auto conv
        = [hacia](double v, double ms) { return r2(hacia == Unidad::TalCual ? aTalCual(v, ms) : aMateriaSeca(v, ms)); };
    if (f.ms > 0) {
        f.real = conv(f.real, f.ms);
        if (f.kgCab) {
            // Keeps the old-unit kilos, because kgCab is overwritten next. Going to as fed with 10
            // kg, 110 % and 40 % dry matter, the final is 10 * 110 / 100 = 11, then 27.5; starting
            // from the new 25 would convert twice.
            const double kg = *f.kgCab;
            f.kgCab = conv(kg, f.ms);
            if (f.correccion)
                f.final = conv(*f.correccion * kg / 100, f.ms);
            else if (f.final)
                f.final = conv(*f.final, f.ms);
        } else if (f.final) {
            f.final = conv(*f.final, f.ms);
        }
    }
    for (FilaComedero::Dia& d : f.dias)
        if (d.ms > 0)
            d.kg = conv(d.kg, d.ms);
}

Result<FilaCorregida> Corregir_Fila(const FilaComedero& f, Campo campo, const QString& texto, Unidad u)
{
    const QString t = texto.trimmed();
    const std::optional<double> n = fmt::readTypedNumber(t, fmt::NumberKind::Amount);
    if (!n || !std::isfinite(*n))
        return Outcome::refused(QStringLiteral("El valor ingresado no es un número válido."));
    // A sign anywhere in the text makes it a step from the current cell: with 10 shown, "-2" gives
    // 8, while "12" replaces it. The correction does not use this flag.
    const bool relativo = t.contains(QLatin1Char('+')) || t.contains(QLatin1Char('-'));
    FilaCorregida r { f };
    FilaComedero& x = r.fila;
    switch (campo) {
    case Campo::KgCab: {
        const double nuevo = relativo ? x.kgCab.value_or(0) + *n : *n;
        if (r2(nuevo) < 0)
            return Outcome::refused(QStringLiteral("Los Kg/Cab no pueden quedar negativos."));
        x.kgCab = r2(nuevo);
        if (!x.correccion)
            x.correccion = 100.0;
        x.final = r2(*x.kgCab * *x.correccion / 100);
        break;
    }
    case Campo::Correccion:
        if (r2(*n) < 0)
            return Outcome::refused(QStringLiteral("La Correccion no puede ser negativa."));
        x.correccion = r2(*n);
        if (!x.kgCab)
            x.kgCab = 0.0;
        x.final = r2(*x.kgCab * *x.correccion / 100);
        break;
    case Campo::Final: {
        const double nuevo = r2(relativo ? x.final.value_or(0) + *n : *n);
        if (nuevo < 0)
            return Outcome::refused(QStringLiteral("Los Kg/Cab/Final no pueden quedar negativos."));
        // An empty Kg/Cab takes the typed final as its kilos, which gives a correction of 100.
        // Zero kilos are refused because the correction divides by them; a final of 10 over 8 kg
        // gives 125.
        const double kg = x.kgCab ? *x.kgCab : nuevo;
        if (kg == 0)
            return Outcome::refused(
                QStringLiteral("No se puede calcular la Correccion: los ''Kg/Cab'' del corral son 0."));
        x.kgCab = kg;
        x.final = nuevo;
        x.correccion = r2(nuevo / kg * 100);
        break;
    }
    }
    // Each case that gets here has filled kgCab and correccion, so both can be dereferenced. The
    // cell is in the view's unit: 25 kg as fed at 40 % dry matter is stored as 10.
    r.kgcab = u == Unidad::TalCual && x.ms > 0 ? r2(aMateriaSeca(*x.kgCab, x.ms)) : *x.kgCab;
    r.porc = *x.correccion;
    x.kgcab = r.kgcab;
    x.porc = r.porc;
    return r;
}

void Grabar_Lectura_Comedero(db::Connection& c, const QString& idCor, qint64 escenario, double kgcab, double porc)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("update lectura_comederos set kgcab = ?, porc = ? where id_cor = ? and escenario = ?"),
        { r2(kgcab), r2(porc), idCor, escenario });
    t.commit();
}

Outcome Editar_Comedero(db::Connection& c, FilaComedero& f, Campo campo, const QString& texto, Unidad u)
{
    Result<FilaCorregida> r = Corregir_Fila(f, campo, texto, u);
    if (!r)
        return r.outcome();
    try {
        Grabar_Lectura_Comedero(c, f.idCor, f.escenario, r->kgcab, r->porc);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    // Reached only after the write; a refusal or an exception returns earlier and leaves the
    // caller's row alone.
    f = std::move(r->fila);
    return Outcome::ok();
}

Result<ActualizacionKgms> Actualizar_KGMS(
    db::Connection& c, std::vector<FilaComedero>& filas, Unidad u, const Progress& progress)
{
    // Edits go to a copy, so a stop or an exception leaves filas unchanged and the transaction
    // without its commit.
    std::vector<FilaComedero> nuevas = filas;
    ActualizacionKgms r;
    try {
        db::Transaction t(c);
        const int total = int(nuevas.size());
        for (int i = 0; i < total; ++i) {
            FilaComedero& f = nuevas[size_t(i)];
            if (!progress(i, total, {}))
                return Outcome::cancelled();
            if (!f.hayReal) {
                r.sinLectura << f.corral;
                continue;
            }
            // real is in unit u, so u must be the unit the rows currently show: 25 as fed at 40 %
            // gives 10.
            const double kg = u == Unidad::TalCual && f.ms > 0 ? r2(aMateriaSeca(f.real, f.ms)) : f.real;
            f.kgcab = kg;
            f.porc = 100.0;
            Grabar_Lectura_Comedero(c, f.idCor, f.escenario, kg, 100);
            Presentar(f, u);
        }
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    filas = std::move(nuevas);
    return r;
}

QString mensajeSinLectura(const QStringList& corrales)
{
    return QStringLiteral("Los siguientes corrales no tienen ''Lectura Real'' en el primer día y conservan sus "
                          "''Kg/Cab'': ")
        + corrales.join(QStringLiteral(", "));
}

std::optional<int> leerDias(const QString& texto)
{
    // 2.9 gives 2, while 0.9 floors to 0 and is rejected. The negated comparison also rejects NaN,
    // and the upper limit keeps the cast to int in range.
    const double v = std::floor(fmt::Val(texto.trimmed()));
    if (!(v >= 1) || v > 366)
        return std::nullopt;
    return int(v);
}

} // namespace vf::bunks
