/*
 * Loads a stored purchase note back for correction and decides whether its batches are still as
 * the note created them. Cargar_Detalle_Modif reads the header, gathers the batches named by later
 * movements, then pairs each stored line with a remaining batch. A caller must look at the header
 * before the verdict, because a note that is gone comes back without a header but still marked
 * intact. The other functions format a pen name and a note number for display.
 */
#include "cattle/ModificarRemito.h"

#include "cattle/StockCorral.h"

#include "core/db/Connection.h"

#include <QSet>

namespace vf::cattle {

namespace {

struct TropaDelRemito {
    qint64 idDet = 0;
    QString tropa;
    qint64 idCat = 0;
    QString idCorral;
    QString sexo;
    qint64 cabezas = 0;
    bool usada = false;
};

bool coincide(const TropaDelRemito& t, const LineaRemito& l)
{
    // Heads are compared exactly, so a batch that reducirTropa has made smaller no longer matches
    // its line, nor does one that now stands in another pen.
    return !t.usada && t.tropa == l.nTropa && t.idCat == l.idCat && t.idCorral == l.idCor && t.sexo == l.sexo
        && t.cabezas == l.cabezas;
}

qint64 leadingNumber(const QString& s)
{
    // Stops at the first character that is not a digit: "0042" gives 42, "12A" gives 12, and "" or
    // "A1" gives 0.
    qint64 n = 0;
    for (const QChar ch : s.trimmed()) {
        if (!ch.isDigit())
            break;
        n = n * 10 + ch.digitValue();
    }
    return n;
}

} // namespace

QString Nombre_Corral(db::Connection& c, const QString& idCorral)
{
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from rodeos where id = ?"), { idCorral });
    return rs.isEmpty() ? QString::fromLatin1(kSinEspecificar) : rs.row(0)[0].toString();
}

QString numeroMostrado(const QString& remito)
{
    // "0001-00000042" comes back unchanged. A text shorter than the cuts is used whole for both
    // parts, so "123" shows as "0123-00000123".
    return QStringLiteral("%1-%2")
        .arg(leadingNumber(remito.left(4)), 4, 10, QLatin1Char('0'))
        .arg(leadingNumber(remito.right(8)), 8, 10, QLatin1Char('0'));
}

NotaAModificar Cargar_Detalle_Modif(db::Connection& c, qint64 idRemito)
{
    NotaAModificar nota;
    nota.cabecera = leerRemito(c, idRemito);
    if (!nota.cabecera)
        return nota;
    if (nota.cabecera->idLiq != 0 || !esDeTipo(nota.cabecera->flags, TipoRemito::Compra)) {
        nota.intacta = false;
        return nota;
    }
    // Batches that a weighing or a category change names are no longer the note's own.
    QSet<qint64> tocadas;
    // Id_hac in these two tables holds a batch's ID_det, whereas Id_Hac in detalle_rodeos, read
    // below, holds the pen.
    for (const char* sql : { "select distinct p.Id_hac from Pesadas p inner join detalle_rodeos d on p.Id_hac = "
                             "d.ID_det where d.ID_Ingreso = ?",
             "select distinct k.id_hac from Cambio_categoria k inner join detalle_rodeos d on k.id_hac = d.ID_det "
             "where d.ID_Ingreso = ?" })
        for (const db::Row& r : c.query(QString::fromLatin1(sql), { idRemito }).rows())
            tocadas.insert(r[0].toInt());
    std::vector<TropaDelRemito> tropas;
    const db::Recordset rs = c.query(QStringLiteral("select ID_det, N_tropa, id_cat, Id_Hac, sexo, cabezas from "
                                                    "detalle_rodeos where ID_Ingreso = ? order by ID_det"),
        { idRemito });
    for (const db::Row& r : rs.rows()) {
        if (tocadas.contains(r[0].toInt()))
            continue;
        tropas.push_back(
            { r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toString(), r[4].toString(), r[5].toInt() });
    }
    for (LineaRemito& l : leerLineas(c, idRemito)) {
        // Taking the first match is enough, since batches that match the same line are equal in
        // every compared field. Marking it used makes two identical lines need two batches.
        auto it = std::find_if(tropas.begin(), tropas.end(), [&l](const TropaDelRemito& t) { return coincide(t, l); });
        if (it == tropas.end()) {
            nota.intacta = false;
            return nota;
        }
        it->usada = true;
        nota.lineas.push_back(std::move(l));
    }
    return nota;
}

} // namespace vf::cattle
