#pragma once

#include "support/SchemaFixture.h"

#include "admin/Usuarios.h"

#include "feeding_plan/PlanGrids.h"
#include "report_designer/ReportDefinition.h"
#include "stock/ComprobanteStock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vf::test {

// A small feedlot on a current-schema database, made through the subsystems' own saves; the
// tables no built subsystem writes yet (batch lines, prescriptions) by column name. Its day is
// kDia, the fake clock's today.
//
// pens      id name     category activity    corral prio batches (heads x kg a head)
//           1  Corral 1 Novillo  Terminacion Norte  1    T-101 60 x 350 (in 10/01), T-102 40 x 320 (01/02)
//           2  Corral 2 Novillo  Terminacion Norte  2    T-103 50 x 300 (20/02)
//           3  Corral 3 Ternero  Recria      Sur    3    T-104 30 x 180 (01/03)
//           4  Corral 4 Ternero  Recria      Sur    4    none
//           every pen reads scenario General: 10 kg of dry matter a head at 90 %, 9 kg.
// feeds     Silo 0.30 dry matter, Maiz 0.90, Soja 0.86, rigour 10 / 5 / 10; prices 35 / 140 / 280
//           from 01/02/2024, current 40 / 150 / 300 from 01/03/2024. Balanceado: Maiz 75 +
//           Soja 25, 0.89 dry matter, priced 187.5 from its lines, no rigour.
// recipe    Engorde, nominal 50 %: Silo 3 kg of dry matter (10 as fed), Maiz 4.5 (5), Balanceado
//           4.45 (5), water 3.9 as fed (the calculation's); actual dry matter 50 %.
// shifts    "1" and "2".
// users     key     nick   name         DNI       profile          password   operator
//           ana     ana    Gomez, Ana   30000001  1 Administrador  x (clear)  yes
//           luis    luis   Diaz, Luis   30000002  1 Administrador  x (clear)  yes
//           admin   admin  Admin, Root  20111222  1 Administrador  admin      no
//           oficina marta  Sosa, Marta  25333444  2 Oficina        marta      no
//           Oficina restricts "Usuarios" and "Perfiles"; Marta lives at San Martin 120, telephone
//           3514556677; nobody is the default user; non-operators' passwords are stored hashed.
// trips     07:00 shift 1 (pens 1 and 2 at 60 %: 1,080 + 540 kg) and 15:00 shift 2 (at 40 %:
//           720 + 360 kg), recipe Engorde, pen 1 first; pens 3 and 4 have no plan.
// places    the seeded provinces, Buenos Aires, Córdoba and Santa Fe among them; localities
//           Pergamino (Buenos Aires, 2700, 02477), Rafaela (Santa Fe, 2300, 03492), Rio Cuarto
//           (Córdoba, 5800, 0358) and Villa Vieja (Buenos Aires), blocked, the highest number.
// persons   0 Propio; HACIENDA DEL SUR S.A. (supplier, CUIT 30-71234567-1, IVA Responsable
//           Inscripto, Ruta 8 Km 220, Pergamino, 02477-430100); ESTANCIA LA ÑATA (owner of
//           boarded cattle, no locality), the owner of T-104; FRIGORIFICO RAFAELA S.A. (buyer
//           only, Rafaela); ESTANCIA LA PAZ (supplier and owner, Rio Cuarto), numbered in that
//           order. No delivery notes: addRemitoCompra writes one through the intake's save
//           (addRemitoEgreso a sale or death, addCambioCorral a pen change); no weighings
//           (addPesada weighs a batch).
// prices    per kilo: Novillo 1,500 from 01/02/2024 and 1,650 from 01/03/2024, Ternero 1,900
//           from 01/03/2024; a day's stay 320 from 01/02/2024 and 350 from 01/03/2024; no milk price.
// readings  of kDia, without a prescription, through the readings' writers; suggested / real kilos:
//           1001 (the 07:00 trip, Ana)  Silo 678/690 Maiz 339/335 Balanceado 339/339 Agua 264/250;
//                                       pen 1 1,080/1,070, pen 2 540/544
//           1002 (the 15:00 trip, Luis) Silo 452/440 Maiz 226/230 Balanceado 226/226 Agua 176/180;
//                                       pen 1 720/716, pen 2 360/360
// prescriptions none; addPrescripcion writes one of the day (by default both trips with the
//           kilos their readings suggested: 1,620 and 1,080, pens 1 and 2), with every pen and
//           batch line as they stand.
// company   Feedlot La Esperanza, Ruta 8 km 222, Pergamino, 02477-421234,
//           administracion@laesperanza.com.ar, saved by the settings dialog's save; the rest of
//           the settings row as delivered (backup every 7 days, no backup folder, web mode).
// health    products (catalogue save) Ivermectina dose 1,00 at 120 a dose, Vacuna Aftosa 2,00 at 80,
//           Vitamina ADE 5,00 at 45; treatment lines (treatments save), each on its batches' heads:
//           10/02 pen 1 Ivermectina   T-101 + T-102  100 head  12.000,00
//           01/03 pen 2 Vacuna Aftosa T-103           50 head   8.000,00
//           01/03 pen 2 Vitamina ADE  T-103           50 head  11.250,00
//           14/03 pen 1 Vacuna Aftosa T-101 + T-102  100 head  16.000,00
//           15/03 pen 3 Ivermectina   T-104           30 head   3.600,00
// vouchers  none: addComprobante stores one through the voucher save.
// snapshots none: addPrescripcion writes a planner's, addPrescripcionEgreso a feed exit's.
// weighings and category changes: none; addPesada and addCambioCategoria write one.
//
// A later subsystem adds what it needs with the builders below, or, for what every test of
// it wants, a step of the constructor (tests/support/README.md).
class SmallFeedlot {
public:
    static inline const QDate kDia { 2024, 3, 15 };
    static inline const QString kEscenario = QStringLiteral("General");
    static inline const QString kReceta = QStringLiteral("Engorde");
    static inline const QString kEmpresa = QStringLiteral("Feedlot La Esperanza");
    // The delivered profile, and the Sistema tab's "Usuarios" and "Perfiles" commands (clave).
    static constexpr qint64 kPerfilAdministrador = 1;
    static constexpr qint64 kUsuarios = 1;
    static constexpr qint64 kPerfiles = 2;

    SmallFeedlot();

    db::Connection& conn() { return tmp->conn(); }
    TempDb& db() { return *tmp; }

    struct Ids {
        qint64 novillo = 0, ternero = 0; // categorias_hacienda
        qint64 recria = 0, terminacion = 0; // actividad
        qint64 norte = 0, sur = 0; // Corral
        qint64 ana = 0, luis = 0; // operators (usuario.id)
        qint64 admin = 0, oficina = 0; // office users (usuario.id)
        qint64 perfilOficina = 0; // Tipo_De_Usuario
        qint64 silo = 0, maiz = 0, soja = 0; // plain feeds
        qint64 balanceado = 0; // the concentrate
        qint64 engorde = 0; // the recipe
        qint64 t101 = 0, t102 = 0, t103 = 0, t104 = 0; // batch lines (ID_det)
        qint64 viajeManana = 0, viajeTarde = 0; // planned trips (viajes.id)
        qint64 lecturaManana = 1001, lecturaTarde = 1002; // readings (lectura_viajes.id)
        qint64 buenosAires = 0, cordoba = 0, santaFe = 0; // provincias
        qint64 pergamino = 0, rafaela = 0, rioCuarto = 0, villaVieja = 0; // localidades (Villa Vieja blocked)
        qint64 haciendaSur = 0, laNata = 0, frigorifico = 0, laPaz = 0; // proveedores (Nro_prov)
        // Report definitions: "Descargas" (options 0 and 1, date, text and numeric filters,
        // chart, grouping and totals rows), the root "Recetas" and its sub-report "Recetas del Dia".
        qint64 repDescargas = 0, repRecetas = 0, repRecetasDia = 0;
        qint64 ivermectina = 0, aftosa = 0, vitamina = 0; // productos
        std::vector<qint64> tratamientos; // the treatment lines above, in that order
    };
    const Ids& ids() const { return m_ids; }

    // Builders. Each goes through the owner's save where there is one and throws
    // std::runtime_error when it is refused.

    // An operator of profile 1, DNI 30000000 + its number among the fixture's operators.
    qint64 addOperario(const QString& apellido, const QString& nombre);
    // A user through the users window's save; its usuario.id.
    qint64 addUsuario(const admin::UsuarioEditado& u);
    // A profile under the next number, restricting (clave, id_submenu) rows; its number.
    qint64 addPerfil(const QString& nombre, const std::vector<std::pair<qint64, qint64>>& restringidos);

    struct Alimento {
        QString nombre {};
        double ms = 0;
        double precio = 0;
        QDate fechaPrecio = kDia;
        double rigurosidad = 10;
    };
    qint64 addAlimento(const Alimento& a);
    // A concentrate (or with `mezcla` a mix) of (feed, proportion) lines.
    qint64 addConcentrado(const QString& nombre, const std::vector<std::pair<qint64, double>>& lineas,
        double adicionado = 0, bool mezcla = false);

    // A recipe line: dry-matter kilos, or for water (feed 1) kilos as fed.
    struct LineaReceta {
        qint64 alimento = 0;
        double kg = 0;
    };
    // Built in the recipe screen's ingredient grid and stored by the recipe save, with
    // "Calcula KGTC": its kilos as fed and shares follow from the feeds' dry matter; with a
    // nominal, the grid brings the water line to it.
    qint64 addReceta(const QString& nombre, const std::vector<LineaReceta>& lineas, double nominal = 0);

    struct Rodeo {
        QString id {};
        QString nombre {};
        qint64 categoria = 0, actividad = 0, corral = 0;
        qint64 prioridad = 0; // 0: the next free one
        qint64 cabezas = 0; // as typed; a batch added later recounts it
        std::vector<feeding_plan::DistributionLine> plan {}; // its kilos are computed
    };
    // Saves the pen with its General reading; returns the plan with the trip keys.
    std::vector<feeding_plan::DistributionLine> addRodeo(const Rodeo& r);

    struct Lote {
        QString rodeo {};
        QString tropa {};
        qint64 categoria = 0;
        qint64 cabezas = 0;
        double kgCab = 0;
        double engorde = 1.2;
        QDate ingreso = kDia.addDays(-30);
        QString sexo = QStringLiteral("M");
        QString raza = QStringLiteral("Angus");
        qint64 hotelero = 0;
    };
    // Adds the batch line (up to date on kDia) and recounts the pens; returns its ID_det.
    qint64 addLote(const Lote& l);

    // A leftover feed taken back from the bunks of `corrales` (`alimentos` with `sobrante`, and
    // its `sobrantes_x_rodeos` rows; written by name until the bunk readings arrive).
    qint64 addSobrante(const QString& nombre, double ms, const std::vector<QString>& corrales);

    struct Carga {
        qint64 alimento = 0;
        double kgSug = 0, kgReal = 0;
    };
    struct Descarga {
        QString rodeo {};
        double kgSug = 0, kgReal = 0;
    };
    struct Lectura {
        qint64 id = 0; // positive: a trip the cloud gave
        qint64 viaje = 0; // the planned trip (id_prg): shift and recipe come from it
        QString turno {}; // without a planned trip ("99": a mix's production)
        qint64 receta = 0;
        qint64 operario = 0; // of every line
        QDate fecha = kDia;
        QTime hora = QTime(7, 0); // of the first line; one minute more for each next one
        std::vector<Carga> cargas {};
        std::vector<Descarga> descargas {};
        std::optional<double> kgTotPres = std::nullopt; // prescribed; none: not completed
        qint64 prescripcion = 0; // id_pres (0: none); its discharges get the pens' batch rows
    };
    // The mixer's trip with its lines ("M", saved with GRABAR); the trip's totals are the sums
    // of its loads, its heads those of the pens it discharged into.
    qint64 addLectura(const Lectura& l);

    // A planned trip of a prescription: its total, its feeds' and its pens' kilos (kgSug).
    struct PrescripcionViaje {
        qint64 viaje = 0;
        double kilos = 0;
        std::vector<Carga> cargas {};
        std::vector<Descarga> descargas {};
    };
    // The day's two trips as their readings suggested them.
    std::vector<PrescripcionViaje> viajesDelDia() const;
    // A snapshot of kDia: its trips, and every pen and batch line as they stand; returns its id.
    qint64 addPrescripcion(const std::vector<PrescripcionViaje>& viajes);
    qint64 addPrescripcion() { return addPrescripcion(viajesDelDia()); }
    // An automatic-trip template (written by column name until its screen exists): a recipe's
    // trip with discharges (pen id, kilos a head) and loads (feed, percentage of the trip).
    struct ViajeAutomatico {
        QDate fecha = kDia; // the first day it is due
        std::optional<QDate> actualizado = std::nullopt; // the last day read; none: never run
        qint64 receta = 0; // 0: Engorde
        std::vector<std::pair<QString, double>> descargas {};
        std::vector<std::pair<qint64, double>> cargas {};
    };
    qint64 addViajeAutomatico(const ViajeAutomatico& v);

    // A stock voucher through the voucher save, first-in-first-out as `fifo` says (prices dated
    // the voucher's day, used-up layers kDia). Quantities and prices are shown with two decimals;
    // the description is the kind's name unless given. Returns the voucher's id.
    struct LineaStock {
        qint64 alimento = 0;
        double kg = 0;
        double precio = 0;
    };
    struct ComprobanteStock {
        stock::TipoComprobante tipo = stock::TipoComprobante::Compra;
        QString numero {};
        QDate fecha = kDia;
        std::vector<LineaStock> lineas {};
        bool fifo = false;
        QString descripcion {};
        qint64 idModificar = 0; // a modification of that voucher
    };
    qint64 addComprobante(const ComprobanteStock& v);
    // The voucher the fixture's lines make, as a screen would hand it to the save.
    stock::Comprobante comprobante(const ComprobanteStock& v);
    static stock::StockOptions opcionesStock(bool fifo);

    // A prescription snapshot as the planner takes it (written by column name until the
    // prescriptions arrive): the header, its trips with their loads, and every feed and every
    // concentrate's components as they stand. Returns the snapshot's id (the highest is the latest).
    struct ViajePrescripto {
        qint64 viaje = 0; // the trip's number in the snapshot
        QString receta = kReceta; // the recipe's name (descripcion)
        QString turno = QStringLiteral("1");
        qint64 escenario = -1; // id_escenario; -1: General's
        std::vector<std::pair<qint64, double>> cargas {}; // (feed, as-fed kilos)
    };
    struct Prescripcion {
        QDate fecha = kDia;
        QTime hora = QTime(6, 0);
        std::vector<ViajePrescripto> viajes {};
    };
    qint64 addPrescripcion(const Prescripcion& p);
    // A feed exit's own snapshot: its trips are feed exits (turn "Egreso por Alimentacion", scenario 0).
    qint64 addPrescripcionEgreso(const std::vector<std::pair<qint64, double>>& cargas, const QDate& fecha = kDia);

    // A locality through the localities' save (its province by name); `bloqueada` then blocks it.
    qint64 addLocalidad(const QString& nombre, const QString& provincia, const QString& cp = {},
        const QString& caracteristica = {}, bool bloqueada = false);
    struct Persona {
        QString razon {};
        QString cuit {};
        qint64 iva = 0;
        QString direccion {};
        qint64 localidad = 0;
        QString telefono {};
        bool proveedor = false, comprador = false, hotelero = false;
    };
    // A person through the persons' save.
    qint64 addPersona(const Persona& p);
    // A report definition through the store (report_designer::writeReport).
    qint64 addReporte(const report_designer::ReportDefinition& d);
    // The "Descargas" definition, as the fixture stores it.
    static report_designer::ReportDefinition reporteDescargas();
    qint64 provincia(const QString& nombre);

    // A purchase intake note through the intake's save, then the recount; its batches stand in
    // the lines' pens. Returns the note's ID.
    struct LineaCompra {
        QString rodeo {};
        QString tropa {};
        qint64 categoria = 0;
        qint64 cabezas = 0;
        double kgCab = 0;
        double engorde = 1.2;
        QString sexo = QStringLiteral("Machos");
        QString raza = QStringLiteral("Angus");
        qint64 hotelero = 0; // the owner's number; 0 own cattle ("Propio")
    };
    struct RemitoCompra {
        QString numero {}; // "0000-00000000"
        QDate fecha = kDia;
        qint64 persona = 0; // Nro_prov; its name and CUIT are taken from it
        std::vector<LineaCompra> lineas {};
    };
    qint64 addRemitoCompra(const RemitoCompra& r);
    // A sale or death note through the exit's save, then the recount: each line takes its heads
    // from a batch (ID_det). Returns the note's ID.
    struct LineaEgreso {
        qint64 idDet = 0;
        qint64 cabezas = 0;
    };
    struct RemitoEgreso {
        bool muerte = false;
        QString numero {}; // "0000-00000000" (a sale's)
        QDate fecha = kDia;
        qint64 persona = 0; // the buyer's Nro_prov
        QString destino = QStringLiteral("Directa");
        std::vector<LineaEgreso> lineas {};
    };
    qint64 addRemitoEgreso(const RemitoEgreso& r);
    // A weighing of part of a batch (written by column name until the weighing's save exists).
    struct Pesada {
        QDate fecha = kDia;
        QString tropa {};
        qint64 categoria = 0;
        qint64 cabezas = 0;
        double kgCab = 0;
        double engorde = 0;
        QString rodeo {};
    };
    qint64 addPesada(const Pesada& p);
    // A category change of part of a batch, as the re-categorisation and the pen change record
    // it in Cambio_categoria (written by column name): heads, kilos a head and gain at the change.
    struct CambioCategoria {
        QDate fecha = kDia;
        QString tropa {};
        qint64 anterior = 0, nueva = 0;
        qint64 cabezas = 0;
        double kgCab = 0;
        double engorde = 0;
        QString rodeo {};
    };
    qint64 addCambioCategoria(const CambioCategoria& c);
    // A pen change through its save, then the recount: `cabezas` heads of the batch (ID_det)
    // into the pen `destino`. Returns the intake half's ID (the exit half's is one less).
    struct CambioCorral {
        qint64 idDet = 0;
        qint64 cabezas = 0;
        QString destino {};
        QDate fecha = kDia;
    };
    qint64 addCambioCorral(const CambioCorral& m);
    // A weighing of a whole batch (ID_det) through the weighing save, dated and saved on `fecha`,
    // so the batch takes the weighed kilos a head.
    void addPesada(qint64 idDet, const QDate& fecha, double kgCab);
    // A dated price through the price screens' save.
    void addPrecioCategoria(qint64 categoria, const QDate& fecha, double precio);
    void addPrecioEstadia(const QDate& fecha, double precio);

    // A product through the catalogue's save; returns its ID.
    struct Producto {
        QString descripcion {};
        QString dosis {}; // as the catalogue shows it ("2,00")
        double precio = 0;
    };
    qint64 addProducto(const Producto& p);
    // A treatment line through the treatments' "Ingresar" and save: the product with its
    // catalogue dose and price, applied to the batches of the pen, each on its heads.
    struct Tratamiento {
        QDate fecha = kDia;
        QString rodeo {};
        qint64 producto = 0;
        QStringList tropas {};
    };
    qint64 addTratamiento(const Tratamiento& t);

    // A distribution line of recipe Engorde in scenario General.
    static feeding_plan::DistributionLine linea(
        const QString& hora, const QString& turno = QStringLiteral("1"), double porc = 100);
    // The pens' one reading row: General, 10 kg at 90 %.
    static std::vector<feeding_plan::ScenarioRow> escenarios();

private:
    std::unique_ptr<TempDb> tmp;
    Ids m_ids;
    int m_operarios = 0;
};

} // namespace vf::test
