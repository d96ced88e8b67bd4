// The archive of old periods on the small feedlot as the shared connection: the copy's name, the
// ".ZL" files, the carry-over and the purge in one transaction, the list, and an archived copy
// opened as the working database and left at the close.
#include "admin/Archivar.h"
#include "admin/ArchivoZL.h"
#include "admin/BackupAlCerrar.h"
#include "admin/CarpetaAparte.h"
#include "admin/Compactar.h"
#include "admin/Notas.h"
#include "feeds/PrecioAlimento.h"
#include "recipes/HistorialRecetas.h"
#include "stock/ComprobanteStock.h"
#include "stock/ComprobarStock.h"

#include "core/db/Connection.h"
#include "core/schema/BaseSchema.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace vf;
using namespace vf::admin;
using test::SmallFeedlot;

namespace {

const QDate kHasta = SmallFeedlot::kDia.addDays(-1); // 14/03/2024: the day before the fixture's
const QDateTime kAhora(SmallFeedlot::kDia, QTime(14, 5));

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Per table, the rows dated up to kHasta and after it.
struct Fechadas {
    qint64 hasta = 0, despues = 0;
    bool operator==(const Fechadas&) const = default;
};
Fechadas fechadas(db::Connection& c, const char* tabla)
{
    const QString t = QString::fromLatin1(tabla);
    const QDate siguiente = kHasta.addDays(1);
    return { c.scalar(QStringLiteral("select count(*) from %1 where fecha < ?").arg(t), { siguiente }).toInt(),
        c.scalar(QStringLiteral("select count(*) from %1 where fecha >= ?").arg(t), { siguiente }).toInt() };
}
const char* const kPurgadas[] = { "prescripcion", "lectura_viajes", "h_dietas", "Movimientos_stock" };

qint64 filas(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toInt();
}

// The small feedlot as the shared connection, with rows on both sides of kHasta: a
// prescription, a trip read with its lines, a recipe version and stock vouchers (a purchase
// that set its prices at once, a count at 18:30 of kHasta, and a purchase on each side of it
// with its pending layer, first-in-first-out on, and a later load on kHasta that the maize
// layer has not been reconciled with), besides the fixture's day.
struct ArchiveFixture {
    test::ScriptedServicesScope scripted;
    SmallFeedlot feedlot;
    SharedSettings settings;
    QString rutaBase;

    ArchiveFixture()
    {
        db::Connection& c = feedlot.conn();
        const auto& ids = feedlot.ids();
        SmallFeedlot::Prescripcion viejo;
        viejo.fecha = kHasta;
        viejo.viajes = { { 1, SmallFeedlot::kReceta, QStringLiteral("1"), -1, { { ids.maiz, 500 } } } };
        feedlot.addPrescripcion(viejo);
        feedlot.addPrescripcion(SmallFeedlot::Prescripcion { .viajes = viejo.viajes });
        feedlot.addLectura({ .id = 900,
            .viaje = ids.viajeManana,
            .operario = ids.ana,
            .fecha = kHasta,
            .cargas = { { ids.maiz, 300, 310 }, { ids.silo, 600, 590 } },
            .descargas = { { QStringLiteral("1"), 900, 900 } } });
        const qint64 v1 = recipes::Guarda_Historial(c, ids.engorde);
        const qint64 v2 = recipes::Guarda_Historial(c, ids.engorde);
        c.execute(QStringLiteral("update H_dietas set fecha = ? where id = ?"), { kHasta.addDays(-3), v1 });
        c.execute(QStringLiteral("update H_dietas set fecha = ? where id = ?"), { SmallFeedlot::kDia, v2 });
        using Tipo = stock::TipoComprobante;
        feedlot.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), kHasta.addDays(-10),
            { { ids.maiz, 8000, 150 }, { ids.soja, 1234.6, 300 } }, true });
        const qint64 recuento = feedlot.addComprobante(
            { Tipo::Recuento, QStringLiteral("00000001"), kHasta, { { ids.silo, 5000, 40 } } });
        c.execute(QStringLiteral("update Movimientos_stock set fecha = ? where id = ?"),
            { QDateTime(kHasta, QTime(18, 30)), recuento });
        feedlot.addComprobante(
            { Tipo::Compra, QStringLiteral("0001-00000003"), kHasta.addDays(-1), { { ids.silo, 1000, 45 } }, true });
        feedlot.addComprobante(
            { Tipo::Compra, QStringLiteral("0001-00000002"), SmallFeedlot::kDia, { { ids.maiz, 1000, 160 } }, true });
        // Loaded after that layer was made and not reconciled yet: older stock the layer still waits for.
        feedlot.addLectura({ .id = 901,
            .viaje = ids.viajeManana,
            .operario = ids.ana,
            .fecha = kHasta,
            .cargas = { { ids.maiz, 200, 200 } },
            .descargas = { { QStringLiteral("1"), 200, 200 } } });

        resetSession();
        rutaBase = feedlot.db().path();
        session().rutaBase = rutaBase;
        session().setConexionBase(std::move(feedlot.db().connection));
        settings.Empresa_Denominacion = QStringLiteral("Campo Norte");
    }
    ~ArchiveFixture() { resetSession(); }

    db::Connection& c() { return session().db(); }
    QString carpeta() const { return QFileInfo(rutaBase).absolutePath(); }
    std::map<qint64, double> stocks()
    {
        std::map<qint64, double> out;
        const auto& ids = feedlot.ids();
        for (qint64 a : { ids.silo, ids.maiz, ids.soja, ids.balanceado }) {
            stock::StockRequest r;
            (a == ids.balanceado ? r.idConcentrado : r.idAlimento) = a;
            r.fechaHasta = SmallFeedlot::kDia.addDays(5);
            out[a] = stock::Comprobar_Stock(c(), r, SmallFeedlot::opcionesStock(false)).stock;
        }
        return out;
    }
    // Every feed's layers (feed, remaining kilos, price, in their order) as a reconciliation with
    // its stock now leaves them; the file itself is left as it was.
    struct Capa {
        qint64 alimento;
        double restante, precio;
    };
    std::vector<Capa> capasConciliadas()
    {
        std::vector<Capa> out;
        db::Transaction t(c());
        for (const auto& r : c().query(QStringLiteral("select distinct id_alim from stock_compra")).rows())
            stock::stockAlimento(c(), r.at(0).toInt(), SmallFeedlot::opcionesStock(true));
        for (const auto& r :
            c().query(QStringLiteral("select id_alim, restante, precio_uni from stock_compra order by id")).rows())
            out.push_back({ r.at(0).toInt(), r.at(1).toDouble(), r.at(2).toDouble() });
        t.rollback();
        return out;
    }
    Result<Archivado> archivar(const OpcionesArchivo& o = {})
    {
        return Archivar_Periodo(session(), settings, kHasta, kAhora, o);
    }
};

} // namespace

TEST(ArchivoZL, NamesTheCopyAndNeverReplacesOne)
{
    QTemporaryDir dir;
    const QString respaldos = QDir(dir.path()).filePath(QStringLiteral("Respaldos"));
    const auto ruta = Ruta_Archivo_ZL(
        dir.path(), QStringLiteral("Campo Norte"), QDate(2025, 6, 30), QDateTime(QDate(2025, 12, 15), QTime(14, 5)));
    ASSERT_TRUE(ruta.isOk());
    EXPECT_EQ(ruta.value(), QDir(respaldos).filePath(QStringLiteral("Base_Campo Norte_hasta_30-06-2025_14_05.mdb.ZL")));
    ASSERT_TRUE(QDir().mkpath(respaldos));
    writeFile(ruta.value(), "primera");
    const auto segunda = Ruta_Archivo_ZL(
        dir.path(), QStringLiteral("Campo Norte"), QDate(2025, 6, 30), QDateTime(QDate(2025, 12, 15), QTime(14, 5)));
    EXPECT_EQ(
        segunda.value(), QDir(respaldos).filePath(QStringLiteral("Base_Campo Norte_hasta_30-06-2025_14_05_2.mdb.ZL")));

    for (const char* empresa : { "Campo/Norte", "Campo\\Norte", "..", "Campo..Norte", "Campo\tNorte" }) {
        const auto mala = Ruta_Archivo_ZL(
            dir.path(), QString::fromLatin1(empresa), QDate(2025, 6, 30), QDateTime(QDate(2025, 12, 15), QTime(14, 5)));
        ASSERT_TRUE(mala.isFailed()) << empresa;
        EXPECT_EQ(mala.outcome().error().number, 52) << empresa;
    }
    EXPECT_EQ(hastaPropuesto(QDate(2026, 8, 31)), QDate(2026, 2, 28));
    EXPECT_EQ(hastaPropuesto(QDate(2026, 12, 27)), QDate(2026, 6, 27));
}

TEST(ArchivoZL, RoundTripsAndNeverLeavesAHalfWrittenFile)
{
    QTemporaryDir dir;
    QByteArray grande(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < grande.size(); ++i)
        grande[i] = char(i % 251 < 100 ? QRandomGenerator::global()->generate() : i % 7);
    const std::pair<const char*, QByteArray> casos[]
        = { { "vacio", {} }, { "chico", "base de datos" }, { "grande", grande } };
    for (const auto& [nombre, datos] : casos) {
        const QString origen = QDir(dir.path()).filePath(QString::fromLatin1(nombre));
        writeFile(origen, datos);
        ASSERT_TRUE(Comprimir_Archivo(origen, origen + kExtensionZL).isOk()) << nombre;
        const QString vuelta = origen + QStringLiteral(".vuelta");
        ASSERT_TRUE(Descomprimir_Archivo(origen + kExtensionZL, vuelta).isOk()) << nombre;
        EXPECT_EQ(hashOf(vuelta), hashOf(origen)) << nombre;
        EXPECT_EQ(QFile(origen + kExtensionZL).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
            << nombre;
    }

    // A write that fails midway keeps the older file of that name, and leaves nothing else.
    const QString origen = QDir(dir.path()).filePath(QStringLiteral("grande"));
    const QString zl = origen + kExtensionZL;
    const QByteArray anterior = hashOf(zl);
    const auto archivos = QDir(dir.path()).entryList(QDir::Files).size();
    OpcionesZL falla;
    falla.trasBloque = [](qint64) { throw std::runtime_error("disco lleno"); };
    EXPECT_TRUE(Comprimir_Archivo(origen, zl, falla).isFailed());
    EXPECT_EQ(hashOf(zl), anterior);
    const QString vuelta = origen + QStringLiteral(".vuelta");
    const QByteArray vueltaAnterior = hashOf(vuelta);
    EXPECT_TRUE(Descomprimir_Archivo(zl, vuelta, falla).isFailed());
    EXPECT_EQ(hashOf(vuelta), vueltaAnterior);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), archivos);

    // A cut or damaged copy is refused, not half-restored.
    QFile f(zl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray entero = f.readAll();
    f.close();
    const QString cortado = QDir(dir.path()).filePath(QStringLiteral("cortado.ZL"));
    writeFile(cortado, entero.left(entero.size() - 6));
    EXPECT_TRUE(Descomprimir_Archivo(cortado, vuelta).isFailed());
    QByteArray danado = entero;
    danado[danado.size() / 2] = char(danado[danado.size() / 2] ^ 0x5a);
    writeFile(cortado, danado);
    EXPECT_TRUE(Descomprimir_Archivo(cortado, vuelta).isFailed());
    EXPECT_EQ(hashOf(vuelta), vueltaAnterior);
}

TEST(Archivar, KeepsTheWholeFileCarriesTheStockOverAndPurgesThePeriod)
{
    ArchiveFixture f;
    const auto stocksAntes = f.stocks();
    const auto capas = f.capasConciliadas();
    ASSERT_EQ(capas.size(), 2u);
    std::map<const char*, Fechadas> antes;
    for (const char* t : kPurgadas)
        antes[t] = fechadas(f.c(), t);
    for (const char* t : kPurgadas)
        ASSERT_GT(antes[t].hasta, 0) << t;
    QByteArray hashAntes;
    OpcionesArchivo o;
    o.zl.trasBloque = [&](qint64) {
        if (hashAntes.isEmpty())
            hashAntes = hashOf(f.rutaBase);
    };

    const auto r = f.archivar(o);
    ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString() << r.outcome().error().description.toStdString();
    const Archivado& a = r.value();

    // The copy, recorded.
    EXPECT_EQ(
        a.ruta, QDir(f.carpeta()).filePath(QStringLiteral("Respaldos/Base_Campo Norte_hasta_14-03-2024_14_05.mdb.ZL")));
    EXPECT_TRUE(QFileInfo::exists(a.ruta));
    EXPECT_FALSE(QFileInfo::exists(f.rutaBase + kExtensionZL));
    EXPECT_FALSE(QFileInfo::exists(QDir(f.carpeta()).filePath(kArchivoCompactado)));
    const auto lista = Cargar_liberaciones(f.c());
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].fecha, QStringLiteral("15/03/2024 14:05"));
    EXPECT_EQ(lista[0].ruta, a.ruta);
    EXPECT_TRUE(a.compactacion.isOk());
    EXPECT_EQ(textoArchivado(a), QStringLiteral("El procedimiento se realizo con exito en la ruta ") + a.ruta);

    // The period gone (the count at 18:30 of its last day too), the next day kept, no orphans.
    for (const char* t : kPurgadas) {
        const Fechadas d = fechadas(f.c(), t);
        EXPECT_EQ(d.hasta, 0) << t;
        EXPECT_EQ(d.despues, antes[t].despues + (QByteArray(t) == "Movimientos_stock" ? 1 : 0)) << t;
    }
    EXPECT_TRUE(f.c().queryNative(QStringLiteral("PRAGMA foreign_key_check")).isEmpty());
    EXPECT_EQ(
        filas(f.c(),
            QStringLiteral("select count(*) from lectura_carga where id_viaje not in (select id from lectura_viajes)")),
        0);
    EXPECT_EQ(filas(f.c(),
                  QStringLiteral("select count(*) from detalle_Movimiento_stock where id not in "
                                 "(select id from Movimientos_stock)")),
        0);
    // The layers survive the purge: the carry-over and the purge are no consumption, so each keeps
    // its remaining kilos and place, and no price changes.
    const auto capasDespues = f.capasConciliadas();
    ASSERT_EQ(capasDespues.size(), capas.size());
    for (std::size_t i = 0; i < capas.size(); ++i) {
        EXPECT_EQ(capasDespues[i].alimento, capas[i].alimento) << i;
        EXPECT_NEAR(capasDespues[i].restante, capas[i].restante, 1e-6) << i;
        EXPECT_DOUBLE_EQ(capasDespues[i].precio, capas[i].precio) << i;
    }
    EXPECT_EQ(feeds::Precio_Vigente(f.c(), f.feedlot.ids().maiz).precio, 150);
    EXPECT_EQ(feeds::Precio_Vigente(f.c(), f.feedlot.ids().silo).precio, 40);

    // The carry-over: one count of the next day, whole kilos at price 0; every stock as it was.
    ASSERT_GT(a.comprobante, 0);
    const auto v = stock::Leer_Comprobante(f.c(), a.comprobante);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->tipo, stock::TipoComprobante::Recuento);
    EXPECT_EQ(v->fecha, SmallFeedlot::kDia);
    EXPECT_EQ(v->descripcion, QStringLiteral("Ajuste por Backup al 15/03/2024"));
    std::map<QString, double> lineas;
    for (const auto& l : v->lineas) {
        lineas[l.nombre] = l.cantidad;
        EXPECT_DOUBLE_EQ(l.precioUnitario, 0);
    }
    EXPECT_DOUBLE_EQ(lineas[QStringLiteral("Soja")], 1235);
    EXPECT_DOUBLE_EQ(lineas[QStringLiteral("Maiz")], 7490); // 8,000 in, 310 and 200 loaded on 14/03
    EXPECT_DOUBLE_EQ(lineas[QStringLiteral("Silo")], 5410);
    EXPECT_EQ(lineas.count(QStringLiteral("Balanceado")), 0u);
    const auto stocksDespues = f.stocks();
    for (const auto& [id, kg] : stocksAntes)
        EXPECT_NEAR(stocksDespues.at(id), kg, 0.5) << id;

    // The copy holds the file as it stood before the purge.
    const QString abierta = sinExtensionZL(a.ruta);
    ASSERT_TRUE(Descomprimir_Archivo(a.ruta, abierta).isOk());
    EXPECT_EQ(hashOf(abierta), hashAntes);
}

TEST(Archivar, StopsBeforeDeletingWhenTheCopyOrTheVoucherFails)
{
    struct Case {
        const char* name;
        QString empresa;
        bool ajusteFalla;
    };
    const Case cases[] = {
        { "company name with a slash", QStringLiteral("Campo/Norte"), false },
        { "company name climbing out", QStringLiteral(".."), false },
        // Recorded with the purge, the archiving goes with it: its copy too.
        { "carry-over voucher fails", QStringLiteral("Campo Norte"), true },
    };
    for (const Case& k : cases) {
        ArchiveFixture f;
        f.settings.Empresa_Denominacion = k.empresa;
        std::map<const char*, Fechadas> antes;
        for (const char* t : kPurgadas)
            antes[t] = fechadas(f.c(), t);
        OpcionesArchivo o;
        if (k.ajusteFalla)
            o.ajuste = [](db::Connection& c, const QDate&) -> Result<qint64> {
                c.execute(QStringLiteral("insert into Movimientos_stock (descripcion) values ('a medias')"));
                return Outcome::failed(errors::ErrorInfo { 3022, QStringLiteral("clave duplicada") });
            };
        const auto r = f.archivar(o);
        ASSERT_FALSE(r.isOk()) << k.name;
        for (const char* t : kPurgadas)
            EXPECT_EQ(fechadas(f.c(), t), antes[t]) << k.name << " " << t;
        EXPECT_EQ(
            filas(f.c(), QStringLiteral("select count(*) from Movimientos_stock where descripcion = 'a medias'")), 0)
            << k.name;
        const auto lista = Cargar_liberaciones(f.c());
        EXPECT_EQ(lista.size(), 0u) << k.name;
        EXPECT_FALSE(QFileInfo::exists(f.rutaBase + kExtensionZL)) << k.name;
        const QDir respaldos(QDir(f.carpeta()).filePath(kCarpetaRespaldos));
        EXPECT_EQ(respaldos.exists() ? respaldos.entryList(QDir::Files).size() : 0, 0) << k.name;
        EXPECT_TRUE(f.c().isOpen()) << k.name;
        EXPECT_EQ(f.c().path(), f.rutaBase) << k.name;
        EXPECT_TRUE(r.isRefused()) << k.name;
        if (k.ajusteFalla) {
            EXPECT_TRUE(r.outcome().text().contains(QStringLiteral("no se archivó ni se borró ningún registro")))
                << k.name;
            EXPECT_TRUE(r.outcome().text().contains(QStringLiteral("clave duplicada"))) << k.name;
        } else {
            EXPECT_TRUE(r.outcome().text().startsWith(QStringLiteral("Numero: 52, Descripción: "))) << k.name;
            EXPECT_EQ(r.outcome().icon(), MsgIcon::Critical) << k.name;
        }
    }
}

TEST(Archivar, WithoutStockStillPurgesAndTwoInAMinuteKeepBothCopies)
{
    ArchiveFixture f;
    OpcionesArchivo sinStock;
    sinStock.ajuste = [](db::Connection&, const QDate&) -> Result<qint64> { return qint64(0); };
    const auto primera = f.archivar(sinStock);
    ASSERT_TRUE(primera.isOk());
    EXPECT_EQ(primera->comprobante, 0);
    EXPECT_EQ(fechadas(f.c(), "lectura_viajes").hasta, 0);
    EXPECT_TRUE(primera->compactacion.isOk());

    const auto segunda = f.archivar(sinStock);
    ASSERT_TRUE(segunda.isOk());
    EXPECT_NE(segunda->ruta, primera->ruta);
    EXPECT_TRUE(QFileInfo::exists(primera->ruta));
    EXPECT_TRUE(QFileInfo::exists(segunda->ruta));
    const auto lista = Cargar_liberaciones(f.c());
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].ruta, segunda->ruta); // the newest first
    EXPECT_EQ(lista[1].ruta, primera->ruta);
    EXPECT_GT(lista[0].id, lista[1].id);
}

TEST(Archivar, OpensACopyAsTheWorkingDatabaseAndLeavesItAtTheClose)
{
    ArchiveFixture f;
    const auto r = f.archivar();
    ASSERT_TRUE(r.isOk());
    const QString copia = r->ruta;
    const QString abierta = sinExtensionZL(copia);
    const QByteArray trabajo = hashOf(f.rutaBase);

    // A missing file: the message of the opening, the working database stays.
    const auto falta = Abrir_Archivo(session(), f.settings, copia + QStringLiteral("x.ZL"));
    ASSERT_TRUE(falta.isFailed());
    EXPECT_EQ(falta.error().number, 53);
    EXPECT_EQ(f.c().path(), f.rutaBase);
    EXPECT_TRUE(f.settings.Ruta_Base_Archivada.isEmpty());

    ASSERT_TRUE(Abrir_Archivo(session(), f.settings, copia).isOk());
    EXPECT_EQ(f.settings.Ruta_Base_Archivada, abierta);
    EXPECT_EQ(f.c().path(), abierta);
    EXPECT_GT(fechadas(f.c(), "lectura_viajes").hasta, 0); // the archived period is back
    EXPECT_EQ(textoConectado(abierta), QStringLiteral("Ahora esta conectado a:\r\n") + abierta);

    // While it is open, no archiving and no second copy.
    EXPECT_TRUE(f.archivar().isRefused());
    EXPECT_TRUE(Abrir_Archivo(session(), f.settings, copia).isRefused());

    // The close: no backup, the decompressed file gone, the copy and the working file untouched.
    f.settings.Backup_Automatico = true;
    EXPECT_TRUE(Backup_Al_Cerrar(session(), f.settings).isOk());
    EXPECT_FALSE(QFileInfo::exists(abierta));
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_EQ(hashOf(f.rutaBase), trabajo);
    EXPECT_TRUE(f.settings.Ruta_Base_Archivada.isEmpty());
}

TEST(Archivar, ACopyOfAnOlderSchemaIsUpgradedWhenOpened)
{
    ArchiveFixture f;
    auto vieja = test::baseSchemaDb();
    const QString ruta = vieja->path();
    vieja->connection.reset();
    ASSERT_EQ(vieja->key, f.c().key());
    const QString copia = QDir(f.carpeta()).filePath(QStringLiteral("Base_vieja.mdb.ZL"));
    ASSERT_TRUE(Comprimir_Archivo(ruta, copia).isOk());
    ASSERT_TRUE(Abrir_Archivo(session(), f.settings, copia).isOk());
    EXPECT_EQ(f.c().path(), QDir(f.carpeta()).filePath(QStringLiteral("Base_vieja.mdb")));
    EXPECT_EQ(filas(f.c(), QStringLiteral("select count(*) from Liberaciones")), 0); // the table is there now
    resetSession(); // the decompressed file goes with the scratch folder
}

// While the period is purged, the archiving is not yet recorded for anyone else (nor for the
// file a kill would leave): the row of `Liberaciones` and the copy's place come with the commit.
TEST(Archivar, TheArchiveIsRecordedWithThePurge)
{
    ArchiveFixture f;
    qint64 seenElsewhere = -1;
    bool copyPlaced = true;
    QString copia;
    OpcionesArchivo o;
    o.ajuste = [&](db::Connection& c, const QDate& hasta) -> Result<qint64> {
        db::OpenOptions other { c.key() };
        other.fileLock = false;
        seenElsewhere = db::Connection::open(c.path(), other)
                            ->scalar(QStringLiteral("select count(*) from Liberaciones"))
                            .toInt();
        copyPlaced = QDir(QDir(f.carpeta()).filePath(kCarpetaRespaldos)).entryList(QDir::Files).size() > 0;
        return stock::Registrar_Ajuste_Archivado(c, hasta, SmallFeedlot::opcionesStock(false));
    };
    const auto r = f.archivar(o);
    ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString();
    EXPECT_EQ(seenElsewhere, 0);
    EXPECT_FALSE(copyPlaced);
    EXPECT_TRUE(QFileInfo::exists(r->ruta));
    EXPECT_FALSE(QFileInfo::exists(f.rutaBase + kExtensionZL));
    EXPECT_EQ(Cargar_liberaciones(f.c()).size(), 1u);
}

// What a killed restore, backup or archiving leaves is cleaned when the program next opens the
// database: working folders no program uses (this program's own in use stay), and the archive
// copy still beside the file, put in its place when the archiving was recorded, else deleted.
TEST(Archivar, TheNextStartCleansWhatAnInterruptedOperationLeft)
{
    ArchiveFixture f;
    QTemporaryDir data;
    session().dataFolder = data.path();
    const auto leftover = [](const QString& folder, const char* name) {
        const QString dir = QDir(folder).filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile big(QDir(dir).filePath(QStringLiteral("base.db")));
        big.open(QIODevice::WriteOnly);
        big.write(QByteArray(100000, 'x'));
    };
    leftover(f.carpeta(), ".recuperar-Ab12Cd");
    leftover(f.carpeta(), ".respaldo-Xy34Zw");
    leftover(data.path(), ".recuperar-Qq99Rr");
    const CarpetaAparte enUso(f.carpeta(), kApartadoRecuperar);
    ASSERT_TRUE(enUso.isValid());
    const QString espera = f.rutaBase + kExtensionZL;
    ASSERT_TRUE(Comprimir_Archivo(f.rutaBase, espera).isOk());

    // Killed before the commit: nothing recorded, the copy goes.
    Restos r = Limpiar_Restos(session());
    EXPECT_EQ(r.carpetas, 3);
    EXPECT_TRUE(r.copiaBorrada);
    EXPECT_FALSE(QFileInfo::exists(espera));
    const QStringList hidden = QDir(f.carpeta()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(hidden, QStringList { QFileInfo(enUso.path()).fileName() });
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // Killed after the commit: the recorded copy takes its place.
    const QByteArray antes = hashOf(f.rutaBase);
    ASSERT_TRUE(Comprimir_Archivo(f.rutaBase, espera).isOk());
    const QString ruta
        = QDir(f.carpeta()).filePath(QStringLiteral("Respaldos/Base_Campo Norte_hasta_14-03-2024_14_05.mdb.ZL"));
    test::insert(f.c(), "Liberaciones", { { "Fecha", QStringLiteral("15/03/2024 14:05") }, { "Ruta", ruta } });
    r = Limpiar_Restos(session());
    EXPECT_EQ(r.copiaColocada, ruta);
    EXPECT_FALSE(QFileInfo::exists(espera));
    const QString abierta = sinExtensionZL(ruta);
    ASSERT_TRUE(Descomprimir_Archivo(ruta, abierta).isOk());
    EXPECT_EQ(hashOf(abierta), antes);
}

// An archived copy opened as the working database takes no save: the decompressed file is deleted
// when it is left, so the refusal says it is an archived copy. Back on the working database, the
// same save is stored.
TEST(Archivar, AnOpenedCopyRefusesSavesSayingItIsAnArchivedCopy)
{
    ArchiveFixture f;
    const auto r = f.archivar();
    ASSERT_TRUE(r.isOk());
    ASSERT_TRUE(Abrir_Archivo(session(), f.settings, r->ruta).isOk());
    const QString abierta = f.settings.Ruta_Base_Archivada;
    const qint64 antes = filas(f.c(), QStringLiteral("select count(*) from notas"));
    const Result<qint64> nota = Grabar_Nota(f.c(), { 0, SmallFeedlot::kDia, QStringLiteral("en la copia") });
    ASSERT_TRUE(nota.isFailed());
    EXPECT_EQ(nota.outcome().error().description, textoCopiaSoloLectura(abierta));
    EXPECT_TRUE(nota.outcome().error().ownMessage) << "told as it is, without a procedure";
    EXPECT_TRUE(textoCopiaSoloLectura(abierta).contains(QStringLiteral("copia archivada")));
    EXPECT_EQ(filas(f.c(), QStringLiteral("select count(*) from notas")), antes);

    // "Salir del Backup".
    f.c().reopen(f.rutaBase);
    QFile::remove(abierta);
    f.settings.Ruta_Base_Archivada.clear();
    EXPECT_TRUE(Grabar_Nota(f.c(), { 0, SmallFeedlot::kDia, QStringLiteral("en la base") }).isOk());
}
